/*
 * Fills a list window from one administrative event query and colours its rows by their status
 * text. The constructor creates the ListBlock and keeps its grid in hg; buildcontent sends the
 * query, loads the rows and shows them. gethgrowcolor reads the status cell of a row and leaves
 * the choice of colour to schedstatuscolour.
 */
#include "operations/srvschedstat.h"

#include "core/palette.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"

namespace korv {

int32_t schedstatuscolour(const QString &status, int32_t org)
{
    static const struct
    {
        const char16_t *status;
        uint32_t colour;
    } kColours[] = {{u"Completed", palette::kGreen},
                    {u"Future", palette::kYellow},
                    {u"Failed", palette::kRed},
                    {u"Started", palette::kBlue}};
    // The whole text has to match, apart from case: "FAILED" gives kRed, but "Failed 12" matches
    // nothing and keeps org.
    for (const auto &c : kColours)
        if (status.compare(QStringView(c.status), Qt::CaseInsensitive) == 0)
            return int32_t(c.colour);
    return org;
}

} // namespace korv

Tsrvschedstat_f::Tsrvschedstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("srvschedstat_f"));
    setWindowTitle(QStringLiteral("Server schedule status"));
    capsave = windowTitle();
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80, -1, {}, 0, true, true},
         {QStringLiteral("Schedule name"), 120, -1001, {}, 0, true, true},
         {QStringLiteral("Scheduled start time"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Actual start time"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Completed time"), 130, -1, {}, 0, true, true},
         {QStringLiteral("Status"), 80, -1, {}, 0, true, true},
         {QStringLiteral("Result"), 50, -1, {}, 0, true, true},
         {QStringLiteral("Reason"), 200, -1, {}, 0, true, true}},
        {}, {}, korv::kStatusLine);
    // clang-format on
    hg = list->hg;
    Loaded();
}

void Tsrvschedstat_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    // Column 2, counted from 0, is the scheduled start time.
    hg->sortcol = 2;
    hg->sortorder = true;
    list->report(scope, mydomulticmd(u'C', QStringLiteral("q ev * t=a begint=-24:00 endt=now endd=+1 f=d"),
                                     {}, {}, {}, g, 0));
    g.setColCount(8);
    hg->sortcol = 2;
    list->show();
}

int32_t Tsrvschedstat_f::gethgrowcolor(int row, int32_t org)
{
    // Column 5, counted from 0, is Status. Moving a column in the constructor means changing this
    // index and sortcol too.
    return korv::schedstatuscolour(hg->cellat(5, row), org);
}
