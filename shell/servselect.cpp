/*
 * Offers the online collectors and their servers in a grid and returns what the user picked. The
 * model copies names, slots and states into sorted columns when it is built, and answers a click
 * with an Outcome; the dialog carries that Outcome out in apply() by repainting, showing a message
 * or closing. Column and row numbers are the same in model and grid, with row 0 for the headings.
 * Ticks gather in the model's selview, and runservselect copies them to the console state only
 * after an accepted choice.
 */
#include "servselect.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "display/listitem.h"
#include "wire/utils.h"
#include "platform/uiport.h"
#include "shell/mainform.h"
#include "shell/servview.h"
#include "shell/statuspass.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kColWidth = 150;
constexpr int kRowHeight = 16;

// A range test, so the order of the kState values decides what can be picked; a new state placed
// between these two becomes selectable.
bool selectable(int state)
{
    return state >= kStateOnline && state <= kStateBadLogon;
}

QIcon tickicon(bool on)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // An outline drawn with a one-pixel pen covers one pixel more than its size, so 11 by 11 just
    // fills the 12 by 12 pixmap.
    p.drawRect(0, 0, 11, 11);
    if (on) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(2, 6, 5, 9);
        p.drawLine(5, 9, 10, 2);
    }
    return QIcon(pm);
}

} // namespace

// --- model -------------------------------------------------------------------------------

ServSelectModel::ServSelectModel(const tcolarr &cols, const tservarr &servs, const QStringList &views,
                                 bool cross, int minlevel)
    : m_views(views)
    , m_cross(cross)
    , m_minlevel(minlevel)
{
    Column first;
    first.head = QStringLiteral("Server views");
    m_columns.append(first);
    int most = 0;
    for (int c = 0; c < tcolarr::userCount; ++c) {
        // Skipped collectors leave no gap, so a column number is not a collector number: with only
        // collectors 2 and 5 online they are columns 1 and 2, and Column::collector leads back.
        if (!cols[c].inuse() || !cols[c].online())
            continue;
        Column col;
        col.collector = c;
        col.head = cols[c].name();
        for (int s = 0; s < tservrow::count; ++s) {
            const tservrec &rec = servs.row(c)[s];
            if (rec.inuse() && rec.tsmvers() >= normvers(minlevel))
                col.servers.append(
                    {rec.con(tservrec::conName), s, rec.genint(tservrec::intState), rec.tsmvers()});
        }
        // The slot travels with the name through the sort. Being stable, it leaves servers whose
        // names differ only in case in slot order.
        std::stable_sort(col.servers.begin(), col.servers.end(), [](const Server &a, const Server &b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        most = std::max(most, int(col.servers.size()));
        m_columns.append(col);
    }
    // Column 0 needs a heading, "All servers" and the views; the others need a heading and their
    // servers. With 3 views and at most 7 servers that is max(5, 8) = 8 rows.
    m_rows = std::max(int(views.size()) + 2, most + 1);
}

const ServSelectModel::Server *ServSelectModel::server(int column, int row) const
{
    // Row 0 is the heading, so row 1 is servers[0] and a row equal to the size is still valid. The
    // pointer leads into m_columns and holds only while the columns are left unchanged.
    if (column < 1 || column >= m_columns.size() || row < 1 || row > m_columns[column].servers.size())
        return nullptr;
    return &m_columns[column].servers[row - 1];
}

tselcell ServSelectModel::cell(int column, int row) const
{
    if (column < 0 || column >= m_columns.size() || row < 0)
        return {};
    const Column &col = m_columns[column];
    if (row == 0)
        return {col.head, col.collector};
    if (column == 0) {
        if (row == 1)
            return {QString::fromUtf16(u"All servers"), -1};
        // Rows beyond the last view come back as empty cells, which choose() ignores.
        return row - 2 < m_views.size() ? tselcell{m_views[row - 2], -1} : tselcell{};
    }
    const Server *s = server(column, row);
    return s ? tselcell{s->name, s->slot} : tselcell{};
}

int ServSelectModel::state(int column, int row) const
{
    const Server *s = server(column, row);
    return s ? s->state : -1;
}

bool ServSelectModel::ticked(int column, int row) const
{
    const Server *s = server(column, row);
    return s && selview.at(m_columns[column].collector, s->slot);
}

uint32_t ServSelectModel::colour(int column, int row) const
{
    if (row == 0)
        return 0xC0C0C0;
    // Windows colours have blue in the highest of their three bytes: 0x8080FF is a light red,
    // 0x80FFFF a light yellow and 0xFF8080 a light blue.
    switch (state(column, row)) {
    case kStateOnline:
    case kStateAttention:
        return 0x80FF80;
    case kStateErrors:
    case kStateErrorsAttention:
        return 0x80FFFF;
    case kStateBadLogon:
        return 0xFF8080;
    case kStateNotResponding:
    case kStateCollectorLost:
        return 0x8080FF;
    default:
        return 0xE0E0E0;
    }
}

ServSelectModel::Outcome ServSelectModel::click(int column, int row)
{
    // Cells that cannot be ticked fall through to choose(): a view or "All servers" ends the
    // dialog, and an unselectable server brings up the offline message.
    if (m_cross && column > 0 && row > 0) {
        const Server *s = server(column, row);
        if (s && selectable(s->state)) {
            const int c = m_columns[column].collector;
            selview.set(c, s->slot, !selview.at(c, s->slot));
            return {Outcome::Ticked, {}, {}};
        }
    }
    return choose(column, row);
}

ServSelectModel::Outcome ServSelectModel::choose(int column, int row)
{
    if (row < 1 || column < 0 || column >= m_columns.size())
        return {};
    // Without cross capability the views column is not there to choose.
    if (column == 0 && !m_cross)
        return {};
    const tselcell c = cell(column, row);
    // Past this test a column after 0 is sure to have a server in this row, since cell() gives
    // text there only when server() finds one; s is therefore used below without a null test.
    if (c.text.isEmpty())
        return {};
    // Raised before the checks and taken back on each Stay, so it remains set only when the dialog
    // is about to close. The result may be filled on a Stay too, but apply() copies it only on
    // Accept.
    exiting = true;
    result.selserv = c.text;
    if (column == 0) {
        result.selcol = row == 1 ? -2 : -4;
        result.selservnum = -1;
        return {Outcome::Accept, {}, {}};
    }
    const Server *s = server(column, row);
    result.selcol = m_columns[column].collector;
    result.selservnum = s->slot;
    if (s->tsmvers < normvers(m_minlevel)) {
        exiting = false;
        // The level is split into its decimal digits for the message: 530 reads as 5.3.0.
        const int v = normvers(m_minlevel);
        return {Outcome::Stay, QStringLiteral("Info"),
                QString::asprintf("You need at least version %d.%d.%d of ISP for this function", v / 100,
                                  v / 10 % 10, v % 10)};
    }
    if (!selectable(s->state)) {
        exiting = false;
        return {Outcome::Stay, QStringLiteral("Error"),
                QStringLiteral("You cannot select a server that is offline")};
    }
    return {Outcome::Accept, {}, {}};
}

ServSelectModel::Outcome ServSelectModel::go()
{
    int count = 0;
    int lastcol = -1;
    const Server *last = nullptr;
    // Only servers listed in the grid are counted, starting at column 1 because column 0 has none.
    // lastcol and last describe the final match, so they identify the choice only when the count
    // is 1.
    for (qsizetype k = 1; k < m_columns.size(); ++k)
        for (const Server &s : m_columns[k].servers)
            if (selview.at(m_columns[k].collector, s.slot)) {
                ++count;
                lastcol = m_columns[k].collector;
                last = &s;
            }
    if (count == 0)
        return {Outcome::Stay, QStringLiteral("Error"), QStringLiteral("You have not selected any servers")};
    exiting = true;
    // A single ticked server is returned like a clicked one, with its collector and slot. For
    // several, selcol is -3 and the servers themselves have to be looked up in selview.
    if (count == 1) {
        result = {last->name, lastcol, last->slot};
    } else {
        result = {QString::number(count) + QStringLiteral(" server(s)"), -3, -1};
    }
    return {Outcome::Accept, {}, {}};
}

// --- dialog ------------------------------------------------------------------------------

Tservselect_f::Tservselect_f(QWidget *aowner, bool crosscap, int pminlevel)
    : QDialog(aowner)
{
    setObjectName(QStringLiteral("servselect_f"));
    setWindowTitle(crosscap ? QStringLiteral("Select server(s)") : QStringLiteral("Select server"));
    // The model has to exist before fill(), which takes the grid's size and texts from it.
    m_model =
        std::make_unique<ServSelectModel>(colarr, servarr, loadviewlist(viewfolder()), crosscap, pminlevel);

    auto *vbox = new QVBoxLayout(this);
    vbox->setContentsMargins(0, 0, 0, 0);
    servgrid = new QTableWidget(this);
    servgrid->setObjectName(QStringLiteral("servgrid"));
    servgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    korv::plaincells(servgrid);
    servgrid->horizontalHeader()->hide();
    servgrid->verticalHeader()->hide();
    servgrid->horizontalHeader()->setDefaultSectionSize(kColWidth);
    servgrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    vbox->addWidget(servgrid, 1);

    botpanel = new QWidget(this);
    botpanel->setObjectName(QStringLiteral("botpanel"));
    auto *bot = new QHBoxLayout(botpanel);
    gobut = korv::onebutton(this, QStringLiteral("Go"), "gobut");
    bot->addWidget(gobut->parentWidget());
    vbox->addWidget(botpanel);
    botpanel->setVisible(crosscap);

    fill();
    // The grid asks for the size of all its rows and columns as the style draws them (rows are
    // often taller than the design's 16 pixels); the dialog opens at that size, within the
    // screen.
    servgrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(servgrid, &QTableWidget::cellClicked, this, &Tservselect_f::cellclick);
    connect(servgrid, &QTableWidget::cellDoubleClicked, this, &Tservselect_f::celldoubleclick);
    connect(gobut, &QPushButton::clicked, this, &Tservselect_f::gobutClick);
    // States drawn are those of the last status pass; a pass that ends repaints them.
    if (mainform_f)
        connect(mainform_f, &Tmainform_f::statusdone, this, [this] {
            // No repaint once a choice has been accepted. The connection has the dialog as its
            // context, so it ends with the dialog.
            if (!m_model->exiting)
                paint();
        });
}

Tservselect_f::~Tservselect_f() = default;

void Tservselect_f::fill()
{
    servgrid->setRowCount(m_model->rowCount());
    servgrid->setColumnCount(m_model->columnCount());
    // Every cell gets an item, even an empty one, because paint() uses the items without a null
    // test. Upper case is for display only; the result takes its names from the model.
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int k = 0; k < m_model->columnCount(); ++k) {
            auto *item = new QTableWidgetItem(m_model->cell(k, r).text.toUpper());
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(Qt::black);
            servgrid->setItem(r, k, item);
        }
    // The views column is narrowed to nothing instead of being left out, so that grid columns keep
    // matching the model's.
    if (!m_model->cross())
        servgrid->setColumnWidth(0, 0);
    paint();
}

void Tservselect_f::paint()
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int k = 0; k < m_model->columnCount(); ++k) {
            QTableWidgetItem *item = servgrid->item(r, k);
            item->setBackground(QColor::fromRgb(fromTColor(m_model->colour(k, r))));
            // state() is -1 for headings, views and empty cells, so these get no tick box.
            if (m_model->cross() && m_model->state(k, r) >= 0)
                item->setIcon(tickicon(m_model->ticked(k, r)));
        }
}

void Tservselect_f::apply(const ServSelectModel::Outcome &o)
{
    switch (o.kind) {
    case ServSelectModel::Outcome::Nothing:
        break;
    case ServSelectModel::Outcome::Ticked:
        paint();
        break;
    case ServSelectModel::Outcome::Stay:
        plat::showMessage(o.caption, o.message);
        break;
    case ServSelectModel::Outcome::Accept:
        // Copied before accept(), so the fields are in place when exec() returns.
        selserv = m_model->result.selserv;
        selcol = m_model->result.selcol;
        selservnum = m_model->result.selservnum;
        accept();
        break;
    }
}

void Tservselect_f::cellclick(int row, int column)
{
    // Qt reports the row first, while the model takes the column first.
    apply(m_model->click(column, row));
}

void Tservselect_f::celldoubleclick(int row, int column)
{
    apply(m_model->choose(column, row));
}

void Tservselect_f::gobutClick()
{
    apply(m_model->go());
}

std::optional<ServSelection> runservselect(QWidget *owner, bool crosscap, int minlevel)
{
    Tservselect_f dlg(owner, crosscap, minlevel);
    // exec() runs inside the callback, and its outcome comes back as the Answer; the dialog's
    // fields are read only after an Ok.
    const plat::Answer a = plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (a != plat::Answer::Ok || dlg.selcol == -1)
        return std::nullopt;
    // The ticks are stored with any accepted choice, not just with selcol -3. A cancelled dialog
    // leaves the console's view as it was.
    korv::state().selview = dlg.model().selview;
    return ServSelection{dlg.selserv, dlg.selcol, dlg.selservnum};
}
