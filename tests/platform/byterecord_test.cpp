#include "platform/byterecord.h"
#include "platform/tdatetime.h"
#include "tests/support/timezone.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(ByteRecord, LittleEndianFieldsAtTheirOffsets)
{
    ByteRecord r(32);
    r.setI32(0, -2);
    r.setI16(4, 0x1234);
    r.setI8(6, -1);
    r.setF64(8, 45000.5);
    r.setFlag(16, true);
    const QByteArray b = r.bytes();
    EXPECT_EQ(b.mid(0, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(b.mid(4, 2), QByteArray("\x34\x12", 2));
    EXPECT_EQ(uint8_t(b[6]), 0xFF);
    EXPECT_EQ(b.mid(8, 8), QByteArray("\x00\x00\x00\x00\x10\xF9\xE5\x40", 8));
    EXPECT_EQ(uint8_t(b[16]), 1);
    EXPECT_EQ(r.i32(0), -2);
    EXPECT_EQ(r.i16(4), 0x1234);
    EXPECT_EQ(r.i8(6), -1);
    EXPECT_DOUBLE_EQ(r.f64(8), 45000.5);
    EXPECT_TRUE(r.flag(16));
}

TEST(ByteRecord, AnyNonZeroByteIsTrue)
{
    ByteRecord r(1);
    r.setU8(0, 0xC3);
    EXPECT_TRUE(r.flag(0));
}

TEST(ByteRecord, ShortStringsClampAndKeepTheirTail)
{
    ByteRecord r(81);
    for (int i = 0; i < 81; ++i)
        r.setU8(i, uint8_t('a' + i % 26));
    r.setU8(0, 200); // length byte beyond the field
    EXPECT_EQ(r.shortString(0, 80).size(), 80);

    ASSERT_TRUE(r.setShortString(0, 80, u"X\u00E9"));
    EXPECT_EQ(r.shortString(0, 80), QString::fromUtf16(u"X\u00E9"));
    EXPECT_EQ(uint8_t(r.bytes()[2]), 0xE9);
    EXPECT_EQ(r.bytes()[3], char('a' + 3 % 26)); // untouched tail

    const QByteArray before = r.bytes();
    EXPECT_FALSE(r.setShortString(0, 80, QString(81, u'x')));
    EXPECT_FALSE(r.setShortString(0, 80, u"\u4E2D"));
    EXPECT_EQ(r.bytes(), before);
}

TEST(ByteRecord, AssignTakesOnlyTheExactSize)
{
    ByteRecord r(4);
    EXPECT_FALSE(r.assign(QByteArray(3, 'x')));
    EXPECT_FALSE(r.assign(QByteArray(5, 'x')));
    EXPECT_EQ(r.bytes(), QByteArray(4, '\0'));
    EXPECT_TRUE(r.assign(QByteArray(4, 'x')));
    EXPECT_EQ(r.bytes(), QByteArray(4, 'x'));
}

TEST(TDateTime, ConvertsBothWays)
{
    struct Case { double value; QDateTime dt; };
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {46000.5, QDateTime(QDate(2025, 12, 9), QTime(12, 0))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fromTDateTime(c.value), c.dt) << c.value;
        EXPECT_DOUBLE_EQ(toTDateTime(c.dt), c.value) << c.value;
    }
}

// On the night summer time begins the hour from 02:00 to 03:00 does not exist: a time inside it
// lands as far past the gap as it lay inside, every other time stands as read.
TEST(TDateTime, LocalTimesOfTheSkippedHourLandPastIt)
{
    const testsupport::ScopedTimeZone zone("Europe/Berlin");
    const QDate day(2027, 3, 28);
    struct Case
    {
        QTime in;
        QString out;
    };
    const Case cases[] = {
        {QTime(1, 59, 59), "2027-03-28T01:59:59"}, {QTime(2, 0), "2027-03-28T03:00:00"},
        {QTime(2, 30), "2027-03-28T03:30:00"},     {QTime(3, 0), "2027-03-28T03:00:00"},
        {QTime(23, 30), "2027-03-28T23:30:00"},
    };
    for (const Case &c : cases) {
        const QDateTime dt = localdatetime(day, c.in);
        ASSERT_TRUE(dt.isValid()) << c.in.toString().toStdString();
        EXPECT_EQ(dt.toString(Qt::ISODate), c.out) << c.in.toString().toStdString();
    }
    // The night it ends, 02:30 happens twice; the time is kept as read.
    EXPECT_EQ(localdatetime(QDate(2027, 10, 31), QTime(2, 30)).time(), QTime(2, 30));
    // A Delphi time of the skipped hour, as an older record may hold, reads as a valid time.
    EXPECT_EQ(fromTDateTime(toTDateTime(QDateTime(day, QTime(12, 0))) - 9.5 / 24).toString(Qt::ISODate),
              QStringLiteral("2027-03-28T03:30:00"));
}
