// The quarter-hour sample block: where each field sits in the bytes, the ring walk from the
// oldest sample, and blocks of the wrong size or with values out of range.
#include "wire/quarterhour.h"

#include <cstring>

#include <gtest/gtest.h>

using korv::QuarterHourBlock;

TEST(QuarterHourBlock, FieldsSitAtTheirOffsets)
{
    QuarterHourBlock b;
    ASSERT_EQ(b.record().size(), 1252392);
    b.setPoolName(0, u"BACKUPPOOL");
    b.setPoolName(99, u"LASTPOOL");
    b.setRingIndex(1343);
    b.setSessions(0, 11);
    b.setLogPct(1, 22);
    b.setArchLogPct(1343, 33);
    b.setPoolPctA(2, 0, 44);
    b.setPoolPctA(2, 99, 55);
    b.setPoolPctB(3, 0, 66);
    b.setPoolPctB(1343, 99, 77);
    b.setTime(1343, 45000.25);

    const char *p = b.record().constData();
    const struct
    {
        qsizetype offset;
        int32_t value;
    } ints[] = {
        {5152, 1343},                  // ring index
        {5160 + 0, 11},                // sample 0: sessions
        {5160 + 928 + 4, 22},          // sample 1: log
        {5160 + 1343 * 928 + 8, 33},   // the last sample: archive log
        {5160 + 2 * 928 + 112, 44},    // pool 0, first percentage
        {5160 + 2 * 928 + 508, 55},    // pool 99, first percentage
        {5160 + 3 * 928 + 516, 66},    // pool 0, second percentage
        {5160 + 1343 * 928 + 912, 77}, // pool 99, second percentage
    };
    for (const auto &c : ints)
        EXPECT_EQ(plat::readLE32(p + c.offset), c.value) << c.offset;
    EXPECT_EQ(p[0], 10); // the names' length bytes
    EXPECT_EQ(QByteArray(p + 1, 10), QByteArray("BACKUPPOOL"));
    EXPECT_EQ(p[99 * 51], 8);
    EXPECT_EQ(QByteArray(p + 99 * 51 + 1, 8), QByteArray("LASTPOOL"));
    double t = 0;
    std::memcpy(&t, p + 5160 + 1343 * 928 + 920, 8);
    EXPECT_EQ(t, 45000.25);
    EXPECT_EQ(QuarterHourBlock::sampleOffset(1343) + QuarterHourBlock::kSampleSize, b.record().size());

    // Read back through the accessors, and nothing read or written outside the block.
    EXPECT_EQ(b.usedPools(), (QList<int>{0, 99}));
    EXPECT_EQ(b.poolPctB(1343, 99), 77);
    const QByteArray before = b.record().bytes();
    for (int bad : {-1, 1344}) {
        b.setSessions(bad, 1);
        b.setTime(bad, 1.0);
        EXPECT_EQ(b.sessions(bad), 0);
        EXPECT_EQ(b.time(bad), 0.0);
        EXPECT_EQ(QuarterHourBlock::sampleOffset(bad), -1);
    }
    for (int bad : {-1, 100}) {
        b.setPoolPctA(0, bad, 1);
        EXPECT_EQ(b.poolPctA(0, bad), 0);
        EXPECT_FALSE(b.setPoolName(bad, u"X"));
        EXPECT_EQ(b.poolName(bad), QString());
    }
    EXPECT_EQ(b.record().bytes(), before);
    EXPECT_FALSE(b.setPoolName(1, QString(51, u'P'))) << "longer than string[50]";
}

TEST(QuarterHourBlock, TheWalkStartsAtTheOldestSampleAndWraps)
{
    const struct
    {
        int32_t ringIndex;
        QList<int> written; // slots with a date
        QList<int> walk;    // expected order
    } cases[] = {
        {0, {0, 1, 2}, {0, 1, 2}},
        {3, {0, 1, 2}, {0, 1, 2}}, // not full yet: the slots from 3 on are empty
        {1342, {1342, 1343, 0, 1}, {1342, 1343, 0, 1}},
        {2, {1343, 5, 2, 0}, {2, 5, 1343, 0}},
        {1343, {1343, 0}, {1343, 0}},
        {-1, {1343, 0}, {0, 1343}}, // an index out of range starts at slot 0
        {1344, {1343, 0}, {0, 1343}},
        {7, {}, {}},
    };
    for (const auto &c : cases) {
        QuarterHourBlock b;
        b.setRingIndex(c.ringIndex);
        for (int s : c.written)
            b.setTime(s, 45000 + s);
        EXPECT_EQ(b.walk(), c.walk) << c.ringIndex;
    }

    // A full ring gives every sample once, oldest first.
    QuarterHourBlock full;
    full.setRingIndex(600);
    for (int s = 0; s < QuarterHourBlock::kSamples; ++s)
        full.setTime(s, 45000 + (s - 600 + QuarterHourBlock::kSamples) % QuarterHourBlock::kSamples / 96.0);
    const QList<int> walk = full.walk();
    ASSERT_EQ(walk.size(), QuarterHourBlock::kSamples);
    EXPECT_EQ(walk.front(), 600);
    EXPECT_EQ(walk.back(), 599);
    for (qsizetype i = 1; i < walk.size(); ++i)
        ASSERT_LT(full.time(walk[i - 1]), full.time(walk[i]));
}

TEST(QuarterHourBlock, OnlyABlockOfTheExactSizeIsTaken)
{
    QuarterHourBlock b;
    b.setRingIndex(5);
    for (qsizetype size : {0, 1252391, 1252393}) {
        EXPECT_FALSE(b.assign(QByteArray(size, '\x01'))) << size;
        EXPECT_EQ(b.ringIndex(), 5);
    }
    QByteArray bytes(QuarterHourBlock::kSize, '\0');
    bytes[0] = char(200); // a length byte beyond string[50] reads as 50 characters
    EXPECT_TRUE(b.assign(bytes));
    EXPECT_EQ(b.poolName(0).size(), 50);
    EXPECT_EQ(b.ringIndex(), 0);
}
