// The simulated server on the night summer time begins (Europe/Berlin, 28 March 2027, when the
// clocks jump from 02:00 to 03:00): the demo's nightly work of the skipped hour keeps its
// times, and queries that name a time of that hour are answered.
#include "sim/collector/ispserver.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/testclock.h"
#include "tests/support/timezone.h"

#include <gtest/gtest.h>

namespace {

struct SpringForward : testsupport::SimCollector
{
    testsupport::ScopedTimeZone berlin{"Europe/Berlin"};
    testsupport::TestClock clock{QDateTime(QDate(2027, 3, 28), QTime(5, 0)), false};

    void SetUp() override
    {
        korv::setClock(&clock);
        SimCollector::SetUp();
    }
    void TearDown() override { korv::setClock(nullptr); }

    sim::IspResult run(const QString &text)
    {
        return *svc->collector().withIsp(
            slot, [&](sim::IspServer &isp) { return isp.runCommand(text, QStringLiteral("ADMIN")); });
    }
};

} // namespace

TEST_F(SpringForward, TheSkippedHoursWorkKeepsItsTimes)
{
    const sim::IspResult migr =
        run(QStringLiteral("select start_time,end_time from summary where activity='MIGRATION' and "
                           "entity='BACKUPPOOL' and start_time>='2027-03-28 00:00:00'"));
    ASSERT_EQ(migr.rc, 0);
    // 02:00 to 02:50 as the server's clock read it: 03:00 to 03:50 summer time.
    QStringList spans;
    for (const QStringList &row : migr.rows)
        spans << row.value(0).left(19) + QStringLiteral(" - ") + row.value(1).left(19);
    EXPECT_TRUE(spans.contains(QStringLiteral("2027-03-28 03:00:00 - 2027-03-28 03:50:00")))
        << spans.join(u',').toStdString();
    const sim::IspResult mount =
        run(QStringLiteral("select start_time from summary where activity='TAPE MOUNT' and "
                           "drive_name='DRIVE01' and start_time>='2027-03-28 03:00:00' and "
                           "start_time<'2027-03-28 04:00:00'"));
    ASSERT_EQ(mount.rc, 0);
    QStringList starts;
    for (const QStringList &row : mount.rows)
        starts << row.value(0).left(19);
    EXPECT_TRUE(starts.contains(QStringLiteral("2027-03-28 03:05:00"))) << starts.join(u',').toStdString();
}

TEST_F(SpringForward, QueriesNamingATimeOfTheSkippedHourAreAnswered)
{
    const sim::IspResult act = run(QStringLiteral("q act begind=03/28/2027 begint=01:00 endt=02:30"));
    EXPECT_EQ(act.rc, 0);
    EXPECT_FALSE(act.rows.isEmpty());
}
