// The support data analyses on a small table checked by hand: sessions per quarter hour with
// half-open slots, data per hour shared by the minutes spent in each hour (a 3 GB session
// counts whole), node totals per run of one node, process rows, mounts without times, rows
// whose times do not decode and columns the table lacks.
#include "operations/supanal.h"
#include "operations/tsmsupportshow.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QStringList kHeadings = {"start_time", "end_time", "activity",      "entity",    "idle",     "mediaw",
                               "bytes",      "number",   "schedule_name", "examined",  "affected", "failed",
                               "successful", "commmeth", "library_name",  "drive_name"};

QStringList row(const char *start, const char *end, const char *activity, const char *entity, int idle,
                int mediaw, qint64 mb, const char *commmeth = "Tcp/Ip", const char *library = "",
                const char *drive = "")
{
    auto ts = [](const char *t) {
        return *t ? QStringLiteral("2024-03-01 %1:00.000000").arg(QLatin1String(t)) : QString();
    };
    return {ts(start),
            ts(end),
            QLatin1String(activity),
            QLatin1String(entity),
            QString::number(idle),
            QString::number(mediaw),
            QString::number(mb * 1048576),
            QStringLiteral("7"),
            QStringLiteral("DAILY"),
            QStringLiteral("10"),
            QStringLiteral("9"),
            QStringLiteral("0"),
            QStringLiteral("YES"),
            QLatin1String(commmeth),
            QLatin1String(library),
            QLatin1String(drive)};
}

void load(const QList<QStringList> &rows, const QStringList &headings = kHeadings)
{
    plat::StringGrid &g = korv::supportgrid();
    g = plat::StringGrid();
    g.setColCount(int(headings.size()));
    g.setRowCount(int(rows.size()) + 1);
    g.setRowCells(0, headings);
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r + 1, rows[r]);
    korv::supportheadings();
}

double at(int h, int m)
{
    return plat::toTDateTime(QDateTime(QDate(2024, 3, 1), QTime(h, m)));
}

} // namespace

TEST(SupportAnalysis, SessionsCountedPerSlotAndTotalledPerRunOfANode)
{
    load({row("10:20", "10:50", "BACKUP", "NODEA", 60, 120, 300),
          row("10:00", "10:15", "BACKUP", "NODEB", 0, 0, 15),
          row("11:00", "12:04", "ARCHIVE", "NODEA", 0, 0, 3072),
          row("10:30", "11:30", "EXPIRATION", "", 0, 600, 2048, ""),
          {QStringLiteral("garbage"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("BACKUP"),
           QStringLiteral("NODEC")}});
    const std::vector<korv::SupportRow> rows = korv::supportrows();
    ASSERT_EQ(rows.size(), 4u); // the row whose start does not decode is left out
    const double now = plat::toTDateTime(QDateTime::currentDateTime());
    const korv::SessionAnalysis a = korv::analysesessions(rows, now);
    ASSERT_FALSE(a.empty);
    EXPECT_NEAR(a.first, at(10, 0), 1e-9);
    EXPECT_NEAR(a.last, at(12, 4), 1e-9);

    // 10:00..12:04: three hours. 300 + 15 MB at ten, the 64 minutes of 3 GB as 60 and 4.
    ASSERT_EQ(a.hours.values.size(), 3u);
    EXPECT_NEAR(a.hours.values[0], 315, 1e-6);
    EXPECT_NEAR(a.hours.values[1], 2880, 1e-6);
    EXPECT_NEAR(a.hours.values[2], 192, 1e-6);
    EXPECT_NEAR(a.hours.values[0] + a.hours.values[1] + a.hours.values[2], 3387, 1e-6);

    // A session from 10:00 to 10:15 counts in the first quarter and not in the second.
    ASSERT_EQ(a.quarters.values.size(), 9u);
    const std::vector<double> quarters = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(a.quarters.values, quarters);

    // NODEA, NODEB, NODEA again: three rows.
    ASSERT_EQ(a.totals.size(), 3u);
    EXPECT_EQ(a.totals[0].node, QStringLiteral("NODEA"));
    EXPECT_EQ(a.totals[0].total, 1801); // one second more than the session, so rates never divide by 0
    EXPECT_EQ(a.totals[0].idle, 60);
    EXPECT_EQ(a.totals[0].wait, 120);
    EXPECT_EQ(a.totals[0].active, 1621);
    EXPECT_EQ(a.totals[0].mb, 300);
    EXPECT_EQ(a.totals[0].rate, 170); // 300 MB * 1024 / 1801 s
    EXPECT_EQ(a.totals[2].mb, 3072);
    EXPECT_EQ(a.sessions, 3);
    EXPECT_EQ(a.mb, 3387);
    EXPECT_EQ(a.waitseconds, 120);

    // Three bars per session: running to 10:47, idle to 10:48, media wait to 10:50.
    ASSERT_EQ(a.bars.size(), 9u);
    EXPECT_NEAR(a.bars[0].to, at(10, 47), 1e-9);
    EXPECT_NEAR(a.bars[1].to, at(10, 48), 1e-9);
    EXPECT_EQ(a.bars[2].colour, 0x0000FFu);

    const QStringList details = korv::sessiondetails(a.rows[0]);
    EXPECT_EQ(details.at(0), QStringLiteral("Session number : 7"));
    EXPECT_EQ(details.at(3), QStringLiteral("Elapsed time : 00:30:00"));

    const korv::ProcessAnalysis p = korv::analyseprocesses(rows, now);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].process, QStringLiteral("EXPIRATION - "));
    EXPECT_EQ(p.lines[0].total, 3600);
    EXPECT_EQ(p.lines[0].wait, 600);
    EXPECT_EQ(p.lines[0].active, 3000);
    EXPECT_EQ(p.lines[0].mb, 2048);
    EXPECT_EQ(p.lines[0].rate, QStringLiteral("2.0 GB/hour"));
    EXPECT_NEAR(p.hours.values[0] + p.hours.values[1], 2048, 1e-6);
}

TEST(SupportAnalysis, EmptyAndMissingDataGiveEmptyCharts)
{
    const double now = plat::toTDateTime(QDateTime::currentDateTime());
    load({row("10:30", "11:30", "EXPIRATION", "", 0, 0, 1, "")});
    EXPECT_TRUE(korv::analysesessions(korv::supportrows(), now).empty);
    EXPECT_TRUE(korv::analysemounts(korv::supportrows(true), now).empty);

    // A mount without times is drawn over the last day.
    load({row("", "", "TAPE MOUNT", "", 0, 0, 0, "", "LTOLIB", "DRIVE01")});
    const korv::MountAnalysis m = korv::analysemounts(korv::supportrows(true), now);
    ASSERT_FALSE(m.empty);
    ASSERT_EQ(m.bars.size(), 1u);
    EXPECT_EQ(m.bars[0].key, QStringLiteral("LTOLIB - DRIVE01"));
    EXPECT_NEAR(m.bars[0].to - m.bars[0].from, 1.0, 1e-9);

    // A table without an "entity" column reads it as empty, not as column 0.
    QStringList headings = kHeadings;
    headings[3] = QStringLiteral("node");
    load({row("10:20", "10:50", "BACKUP", "NODEA", 0, 0, 1)}, headings);
    const korv::SessionAnalysis a = korv::analysesessions(korv::supportrows(), now);
    ASSERT_EQ(a.totals.size(), 1u);
    EXPECT_TRUE(a.totals[0].node.isEmpty());

    // A time a year away cannot ask for more than a month of slots.
    load({row("10:20", "10:50", "BACKUP", "NODEA", 0, 0, 1),
          {QStringLiteral("2023-03-01 10:00:00.000000"), QStringLiteral("2023-03-01 10:10:00.000000"),
           QStringLiteral("BACKUP"), QStringLiteral("NODEB")}});
    const korv::SessionAnalysis wide = korv::analysesessions(korv::supportrows(), now);
    EXPECT_LE(wide.quarters.values.size(), size_t(31 * 96));
    EXPECT_LE(wide.hours.values.size(), size_t(31 * 24));
    korv::supportgrid() = plat::StringGrid();
    korv::supportheadings();
}
