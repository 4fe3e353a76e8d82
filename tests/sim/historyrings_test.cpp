/*
 * Checks which history keys the collector accepts and what the generated rings hold, first by
 * direct calls and then through a collector request. A ring is a trec365 with 730 daily slots,
 * written round from a position that nextfree() gives, so the newest day lies just before it. The
 * direct tests use a fixed day, which makes the expected dates computable. The last test takes a
 * pool name from the running server and asks for its ring the way the console does.
 */
#include "collectorsim.h"
#include "platform/tdatetime.h"
#include "sim/collector/collector.h"
#include "sim/collector/historyrings.h"
#include "sim/collector/ispserver.h"
#include "wire/history.h"

#include <gtest/gtest.h>

namespace {

// Unpacks the bytes of a ring; if they do not fit the record, the check reports their size and the
// caller goes on with what assign left.
trec365 ringOf(const QByteArray &bytes)
{
    trec365 r;
    EXPECT_TRUE(r.assign(bytes)) << bytes.size();
    return r;
}

// One name of each kind, so that a key can fail by its kind alone. File spaces and schedules are
// written as two names joined by "#".
sim::HistoryEntities entities()
{
    sim::HistoryEntities e;
    e.pools = QStringList{QStringLiteral("DISKPOOL")};
    e.nodes = QStringList{QStringLiteral("NODE1")};
    e.filespaces = QStringList{QStringLiteral("NODE1#/HOME")};
    e.schedules = QStringList{QStringLiteral("STANDARD#DAILY")};
    e.libraries = QStringList{QStringLiteral("LIB1")};
    e.vaults = QStringList{QStringLiteral("VAULT1")};
    return e;
}

} // namespace

TEST(HistoryRings, KeysOfKnownPrefixesAndObjectsIgnoringCase)
{
    const sim::HistoryEntities e = entities();
    struct Case
    {
        const char *key;
        bool kept;
    };
    // The prefix decides which list the name is looked up in: "n4961_node1" is kept because NODE1
    // is a node, while "n4961_DISKPOOL" is not, although DISKPOOL is a known pool. "N_TOTAL",
    // "t_backup" and "pf_EXPIRATION" pass without naming an entity from the lists.
    for (const Case c :
         {Case{"s_DISKPOOL", true}, Case{"SU_diskpool", true}, Case{"n4961_node1", true},
          Case{"fbd_NODE1#/home", true}, Case{"ev_standard#daily", true}, Case{"N_TOTAL", true},
          Case{"t_backup", true}, Case{"libtime_LIB1", true}, Case{"p_MIGRATION#DISKPOOL", true},
          Case{"pf_EXPIRATION", true}, Case{"vaco_vault1", true}, Case{"s_NOPOOL", false}, Case{"s_", false},
          Case{"n4961_DISKPOOL", false}, Case{"xyz_NODE1", false}, Case{"p_MIGRATION#NOPOOL", false}})
        EXPECT_EQ(sim::isHistoryKey(QString::fromLatin1(c.key), e), c.kept) << c.key;
}

TEST(HistoryRings, TwoYearsOfDaysWrappingRoundWithGapsAndATrend)
{
    const QDate today(2026, 5, 20);
    // A TDateTime counts whole days before its fraction, so midnight of today less the age is
    // midnight of that many days earlier.
    const double newest = plat::toTDateTime(QDateTime(today, QTime(0, 0)));
    int rising = 0, falling = 0, gaps = 0, novalue = 0;
    for (const char *key : {"s_POOLA", "s_POOLB", "n_NODE1", "n_NODE2", "v_POOLC", "nf_NODE3", "t_backup"}) {
        const trec365 r = ringOf(sim::historyRing(QString::fromLatin1(key), today));
        const int next = r.nextfree();
        ASSERT_GT(next, 0) << key; // the newest days wrap round to the end of the ring
        ASSERT_LT(next, 730) << key;
        int zeros = 0;
        for (int age = 0; age < 730; ++age) {
            // Steps back from the newest entry and wraps round. With next = 5, age 4 gives slot 0
            // and age 5 gives -1, which becomes 729; the added 730 is needed because % keeps the
            // sign of a negative number.
            const int slot = ((next - 1 - age) % 730 + 730) % 730;
            if (r.dt(slot) == 0) { // a gap
                ++gaps;
                continue;
            }
            // A gap leaves its own slot empty and does not shift the days behind it, so every
            // filled slot must carry exactly the day of its age.
            ASSERT_DOUBLE_EQ(r.dt(slot), newest - age) << key << " slot " << slot;
            // 0 is a real value and -1 stands for no value; they are counted apart, and nothing
            // lower may occur.
            ASSERT_GE(r.dat(slot), -1);
            zeros += r.dat(slot) == 0;
            novalue += r.dat(slot) == -1;
        }
        EXPECT_GT(zeros, 10) << key;
        EXPECT_LT(zeros, 120) << key;
        // The newest quarter against the oldest quarter.
        auto mean = [&](int from, int to) {
            // Averages the positive values only, so that days with 0 or -1 do not pull the trend
            // down.
            double sum = 0;
            int n = 0;
            for (int age = from; age < to; ++age) {
                const int v = r.dat(((next - 1 - age) % 730 + 730) % 730);
                if (v > 0) {
                    sum += v;
                    ++n;
                }
            }
            return sum / n;
        };
        (mean(0, 180) > mean(550, 730) ? rising : falling) += 1;
        // The same key gives the same ring, whatever its case.
        EXPECT_EQ(sim::historyRing(QString::fromLatin1(key).toUpper(), today),
                  sim::historyRing(QString::fromLatin1(key), today));
    }
    // The counters run over the seven keys together: some rings must rise and some fall, and gaps
    // and missing values must turn up somewhere, but not in each ring.
    EXPECT_GT(rising, 0);
    EXPECT_GT(falling, 0);
    EXPECT_GT(gaps, 0);
    EXPECT_GT(novalue, 0);
    // With false as the third argument the ring keeps its form but holds no day at all.
    const trec365 empty = ringOf(sim::historyRing(QStringLiteral("s_POOLA"), today, false));
    for (int s = 0; s < 730; ++s)
        ASSERT_EQ(empty.dt(s), 0);
}

class HistoryRingsSim : public testsupport::SimCollector
{
};

TEST_F(HistoryRingsSim, RingOfAPoolOfTheServer)
{
    // The pool name comes from the simulated server itself, because the collector accepts keys
    // only for objects the server has.
    const auto pools = svc->collector().withIsp(slot, [](sim::IspServer &isp) {
        return isp.runSelect(QStringLiteral("select stgpool_name from stgpools"), QStringLiteral("ADMIN"));
    });
    ASSERT_TRUE(pools && !pools->rows.isEmpty());
    const QString pool = pools->rows.first().value(0);

    // The name is sent in lower case to take the lookup without regard to case through the whole
    // request.
    const proto::Reply kept = call(u"X", server(), u"D", QStringLiteral("s_") + pool.toLower());
    ASSERT_EQ(kept.retcode, 0);
    ASSERT_EQ(kept.raw.size(), 8768);
    const trec365 r = ringOf(kept.raw);
    EXPECT_GT(r.dt(r.nextfree() - 1), 0);

    // An unknown pool is no error for the client: the reply has the same code and size as before,
    // but its ring has no dates.
    const proto::Reply other = call(u"X", server(), u"D", u"s_NO_SUCH_POOL");
    ASSERT_EQ(other.retcode, 0);
    ASSERT_EQ(other.raw.size(), 8768);
    EXPECT_EQ(ringOf(other.raw).dt(0), 0);
}
