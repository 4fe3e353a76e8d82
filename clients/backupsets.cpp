/*
 * Shows the backup sets of the servers as a flat list and as a calendar grid by month or by day,
 * and sends the commands that define, delete or change them or build their table of contents. The
 * grid window queries into a private grid, localgrid1, and condenses it with backsetoverview().
 * Each calendar cell keeps the row number of its set in localgrid1, which is how a click finds its
 * way back to node, set and server. The year and month boxes must be filled before the first
 * build, because the build reads them. The two dialogs take their fields from static tables and
 * put quoted names in front of the options gathered from those fields.
 */
#include "clients/backupsets.h"

#include "clients/genbackupset.h"
#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/picklists.h"
#include "display/cmdrules.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/clock.h"
#include "wire/formatters.h"
#include "wire/quoting.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace korv {

// Turns one row per set into one row per server, collector column and node, with a cell per month
// or per day. The rows come out in the order in which their first set appears in the grid. A month
// of 0 asks for the whole year.
std::vector<BacksetOverviewRow> backsetoverview(const plat::StringGrid &sets, int year, int month)
{
    // February 2024 gives 29 cells, a whole year always 12.
    const int cells = month == 0 ? 12 : QDate(year, month, 1).daysInMonth();
    std::vector<BacksetOverviewRow> out;
    for (int r = 0; r < sets.rowCount(); ++r) {
        const QString set = sets.cell(1, r);
        // A row without a set name has nothing to place; backsetundated() passes over the same
        // rows, so they are not reported as undated either.
        if (set.isEmpty())
            continue;
        const double when = decodedate(sets.cell(3, r));
        if (when == 0)
            continue; // a date that cannot be read places the set nowhere: backsetundated tells it
        const QDate d = plat::fromTDateTime(when).date();
        if (d.year() != year || (month != 0 && d.month() != month))
            continue;
        const QString server = sets.cell(0, r), node = sets.cell(2, r);
        // The number attached to the server cell is part of the key, so equal server and node
        // names under different numbers stay on separate rows.
        const int col = sets.object(0, r);
        auto it = std::find_if(out.begin(), out.end(), [&](const BacksetOverviewRow &o) {
            return o.server == server && o.col == col && o.node == node;
        });
        if (it == out.end()) {
            // push_back may move the vector's storage and make the old iterator invalid, so it is
            // taken again from the end.
            out.push_back({server, col, node, std::vector<BacksetCell>(size_t(cells))});
            it = out.end() - 1;
        }
        // Days and months count from 1, the cells from 0: a set of 15 February lands in cell 14 of
        // the month view and in cell 1 of the year view.
        BacksetCell &cell = it->cells.at(size_t((month == 0 ? d.month() : d.day()) - 1));
        // The first set in a cell shows its retention, a further one turns the text into "*". The
        // negative setrow marks a cell not yet used, so the text must be decided before setrow is
        // overwritten. With several sets setrow ends up at the last one, which still gives the
        // right node because they share it.
        cell.text = cell.setrow < 0 ? sets.cell(4, r) : QStringLiteral("*");
        cell.setrow = r;
    }
    return out;
}

// Uses the same date test as backsetoverview(), so that a named set is either placed by its date
// or told here. An entry reads "set of node (server)"; the three names are filled in by one arg()
// call, so a percent sign inside a name is not taken for a placeholder.
QStringList backsetundated(const plat::StringGrid &sets)
{
    QStringList undated;
    for (int r = 0; r < sets.rowCount(); ++r)
        if (!sets.cell(1, r).isEmpty() && decodedate(sets.cell(3, r)) == 0)
            undated.append(
                QStringLiteral("%1 of %2 (%3)").arg(sets.cell(1, r), sets.cell(2, r), sets.cell(0, r)));
    return undated;
}

QString backsetfirstday(int year, int month)
{
    return QDate(year, month, 1).toString(QStringLiteral("MM/dd/yyyy"));
}

// The last day comes from the calendar: year 2024 and month 2 give 02/29/2024, 2023 gives
// 02/28/2023.
QString backsetlastday(int year, int month)
{
    const QDate first(year, month, 1);
    return QDate(year, month, first.daysInMonth()).toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace korv

namespace {

const QString kAttention = QStringLiteral("Attention");

// "del backupset <node> <set>" on the window's server; true when the server deleted it.
bool deleteset(Tjtform *w, korv::ListBlock *list, const QString &node, const QString &set)
{
    // The question comes before the names are checked; any answer but Yes ends here with nothing
    // sent.
    if (plat::ui().messageBox(kAttention, QStringLiteral("Are you sure you want to delete this backupset ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return false;
    // Both names must pass ispname() before they are joined into the command; when both are
    // refused, the error for the node is the one shown.
    const korv::Quoted n = korv::ispname(u"Node", node), s = korv::ispname(u"Backupset name", set);
    if (!n || !s) {
        plat::showMessage(QStringLiteral("Error"), !n ? n.error : s.error);
        return false;
    }
    // The message about the deletion is written only after the command succeeded.
    if (!w->myperformcmd(QStringLiteral("del backupset ") + n.text + u' ' + s.text, {}))
        return false;
    list->message(QStringLiteral("Backupset %1 has been deleted").arg(set));
    return true;
}

// The retention typed for a set: days or NOLIMIT, then "upd backupset <node> <set> ret=".
void updateretention(Tjtform *w, const QString &node, const QString &set, const QString &value)
{
    // The value is checked as typed but sent trimmed and in capitals, so " nolimit " goes out as
    // ret=NOLIMIT.
    if (!korv::isretentionperiod(value)) {
        plat::showMessage(QStringLiteral("Error"), QString::fromUtf16(korv::kRetentionRefused));
        return;
    }
    const korv::Quoted n = korv::ispname(u"Node", node), s = korv::ispname(u"Backupset name", set);
    if (!n || !s) {
        plat::showMessage(QStringLiteral("Error"), !n ? n.error : s.error);
        return;
    }
    // The command runner tells a failure in the log window.
    (void)w->myperformcmd(QStringLiteral("upd backupset ") + n.text + u' ' + s.text +
                              QStringLiteral(" ret=") + value.trimmed().toUpper(),
                          {});
}

// Builds the popup shared by the list window and the two grid windows, each passing its own
// handlers. The actions that work on an existing set carry 0 where the two that can do without one
// carry -1.
std::vector<korv::ListAction> backsetpopup(const std::function<void()> &def, const std::function<void()> &del,
                                           const std::function<void()> &toc, const std::function<void()> &gen,
                                           const std::function<void()> &ret)
{
    using korv::ListAction;
    const QString n;
    return {ListAction(QStringLiteral("Define existing backupset"), QStringLiteral("defset"), 0, -1, n, def),
            ListAction(QStringLiteral("Delete backupset"), QStringLiteral("delset"), 0, 0, n, del),
            ListAction(QStringLiteral("Generate backupset TOC"), QStringLiteral("gentoc"), 0, 0, n, toc),
            ListAction(QStringLiteral("Generate new backupset"), QStringLiteral("genset"), 0, -1, n, gen),
            ListAction(QStringLiteral("Update retention period"), QStringLiteral("updret"), 0, 0, n, ret)};
}

const QString kSetsTail = QStringLiteral(" from backupsets");

// The order here fixes the layout of localgrid1: column 0 is the server, then 1 set name, 2 node,
// 3 date, 4 retention. backsetoverview(), backsetundated() and cellset() read these columns by
// number, so a column added in front or moved must be followed there.
QList<tselcoldesc> setcolumns()
{
    QList<tselcoldesc> out;
    for (const char *c : {"backupset_name", "node_name", "date_time", "retention", "devclass", "description"})
        out.append(tselcoldesc{QLatin1String(c), 0});
    return out;
}

} // namespace

// --- window 95 --------------------------------------------------------------------------------

Tbackupset_f::Tbackupset_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("backupset_f"));
    setWindowTitle(QStringLiteral("Backupsets"));
    capsave = windowTitle();
    using korv::ListColumn;
    // The handlers below address these columns by number: 1 is the set name, 2 the node, 4 the
    // retention.
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80),
         ListColumn(QStringLiteral("Backupset name"), 150, -1001, QStringLiteral("backupset_name")),
         ListColumn(QStringLiteral("Node"), 100, -1001, QStringLiteral("node_name")),
         ListColumn(QStringLiteral("Generated"), 120, -8, QStringLiteral("date_time")),
         ListColumn(QStringLiteral("Retention"), 80, -201, QStringLiteral("retention")),
         ListColumn(QStringLiteral("Device class"), 100, -1001, QStringLiteral("devclass")),
         ListColumn(QStringLiteral("Description"), 150, -1, QStringLiteral("description"))},
        backsetpopup([this] { Defineexistingbackupset1Click(); }, [this] { Deletebackupset1Click(); },
                     [this] { GeneratebackupsetTOC1Click(); }, [this] { Generatebackupset1Click(); },
                     [this] { Updateretentionperiod1Click(); }));
    hg = list->hg;
    Loaded();
}

void Tbackupset_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, kSetsTail);
    list->show();
}

void Tbackupset_f::Defineexistingbackupset1Click()
{
    // The list is built again however the dialog ended.
    rundialog(new Tdefbackupset_f(this));
    updatecontent();
}

void Tbackupset_f::Deletebackupset1Click()
{
    if (hg->rowcount() == 0)
        return;
    deleteset(this, list, hg->cell(2), hg->cell(1));
    updatecontent();
}

void Tbackupset_f::GeneratebackupsetTOC1Click()
{
    if (hg->rowcount() == 0)
        return;
    // The set name goes first and the node second; the dialog's filled() reads them back as mydata
    // and mydata2.
    rundialog(new Tgenbackupsettoc_f(this), hg->cell(1), hg->cell(2));
}

void Tbackupset_f::Generatebackupset1Click()
{
    rundialog(new Tgenbackupset_f(this), hg->cell(2));
    updatecontent();
}

void Tbackupset_f::Updateretentionperiod1Click()
{
    // The retention is edited in its own column, 4. When there is no row or the edit yields
    // nothing, pickedvalue() is not read and no command is sent.
    if (hg->rowcount() == 0 || !hg->editcell(4, {}))
        return;
    updateretention(this, hg->cell(2), hg->cell(1), pickedvalue());
    updatecontent();
}

// --- windows 115 and 116 -------------------------------------------------------------------------

Tbacksetgrid_f::Tbacksetgrid_f(QWidget *owner, bool crosscap, int winnum, bool month)
    : Tjtform(owner, crosscap, winnum)
    , m_month(month)
{
    setObjectName(month ? QStringLiteral("backsetmonth_f") : QStringLiteral("backsetyear_f"));
    setWindowTitle(month ? QStringLiteral("Backupset overview (Month)")
                         : QStringLiteral("Backupset overview (Year)"));
    capsave = windowTitle();
    using korv::ListColumn;
    // Two fixed columns come first, so calendar cell c sits in grid column c + 2: January and day
    // 1 are both column 2.
    std::vector<ListColumn> cols{ListColumn(QStringLiteral("Server"), 100),
                                 ListColumn(QStringLiteral("Node"), 120, -1001)};
    if (month) {
        // The columns are made once, for the longest month; buildcontentlocal() hides the days a
        // shorter month lacks.
        for (int d = 1; d <= 31; ++d)
            cols.emplace_back(QString::number(d), 30, -1001, QString(), 0, true, true);
    } else {
        for (const char *m :
             {"Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."})
            cols.emplace_back(QLatin1String(m), 50, -1001, QString(), 0, true, true);
    }
    list = new korv::ListBlock(
        this, std::move(cols),
        backsetpopup([this] { Defineexistingbackupset1Click(); }, [this] { Deletebackupset1Click(); },
                     [this] { GeneratebackupsetTOC1Click(); }, [this] { Generatebackupset1Click(); },
                     [this] { Updateretentionperiod1Click(); }));
    hg = list->hg;
    hg->tag = month ? 0 : 1;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Year:"), this));
    yearcombo = new QComboBox(this);
    yearcombo->setObjectName(QStringLiteral("yearcombo"));
    row->addWidget(yearcombo);
    // The year window has no month box, and monthcombo being null is what localformshow() and
    // chosenmonth() go by.
    if (month) {
        row->addWidget(new QLabel(QStringLiteral("Month:"), this));
        monthcombo = new QComboBox(this);
        monthcombo->setObjectName(QStringLiteral("monthcombo"));
        monthcombo->addItems({QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                              QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                              QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                              QStringLiteral("October"), QStringLiteral("November"),
                              QStringLiteral("december")});
        row->addWidget(monthcombo);
    }
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(gobut);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    connect(gobut, &QPushButton::clicked, this, [this] { gobutClick(); });
    localgrid1 = new plat::StringGrid;
    // The grid is no child of the window, so it is deleted by hand. The lambda holds the pointer
    // itself and not the window, because the members of this class are already gone when destroyed
    // is emitted.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

void Tbacksetgrid_f::localformshow()
{
    // Today comes from the program's own clock, as everywhere the chosen period starts from it.
    const QDate today = plat::fromTDateTime(plat::toTDateTime(korv::clock().now())).date();
    yearcombo->clear();
    // Offers ten years, newest first: in 2024 that is 2024 down to 2015.
    for (int y = today.year(); y > today.year() - 10; --y)
        yearcombo->addItem(QString::number(y));
    yearcombo->setCurrentIndex(0);
    if (monthcombo)
        monthcombo->setCurrentIndex(today.month() - 1);
}

int Tbacksetgrid_f::chosenyear() const
{
    // An empty box gives 0, which buildcontentlocal() takes as no year chosen.
    return yearcombo->currentText().toInt();
}

int Tbacksetgrid_f::chosenmonth() const
{
    // Returns 0 in the year window, but also in the month window when nothing is chosen there
    // (index -1). Callers that must tell the two apart look at m_month.
    return monthcombo ? monthcombo->currentIndex() + 1 : 0;
}

// With request set, the sets are queried again into localgrid1; without it, the rows already there
// are laid out for the year and month now chosen, with no new query.
void Tbacksetgrid_f::buildcontentlocal(bool request)
{
    korv::BuildScope scope(*this);
    if (request) {
        // The old rows go before the query, as the cells of the display point into this grid by
        // row number.
        cleargrid(*localgrid1);
        const korv::RequestResult r =
            list->report(scope, mymultiselect(kSetsTail, setcolumns(), *localgrid1, 0));
        res = r.count;
    }
    // Each build is another year or month: its rows widen the columns they need (a day first
    // filled in the newly chosen month shows its retention whole).
    hg->fitnextrows();
    plat::StringGrid &g = list->newrows();
    const int year = chosenyear();
    const int month = chosenmonth();
    // The sets no year or month can hold are told, not dropped without a word: the first by
    // name on the status line, all of them in its tooltip.
    const QStringList undatedsets = korv::backsetundated(*localgrid1);
    const QString undated =
        undatedsets.isEmpty()
            ? QString()
            : QStringLiteral("Left out, the date cannot be read: ") + undatedsets.first() +
                  (undatedsets.size() > 1 ? QStringLiteral(" and %1 more").arg(undatedsets.size() - 1)
                                          : QString());
    // Set on each build, so that a tooltip from earlier undated sets disappears when there are
    // none.
    list->status->setToolTip(undatedsets.join(u'\n'));
    // A month of 0 would make backsetoverview() return twelve monthly cells, which the month
    // window would then show as days 1 to 12. The window is shown empty instead, still with the
    // note on undated sets.
    if (year <= 0 || (m_month && month <= 0)) {
        list->show(undated);
        return;
    }
    const std::vector<korv::BacksetOverviewRow> rows = korv::backsetoverview(*localgrid1, year, month);
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const korv::BacksetOverviewRow &o = rows.at(size_t(r));
        g.setCell(0, r, o.server);
        // The collector column travels with the server cell, as it does in localgrid1.
        g.setObject(0, r, o.col);
        g.setCell(1, r, o.node);
        for (int c = 0; c < int(o.cells.size()); ++c) {
            g.setCell(c + 2, r, o.cells.at(size_t(c)).text);
            // The attached number is the row in localgrid1, negative for an empty cell; cellset()
            // and getquery() depend on it.
            g.setObject(c + 2, r, o.cells.at(size_t(c)).setrow);
        }
    }
    if (m_month) {
        // As many day columns as the month has, each shown with the width it had last (stored,
        // dragged or widened by the first rows); a day the user switched off stays off.
        const int days = QDate(year, month, 1).daysInMonth();
        // Day d is column d + 1. For a month of 28 days, columns 30 to 32 get width 0, while the
        // others take their remembered width from colw, so they come back when a longer month is
        // chosen.
        for (int d = 1; d <= 31; ++d) {
            const int c = d + 1;
            hg->setsectionwidth(c, d <= days && hg->colonoff[size_t(c)] ? hg->colw[size_t(c)] : 0);
        }
    }
    list->show(undated);
}

void Tbacksetgrid_f::gobutClick()
{
    // A build still under way is left to finish; the click is dropped.
    if (busy())
        return;
    buildcontentlocal(false);
}

// Finds the single set behind the clicked cell and fills the four results, or returns false and
// leaves them untouched. A cell with several sets is refused with a hint to a more detailed
// window, since its row number names just one of them.
bool Tbacksetgrid_f::cellset(QString &node, QString &set, QString &server, int &col)
{
    // Columns 0 and 1 are server and node and hold no set.
    const int c = hg->clickcol;
    if (hg->rowcount() == 0 || c < 2)
        return false;
    const QString text = hg->cellat(c, hg->sel1);
    if (text.isEmpty())
        return false;
    if (text == u"*") {
        plat::showMessage(
            QStringLiteral("Info"),
            m_month
                ? QStringLiteral("There is more than one backupset in this day, use the list display window")
                : QStringLiteral("There is more than one backupset in this month, use the monthly window"));
        return false;
    }
    const int r = hg->objectat(c, hg->sel1);
    // The number is checked against localgrid1 before it is used as a row there.
    if (r < 0 || r >= localgrid1->rowCount())
        return false;
    set = localgrid1->cell(1, r);
    node = localgrid1->cell(2, r);
    server = localgrid1->cell(0, r);
    col = localgrid1->object(0, r);
    return true;
}

// Builds the query for the sets of the cell's node over a whole month. Unlike cellset() it accepts
// a "*" cell, because the sets in it belong to the same node.
QString Tbacksetgrid_f::getquery(int, int col)
{
    // The server and node columns have no month to ask about; a cell that never held a set has
    // no node.
    if (col < 2 || hg->rowcount() == 0)
        return {};
    const int r = hg->objectat(col, hg->sel1);
    if (hg->cellat(col, hg->sel1).isEmpty() || r < 0 || r >= localgrid1->rowCount())
        return {};
    const korv::Quoted node = korv::ispname(u"Node", localgrid1->cell(2, r));
    if (!node)
        return {};
    const int year = chosenyear();
    // In the year window the column gives the month, column 3 being February: for 2024 the query
    // has begind=02/01/2024 endd=02/29/2024. In the month window the whole chosen month is asked
    // for, whichever day was clicked.
    const int month = m_month ? chosenmonth() : col - 1;
    return QStringLiteral("q backupset ") + node.text + QStringLiteral(" begind=") +
           korv::backsetfirstday(year, month) + QStringLiteral(" endd=") + korv::backsetlastday(year, month) +
           QStringLiteral(" f=d");
}

void Tbacksetgrid_f::Defineexistingbackupset1Click()
{
    rundialog(new Tdefbackupset_f(this));
    updatecontent();
}

void Tbacksetgrid_f::Deletebackupset1Click()
{
    QString node, set, server;
    int col = -1;
    if (!cellset(node, set, server, col))
        return;
    // The result is not needed: the grid is built again whether the set was deleted, refused or
    // kept.
    deleteset(this, list, node, set);
    updatecontent();
}

void Tbacksetgrid_f::GeneratebackupsetTOC1Click()
{
    QString node, set, server;
    int col = -1;
    if (!cellset(node, set, server, col))
        return;
    rundialog(new Tgenbackupsettoc_f(this), set, node);
    updatecontent();
}

void Tbacksetgrid_f::Generatebackupset1Click()
{
    // The node is column 1 in this grid, not 2 as in the list window; with no rows the dialog gets
    // an empty name.
    rundialog(new Tgenbackupset_f(this), hg->rowcount() > 0 ? hg->cell(1) : QString());
    updatecontent();
}

void Tbacksetgrid_f::Updateretentionperiod1Click()
{
    QString node, set, server;
    int col = -1;
    // cellset() comes first, so no editor opens over an empty or "*" cell. The text being edited
    // is the retention itself, since that is what a cell with one set shows.
    if (!cellset(node, set, server, col) || !hg->editcell(hg->clickcol, {}))
        return;
    updateretention(this, node, set, pickedvalue());
    updatecontent();
}

// --- the dialogs ----------------------------------------------------------------------------------

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kDefSet[] = {
    {.name = "node", .label = "Node :", .kind = List, .help = "#279001"},
    {.name = "setname", .label = "Backupset name :", .maxlen = 64, .help = "#279002", .required = true},
    {.name = "dev", .label = "Device class :", .kind = List, .ctlno = 1, .help = "#279003"},
    {.name = "ret", .label = "Retention :", .ctlno = 3, .deflt = "365", .maxlen = 7, .help = "#279005", .val = Number, .lo = 0, .hi = 30000, .words = "NOLIMIT"},
    {.name = "vol", .label = "Volumes :", .ctlno = 2, .maxlen = 255, .help = "#279004"},
    {.name = "desc", .label = "Description :", .ctlno = 4, .tag = 1, .maxlen = 255, .help = "#279006"},
    {.name = "wheredatat", .label = "Data type :", .kind = List, .ctlno = 5, .vers = 540, .items = "All|File|Image|Appl", .deflt = "All", .help = "#279007"},
    {.name = "toc", .label = "TOC :", .kind = List, .ctlno = 6, .vers = 540, .items = "|Preferred|Yes|No", .help = "#279008"},
    {.name = "tocmg", .label = "TOC management class :", .kind = List, .ctlno = 7, .vers = 540, .help = "#279009"},
};
// The field names are used as keys by picklists(), filled() and command(), so a renamed field must
// be changed there too.
const korv::DialogControl kToc[] = {
    {.name = "node", .label = "Node :", .kind = List, .help = "#279001"},
    {.name = "backupsetname", .label = "Backupset name :", .maxlen = 64, .help = "#279002", .required = true},
    {.name = "tocmg", .label = "TOC management class :", .kind = List, .ctlno = 1, .vers = 540, .help = "#279009"},
};
// clang-format on

const korv::DialogSpec kDefSetSpec{
    .caption = "Define an existing backupset", .controls = kDefSet, .ok = "Do it", .cancel = "Cancel"};
const korv::DialogSpec kTocSpec{
    .caption = "Generate a backupset TOC", .controls = kToc, .ok = "Do it", .cancel = "Cancel"};

// Chooses the first entry only when nothing is chosen yet; an empty box stays without a choice.
void firstitem(QComboBox *box)
{
    if (box->count() > 0 && box->currentIndex() < 0)
        box->setCurrentIndex(0);
}

// "<verb> <node> <set>": both ISP names; empty (the user told) when refused.
QString setcommand(const char *verb, const QString &node, const QString &set)
{
    // The names are checked here, in one place for both dialogs. An empty result means the user
    // has seen the error, so callers just pass the emptiness on.
    const korv::Quoted n = korv::ispname(u"Node", node), s = korv::ispname(u"Backupset name", set);
    if (!n || !s) {
        plat::showMessage(QStringLiteral("Error"), !n ? n.error : s.error);
        return {};
    }
    return QLatin1String(verb) + u' ' + n.text + u' ' + s.text;
}

} // namespace

Tdefbackupset_f::Tdefbackupset_f(QWidget *owner)
    : Tblockform(owner, kDefSetSpec)
{
    setObjectName(QStringLiteral("defbackupset_f"));
}

std::span<const Teditformrec> Tdefbackupset_f::table()
{
    // The returned span only points at the rows; being static, they outlive the call and are built
    // once from kDefSet.
    static const std::vector<Teditformrec> rows = korv::editrows(kDefSet);
    return rows;
}

void Tdefbackupset_f::picklists()
{
    // The choices are read for the collector column and server this dialog works on, mytcol and
    // mytserv.
    korv::fillcombo(combo("node"),
                    [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol, mytserv); });
    korv::fillcombo(combo("dev"),
                    [this](QStringList &l) { return listdevclasses(l, QString(), mytcol, mytserv); });
    korv::fillcombo(combo("tocmg"), [this](QStringList &l) {
        return listmgmtclasses(l, QString(), QString(), QString(), mytcol, mytserv);
    });
}

void Tdefbackupset_f::filled()
{
    // The data type and TOC boxes are left out, as their entries are fixed in the table.
    for (const char *c : {"node", "dev", "tocmg"})
        firstitem(combo(c));
}

QString Tdefbackupset_f::command() const
{
    // Node and set name are positional and come first; cmdarg adds the remaining options behind
    // them. When a name is refused the whole command is empty, not a lone cmdarg.
    const QString head = setcommand("def backupset", combo("node")->currentText(), edit("setname")->text());
    return head.isEmpty() ? QString() : head + cmdarg;
}

Tgenbackupsettoc_f::Tgenbackupsettoc_f(QWidget *owner)
    : Tblockform(owner, kTocSpec)
{
    setObjectName(QStringLiteral("genbackupsettoc_f"));
}

std::span<const Teditformrec> Tgenbackupsettoc_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kToc);
    return rows;
}

void Tgenbackupsettoc_f::picklists()
{
    korv::fillcombo(combo("node"),
                    [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol, mytserv); });
    korv::fillcombo(combo("tocmg"), [this](QStringList &l) {
        return listmgmtclasses(l, QString(), QString(), QString(), mytcol, mytserv);
    });
}

void Tgenbackupsettoc_f::filled()
{
    // mydata2 is the node and mydata the set name handed over by the calling window.
    // MatchFixedString ignores case, so "node1" finds "NODE1". A node not in the list falls back
    // to the first entry, and an empty list leaves no choice.
    QComboBox *node = combo("node");
    const int at = mydata2.isEmpty() ? -1 : node->findText(mydata2, Qt::MatchFixedString);
    node->setCurrentIndex(at >= 0 ? at : (node->count() > 0 ? 0 : -1));
    firstitem(combo("tocmg"));
    edit("backupsetname")->setText(mydata);
}

QString Tgenbackupsettoc_f::command() const
{
    const QString head =
        setcommand("gen backupsettoc", combo("node")->currentText(), edit("backupsetname")->text());
    return head.isEmpty() ? QString() : head + cmdarg;
}

void Tgenbackupsettoc_f::okbutClick()
{
    // A second click while a command runs does nothing, and the fields must pass compsetup()
    // before the command is put together.
    if (running() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    // An empty command means setcommand() already showed why, so nothing is started and no second
    // message appears.
    if (!cmd.isEmpty())
        runcommand(cmd, QStringLiteral("Command started in the background"));
}
