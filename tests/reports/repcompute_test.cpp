// The history report computation: catalogue, row plans, date ranges, extraction with trends,
// and the texts of titles, values, headers, file names, sheets and chart slots.

#include "reports/repcatalogue.h"
#include "reports/repcompute.h"
#include "tests/display/rings.h"
#include "wire/formatters.h"

#include <gtest/gtest.h>

using korv::ReportDefinition;
using korv::RepRange;
using korv::RepRow;
using testsupport::day;

namespace {

QStringList plan(const std::vector<RepRow> &rows)
{
    QStringList out;
    for (const RepRow &r : rows)
        out << (r.cat == -1 ? QStringLiteral("--") : r.key);
    return out;
}

ReportDefinition defof(QList<int> rep, int order, int ponewpage)
{
    ReportDefinition d;
    d.rep = rep;
    d.order = order;
    d.ponewpage = ponewpage;
    return d;
}

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(14, 30));
}

ReportDefinition rangedef(int datemode, int date1, int date2, int detail, int trend)
{
    ReportDefinition d;
    d.datemode = datemode;
    d.date1 = date1;
    d.date2 = date2;
    d.detail = detail;
    d.trend = trend;
    return d;
}

} // namespace

TEST(ReportCatalogue, RowsGroupsAndTitles)
{
    ASSERT_EQ(korv::kRepCatalogue.size(), 56u);
    const korv::RepCatalogueRow &end = korv::kRepCatalogue[55];
    EXPECT_EQ(end.entity, 'X');
    EXPECT_EQ(end.group, 99);
    EXPECT_EQ(korv::repcatalogue(55), nullptr);
    EXPECT_STREQ(korv::repcatalogue(0)->prefix, "n_total");
    EXPECT_STREQ(korv::repcatalogue(31)->prefix, "fbd_");
    EXPECT_EQ(korv::repcatalogue(31)->entity, 'C');
    EXPECT_STREQ(korv::repcatalogue(54)->datatitle, "Pct. Utilized");
    EXPECT_EQ(korv::replisttitle(1), QStringLiteral("Space used "));
    EXPECT_EQ(korv::replisttitle(5), QStringLiteral("Number of nodes"));
    int total = 0;
    for (int g = 0; g < 9; ++g)
        total += int(korv::repgrouprows(g).size());
    EXPECT_EQ(total, 55);
    EXPECT_EQ(korv::repgrouprows(7), (QList<int>{34, 35}));
}

TEST(ReportPlan, RowsByReportAndByEntityWithPageBreaks)
{
    const std::vector<korv::RepEntity> nodes = korv::repentitiesfromnodes(
        {{QStringLiteral("N1"), {QStringLiteral("/a"), QStringLiteral("/b")}}, {QStringLiteral("N2"), {}}});
    const struct
    {
        ReportDefinition def;
        QStringList rows;
    } cases[] = {
        {defof({10, 31}, 0, 1), {"n4961_N1", "n4961_N2", "fbd_N1#/a", "fbd_N1#/b"}},
        {defof({10, 31}, 0, 0), {"n4961_N1", "n4961_N2", "--", "fbd_N1#/a", "fbd_N1#/b"}},
        // By entity: a break after each node's own rows, not after its file spaces; none last.
        {defof({10, 31}, 1, 0), {"n4961_N1", "--", "fbd_N1#/a", "fbd_N1#/b", "n4961_N2"}},
        {defof({10, 31}, 1, 1), {"n4961_N1", "fbd_N1#/a", "fbd_N1#/b", "n4961_N2"}},
        // Only file-space reports: no break before the first row or twice in a row.
        {defof({31}, 1, 0), {"fbd_N1#/a", "fbd_N1#/b"}},
        // A report of another entity list in the definition is left out.
        {defof({10, 1, 0}, 0, 0), {"n4961_N1", "n4961_N2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plan(korv::repserverrows(c.def, QStringLiteral("SRV1"), nodes)), c.rows)
            << plan(korv::repserverrows(c.def, QStringLiteral("SRV1"), nodes)).join(u' ').toStdString();

    ReportDefinition totals = defof({0, 16, 1}, 0, 0);
    totals.serv = {QStringLiteral("A"), QStringLiteral("B")};
    const std::vector<RepRow> t = korv::reptotalsrows(totals);
    EXPECT_EQ(plan(t), (QStringList{"n_total", "n_total", "--", "t_backup", "t_backup"}));
    EXPECT_EQ(t[1].server, QStringLiteral("B"));
    totals.order = 1;
    EXPECT_EQ(plan(korv::reptotalsrows(totals)),
              (QStringList{"n_total", "t_backup", "--", "n_total", "t_backup"}));
}

TEST(ReportPlan, EntitySelectsQuoteAndSplitTheirSelections)
{
    ReportDefinition d;
    d.pool = QStringLiteral("O'POOL");
    d.event = QStringLiteral("STANDARD   A_SCHEDULE_NAME_OF_THIRTY_CHARS");
    d.lib = QStringLiteral("ALL LIBRARIES");
    d.domain = QStringLiteral("DOM");
    EXPECT_EQ(korv::repentityselect(u'S', d),
              QStringLiteral("select stgpool_name from stgpools where stgpool_name='O''POOL'"));
    EXPECT_EQ(korv::repentityselect(u'E', d),
              QStringLiteral(
                  "select domain_name,schedule_name from client_schedules where domain_name='STANDARD' and "
                  "schedule_name='A_SCHEDULE_NAME_OF_THIRTY_CHARS'"));
    EXPECT_EQ(korv::repentityselect(u'L', d), QStringLiteral("select library_name from libraries"));
    EXPECT_EQ(korv::repentityselect(u'D', d),
              QStringLiteral("select domain_name from domains where domain_name='DOM'"));
    EXPECT_EQ(korv::repentityselect(u'F', d),
              QStringLiteral("select devclass_name from devclasses where devtype='FILE'"));
    EXPECT_TRUE(korv::repentityselect(u'N', d).isEmpty());
    d.pool = QStringLiteral("P\" or 1=1");
    EXPECT_TRUE(korv::repentityselect(u'S', d).isEmpty());

    const auto procs =
        korv::repentitiesfromkeys(u'P', QStringLiteral("P_MIGRATION#POOL1\r\nP_EXPIRATION\r\n"));
    ASSERT_EQ(procs.size(), 2u);
    EXPECT_EQ(procs[0].name, QStringLiteral("MIGRATION#POOL1"));
    const auto vaults = korv::repentitiesfromkeys(u'V', QStringLiteral("VACO_VAULT1\nVACO_\n"));
    ASSERT_EQ(vaults.size(), 1u);
    EXPECT_EQ(vaults[0].name, QStringLiteral("VAULT1"));
    const auto scheds = korv::repentitiesfromrows(u'E', {{"STANDARD", "DAILY"}});
    EXPECT_EQ(scheds[0].name, QStringLiteral("STANDARD#DAILY"));
}

TEST(ReportRange, DateModes)
{
    const struct
    {
        int datemode, date1, date2, detail, trend;
        QDateTime now;
        int firstday, lastday, realcount, datacount;
        int firstmonth, lastmonth;
    } cases[] = {
        // The last 15 days: 14 columns; today's column comes only with a trend.
        {0, 14, 0, 0, 0, at(2026, 5, 20), int(day(2026, 5, 6)), int(day(2026, 5, 19)), 14, 14, 0, 0},
        {0, 14, 0, 0, 1, at(2026, 5, 20), int(day(2026, 5, 6)), int(day(2026, 5, 19)), 14, 44, 0, 0},
        // Two years monthly: 25 months, today's included.
        {0, 730, 0, 1, 0, at(2026, 5, 20), int(day(2024, 5, 20)), int(day(2026, 5, 20)), 25, 25, 202405,
         202605},
        // Exactly TREND trend months whatever the day of the month.
        {0, 730, 0, 1, 24, at(2026, 5, 10), int(day(2024, 5, 10)), int(day(2026, 5, 10)), 25, 49, 202405,
         202805},
        {1, int(day(2025, 1, 1)), int(day(2025, 2, 1)), 1, 1, at(2026, 5, 1), int(day(2025, 1, 1)),
         int(day(2025, 1, 31)), 1, 2, 202501, 202502},
        {1, int(day(2024, 12, 10)), int(day(2025, 1, 11)), 1, 1, at(2026, 5, 1), int(day(2024, 12, 10)),
         int(day(2025, 1, 10)), 2, 3, 202412, 202502},
        // From/to: from 1 to 31 March detailed, DATE2 the day after.
        {1, int(day(2025, 3, 1)), int(day(2025, 4, 1)), 0, 0, at(2026, 5, 1), int(day(2025, 3, 1)),
         int(day(2025, 3, 31)), 31, 31, 0, 0},
        // A range longer than the old fixed tables: every month and day gets its column.
        {1, int(day(2020, 1, 1)), int(day(2026, 1, 1)), 1, 24, at(2026, 5, 1), int(day(2020, 1, 1)),
         int(day(2025, 12, 31)), 72, 96, 202001, 202712},
        {1, int(day(2020, 1, 1)), int(day(2026, 1, 1)), 0, 24, at(2026, 5, 1), int(day(2020, 1, 1)),
         int(day(2025, 12, 31)), 2192, 2912, 0, 0},
        // Previous calendar month, detailed and monthly.
        {2, 0, 0, 0, 0, at(2026, 3, 1), int(day(2026, 2, 1)), int(day(2026, 2, 28)), 28, 28, 0, 0},
        {2, 0, 0, 1, 2, at(2026, 1, 15), int(day(2025, 12, 1)), int(day(2025, 12, 31)), 1, 3, 202512, 202602},
        // To before from: nothing.
        {1, int(day(2025, 3, 1)), int(day(2025, 2, 1)), 0, 3, at(2026, 5, 1), int(day(2025, 3, 1)),
         int(day(2025, 2, 28)), 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const ReportDefinition d = rangedef(c.datemode, c.date1, c.date2, c.detail, c.trend);
        const RepRange r = korv::reprange(d, c.now);
        SCOPED_TRACE(testing::Message() << c.datemode << "/" << c.date1 << "/" << c.detail << "/" << c.trend);
        EXPECT_EQ(r.firstday, c.firstday);
        EXPECT_EQ(r.lastday, c.lastday);
        EXPECT_EQ(r.realcount, c.realcount);
        EXPECT_EQ(r.datacount, c.datacount);
        if (c.firstmonth) {
            ASSERT_FALSE(r.months.empty());
            EXPECT_EQ(r.months.front(), c.firstmonth);
            EXPECT_EQ(r.months.back(), c.lastmonth);
            EXPECT_EQ(int(r.months.size()), r.datacount);
        }
    }
}

TEST(ReportExtract, DetailedKeepsTodayHiddenAndSkipsNoValues)
{
    ReportDefinition d;
    d.date1 = 14;
    const QDateTime now = at(2026, 5, 20);
    const RepRange r = korv::reprange(d, now);
    // Values 1..20 up to today (20 May holds 20); 15 May has no value (-1), 16 May 0.
    std::vector<int32_t> vals(20);
    for (int i = 0; i < 20; ++i)
        vals[size_t(i)] = i + 1;
    vals[14] = -1;
    vals[15] = 0;
    const trec365 ring = testsupport::dailyring(day(2026, 5, 20), vals, 7);
    const std::vector<int32_t> zero = korv::repextract(ring, r, '0');
    ASSERT_EQ(zero.size(), 14u);
    // Column 1 is 6 May (value 6), column 14 is 19 May (value 19); today's 20 never shows.
    EXPECT_EQ(zero[0], 6);
    EXPECT_EQ(zero[13], 19);
    EXPECT_EQ(zero[9], -1);  // 15 May: no value
    EXPECT_EQ(zero[10], -1); // 16 May: 0 does not count under rule "0"
    const std::vector<int32_t> one = korv::repextract(ring, r, '1');
    EXPECT_EQ(one[10], 0);
    EXPECT_EQ(one[9], -1);
}

TEST(ReportExtract, DetailedTrendFromTheFirstAndLastValues)
{
    ReportDefinition d;
    d.date1 = 7;
    d.trend = 1;
    const RepRange r = korv::reprange(d, at(2026, 5, 20));
    ASSERT_EQ(r.datacount, 37);
    // 13..19 May: no value, 10, 20, 30, 40, no value, no value.
    const trec365 ring = testsupport::dailyring(day(2026, 5, 19), {-1, 10, 20, 30, 40, -1, -1}, 300);
    const std::vector<int32_t> v = korv::repextract(ring, r, '1');
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[6], -1); // real columns stay real
    // Slope 10 a day from 17 May (column 5): column 8 is three days later.
    EXPECT_EQ(v[7], 70);
    EXPECT_EQ(v[36], 40 + 10 * 32);

    // Falling values never go below 0; one value gives no trend.
    const std::vector<int32_t> down = korv::repextract(
        testsupport::dailyring(day(2026, 5, 19), {700, 600, 500, 400, 300, 200, 100}), r, '1');
    EXPECT_EQ(down[7], 0);
    EXPECT_EQ(down[36], 0);
    const std::vector<int32_t> single =
        korv::repextract(testsupport::dailyring(day(2026, 5, 19), {-1, -1, -1, 5, -1, -1, -1}), r, '1');
    EXPECT_EQ(single[3], 5);
    EXPECT_EQ(single[7], -1);
}

TEST(ReportExtract, MonthlyAveragesWrappedOrNotAndTrendMonths)
{
    // 700 days ending yesterday (from 19 June 2024); the values of a day are its month number x
    // 10, except an all-zero March 2025 and a zero last month (May 2026 up to the 19th).
    const QDateTime now = at(2026, 5, 20);
    const double newest = day(2026, 5, 19);
    std::vector<int32_t> vals(700);
    for (int i = 0; i < 700; ++i) {
        const QDate dd = korv::dayofnumber(int(newest) - (699 - i));
        int32_t v = dd.month() * 10;
        if ((dd.year() == 2025 && dd.month() == 3) || (dd.year() == 2026 && dd.month() == 5))
            v = 0;
        if (dd.day() == 2)
            v = -1;
        vals[size_t(i)] = v;
    }
    ReportDefinition d;
    d.date1 = 730;
    d.detail = 1;
    const RepRange r = korv::reprange(d, now);
    ASSERT_EQ(r.realcount, 25);
    const std::vector<int32_t> plain = korv::repextract(testsupport::dailyring(newest, vals, 0), r, '0');
    const std::vector<int32_t> wrapped = korv::repextract(testsupport::dailyring(newest, vals, 365), r, '0');
    EXPECT_EQ(plain, wrapped);
    EXPECT_EQ(plain[0], -1);  // May 2024: no day kept
    EXPECT_EQ(plain[1], 60);  // June 2024
    EXPECT_EQ(plain[10], 0);  // March 2025: all zero, a later month follows
    EXPECT_EQ(plain[24], -1); // May 2026: all zero and the last month
    EXPECT_EQ(korv::repextract(testsupport::dailyring(newest, vals, 0), r, '1')[24], 0);

    // Trend months: exactly TREND of them after the last real month, whatever the day.
    for (int dom : {1, 10, 31}) {
        const QDateTime when(QDate(2026, 1, dom), QTime(8, 0));
        ReportDefinition t = d;
        t.trend = 24;
        const RepRange tr = korv::reprange(t, when);
        EXPECT_EQ(tr.datacount - tr.realcount, 24) << dom;
        // The collector's ring holds today.
        std::vector<int32_t> rising(729);
        for (int i = 0; i < 729; ++i)
            rising[size_t(i)] = 1000 + i;
        const std::vector<int32_t> v =
            korv::repextract(testsupport::dailyring(day(2026, 1, dom), rising, 100), tr, '1');
        // The last real month keeps its average.
        EXPECT_GT(v[size_t(tr.realcount - 1)], v[size_t(tr.realcount - 2)]) << dom;
        for (int c = tr.realcount; c < tr.datacount; ++c)
            EXPECT_GE(v[size_t(c)], v[size_t(tr.realcount - 1)]) << dom << " " << c;
    }
}

TEST(ReportExtract, TheDayAfterTheLastColumnIsReadAsTheRangeSays)
{
    // 100 every day up to the ring's newest day, which holds 1500.
    const auto ringto = [](double newest) {
        std::vector<int32_t> vals(90, 100);
        vals.back() = 1500;
        return testsupport::dailyring(newest, vals, 40);
    };
    const struct
    {
        const char *name;
        int datemode, date1, date2, detail, trend;
        QDateTime now;
        double newest;
        int datacount;
        std::vector<std::pair<int, int32_t>> columns; // value column (from 1), value
    } cases[] = {
        // The last 15 days: 14 columns; today falls in column 15, which only a trend shows.
        {"last 15 days", 0, 14, 0, 0, 0, at(2026, 5, 20), day(2026, 5, 20), 14, {{1, 100}, {14, 100}}},
        {"last 15 days, trend",
         0,
         14,
         0,
         0,
         1,
         at(2026, 5, 20),
         day(2026, 5, 20),
         44,
         {{14, 100}, {15, 1500}, {16, 1600}, {44, 4400}}},
        // This month's average counts today: (19 x 100 + 1500) / 20.
        {"monthly", 0, 60, 0, 1, 0, at(2026, 5, 20), day(2026, 5, 20), 3, {{2, 100}, {3, 170}}},
        {"monthly on the first", 0, 60, 0, 1, 0, at(2026, 6, 1), day(2026, 6, 1), 3, {{2, 100}, {3, 1500}}},
        // From/to: DATE2 (the day after "to") shows only in the first trend column, and stays
        // out of the average of the range's last month.
        {"from/to, trend",
         1,
         int(day(2026, 5, 6)),
         int(day(2026, 5, 20)),
         0,
         1,
         at(2026, 7, 1),
         day(2026, 5, 20),
         44,
         {{14, 100}, {15, 1500}, {16, 1600}}},
        {"from/to monthly",
         1,
         int(day(2026, 5, 1)),
         int(day(2026, 5, 20)),
         1,
         0,
         at(2026, 7, 1),
         day(2026, 5, 20),
         1,
         {{1, 100}}},
        // Previous month: the first of this month shows only in the first trend column.
        {"previous month, trend",
         2,
         0,
         0,
         0,
         1,
         at(2026, 6, 1),
         day(2026, 6, 1),
         61,
         {{31, 100}, {32, 1500}, {33, 1545}}},
        {"previous month monthly", 2, 0, 0, 1, 0, at(2026, 6, 1), day(2026, 6, 1), 1, {{1, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDefinition d = rangedef(c.datemode, c.date1, c.date2, c.detail, c.trend);
        const std::vector<int32_t> v = korv::repextract(ringto(c.newest), korv::reprange(d, c.now), '1');
        ASSERT_EQ(int(v.size()), c.datacount);
        for (const auto &[column, value] : c.columns)
            EXPECT_EQ(v[size_t(column - 1)], value) << "column " << column;
    }
}

TEST(ReportText, ValuesTitlesHeadersAndNames)
{
    const korv::FormatLocale loc;
    EXPECT_EQ(korv::repformatvalue(-1, 10, 0, loc), QString());
    EXPECT_EQ(korv::repformatvalue(2048, 10, 1, loc), QStringLiteral("2048"));
    EXPECT_EQ(korv::repformatvalue(2048, 1, 0, loc), QStringLiteral("2048"));
    EXPECT_EQ(korv::repformatvalue(2048, 10, 0, loc), formatmb(QStringLiteral("2048"), true, loc));

    RepRow fs;
    fs.server = QStringLiteral("SRV1");
    fs.entity = QStringLiteral("NODE1#/home");
    fs.cat = 31;
    EXPECT_EQ(korv::repdatatitle(fs, 0), QStringLiteral("SRV1 NODE1 /home - Backed up occupancy (GB)"));
    RepRow tot;
    tot.server = QStringLiteral("SRV1");
    tot.cat = 16;
    EXPECT_EQ(korv::repdatatitle(tot, 0), QStringLiteral("SRV1  - Total daily backup amount (GB)"));
    EXPECT_EQ(korv::repdatatitle(tot, 1), QStringLiteral("SRV1  - Total daily backup amount (MB)"));

    ReportDefinition d;
    d.title = QStringLiteral("Backup report (daily)");
    d.serv = {QStringLiteral("SRV1")};
    const QString head = korv::repprinthead(d, QStringLiteral("SRV1"), false);
    EXPECT_EQ(head, QStringLiteral("SRV1 : Backup report (daily)"));
    EXPECT_EQ(korv::repfilebase(head, QDateTime(QDate(2026, 5, 20), QTime(9, 5, 7))),
              QStringLiteral("SRV1_Backupreport_daily__20May26_090507"));
    d.serv << QStringLiteral("SRV2");
    EXPECT_EQ(korv::repprinthead(d, QStringLiteral("SRV1"), true),
              QStringLiteral("Multi servers : Backup report (daily)"));
    // Without a title the head names the reports, three at most.
    ReportDefinition untitled;
    untitled.rep = {1, 3};
    EXPECT_EQ(korv::repprinthead(untitled, QStringLiteral("PROD01"), false),
              QStringLiteral("PROD01 : Space used (GB), Volumes used"));
    untitled.title = QStringLiteral("  ");
    untitled.rep = {16, 17, 18, 21, 16};
    EXPECT_EQ(korv::repprinthead(untitled, QStringLiteral("PROD01"), false),
              QStringLiteral("PROD01 : Total daily backup amount (GB), Total daily archive amount (GB), "
                             "Total daily restore amount (GB), ..."));
    // Nothing in a title makes the name leave its folder or start like an option.
    const QString evil =
        korv::repfilebase(QStringLiteral("-x/../..\\a\tb?"), QDateTime(QDate(2026, 1, 2), QTime()));
    EXPECT_FALSE(evil.contains(u'/'));
    EXPECT_FALSE(evil.contains(u'\\'));
    EXPECT_FALSE(evil.contains(QStringLiteral("..")));
    EXPECT_FALSE(evil.startsWith(u'-'));

    ReportDefinition m;
    m.detail = 1;
    m.date1 = 60;
    const RepRange mr = korv::reprange(m, at(2026, 5, 20));
    EXPECT_EQ(korv::repheader(mr, 1, loc), QStringLiteral("03-26"));
    EXPECT_EQ(korv::repworkbookheader(mr, 1, loc), QStringLiteral("Mar/26"));
    m.detail = 0;
    const RepRange dr = korv::reprange(m, at(2026, 5, 20));
    EXPECT_EQ(korv::repheader(dr, 1, loc), QStringLiteral("21 Mar 26"));
    EXPECT_EQ(korv::repcsvline({QStringLiteral("SRV1  - Daily"), QString(), QStringLiteral("1,5")}),
              QStringLiteral("\"SRV1  - Daily\",\"\",\"1,5\""));
}

TEST(ReportText, SheetsAndChartSlots)
{
    const auto sheets = korv::repsheets(730);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0], std::make_pair(1, 250));
    EXPECT_EQ(sheets[1], std::make_pair(251, 500));
    EXPECT_EQ(sheets[2], std::make_pair(501, 730));
    EXPECT_TRUE(korv::repsheets(0).empty());

    std::vector<RepRow> rows(7);
    for (RepRow &r : rows)
        r.cat = 10;
    rows[5].cat = -1; // a page break
    // Page 1000 high from 100: charts 180 high, two side by side, five rows a page.
    const auto slots = korv::repchartslots(rows, 800, 1000, 100, 2, false);
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_EQ(slots[0].rect, QRect(0, 100, 400, 180));
    EXPECT_EQ(slots[1].rect, QRect(400, 100, 400, 180));
    EXPECT_EQ(slots[2].rect, QRect(0, 280, 400, 180));
    EXPECT_FALSE(slots[5].chart);
    EXPECT_EQ(slots[6].page, 2);
    EXPECT_EQ(slots[6].rect, QRect(0, 100, 400, 180));
    // Landscape: four rows of charts a page, the fifth row starts page 2.
    std::vector<RepRow> many(9);
    for (RepRow &r : many)
        r.cat = 10;
    const auto land = korv::repchartslots(many, 800, 900, 100, 2, true);
    EXPECT_EQ(land[7].page, 1);
    EXPECT_EQ(land[8].page, 2);
}
