/*
 * Sends one server command for a grid of machines by day, shows it in the list and prints it.
 * buildcontent fills localgrid, whose row 0 holds the dates, then turns that row into column
 * headings and copies the rows below it into the list. print reads localgrid directly, so it shows
 * the reply of the last build. Screen and paper both take a cell's colour from vmdaycolour.
 */
#include "reports/vmev30day.h"

#include "clients/ev30day.h"
#include "display/gridmodel.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/file_sesanal.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace {
// The day colours ($BBGGRR), on screen, in the legend and printed.
constexpr uint32_t kGoodBackup = 0x00FF00;
constexpr uint32_t kNoBackup = 0xFFFFFF;
} // namespace

namespace korv {

uint32_t vmdaycolour(const QString &cell)
{
    // Only the first character decides, so an empty cell or one with a leading blank comes out
    // white.
    return cell.startsWith(u'1') ? kGoodBackup : kNoBackup;
}

} // namespace korv

namespace {

constexpr int kVmDays = 30;

// A grid without rows gives the day columns blank titles, so buildcontent calls this again once
// the dates are in.
std::vector<korv::ListColumn> vmdaycolumns(const plat::StringGrid &grid, int namewidth)
{
    std::vector<korv::ListColumn> cols{{QStringLiteral("VM name"), namewidth}};
    for (int c = 1; c <= kVmDays; ++c)
        cols.emplace_back(grid.rowCount() > 0 ? grid.cell(c, 0) : QString(), 40, korv::kCodeOwnerColour,
                          QString(), 0, true, true);
    return cols;
}

} // namespace

Tvmev30day_f::Tvmev30day_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vmev30day_f"));
    setWindowTitle(QStringLiteral("VM 30 day backup history"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, vmdaycolumns(localgrid, 110));
    list->layout->addLayout(
        korv::legendrow(this, {{u"Good backup", kGoodBackup}, {u"No backup done on that date", kNoBackup}}));
    Loaded();
}

void Tvmev30day_f::buildcontent()
{
    korv::BuildScope scope(*this);
    localgrid.reset();
    list->report(scope, mydocmd(u'N', QStringLiteral("B"), {}, {}, {}, korv::Receiver::of(localgrid)));
    const int rows = std::min(localgrid.tag(), localgrid.rowCount());
    const QFontMetrics fm(font());
    // The widest name plus 10 pixels sets the first column, with 110 as the floor: 150 gives 160,
    // while 90 gives 110.
    int widest = 0;
    for (int r = 1; r < rows; ++r)
        widest = std::max(widest, fm.horizontalAdvance(localgrid.cell(0, r)));
    // The names show whole: a window narrower than the 31 columns narrows the days and scrolls.
    std::vector<korv::HeadgridColumn> columns =
        korv::headercolumns(vmdaycolumns(localgrid, std::max(110, widest + 10)));
    columns.front().least = columns.front().width;
    list->hg->setcolumns(columns);
    plat::StringGrid &out = list->newrows();
    out.setColCount(kVmDays + 1);
    out.setRowCount(std::max(0, rows - 1));
    // Reply row r becomes list row r - 1, because the dates went into the headings: 5 reply rows
    // give 4 machines, and an empty reply gives 0.
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c <= kVmDays; ++c)
            out.setCell(c, r - 1, localgrid.cell(c, r));
    out.setTag(std::max(0, rows - 1));
    list->show();
}

int32_t Tvmev30day_f::gethgcolor(int col, int row, int32_t org)
{
    // Column 0 holds the names, which keep the colour passed in.
    if (col < 1)
        return org;
    return int32_t(korv::vmdaycolour(list->hg->cellat(col, row)));
}

void Tvmev30day_f::print()
{
    const std::vector<korv::DayLegend> legend{{QStringLiteral("Good backup"), kGoodBackup},
                                              {QStringLiteral("No backup on that date"), kNoBackup}};
    korv::printdaygrid(localgrid, std::min(localgrid.tag(), localgrid.rowCount()), legend, 5,
                       korv::vmdaycolour);
}
