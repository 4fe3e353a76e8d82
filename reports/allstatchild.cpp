/*
 * Builds the sections of a status window as widgets of one fixed width, each filled by its
 * constructor from values already gathered. A section keeps its server in myserver for later
 * commands and records the height it needs in the base class, either as a constant or worked out
 * from its rows, so that whoever stacks the sections can read it from wantedheight(). Clicks on
 * pies and percentages open a detail window, and context menus run commands or ask the owning
 * window to rebuild. A rebuild replaces the sections, so handlers that wait for an answer copy
 * what they still need before they wait.
 */
#include "reports/allstatchild.h"

#include "core/cmdrun.h"
#include "core/dialogblock.h"
#include "core/gettext.h"
#include "core/jform.h"
#include "core/registry.h"
#include "display/chart.h"
#include "display/detwin.h"
#include "display/listitem.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

using namespace korv::allstat;

namespace {

// Equal to kColumnWidth in reports/allstat.h, the pitch of the columns: a wider section would
// reach into its neighbour.
constexpr int kSectionWidth = 200;

// Runs an action when the watched widget is clicked.
class Clicks : public QObject
{
public:
    // The parent owns the filter, so filter and action live exactly as long as that widget.
    Clicks(QObject *parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested before the cast, since other events reach the filter too and are not
        // QMouseEvents. Other buttons fall through to the base class, which leaves a right click
        // to the section's context menu.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_action();
            // The release is consumed here, so the watched widget does not handle it as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

void onclick(QWidget *w, std::function<void()> action)
{
    // The filter becomes a child of w and needs no owner of its own. A second call on the same
    // widget adds a second action and does not replace the first.
    w->installEventFilter(new Clicks(w, std::move(action)));
}

// A 50 x 50 pie without legend; slices in the order free, used, migratable.
korv::ChartWidget *makepie(QWidget *parent, const QString &name, const QString &series, const Pie &pie)
{
    auto *chart = new korv::ChartWidget(parent);
    chart->setObjectName(name);
    // The size is fixed even when there are no slices, so a figure that could not be read leaves
    // an empty square and the labels beside it keep their place.
    chart->setFixedSize(50, 50);
    korv::ChartModel m;
    m.legend = false;
    korv::ChartSeries s;
    s.title = series;
    s.kind = korv::ChartKind::Pie;
    s.inlegend = false;
    // Counts only the slices that are kept, so the points are numbered without gaps: values 0, 60
    // and 40 give two points at 0 and 1.
    int x = 0;
    for (const PieSlice &slice : pie.slices)
        if (slice.value > 0)
            s.points.push_back({double(x++), double(slice.value), slice.colour, {}});
    m.series.push_back(std::move(s));
    chart->setmodel(std::move(m));
    return chart;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Makes an empty, read-only grid. The caller sets the row count and afterwards takes the total row
// height from the vertical header to size the section.
QTableWidget *smallgrid(QWidget *parent, int cols, int colwidth)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(QStringLiteral("localgrid"));
    g->setColumnCount(cols);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // Rows of 16 pixels, or as high as the font needs where that is more.
    g->verticalHeader()->setDefaultSectionSize(std::max(16, g->verticalHeader()->minimumSectionSize()));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without scroll bars, rows beyond the widget's height could not be reached; this is why the
    // sections compute their height from the rows.
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setFrameShape(QFrame::NoFrame);
    // The widths have to add up to no more than the section: 2 columns of 100 make 200, 3 of 66
    // make 198.
    for (int c = 0; c < cols; ++c)
        g->setColumnWidth(c, colwidth);
    korv::stylefacegrid(g);
    return g;
}

// The item belongs to nobody until setItem hands it to a grid.
QTableWidgetItem *centred(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// Only the width is applied to the widget. The height is merely recorded, and a derived
// constructor may still change it with setwantedheight once its content is known.
Tallstatchild::Tallstatchild(QWidget *parent, const QString &server, int height)
    : QWidget(parent)
    , myserver(server)
    , m_height(height)
{
    setFixedWidth(kSectionWidth);
}

// The label becomes a child of the section but is in no layout yet; the caller has to add it.
QLabel *Tallstatchild::caption(const QString &text)
{
    // In the window's own font: in bold the longer ones are wider than the section.
    return label(this, QStringLiteral("caption"), text);
}

Tallstat_header_f::Tallstat_header_f(QWidget *parent, const QString &server, const QString &text)
    : Tallstatchild(parent, server, 15)
{
    setObjectName(QStringLiteral("Tallstat_header_f"));
    mytext = label(this, QStringLiteral("mytext"), text);
    mytext->setAlignment(Qt::AlignCenter);
    // A label does not paint its background by itself; without this the silver set in the palette
    // would not show.
    mytext->setAutoFillBackground(true);
    QPalette p = mytext->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    mytext->setPalette(p);
    auto *lay = new QVBoxLayout(this);
    // One pixel is left free at the top and one at the right. The width available to the text and
    // the height computed below both allow for them.
    lay->setContentsMargins(0, 1, 1, 0);
    lay->addWidget(mytext);
    // A text wider than the section (what could not be read) goes on as many lines as it
    // needs, the section as much higher.
    const int room = kSectionWidth - 1;
    if (mytext->fontMetrics().horizontalAdvance(text) > room) {
        // Wrapping is switched on first, because heightForWidth counts several lines only for a
        // wrapping label. A text that needs 39 pixels at a width of 199 gives a section of 40; the
        // 15 passed to the base stays the minimum.
        mytext->setWordWrap(true);
        setwantedheight(std::max(wantedheight(), mytext->heightForWidth(room) + 1));
    }
}

// The window is kept besides being the parent, because dialogs and questions are opened on it and
// "Update now" calls it.
Tallstat_dblog_f::Tallstat_dblog_f(Tjform *window, const QString &server, const Pie &db, const Pie &log)
    : Tallstatchild(window, server, 70)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tallstat_dblog_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(0);
    lay->addWidget(caption(QStringLiteral("Database and log usage")));
    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    mychart = makepie(this, QStringLiteral("mychart"), QStringLiteral("dbseries"), db);
    Chart1 = makepie(this, QStringLiteral("Chart1"), QStringLiteral("logseries"), log);
    pctlabel1 = label(this, QStringLiteral("pctlabel1"), db.label);
    pctlabel2 = label(this, QStringLiteral("pctlabel2"), log.label);
    // The server is read from myserver at the time of the click. Capturing this is sound because
    // the filters holding the action belong to child widgets and go with the section.
    const auto dbdetail = [this] {
        showgendetail(myserver + QStringLiteral(" : Database"), QStringLiteral("q db f=d"), myserver, false,
                      -1, this);
    };
    const auto logdetail = [this] {
        showgendetail(myserver + QStringLiteral(" : Log"), QStringLiteral("q log f=d"), myserver, false, -1,
                      this);
    };
    // Both halves are laid out by the same steps. The lambdas are wrapped in std::function because
    // each has a type of its own, and the two tuples of the list must have the same type.
    for (auto [chart, pct, title, detail] :
         {std::tuple{mychart, pctlabel1, QStringLiteral("Database"), std::function<void()>(dbdetail)},
          std::tuple{Chart1, pctlabel2, QStringLiteral("Log"), std::function<void()>(logdetail)}}) {
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(new QLabel(title, this));
        auto *pierow = new QHBoxLayout;
        pierow->addWidget(chart);
        pierow->addWidget(pct);
        col->addLayout(pierow);
        row->addLayout(col);
        // Pie and percentage each get a copy of the action, so either one opens the detail.
        onclick(chart, detail);
        onclick(pct, detail);
    }
    popup = new QMenu(this);
    popup->addAction(QStringLiteral("Backup DB"), this, [this] {
        // The storage area's dialog, found by its class.
        const korv::DialogCreator create = korv::dialogcreator(QStringLiteral("Tbackupdb_f"));
        // The creator can be null when no dialog is registered under that name; the test keeps it
        // from being called then.
        rundialog(create ? create(m_window) : nullptr, QString(), QString(), QString());
    });
    popup->addAction(QStringLiteral("Extend DB"), this, [this] {
        // The verb ends in a blank because changesize appends the amount directly: with 100 the
        // command reads "extend db 100".
        changesize(QStringLiteral("extend db "), QStringLiteral("Select amount to be extended (MB)"),
                   QStringLiteral("DB extend initiated"));
    });
    popup->addAction(QStringLiteral("Reduce DB"), this, [this] {
        changesize(QStringLiteral("reduce db "), QStringLiteral("Select amount to be reduced (MB)"),
                   QStringLiteral("DB was reduced"));
    });
    popup->addAction(QStringLiteral("Extend log"), this, [this] {
        changesize(QStringLiteral("extend log "), QStringLiteral("Select amount to be extended (MB)"),
                   QStringLiteral("Log extend initiated"));
    });
    popup->addAction(QStringLiteral("Reduce log"), this, [this] {
        changesize(QStringLiteral("reduce log "), QStringLiteral("Select amount to be reduced (MB)"),
                   QStringLiteral("Log was reduced"));
    });
    popup->addAction(QStringLiteral("Update now"), this, [this] { m_window->updatecontent(); });
    // Under this policy Qt emits customContextMenuRequested, to which the menu is connected next.
    // The position arrives in the section's coordinates and is mapped to the screen, and popup()
    // returns without waiting for a choice.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popup->popup(mapToGlobal(pos)); });
}

void Tallstat_dblog_f::changesize(const QString &verb, const QString &prompt, const QString &done)
{
    // A rebuild while the amount is asked replaces the section: the question belongs to the
    // window, and what the command needs of the section is taken first.
    const QString server = myserver;
    const QString text = asktext(m_window, prompt, QString());
    // A blank answer ends the action silently, whereas text that is not an acceptable number is
    // reported below.
    if (text.trimmed().isEmpty())
        return;
    // Only a positive number of megabytes becomes part of the command.
    const korv::Quoted amount = korv::ispnumber(u"Amount (MB)", text, 1, std::numeric_limits<int32_t>::max());
    if (!amount) {
        plat::showMessage(QStringLiteral("Error"), amount.error);
        return;
    }
    // Failures show the server's answer in the log window; success is confirmed.
    if (performcmd(verb + amount.text, QString(), -1, server))
        msgbox(done, QString(), MB_OK);
}

Tallstat_stgpool_f::Tallstat_stgpool_f(QWidget *parent, const QString &server, const PoolView &pool)
    : Tallstatchild(parent, server, 55)
{
    // Both kinds of pool can be built from this class, so the object name is taken from the data
    // and not from the C++ type.
    setObjectName(pool.sequential ? QStringLiteral("Tallstat_seqstgpool_f")
                                  : QStringLiteral("Tallstat_stgpool_f"));
    mychart = makepie(this, QStringLiteral("mychart"), QStringLiteral("Series1"), pool.pie);
    pctlabel = label(this, QStringLiteral("pctlabel"), pool.pie.label);
    labstgname = label(this, QStringLiteral("labstgname"), pool.name);
    labhilo = label(this, QStringLiteral("labhilo"), pool.hilo);
    labstatus = label(this, QStringLiteral("labstatus"), pool.status);
    auto *lay = new QHBoxLayout(this);
    // The margins of 2 above and below the 50 pixel pie take 54 of the section's 55 pixels.
    lay->setContentsMargins(2, 2, 2, 2);
    lay->addWidget(mychart);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(labstgname);
    col->addWidget(labhilo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pctlabel);
    bottom->addWidget(labstatus);
    col->addLayout(bottom);
    lay->addLayout(col);
    // A copy, since pool is a reference to the caller's data and the click comes long after the
    // constructor has returned.
    const QString name = pool.name;
    const auto detail = [this, name] {
        // The name becomes part of a command and must pass the check first; with a name that does
        // not pass, the click does nothing.
        korv::Quoted q = korv::ispname(u"Storage pool", name);
        if (q)
            showgendetail(myserver + QStringLiteral(" : Storage pool : ") + name,
                          QStringLiteral("q stg ") + q.text + QStringLiteral(" f=d"), myserver, false, -1,
                          this);
    };
    onclick(mychart, detail);
    onclick(pctlabel, detail);
}

// Starts with height 0 and sets the real one at the end, when the item height and the caption's
// height are known.
Tallstat_procs_f::Tallstat_procs_f(Tjform *window, const QString &server,
                                   const std::vector<ProcessItem> &items)
    : Tallstatchild(window, server, 0)
    , m_window(window)
{
    setObjectName(QStringLiteral("Tallstat_procs_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QLabel *cap = caption(QStringLiteral("Running processes"));
    lay->addWidget(cap);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items of 13 pixels, or as high as the font needs where that is more.
    const int itemheight = std::max(13, list->fontMetrics().height());
    for (const ProcessItem &p : items) {
        auto *item = new QListWidgetItem(p.text, list);
        // The number is kept apart from the displayed text, so cancelprocess can build its command
        // without parsing the line.
        item->setData(Qt::UserRole, p.number);
        item->setSizeHint(QSize(kSectionWidth, itemheight));
    }
    lay->addWidget(list);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Cancel process"), this, [this] { cancelprocess(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Update now"), this, [this] { m_window->updatecontent(); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is captured by value because it is a local pointer; the object itself belongs to
    // the section. The position is relative to the list, so the list maps it, not the section.
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(list->mapToGlobal(pos)); });
    // With 3 items of 16 pixels and a caption of 16 this gives 3 * 16 + 16 + 2 = 66. Without items
    // the wanted height is 0, although caption and list have been built.
    setwantedheight(items.empty() ? 0 : int(items.size()) * itemheight + cap->sizeHint().height() + 2);
}

void Tallstat_procs_f::cancelprocess()
{
    QListWidgetItem *item = list->currentItem();
    // Qt can have a current item that is not selected, for example after the selection was
    // cleared, so both are checked before anything is cancelled.
    if (!item || !item->isSelected()) {
        plat::showMessage(QStringLiteral("Info"),
                          QStringLiteral("You must first select the process by left-clicking it"));
        return;
    }
    // A rebuild while the command waits replaces the section and its list.
    const QString text = item->text();
    if (performcmd(QStringLiteral("can proc ") + item->data(Qt::UserRole).toString(), QString(), -1,
                   myserver))
        msgbox(QStringLiteral("Cancel of ") + text + QStringLiteral(" has been issued"), QString(), MB_OK);
}

Tallstat_sessions_f::Tallstat_sessions_f(QWidget *parent, const QString &server,
                                         const std::vector<std::pair<QString, QString>> &sessions)
    : Tallstatchild(parent, server, 0)
{
    setObjectName(QStringLiteral("Tallstat_sessions_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QLabel *cap = caption(QStringLiteral("Type    Sessions    Count"));
    lay->addWidget(cap);
    localgrid = smallgrid(this, 2, 100);
    // The rows must exist before they are filled, as setItem places nothing outside the current
    // row count.
    localgrid->setRowCount(int(sessions.size()));
    for (int r = 0; r < int(sessions.size()); ++r) {
        localgrid->setItem(r, 0, centred(sessions[size_t(r)].first));
        localgrid->setItem(r, 1, centred(sessions[size_t(r)].second));
    }
    lay->addWidget(localgrid);
    // The header's length is the sum of the actual row heights, so it stays right where the font
    // makes rows higher than 16 pixels. No sessions means a wanted height of 0.
    setwantedheight(sessions.empty() ? 0
                                     : localgrid->verticalHeader()->length() + cap->sizeHint().height() + 2);
}

// One row per library and media type, or a single row for a library whose scratch volumes could
// not be read.
Tallstat_libs_f::Tallstat_libs_f(QWidget *parent, const QString &server, const std::vector<ScratchRow> &rows)
    : Tallstatchild(parent, server, 0)
{
    setObjectName(QStringLiteral("Tallstat_libs_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QLabel *cap = caption(QStringLiteral("Library    Mediatype    Scratch"));
    lay->addWidget(cap);
    localgrid = smallgrid(this, 3, 66);
    localgrid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const ScratchRow &s = rows[size_t(r)];
        localgrid->setItem(r, 0, centred(s.library));
        if (!s.read) {
            // Neither media type nor count is known: the words say so across both columns,
            // whole where one column is too narrow for them.
            localgrid->setSpan(r, 1, 1, 2);
            localgrid->setItem(r, 1, centred(s.count));
            // The third column is covered by the span, so nothing is put there and the colour test
            // for "0" is skipped.
            continue;
        }
        localgrid->setItem(r, 1, centred(s.mediatype));
        QTableWidgetItem *count = centred(s.count);
        // No scratch tape left: red.
        count->setForeground(s.count == u"0" ? QColor(Qt::red) : QColor(Qt::black));
        localgrid->setItem(r, 2, count);
    }
    lay->addWidget(localgrid);
    setwantedheight(rows.empty() ? 0 : localgrid->verticalHeader()->length() + cap->sizeHint().height() + 2);
}

namespace {

// The drive pictures: offline (grey, crossed), empty (green slot), loaded (a tape in it), and
// online with its mount not read (a grey slot, neither empty nor loaded).
class DriveImage : public QWidget
{
public:
    // The index selects the picture: 0 empty, 1 offline, 2 loaded, kMountNotRead unknown. It is
    // fixed for the life of the widget; a changed state needs a new one.
    DriveImage(QWidget *parent, int index)
        : QWidget(parent)
        , m_index(index)
    {
        setObjectName(QStringLiteral("image"));
        setFixedSize(25, 15);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.fillRect(r, m_index == 1 ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x40, 0x40, 0x40));
        p.setPen(m_index == 0               ? QColor(0x00, 0xC0, 0x00)
                 : m_index == kMountNotRead ? QColor(0xA0, 0xA0, 0xA0)
                                            : QColor(Qt::black));
        // Of the 24 x 14 picture the slot takes 16 x 4, starting at (4, 5). The tape is filled in
        // afterwards one pixel further in, so the outline stays visible around it.
        p.drawRect(r.adjusted(4, 5, -4, -5));
        if (m_index == 2)
            p.fillRect(r.adjusted(5, 6, -5, -6), QColor(0x30, 0x60, 0xE0));
        if (m_index == 1) {
            // The cross is drawn last so that it lies over the slot.
            p.setPen(QColor(Qt::red));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.topRight());
        }
    }

private:
    int m_index;
};

} // namespace

Tallstat_drive_f::Tallstat_drive_f(QWidget *parent, const QString &server, const DriveView &drive)
    : Tallstatchild(parent, server, 30)
    , imageindex(drive.image)
{
    setObjectName(QStringLiteral("Tallstat_drive_f"));
    labdrvname = label(this, QStringLiteral("labdrvname"), drive.name);
    // The widget gets the same index that the section keeps in imageindex, where it can be read
    // without knowing the picture's class, which is local to these sources.
    image = new DriveImage(this, drive.image);
    labvolume = label(this, QStringLiteral("labvolume"), drive.volume);
    labdrvuser = label(this, QStringLiteral("labdrvuser"), drive.user);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->addWidget(labdrvname);
    top->addWidget(image);
    top->addWidget(labvolume);
    lay->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Usage :"), this));
    // The stretch factor gives the user the rest of the row beside "Usage :".
    bottom->addWidget(labdrvuser, 1);
    lay->addLayout(bottom);
}
