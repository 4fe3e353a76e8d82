/*
 * Checks the 730-day history rings: the byte layout of their records, the unrolling of a ring into
 * date order, and the totals of 24 calendar months built from a ring. A ring is filled by slot
 * number, and its next-free index marks where the oldest day sits. unroll365 walks from there, and
 * t24monthsum::add sorts the same slots into months by their dates. Month labels depend on the
 * global clock, so those tests install a manual clock before they create any sums.
 */
#include "wire/catalogue.h"
#include "wire/clock.h"
#include "wire/history.h"
#include "platform/tdatetime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

double day(int y, int m, int d)
{
    return plat::toTDateTime(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

TEST(HistoryRecords, Offsets)
{
    static_assert(trec365::kSize == proto::rawsize::kHistoryRing);
    trec365 r;
    r.setnextfree(0x01020304);
    r.setdt(0, 1.0);
    r.setdt(729, 2.0);
    r.setdat(0, 0x11223344);
    r.setdat(729, -1);
    const QByteArray &b = r.record().bytes();
    // The dates start at byte 8 and the counter takes the first 4 bytes, so bytes 4 to 7 belong to
    // neither. 730 dates of 8 bytes end at 5848, and 730 values of 4 bytes end at 8768.
    ASSERT_EQ(b.size(), 8768);
    EXPECT_EQ(b.mid(0, 4), QByteArray::fromHex("04030201"));
    EXPECT_EQ(b.mid(8, 8), QByteArray::fromHex("000000000000f03f"));
    EXPECT_EQ(b.mid(8 + 729 * 8, 8), QByteArray::fromHex("0000000000000040"));
    EXPECT_EQ(b.mid(5848, 4), QByteArray::fromHex("44332211"));
    EXPECT_EQ(b.mid(8764, 4), QByteArray::fromHex("ffffffff"));
    // Outside the ring nothing is read or written.
    r.setdt(730, 9.0);
    r.setdat(-1, 9);
    EXPECT_EQ(r.record().bytes(), b);
    EXPECT_EQ(r.dt(730), 0.0);
    EXPECT_EQ(r.dat(-1), 0);

    ttrans365 t;
    t.setdatpoi(3);
    t.setdt(729, 2.0);
    t.setdat(729, 0.5);
    const QByteArray &tb = t.record().bytes();
    // Same head and dates as trec365, but the values are 8-byte doubles, hence 5848 + 730 * 8 =
    // 11688.
    ASSERT_EQ(tb.size(), 11688);
    EXPECT_EQ(tb.mid(0, 4), QByteArray::fromHex("03000000"));
    EXPECT_EQ(tb.mid(8 + 729 * 8, 8), QByteArray::fromHex("0000000000000040"));
    EXPECT_EQ(tb.mid(5848 + 729 * 8, 8), QByteArray::fromHex("000000000000e03f"));
    t.setdatpoi(5000);
    // count() limits the stored number to 0..730, so a loop up to it stays within the slots.
    EXPECT_EQ(t.count(), 730);
    t.setdatpoi(-2);
    EXPECT_EQ(t.count(), 0);
}

// A full ring whose oldest day sits at slot start; each slot's value is its slot number.
trec365 fullring(int start)
{
    trec365 r;
    r.setnextfree(start);
    for (int slot = 0; slot < 730; ++slot) {
        // Adding 730 keeps the left side of % from going negative. With start 10, slot 10 gets
        // 40000, slot 729 gets 40719, and slot 0 follows with 40720.
        r.setdt(slot, 40000.0 + (slot - start + 730) % 730);
        r.setdat(slot, slot);
    }
    return r;
}

TEST(Unroll365, WalksAllSlotsFromEveryStart)
{
    for (int start = 0; start < 730; ++start) {
        const trec365 ring = fullring(start);
        trec365 out;
        unroll365(ring, out);
        ASSERT_EQ(out.nextfree(), 730) << start;
        for (int i = 0; i < 730; ++i) {
            ASSERT_EQ(out.dt(i), 40000.0 + i) << start << " " << i;
            ASSERT_EQ(out.dat(i), (start + i) % 730) << start << " " << i;
        }
    }
}

TEST(Unroll365, SkipsEmptySlotsAndKeepsTheRest)
{
    trec365 ring;
    ring.setnextfree(10);
    ring.setdt(729, 300.0); // the slot a 729-slot walk would drop
    ring.setdat(729, 7);
    ring.setdt(10, 100.0);
    ring.setdat(10, 5);
    ring.setdt(3, 400.0);
    ring.setdat(3, -1);
    ring.setdt(500, -5.0); // empty
    trec365 out;
    out.setdt(3, 99.0);
    unroll365(ring, out);
    // From slot 10 the walk meets 100, the empty slot 500, 300 in slot 729 and, after the wrap,
    // 400 in slot 3. Only the date decides whether a slot is empty, so the value -1 is kept.
    ASSERT_EQ(out.nextfree(), 3);
    EXPECT_EQ(out.dt(0), 100.0);
    EXPECT_EQ(out.dat(0), 5);
    EXPECT_EQ(out.dt(1), 300.0);
    EXPECT_EQ(out.dat(1), 7);
    EXPECT_EQ(out.dt(2), 400.0);
    EXPECT_EQ(out.dat(2), -1);
    EXPECT_EQ(out.dt(3), 99.0); // positions after the count keep what they held

    trec365 empty;
    unroll365(empty, out);
    EXPECT_EQ(out.nextfree(), 0);

    // In place.
    unroll365(ring, ring);
    // A walk that wrote into the ring it was still reading would meet its own output in slots 0
    // and 1 after the wrap and count days twice.
    EXPECT_EQ(ring.nextfree(), 3);
    EXPECT_EQ(ring.dt(1), 300.0);
}

TEST(Unroll365, NextFreeFromTheWireOutOfRange)
{
    // 730 is also what unroll365 itself leaves after a full ring, so its output can be unrolled
    // again. Each of these indexes starts the walk at slot 0.
    for (const int32_t bad : {730, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        trec365 ring = fullring(0);
        ring.setnextfree(bad);
        trec365 out;
        unroll365(ring, out);
        EXPECT_EQ(out.nextfree(), 730) << bad;
        EXPECT_EQ(out.dt(0), 40000.0) << bad;
        EXPECT_EQ(out.dt(729), 40729.0) << bad;
    }
}

class MonthSumTest : public ::testing::Test
{
protected:
    // t24monthsum has its labels as soon as it is constructed, so the clock must be in place
    // first. TearDown takes the pointer back before m_clock is destroyed.
    void SetUp() override { korv::setClock(&m_clock); }
    void TearDown() override { korv::setClock(nullptr); }

    korv::ManualClock m_clock{QDateTime(QDate(2020, 3, 31), QTime(23, 59))};
};

TEST_F(MonthSumTest, LabelsAndBuckets)
{
    t24monthsum sums;
    // Index 23 is the clock's month and index 0 lies 23 months earlier.
    EXPECT_EQ(sums.txt[23], QStringLiteral("3-2020"));
    EXPECT_EQ(sums.txt[21], QStringLiteral("1-2020"));
    EXPECT_EQ(sums.txt[20], QStringLiteral("12-2019"));
    EXPECT_EQ(sums.txt[0], QStringLiteral("4-2018"));

    trec365 ring;
    ring.setnextfree(100);
    int slot = 0;
    auto put = [&](double dt, int32_t v) {
        ring.setdt(slot, dt);
        ring.setdat(slot, v);
        ++slot;
    };
    put(day(2017, 9, 30), 40);   // 30 months back: month 0
    put(day(2018, 4, 1), 2);     // month 0 itself
    put(day(2020, 4, 1), 70);    // a collector clock ahead of ours: month 23
    put(day(2020, 3, 2), 10);
    put(day(2019, 12, 5), 10);
    put(day(2019, 12, 6), 0);    // counts in the sum but not as a day
    put(day(2019, 12, 7), 21);
    put(day(2019, 12, 8), -1);   // no value
    put(day(2019, 12, 9), -500); // no value
    sums.add(ring);
    EXPECT_EQ(sums.days[0], 2);
    EXPECT_EQ(sums.tmp[0], 42);
    EXPECT_EQ(sums.value[0], 21);
    EXPECT_EQ(sums.days[23], 2);
    // (70 + 10) / 2: the date in the future is averaged with the current month.
    EXPECT_EQ(sums.value[23], 40);
    EXPECT_EQ(sums.days[20], 2);
    EXPECT_EQ(sums.tmp[20], 31);
    EXPECT_EQ(sums.value[20], 15); // 31 / 2 truncated
    EXPECT_EQ(sums.value[10], 0);

    // A second server adds its own averages; clear starts over.
    sums.add(ring);
    // Each add contributes its own truncated average, 15 + 15. Averaging both servers' 62 over two
    // days would give 31.
    EXPECT_EQ(sums.value[20], 30);
    sums.clear();
    EXPECT_EQ(sums.value[20], 0);
}

TEST_F(MonthSumTest, LargeSumsSaturate)
{
    trec365 ring;
    for (int d = 1; d <= 31; ++d) {
        ring.setdt(d, day(2020, 3, d));
        ring.setdat(d, std::numeric_limits<int32_t>::max());
    }
    t24monthsum sums;
    sums.add(ring);
    // The sum needs 64 bits although the average of 31 equal maxima fits in 32. The second add
    // would pass the 32-bit limit, so value stays at the maximum instead of wrapping.
    EXPECT_EQ(sums.tmp[23], int64_t(31) * std::numeric_limits<int32_t>::max());
    EXPECT_EQ(sums.value[23], std::numeric_limits<int32_t>::max());
    sums.add(ring);
    EXPECT_EQ(sums.value[23], std::numeric_limits<int32_t>::max());
}

} // namespace
