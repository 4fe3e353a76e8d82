/*
 * Lists the processes of a period with their elapsed time and data rate, sums bytes and time per
 * process family in a row of panels, and opens the activity log messages of one process in a
 * second window. buildcontent fills the grid and the totals in the same loop. showdetails copies
 * number, start, stop and target from the selected row into a new Tprocsumdetail_f, whose own
 * buildcontent queries the log with them. The detail's fields must therefore be set before
 * settarget is called.
 */
#include "reports/procsum.h"

#include "core/palette.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "reports/periodrow.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using korv::ListAction;
using korv::ListColumn;

ListColumn column(const char *caption, int width, int code, bool text)
{
    return ListColumn(QLatin1String(caption), width, code, {}, 0, text);
}

// Panels of equal width side by side, each a share of the row; where their texts need more than
// the row's width, they stand in two rows, so that no text is cut.
class PanelRow : public QWidget
{
public:
    explicit PanelRow(QWidget *parent)
        : QWidget(parent)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(2);
        // The fixed vertical policy keeps spare height for the other widgets of the window; the
        // row takes only what its one or two lines need.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QLabel *add()
    {
        auto *l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels.append(l);
        // Forgets the present arrangement, so that place does not return early and the new panel
        // gets into the grid.
        m_columns = 0;
        place(int(m_panels.size()));
        return l;
    }

    // Places the panels anew for their texts.
    void relayout() { place(needed() <= width() ? int(m_panels.size()) : (int(m_panels.size()) + 1) / 2); }

    // The least width is that of two rows: the window is never made wider by long texts.
    QSize minimumSizeHint() const override
    {
        int widest = 0;
        for (const QLabel *l : m_panels)
            widest = std::max(widest, l->minimumSizeHint().width());
        // The column count of the two-row arrangement, rounded up. The widest text is counted for
        // each column, as the columns have equal shares: 7 panels, the widest 100, with spacing 2
        // give 4 * 100 + 3 * 2 = 406.
        const int columns = (int(m_panels.size()) + 1) / 2;
        return QSize(columns * widest + (columns - 1) * m_grid->spacing(),
                     QWidget::minimumSizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // width() is already the new one here, so the choice between one and two rows follows the
        // resize at once.
        relayout();
    }

private:
    // The width that one row takes. 7 panels of 100 with spacing 2 need 7 * 100 + 6 * 2 = 712; in
    // a width of 600, relayout then takes (7 + 1) / 2 = 4 columns, which gives rows of 4 and 3.
    int needed() const
    {
        int sum = 0;
        for (const QLabel *l : m_panels)
            sum += l->minimumSizeHint().width();
        return sum + (int(m_panels.size()) - 1) * m_grid->spacing();
    }

    void place(int columns)
    {
        // An unchanged column count ends the call, so repeated resize events do not rebuild the
        // grid or ask for a new layout again. Zero columns, as with no panels, must not get
        // through: the placing below divides by columns.
        if (columns == m_columns || columns <= 0)
            return;
        for (QLabel *l : std::as_const(m_panels))
            m_grid->removeWidget(l);
        // QGridLayout keeps its column count after widgets are removed. Without this reset,
        // columns left from a wider arrangement would still claim their share of the width.
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->setColumnStretch(c, 0);
        for (int i = 0; i < int(m_panels.size()); ++i)
            m_grid->addWidget(m_panels[i], i / columns, i % columns);
        for (int c = 0; c < columns; ++c)
            m_grid->setColumnStretch(c, 1);
        m_columns = columns;
        updateGeometry();
    }

    QGridLayout *m_grid;
    QList<QLabel *> m_panels;
    // 0 stands for no valid arrangement, so the next place with panels always does its work.
    int m_columns = 0;
};

} // namespace

Tprocsum_f::Tprocsum_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("procsum_f"));
    setWindowTitle(QStringLiteral("Process summary"));
    capsave = windowTitle();
    ListAction details(QStringLiteral("Show details"), QStringLiteral("Showdetails1"), 0, 0, {},
                       [this] { showdetails(); });
    details.aftertail = true;
    list = new korv::ListBlock(this,
                               {column("Server", 80, -1, true), column("Proc. #", 48, -1, false),
                                column("Start", 100, -9, true), column("Stop", 100, -9, true),
                                column("Elapsed (hh:mm)", 90, -1, true), column("Action", 300, -1, true),
                                column("Success", 53, -6, true), column("Data amount", 75, -2, false),
                                column("Data rate per hour", 98, -2, false),
                                column("Examined", 58, -1, false), column("Affected", 58, -1, false),
                                column("Failed", 58, -1, false), column("Media wait", 65, -10, false)},
                               {details});
    list->layout->insertLayout(1, korv::periodrow(this, &period, &gobut));
    auto *row = new PanelRow(this);
    // buildcontent casts StatusBar back to PanelRow without a check, so no other kind of widget
    // may be put here.
    StatusBar = row;
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < korv::kFamilies; ++i)
        panels[size_t(i)] = row->add();
    list->layout->addWidget(StatusBar);
    // A click only selects; a double click opens the detail.
    connect(list->hg->localgrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!busy())
            showdetails();
    });
    Loaded();
}

void Tprocsum_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid raw;
    const korv::RequestResult read = list->report(
        scope, mydomulticmd(
                   u'S',
                   QStringLiteral("select number,start_time,end_time,activity,entity,successful,bytes,bytes,"
                                  "examined,affected,failed,mediaw from summary where start_time") +
                       period->period() +
                       QStringLiteral(" and activity is not NULL and activity<>'TAPE MOUNT' and activity "
                                      "not like 'PROCESS%' and activity not like '%UTILGB%' and commmeth "
                                      "is NULL"),
                   {}, {}, {}, raw, 0));
    // Cell 0 of the reply is the server, and the selected columns follow from cell 1. bytes is
    // selected twice, in cells 7 and 8: cell 7 fills the data amount, and the computed rate stands
    // in the place of cell 8.
    plat::StringGrid &g = list->newrows();
    std::array<int64_t, korv::kFamilies> bytes{}, secs{};
    const int n = raw.tag();
    g.setRowCount(n);
    for (int r = 0; r < n; ++r) {
        const QString start = raw.cell(2, r), stop = raw.cell(3, r);
        const double d0 = decodedate(start), d1 = decodedate(stop);
        // The dates count in days, so the difference times 86400 gives seconds: 0.5 becomes 43200.
        // If either date decodes to 0 or less, or the stop lies before the start, the elapsed time
        // is 0.
        const int64_t elapsed = d0 > 0 && d1 > 0 ? std::max<int64_t>(0, qRound64((d1 - d0) * 86400.0)) : 0;
        const QString action = raw.cell(4, r) + QStringLiteral("   ") + raw.cell(5, r);
        const int64_t b = getint64(raw.cell(7, r));
        g.setRowCells(r, {raw.cell(0, r), raw.cell(1, r), start, stop, korv::elapsedhhmm(elapsed), action,
                          raw.cell(6, r), raw.cell(7, r), korv::rateperhour(b, elapsed), raw.cell(9, r),
                          raw.cell(10, r), raw.cell(11, r), raw.cell(12, r)});
        g.setObject(0, r, raw.object(0, r));
        // A negative family means that the action belongs to none of the panels: the process stays
        // in the list but is missing from the totals.
        const int fam = korv::processfamily(action);
        if (fam >= 0) {
            bytes[size_t(fam)] += b;
            secs[size_t(fam)] += elapsed;
        }
    }
    g.setTag(n);
    // The bytes are summed first and divided once, so the fractions of single processes are not
    // lost. The integer division drops the rest of the sum: 1572864 bytes show as 1.
    for (int i = 0; i < korv::kFamilies; ++i)
        panels[size_t(i)]->setText(
            QString::fromUtf16(korv::kFamilyNames[size_t(i)]) + QStringLiteral(" : ") +
            korv::readtotal(read, n,
                            formatmbint(bytes[size_t(i)] / 1048576, korv::consolelocale()) + u' ' +
                                korv::elapsedhhmm(secs[size_t(i)])));
    // The new texts can need more or less width without a resize event, so the arrangement is
    // chosen again here.
    static_cast<PanelRow *>(StatusBar)->relayout();
    list->show();
}

void Tprocsum_f::showdetails()
{
    if (list->hg->rowcount() == 0 || list->hg->cell(1).isEmpty())
        return;
    auto *d = new Tprocsumdetail_f(this);
    // In cross mode the rows can come from different servers, so the target is that of the
    // selected row, not the window's own.
    d->serv = crossmode ? list->hg->getmytserv() : mytserv();
    d->col = crossmode ? list->hg->getmytcol() : mytcol();
    d->number = list->hg->cell(1);
    d->start = list->hg->cell(2);
    d->stop = list->hg->cell(3);
    // The detail is created anew for each call and deletes itself on closing; otherwise closed
    // ones would pile up as children of this window.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
    // Setting the target builds the detail: its messages are asked once.
    d->settarget(d->serv, d->col);
}

Tprocsumdetail_f::Tprocsumdetail_f(QWidget *owner)
    : Tjtform(owner, false, 0)
{
    setObjectName(QStringLiteral("procsumdetail_f"));
    setWindowTitle(QStringLiteral("Process detail"));
    capsave = windowTitle();
    // The two columns match the two that buildcontent selects, as the reply goes straight into
    // this list's grid.
    list = new korv::ListBlock(this, {column("Time", 120, -8, true), column("Message", 500, -11, true)}, {},
                               {}, korv::kNoTopbar | korv::kNoUpdate);
    // The messages stay in the order the server gave them.
    list->hg->sortcol = -1;
    copybut = new QPushButton(QStringLiteral("Copy all text to the clipboard"), this);
    copybut->setObjectName(QStringLiteral("copybut"));
    auto *row = new QHBoxLayout;
    row->addWidget(copybut);
    row->addStretch(1);
    list->layout->addLayout(row);
    connect(copybut, &QPushButton::clicked, this, [this] { copybutClick(); });
    resize(760, 420);
    Loaded();
}

void Tprocsumdetail_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const korv::Quoted from = korv::sqlstring(u"Start", start);
    const korv::Quoted to = korv::sqlstring(u"Stop", stop);
    // The process number goes into the query as a number without quotes, so it must pass as one
    // between 0 and 2147483647.
    const korv::Quoted proc = korv::ispnumber(u"Process", number, 0, 2147483647);
    plat::StringGrid &g = list->newrows();
    // If one of the three values is refused, nothing is asked and the list is shown empty. between
    // includes both ends, so messages of the very start and stop times are found too.
    if (from && to && proc)
        list->report(scope,
                     mydocmd(u'C',
                             QStringLiteral("select date_time,message from actlog where date_time between ") +
                                 from.text + QStringLiteral(" and ") + to.text +
                                 QStringLiteral(" and process=") + proc.text,
                             {}, {}, {}, korv::Receiver::of(g)));
    list->show();
}

int32_t Tprocsumdetail_f::gethgcolor(int c, int row, int32_t org)
{
    // The selected row keeps the selection yellow.
    if (c != 1 || org == int32_t(korv::palette::kYellow))
        return org;
    // The eighth character of a message is its severity: in "ANR1234E text", index 7 is the E.
    // Shorter texts keep their colour; E and S share one colour, W has its own, and other letters
    // change nothing.
    const QString m = list->hg->cellat(1, row);
    if (m.size() < 9)
        return org;
    const QChar sev = m.at(7);
    if (sev == u'E' || sev == u'S')
        return 0xBBBBFF;
    return sev == u'W' ? 0xCCFFFF : org;
}

QString Tprocsumdetail_f::alltext() const
{
    // The time gets the format code of its column, -8, so the copied text reads like the grid. The
    // rows come in grid order, with no line break after the last.
    QStringList lines;
    for (int r = 0; r < list->hg->rowcount(); ++r)
        lines << formatcell(-8, list->hg->cellat(0, r), korv::consolelocale()) + QStringLiteral("  ") +
                     list->hg->cellat(1, r);
    return lines.join(u'\n');
}

void Tprocsumdetail_f::copybutClick()
{
    QApplication::clipboard()->setText(alltext());
}
