// The simulated client schedule history: forty days of events with every status, the event
// query's filters and date formats, the client messages of the runs and the 30-day grid.
#include "simfixture.h"

#include "sim/collector/ispdb.h"
#include "sim/collector/ispschedevents.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// Reads the first column of a query straight from the simulator's database, without going through
// a server select. The tests use it to learn what is stored and then compare that with what the
// event query, the activity log query and the 30-day grid report. All times hang on the fixture's
// fixed anchor, so the results don't depend on the day the tests run.
QStringList column(IspServer &s, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    s.db().query(sql, args, &rows);
    QStringList out;
    for (const QVariantList &r : rows)
        out << r.value(0).toString();
    return out;
}

} // namespace

TEST(SimScheduleEvents, FortyDaysEveryStatusAndTheClientMessages)
{
    auto s = testsupport::makeSimServer();
    ASSERT_TRUE(s);
    // The first ten characters of the timestamp are its date, so this counts different days,
    // however many nodes have an event on each.
    EXPECT_EQ(column(*s, QStringLiteral("SELECT count(DISTINCT substr(SCHEDULED_START,1,10)) FROM EVENTS "
                                        "WHERE SCHEDULE_NAME='DAILY_INCR'"))
                  .value(0),
              QStringLiteral("40"));
    QStringList statuses = column(*s, QStringLiteral("SELECT DISTINCT STATUS FROM EVENTS"));
    // The query sets no order; sorting makes the list comparable with the expected one, which is
    // in alphabetical order.
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{"Completed", "Failed", "Future", "In Progress", "Missed", "Pending",
                                     "Severed", "Started"}));
    EXPECT_EQ(
        column(*s, QStringLiteral("SELECT count(*) FROM EVENTS WHERE SCHEDULE_NAME='APP_LOGS'")).value(0),
        QStringLiteral("8"));
    // At least one failed event has to carry result 12, so a failure with a return code is present
    // and not just the status.
    EXPECT_FALSE(column(*s, QStringLiteral("SELECT RESULT FROM EVENTS WHERE STATUS='Failed' AND RESULT=12"))
                     .isEmpty());

    // The log of the failed run of the day, from its scheduled start.
    const QString node =
        column(*s, QStringLiteral(
                       "SELECT NODE_NAME FROM EVENTS WHERE SCHEDULE_NAME='APP_LOGS' AND STATUS='Failed'"))
            .value(0);
    const QDateTime start = parseIspTimestamp(
        column(*s, QStringLiteral("SELECT SCHEDULED_START FROM EVENTS WHERE SCHEDULE_NAME='APP_LOGS' AND "
                                  "STATUS='Failed'"))
            .value(0));
    // The stored timestamp is split into the separate date and time that the command takes, with
    // the date in the form MM/dd/yyyy.
    const IspResult act = s->runCommand(QStringLiteral("q act begind=%1 begint=%2 or=cl node=%3")
                                            .arg(start.toString(QStringLiteral("MM/dd/yyyy")),
                                                 start.toString(QStringLiteral("HH:mm:ss")), node),
                                        QStringLiteral("ADMIN"));
    ASSERT_EQ(act.rc, 0);
    QStringList messages;
    // Field 1 of an activity log row is the message text.
    for (const QStringList &r : act.rows)
        messages << r.value(1);
    // The failure must have left this message in the log; the whole log is printed if it is
    // missing.
    EXPECT_FALSE(messages.filter(QStringLiteral("ANE1228E")).isEmpty()) << messages.join(u'\n').toStdString();
    // Every message returned has to name the node, which shows that the node filter let no other
    // client's messages through.
    for (const QString &m : messages)
        EXPECT_TRUE(m.contains(QStringLiteral("Node: ") + node)) << m.toStdString();
}

TEST(SimScheduleEvents, EventQueryFiltersAndTheServersDateFormat)
{
    auto s = testsupport::makeSimServer();
    ASSERT_TRUE(s);
    const QDateTime now = testsupport::simAnchor();
    // Yesterday at this time to the end of today, in ISP's detailed field order.
    const IspResult day = s->runCommand(QStringLiteral("q ev * * f=d begint=now endd=today begind=-1"),
                                        QStringLiteral("ADMIN"));
    ASSERT_EQ(day.rc, 0);
    // Anchored at both ends, so a fraction of a second or a missing time would fail. The same
    // layout is then used to parse the field.
    const QRegularExpression us(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    for (const QStringList &r : day.rows) {
        ASSERT_EQ(r.size(), 9);
        EXPECT_TRUE(us.match(r.at(3)).hasMatch()) << r.at(3).toStdString();
        const QDateTime sched = QDateTime::fromString(r.at(3), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        // The lower limit is a point in time, one day before now, while the upper one is a date:
        // today's events that are still to come belong to the answer.
        EXPECT_GE(sched, now.addDays(-1));
        EXPECT_LE(sched.date(), now.date());
    }
    const IspResult exc = s->runCommand(QStringLiteral("q ev * * f=d begint=now endd=today begind=-5 ex=y"),
                                        QStringLiteral("ADMIN"));
    ASSERT_EQ(exc.rc, 0);
    // With ex=y only the exceptions may come back; field 6 is the status. Completed and future
    // events must be gone although the period is longer.
    for (const QStringList &r : exc.rows)
        EXPECT_TRUE(QStringList({"Failed", "Missed", "Severed"}).contains(r.at(6))) << r.at(6).toStdString();
    // The node is field 2 of the first row, so the first query must have returned at least one
    // event.
    const QString node = day.rows.first().at(2);
    const IspResult one =
        s->runCommand(QStringLiteral("q ev * * f=d begint=now endd=today begind=-5 nodes=") + node,
                      QStringLiteral("ADMIN"));
    ASSERT_EQ(one.rc, 0);
    for (const QStringList &r : one.rows)
        EXPECT_EQ(r.at(2), node);

    ServerFacts facts;
    facts.name = QStringLiteral("TSMTEST");
    // The second server differs in its date format. Its seed and anchor have to produce the same
    // events as the fixture's server, since the answers are compared row by row.
    facts.dateFormat = QStringLiteral("dd.MM.yyyy");
    IspServer eu(facts);
    // The command below uses begint=now, so this server needs the same clock as the first one for
    // both to cover the same period.
    eu.setNow(now);
    GenParams params;
    params.seed = 7;
    params.anchor = now;
    ASSERT_TRUE(eu.open(QStringLiteral(":memory:"), params));
    const IspResult euday = eu.runCommand(QStringLiteral("q ev * * f=d begint=now endd=today begind=-1"),
                                          QStringLiteral("ADMIN"));
    ASSERT_EQ(euday.rc, 0);
    ASSERT_EQ(euday.rows.size(), day.rows.size());
    // Each date of the first server is parsed and written again in the other format: 01/31/2026
    // 22:15:00 must appear as 31.01.2026 22:15:00.
    for (int i = 0; i < day.rows.size(); ++i)
        EXPECT_EQ(euday.rows[i].at(3),
                  QDateTime::fromString(day.rows[i].at(3), QStringLiteral("MM/dd/yyyy HH:mm:ss"))
                      .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

TEST(SimScheduleEvents, ThirtyDayGridFromTheEventTable)
{
    auto s = testsupport::makeSimServer();
    ASSERT_TRUE(s);
    const QDate today = testsupport::simAnchor().date();
    const QList<QStringList> grid = eventGrid30(s->db(), today);
    ASSERT_GT(grid.size(), 1);
    // One label and 30 days. The dates run from the oldest in column 1, 30 days back, to yesterday
    // in column 30; today has no column.
    ASSERT_EQ(grid.first().size(), 31);
    EXPECT_EQ(grid.first().first(), QStringLiteral("Schedule node"));
    EXPECT_EQ(grid.first().at(30), today.addDays(-1).toString(QStringLiteral("MM/dd")));
    EXPECT_EQ(grid.first().at(1), today.addDays(-30).toString(QStringLiteral("MM/dd")));
    // Each event of the last 30 days lands in column 31 - days back with its letter.
    QList<QVariantList> events;
    s->db().query(
        QStringLiteral("SELECT SCHEDULE_NAME || ' ' || NODE_NAME, SCHEDULED_START, STATUS FROM EVENTS "
                       "WHERE SCHEDULE_NAME='DAILY_INCR'"),
        {}, &events);
    // Failed and Severed share the letter F. A status that isn't listed gives an empty string, so
    // its cell is expected to be empty.
    const QHash<QString, QString> letters = {
        {"Completed", "C"}, {"Failed", "F"}, {"Severed", "F"}, {"Missed", "M"}};
    int checked = 0;
    for (const QVariantList &e : events) {
        // Whole calendar days back from today: yesterday is 1 and goes to column 31 - 1 = 30, and
        // 30 days back goes to column 1. Today gives 0 and future events a negative number, and
        // both are skipped.
        const int back = int(parseIspTimestamp(e.at(1).toString()).date().daysTo(today));
        if (back < 1 || back > 30)
            continue;
        // Rows are found by their label, schedule and node with a blank between them, the same
        // text that the query above puts together.
        auto row = std::find_if(grid.begin(), grid.end(),
                                [&](const QStringList &r) { return r.first() == e.at(0).toString(); });
        ASSERT_NE(row, grid.end());
        EXPECT_EQ(row->at(31 - back), letters.value(e.at(2).toString())) << back;
        ++checked;
    }
    // Makes sure the loop really compared something: at least 270 events, as many as nine nodes
    // with one event on each of the 30 days.
    EXPECT_GE(checked, 9 * 30);
}
