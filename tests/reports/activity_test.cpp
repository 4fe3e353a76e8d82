// The activity windows: the client statistics walk, the process families and elapsed times, the
// tabs of application client messages, the messages of files not backed up, data placement and
// NAS runs, as tables.
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "reports/activity.h"
#include "reports/nassum.h"
#include "reports/procsum.h"
#include "wire/formatters.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace korv;

namespace {

// Builds one activity log row in the column order bawalk reads: message number, node, session,
// message text, date. The text gets the prefix and the trailing session of a real message, so the
// statistic has to be found between them.
QStringList row(int msgno, const char *node, int sessid, const QString &text, const char *when)
{
    // The second arg call fills both places of %2. Node and text go in together in the last call,
    // so a percent sign in the text would not be taken for a placeholder.
    return {QString::number(msgno), QLatin1String(node), QString::number(sessid),
            QStringLiteral("ANE%1I (Session: %2, Node: %3)  %4 (SESSION: %2)")
                .arg(msgno)
                .arg(sessid)
                .arg(QLatin1String(node), text),
            QLatin1String(when)};
}

} // namespace

TEST(ActivityRules, StatisticValuesWithUnits)
{
    // The prefix, the trailing "(SESSION: 7)" and the time 00:12:34 all hold colons, so neither
    // the first nor the last colon of a message marks its value. Units count in powers of 1024:
    // 845.50 KB is 845.5 * 1024 = 865792, and 1.23 GB is 1320702443.52, cut to a whole number. The
    // comma of 12,345 is a thousands separator, and a time of day gives 0.
    const struct
    {
        const char *message;
        const char *value;
        int64_t number;
    } cases[] = {
        {"ANE4961I (Session: 7, Node: A)  Total number of bytes transferred: 1.23 GB (SESSION: 7)", "1.23 GB",
         1320702443},
        {"ANE4961I Total number of bytes transferred:  845.50 KB  (SESSION: 7)", "845.50 KB", 865792},
        {"ANE4952I (Session: 7, Node: A)  Total number of objects inspected:   12,345 (SESSION: 7)", "12,345",
         12345},
        {"ANE4964I Elapsed processing time:  00:12:34", "00:12:34", 0},
        {"no value here", "", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(statvalue(QLatin1String(c.message)), QLatin1String(c.value)) << c.message;
        EXPECT_EQ(statnumber(statvalue(QLatin1String(c.message))), c.number) << c.message;
    }
}

TEST(ActivityRules, TheClientWalkPlacesSessionsByNodeAndNumber)
{
    // The rows stand grouped by node and session, in the order of time, as the window's select
    // sorts them. 4954 places a session under backup and 4955 under restore; the other numbers
    // supply figures for whichever session is being read.
    const std::vector<QStringList> rows = {
        // A backup: the inspected count kept until the session is placed.
        row(4952, "NODEA", 101, QStringLiteral("Total number of objects inspected: 500"), "d1"),
        row(4954, "NODEA", 101, QStringLiteral("Total number of objects backed up: 50"), "d1"),
        row(4961, "NODEA", 101, QStringLiteral("Total number of bytes transferred: 1.23 GB"), "d1"),
        row(4964, "NODEA", 101, QStringLiteral("Elapsed processing time: 00:01:02"), "d1"),
        row(4967, "NODEA", 101, QStringLiteral("Aggregate data transfer rate: 2,345.10 KB/sec"), "d1"),
        // The same number after a restart: a session of its own.
        row(4952, "NODEA", 101, QStringLiteral("Total number of objects inspected: 7"), "d2"),
        row(4954, "NODEA", 101, QStringLiteral("Total number of objects backed up: 3"), "d2"),
        row(4961, "NODEA", 101, QStringLiteral("Total number of bytes transferred: 1.00 KB"), "d2"),
        // Never placed: no 4954.
        row(4952, "NODEA", 102, QStringLiteral("Total number of objects inspected: 9"), "d3"),
        row(4961, "NODEA", 102, QStringLiteral("Total number of bytes transferred: 5.00 MB"), "d3"),
        // Another node's session of the same number is a restore; its 4957 goes to a hidden column.
        row(4955, "NODEB", 101, QStringLiteral("Total number of objects restored: 4"), "d4"),
        row(4957, "NODEB", 101, QStringLiteral("Total number of objects deleted: 2"), "d4"),
        row(4961, "NODEB", 101, QStringLiteral("Total number of bytes transferred: 2.00 KB"), "d4"),
    };
    const BaActivity a = bawalk(rows);
    ASSERT_EQ(a.rows[kBaBackup].size(), 2u);
    // Cells checked here: 0 node, 1 session, 2 objects, 4 bytes, 5 elapsed time, 8 date, 9 objects
    // inspected.
    const QStringList &first = a.rows[kBaBackup][0];
    EXPECT_EQ(first.mid(0, 3), (QStringList{"NODEA", "101", "50"}));
    EXPECT_EQ(first[9], QStringLiteral("500"));
    EXPECT_EQ(first[4], QStringLiteral("1320702443"));
    EXPECT_EQ(first[5], QStringLiteral("00:01:02"));
    EXPECT_EQ(first[8], QStringLiteral("d1"));
    // The second run of session 101 must not inherit the 500 inspected objects or the date of the
    // first one.
    const QStringList &second = a.rows[kBaBackup][1];
    EXPECT_EQ(second[9], QStringLiteral("7"));
    EXPECT_EQ(second[8], QStringLiteral("d2"));
    // 1.23 GB of the first run and 1.00 KB of the second. The 5.00 MB of session 102, which was
    // never placed, enter no total.
    EXPECT_EQ(a.bytes[kBaBackup], int64_t(1320702443) + 1024);
    ASSERT_EQ(a.rows[kBaRestore].size(), 1u);
    EXPECT_EQ(a.rows[kBaRestore][0][0], QStringLiteral("NODEB"));
    EXPECT_EQ(a.rows[kBaRestore][0][10], QStringLiteral("2"));
    EXPECT_EQ(a.bytes[kBaRestore], 2048);
    EXPECT_TRUE(a.rows[kBaArchive].empty());
    EXPECT_TRUE(a.rows[kBaRetrieve].empty());
}

TEST(ActivityRules, ProcessFamiliesAndElapsedTimes)
{
    // An action is the activity, three spaces and the object it works on. "OFFSITE RECLAMATION"
    // contains "RECLAMATION" and both pool activities begin with "STGPOOL", so a loose match would
    // give the wrong family. -1 stands for an activity without a family. The numbers follow the
    // order of the panels in the process summary window.
    const struct
    {
        const char *action;
        int family;
    } cases[] = {
        {"OFFSITE RECLAMATION   COPYPOOL", 1},
        {"RECLAMATION   TAPEPOOL", 0},
        {"FULL_DBBACKUP   ", 5},
        {"STGPOOL PROTECTION   DIRPOOL", 4},
        {"STGPOOL BACKUP   TAPEPOOL", 3},
        {"MIGRATION   BACKUPPOOL", 2},
        {"MOVE DATA   A00007L6", 6},
        {"EXPIRATION   ", -1},
        {"_DBBACKUP", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(processfamily(QLatin1String(c.action)), c.family) << c.action;
    // 93900 seconds are one day, two hours and five minutes. The day is written only from 86400
    // seconds on, and seconds are dropped, not rounded: three hours and 59 seconds stay 03:00.
    EXPECT_EQ(elapsedhhmm(86400 + 2 * 3600 + 5 * 60), QStringLiteral("1 02:05"));
    EXPECT_EQ(elapsedhhmm(86400), QStringLiteral("1 00:00"));
    EXPECT_EQ(elapsedhhmm(3 * 3600 + 59), QStringLiteral("03:00"));
    EXPECT_EQ(elapsedhhmm(0), QStringLiteral("00:00"));
    // A run without duration has the rate 0 instead of a division by zero; 1000 in half an hour
    // make 2000 an hour.
    EXPECT_EQ(rateperhour(1000, 0), QStringLiteral("0"));
    EXPECT_EQ(rateperhour(1000, 1800), QStringLiteral("2000"));
}

TEST(ActivityRules, MessageTabsGroupStrictlyByNode)
{
    // Columns of a message row: node, severity, date, text.
    const auto r = [](const char *node, const char *sev, const char *msg) {
        return QStringList{QLatin1String(node), QLatin1String(sev), QStringLiteral("2026-01-01"),
                           QLatin1String(msg)};
    };
    // A node gets its tab from one message longer than five characters; "short" has exactly five
    // and would not be enough. Once the node has a tab, its short messages belong to it too, such
    // as the "x" of C.
    const std::vector<QStringList> rows = {
        r("A", "I", "ANE4991I backup started"),
        r("A", "S", "ANE4994S statistics"),
        r("A", "W", "short"),
        // B's messages are all short: no tab, and its rows go under no other tab.
        r("B", "E", "OK"),
        r("B", "I", ""),
        r("C", "I", "x"),
        r("C", "E", "ANE4992E backup failed"),
    };
    const std::vector<MessageTab> tabs = messagetabs(rows);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].node, QStringLiteral("A"));
    // first and last bound a half-open range of rows: A holds 0 to 2, B's rows 3 and 4 are
    // skipped, and C begins at 5. A range that simply ran up to the next tab would show B's
    // messages under A.
    EXPECT_EQ(tabs[0].first, 0);
    EXPECT_EQ(tabs[0].last, 3);
    // ANE4994 does not count; the warning does.
    EXPECT_EQ(tabs[0].severity, 1);
    EXPECT_EQ(tabs[1].node, QStringLiteral("C"));
    EXPECT_EQ(tabs[1].first, 5);
    EXPECT_EQ(tabs[1].last, 7);
    // The error makes it 2. A's warning above made 1 although its text is too short to open a tab.
    EXPECT_EQ(tabs[1].severity, 2);
}

TEST(ActivityRules, NodeAndFileOfMessagesAboutFilesNotBackedUp)
{
    // The two messages differ in form: the node stands before or after the file, with or without a
    // session in front of it. The apostrophe in o'brien must not end the quoted file name, and a
    // space belongs to it. A message without node or file gives two empty strings.
    const struct
    {
        const char *message, *node, *file;
    } cases[] = {
        {"ANE4987E (Session: 101, Node: WIN0001)  Error processing '/data/db/lock file.dat': the object is "
         "in use "
         "(SESSION: 101)",
         "WIN0001", "/data/db/lock file.dat"},
        {"ANR4007E The file '/home/o'brien/notes.txt' of client (Node: LNX0002) could not be backed up.",
         "LNX0002", "/home/o'brien/notes.txt"},
        {"ANR0000I nothing", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(failednode(QLatin1String(c.message)), QLatin1String(c.node)) << c.message;
        EXPECT_EQ(failedfile(QLatin1String(c.message)), QLatin1String(c.file)) << c.message;
    }
}

// Backup fills columns 1-4, every other kind (archive, space-managed) 5-8, the totals 9-12.
TEST(ActivityRules, PlacementRowsOfEachKind)
{
    // The reply gives the file count before the last amount, the table gives it after: 10.00,
    // 9.50, 4, 10.30 becomes 10.00, 9.50, 10.30, 4.
    const auto r = [](const char *type, const char *log, const char *phys, const char *files,
                      const char *rep) {
        return QStringList{QStringLiteral("POOL"), QLatin1String(type),  QLatin1String(log),
                           QLatin1String(phys),    QLatin1String(files), QLatin1String(rep)};
    };
    const struct
    {
        const char *what;
        std::vector<QStringList> reply;
        QStringList cells; // columns 1 to 12
    } cases[] = {
        {"backup only",
         {r("Bkup", "10.00", "9.50", "4", "10.30")},
         {"10.00", "9.50", "10.30", "4", "", "", "", "", "10.0", "9.5", "10.3", "4"}},
        {"archive only: empty backup columns, totals equal to the archive values",
         {r("Arch", "20.00", "18.00", "7", "20.00")},
         {"", "", "", "", "20.00", "18.00", "20.00", "7", "20.0", "18.0", "20.0", "7"}},
        {"backup and space-managed: the space-managed values in the archive columns",
         {r("Bkup", "1.00", "1.00", "1", "1.00"), r("SpMg", "530.70", "512.00", "300", "530.70")},
         {"1.00", "1.00", "1.00", "1", "530.70", "512.00", "530.70", "300", "531.7", "513.0", "531.7",
          "301"}},
        {"archive and space-managed: both in the archive columns, neither lost",
         {r("Arch", "2100.25", "2048.50", "1200", "2100.25"), r("SpMg", "530.75", "512.00", "300", "530.75")},
         {"", "", "", "", "2631.00", "2560.50", "2631.00", "1500", "2631.0", "2560.5", "2631.0", "1500"}},
        {"a type in lower case",
         {r("bkup", "2", "2", "2", "2")},
         {"2.00", "2.00", "2.00", "2", "", "", "", "", "2.0", "2.0", "2.0", "2"}},
    };
    for (const auto &c : cases) {
        // The reply rows of one pool are folded into one table row. Amounts get two decimals in
        // their own columns and one in the totals: 1.00 + 530.70 is shown as 531.7. File counts
        // add up as whole numbers, 1200 + 300 = 1500.
        const std::vector<QStringList> rows = placementrows(c.reply);
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0], QStringList{QStringLiteral("POOL")} + c.cells) << c.what;
    }
    // A row per entity, in the reply's order.
    const std::vector<QStringList> two =
        placementrows({{"A", "Bkup", "1", "1", "1", "1"}, {"B", "Arch", "2", "2", "2", "2"}});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0][0] + two[1][0], QStringLiteral("AB"));
    // Column 5 is the first archive column, counted with the name in column 0.
    EXPECT_EQ(two[1][5], QStringLiteral("2.00"));
}

TEST(ActivityRules, NasRunsSplitAtTheMediaWait)
{
    const double now = 45000.5;
    const NasRun run =
        nasrun({QStringLiteral("2023-03-14 10:00:00.000000"), QStringLiteral("2023-03-14 12:00:00.000000"),
                QStringLiteral("NAS1"), QStringLiteral("1800")},
               now);
    EXPECT_EQ(run.node, QStringLiteral("NAS1"));
    // The run lasts two hours and the wait 1800 seconds. The wait is taken off the end, so the
    // split falls at 11:30, 1.5 hours after the start. The values are days, hence the factor 24,
    // and the tolerance allows for the rounding of day fractions.
    EXPECT_NEAR((run.mediastart - run.start) * 24, 1.5, 1e-6);
    EXPECT_NEAR((run.end - run.mediastart) * 24, 0.5, 1e-6);
    // No times: the last day up to now; a media wait longer than the run starts at the start.
    const NasRun open = nasrun({QString(), QString(), QStringLiteral("NAS1"), QStringLiteral("999999")}, now);
    // 999999 seconds are more than eleven days, while the run is one day long; without the clamp
    // the media start would lie before the run's own start.
    EXPECT_DOUBLE_EQ(open.start, now - 1);
    EXPECT_DOUBLE_EQ(open.end, now);
    EXPECT_DOUBLE_EQ(open.mediastart, open.start);
}

TEST(ActivityRules, ElapsedDaysReadTheSameUnderEveryLocale)
{
    const QString days = elapseddays(QStringLiteral("2024-03-14 10:00:00.000000"),
                                     QStringLiteral("2024-03-14 16:00:00.000000"));
    // Six hours are a quarter of a day. The text holds a decimal point whatever the locale.
    EXPECT_EQ(days, QStringLiteral("0.25"));
    FormatLocale comma;
    comma.decimalseparator = u',';
    comma.thousandseparator = u'.';
    // Under the second locale the point separates thousands, so reading 0.25 by the locale would
    // change the figure. Both calls have to show the same.
    EXPECT_EQ(formatcell(-23, days, comma), formatcell(-23, days, FormatLocale()));
    EXPECT_EQ(elapseddays(QStringLiteral("2024-03-14 10:00:00"), QStringLiteral("2024-03-14 10:00:00")),
              QStringLiteral("0"));
}
