// The stored texts of a history report: definition lines, schedule strings and chart strings.

#include "reports/reptext.h"

#include <gtest/gtest.h>

using korv::ChartAppearance;
using korv::ReportDefinition;
using korv::ScheduleChoice;

namespace {

// Splits a stored definition into its lines. The final CR LF is cut off first, because otherwise
// the split would add an empty line at the end. The text must therefore end in CR LF.
QStringList lines(const QString &text)
{
    QString t = text;
    t.chop(2);
    return t.split(QStringLiteral("\r\n"));
}

} // namespace

// Sets all 25 keys, so that a key left out, renamed or moved shows up in the comparison. The text
// is then read back and written again, and must not change.
TEST(ReportText, EveryKeyInItsOrderAndBack)
{
    ReportDefinition d;
    d.title = QStringLiteral("Backup report (daily)");
    d.group = 2;
    d.rep = {10, 9, 31};
    // A name with a blank is written in quotes. The event further down keeps its three blanks,
    // because it is a single value and not a list.
    d.serv = {QStringLiteral("SRV1"), QStringLiteral("SRV 2")};
    d.lib = QStringLiteral("ALL LIBRARIES");
    d.pool = QStringLiteral("ALL POOLS");
    d.event = QStringLiteral("STANDARD   DAILY_INCR");
    d.node = QStringLiteral("S,NODE1,NODE2");
    d.domain = QStringLiteral("ALL DOMAINS");
    d.datemode = 1;
    // Dates are stored as day numbers, with 30 December 1899 as day 0. The end is exclusive: 31
    // March is 45747 and 45748 is written, so the difference of 31 is the number of days.
    d.setfromto(QDate(2025, 3, 1), QDate(2025, 3, 31));
    d.trend = 3;
    d.format = 1;
    d.detail = 1;
    d.dest = 7;
    d.mail = QStringLiteral("ops@example.com");
    d.mailattach = true;
    d.ponewpage = 0;
    d.pofontsize = 12;
    d.pographs = 3;
    d.poorient = 1;
    d.sched = QStringLiteral("A1,B5,D2");
    d.chart =
        QStringLiteral("3D=1,GRADIENT=0,BACKCOL=16777215,GRADSTART=16777215,GRADEND=15780518,LINECOL=255,"
                       "LINEWIDTH=2");
    d.order = 1;

    const QString text = d.totext();
    EXPECT_EQ(lines(text),
              (QStringList{"TITLE=Backup report (daily)", "GROUP=2", "REP=10,9,31", "SERV=SRV1,\"SRV 2\"",
                           "LIB=ALL LIBRARIES", "POOL=ALL POOLS", "EVENT=STANDARD   DAILY_INCR",
                           "NODE=S,NODE1,NODE2", "DOMAIN=ALL DOMAINS", "DATEMODE=1",
                           // 1 March 2025 is day 45717; the day after 31 March is stored.
                           "DATE1=45717", "DATE2=45748", "TREND=3", "FORMAT=1", "DETAIL=1", "DEST=7",
                           "MAIL=ops@example.com", "MAILATTACH=1", "PONEWPAGE=0", "POFONTSIZE=12",
                           "POGRAPHS=3", "POORIENT=1", "SCHED=A1,B5,D2", "CHART=" + d.chart, "ORDER=1"}));
    EXPECT_TRUE(text.endsWith(QStringLiteral("ORDER=1\r\n")));

    ReportDefinition back = ReportDefinition::fromtext(text);
    // Reading also keeps the REP text as it was found, which d does not have. It is cleared so
    // that the remaining fields can be compared.
    back.reptext.clear();
    EXPECT_EQ(back, d);
    EXPECT_EQ(back.todate(), QDate(2025, 3, 31));
    EXPECT_EQ(back.fromdate(), QDate(2025, 3, 1));
    EXPECT_EQ(ReportDefinition::fromtext(text).totext(), text);
}

// The date mode decides which date lines are written: DATE1 and DATE2 for mode 1, DATE1 alone for
// mode 0, and neither for mode 2.
TEST(ReportText, DateModesAndDefaults)
{
    ReportDefinition last;
    last.datemode = 0;
    last.date1 = 14; // "15 days"
    const QStringList l0 = lines(last.totext());
    EXPECT_TRUE(l0.contains(QStringLiteral("DATE1=14")));
    EXPECT_FALSE(l0.contains(QStringLiteral("DATE2=0")));
    // The labels and the day numbers are parallel lists, so both are checked at the same index.
    EXPECT_EQ(korv::replastitems()[6], QStringLiteral("15 days"));
    EXPECT_EQ(korv::kRepLastDays[6], 14);

    ReportDefinition prev;
    prev.datemode = 2;
    // A value is set on purpose, so that the missing line is due to the mode and not to an empty
    // field.
    prev.date1 = 99;
    const QString t2 = prev.totext();
    EXPECT_FALSE(t2.contains(QStringLiteral("DATE1")));
    EXPECT_FALSE(t2.contains(QStringLiteral("DATE2")));

    // Missing and unreadable keys keep the generator's defaults; keys are found in any case.
    const ReportDefinition d =
        ReportDefinition::fromtext(QStringLiteral("rep=1,x,3\nPOGRAPHS=abc\nTitle=T\n"));
    EXPECT_EQ(d.rep, (QList<int>{1, 3}));
    EXPECT_EQ(d.reptext, QStringLiteral("1,x,3"));
    EXPECT_EQ(d.title, QStringLiteral("T"));
    EXPECT_EQ(d.dest, 0);
    EXPECT_EQ(d.format, 0);
    EXPECT_EQ(d.pographs, 2);
    EXPECT_EQ(d.poorient, 0);
    EXPECT_EQ(d.trend, 0);
    EXPECT_EQ(d.pofontsize, 10);
    EXPECT_EQ(d.ponewpage, 1);
}

TEST(ReportText, LineBreaksInValuesDoNotSplitTheDefinition)
{
    ReportDefinition d;
    // Written as it stands, the title would put a DEST line of its own into the definition. The
    // line break characters are removed and the text on both sides joined.
    d.title = QStringLiteral("Weekly\r\nDEST=9");
    d.mail = QStringLiteral("a@b.c\nd@e.f");
    d.dest = 6;
    const ReportDefinition back = ReportDefinition::fromtext(d.totext());
    EXPECT_EQ(back.title, QStringLiteral("WeeklyDEST=9"));
    EXPECT_EQ(back.mail, QStringLiteral("a@b.cd@e.f"));
    EXPECT_EQ(back.dest, 6);
    // One fewer than the 25 keys, because the default date mode writes no DATE2.
    EXPECT_EQ(lines(d.totext()).size(), 24);
}

TEST(ReportText, ScheduleDescriptions)
{
    // A is the kind (1 monthly, 2 weekly, 3 daily), B the day of the month, C the weekday from
    // Monday as 0, and D the hour, padded to two characters. An item without a number is skipped,
    // so "A,B,A3,D" is simply daily.
    const struct
    {
        const char *text;
        const char *description;
    } cases[] = {
        {"A1,B5,D2", "Monthly on day 5 at  2:00"},
        {"A2,C0,D14", "Weekly on Monday at 14:00"},
        {"A3,D1", "Daily at  1:00"},
        {"A1,B31,D23", "Monthly on day 31 at 23:00"},
        {"", "No schedule defined"},
        {"A0", "No schedule defined"},
        {"A,B,A3,D", "Daily"},
        // Numbers out of range would index the weekday table or mean nothing: left out.
        {"A2,C7,D14", "Weekly on  at 14:00"},
        {"A2,C-1,D24", "Weekly on "},
        {"A1,B0,D2", "Monthly on day  at  2:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::scheddescription(QString::fromLatin1(c.text)), QString::fromLatin1(c.description))
            << c.text;
}

TEST(ReportText, ScheduleStringsOfEachChoiceAndBack)
{
    // The choice lists kind, day of the month, weekday and hour. Only the items that the kind uses
    // are written.
    const struct
    {
        ScheduleChoice choice;
        const char *text;
    } cases[] = {
        {{0, 1, 0, 1}, "A0"},
        {{1, 31, 0, 23}, "A1,B31,D23"},
        {{2, 1, 6, 0}, "A2,C6,D0"},
        {{3, 1, 0, 7}, "A3,D7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(korv::schedstring(c.choice), QString::fromLatin1(c.text));
        const ScheduleChoice back = korv::parseschedule(QString::fromLatin1(c.text));
        // The whole choice is not compared, because the string does not carry the unused items.
        // Writing it again covers those that matter.
        EXPECT_EQ(back.kind, c.choice.kind) << c.text;
        EXPECT_EQ(korv::schedstring(back), QString::fromLatin1(c.text));
    }
    // Out-of-range items leave the dialog's settings.
    const ScheduleChoice kept = korv::parseschedule(QStringLiteral("A2,C9,D99,B0"), {0, 4, 3, 5});
    EXPECT_EQ(kept, (ScheduleChoice{2, 4, 3, 5}));
}

// The next build of a schedule, from Wednesday 15 April 2026 at 10:30.
TEST(ReportText, NextRunOfASchedule)
{
    const QDateTime now(QDate(2026, 4, 15), QTime(10, 30));
    // Most cases come in pairs around the current time. Daily at 11 is still to come today, while
    // daily at 10 has passed and moves to the 16th. Weekday 2 is this Wednesday, so 14:00 is today
    // and 9:00 is a week later, on the 22nd.
    const struct
    {
        const char *text;
        QDateTime next;
    } cases[] = {
        {"A3,D11", QDateTime(QDate(2026, 4, 15), QTime(11, 0))},
        {"A3,D10", QDateTime(QDate(2026, 4, 16), QTime(10, 0))},
        {"A2,C2,D14", QDateTime(QDate(2026, 4, 15), QTime(14, 0))},
        {"A2,C2,D9", QDateTime(QDate(2026, 4, 22), QTime(9, 0))},
        {"A2,C0,D0", QDateTime(QDate(2026, 4, 20), QTime(0, 0))},
        {"A1,B15,D23", QDateTime(QDate(2026, 4, 15), QTime(23, 0))},
        {"A1,B1,D2", QDateTime(QDate(2026, 5, 1), QTime(2, 0))},
        // April has no 31st: its last day.
        {"A1,B31,D5", QDateTime(QDate(2026, 4, 30), QTime(5, 0))},
        {"A0", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::schednextrun(QString::fromLatin1(c.text), now), c.next) << c.text;
}

TEST(ReportText, ChartStrings)
{
    // Colours are written in decimal: 0x00FF00 becomes 65280 and 0x123456 becomes 1193046.
    ChartAppearance a;
    a.threed = true;
    a.gradient = true;
    a.backcol = 0x00FF00;
    a.gradstart = 1;
    a.gradend = 2;
    a.linecol = 0x123456;
    a.linewidth = 7;
    const QString s = korv::chartstring(a);
    EXPECT_EQ(
        s, QStringLiteral("3D=1,GRADIENT=1,BACKCOL=65280,GRADSTART=1,GRADEND=2,LINECOL=1193046,LINEWIDTH=7"));
    EXPECT_EQ(korv::applychartstring(s), a);

    // "3D=1" alone: 3D, white background, red line of width 2, sky blue gradient end.
    const ChartAppearance only = korv::applychartstring(QStringLiteral("3D=1"));
    EXPECT_TRUE(only.threed);
    EXPECT_FALSE(only.gradient);
    EXPECT_EQ(only.backcol, 0xFFFFFFu);
    EXPECT_EQ(only.linecol, 255u);
    EXPECT_EQ(only.linewidth, 2);
    EXPECT_EQ(only.gradend, 15780518u);

    // Values that are no number, or out of range, take the defaults.
    const ChartAppearance bad =
        korv::applychartstring(QStringLiteral("LINECOL=red,LINEWIDTH=x,GRADEND=,BACKCOL=-5"), a);
    EXPECT_EQ(bad.linecol, 255u);
    EXPECT_EQ(bad.linewidth, 2);
    EXPECT_EQ(bad.gradend, 15780518u);
    EXPECT_EQ(bad.backcol, 0xFFFFFFu);
    EXPECT_EQ(bad.gradstart, 1u); // absent: kept
}
