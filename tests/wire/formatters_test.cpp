/*
 * Checks the functions that turn raw value text into display text, and those that read numbers,
 * dates and sort keys back from text. formatcell chooses a format by a numeric code; other tests
 * call single formatters and number readers directly. Where a locale is passed in, cases give
 * separate English and German results, since separators and short month names come from it. Tests
 * that depend on the present time use a fixture with a fixed clock, while the plain tests leave
 * the clock alone. Text that cannot be read gives 0, an empty string or the input unchanged,
 * depending on the function.
 */
#include "wire/clock.h"
#include "wire/formatters.h"
#include "tests/wire/fmtlocales.h"

#include <gtest/gtest.h>

namespace {

using testsupport::englishlocale;
using testsupport::germanlocale;

double tdt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return *korv::encodedatetime(y, mo, d, h, mi, s);
}

// "Today" is 10 January 2020 for the day counts.
class FormatterTest : public ::testing::Test
{
protected:
    void SetUp() override { korv::setClock(&m_clock); }
    // Runs even when a fatal assertion ends the test early, and before the fixture with its clock
    // member is destroyed, so the global pointer does not outlive the clock.
    void TearDown() override { korv::setClock(nullptr); }

    korv::ManualClock m_clock{QDateTime(QDate(2020, 1, 10), QTime(8, 30))};
};

TEST_F(FormatterTest, DecodeDateForms)
{
    // The field order follows from the separator and the place of the four-digit year. Year first
    // means year, month, day with any of the three separators. With the year last, slashes mean
    // month first, while dots and dashes mean day first.
    const double ref = tdt(2019, 12, 31, 10, 11, 12);
    struct Case
    {
        const char *text;
        double expected;
    } cases[] = {
        {"12/31/2019 10:11:12", ref},
        {"31.12.2019 10:11:12", ref},
        {"2019-12-31 10:11:12.000000", ref},
        {"31-12-2019 10:11:12", ref},
        {"2019.12.31 10:11:12", ref},
        {"2019/12/31 10:11:12", ref},
        {"12/31/2019 01:05:00 PM", tdt(2019, 12, 31, 13, 5)},
        {"12/31/2019 12:30:00 PM", tdt(2019, 12, 31, 12, 30)},
        {"12/31/2019 12:05:00 AM", tdt(2019, 12, 31, 0, 5)},
        {"12/31/2019 24:00:00", tdt(2019, 12, 31, 0, 0)},
        {"2019-12-31 10:11", tdt(2019, 12, 31, 10, 11)},
        // failures give 0
        {"", 0},
        {"not a date", 0},
        {"2019-02-30 10:00:00", 0},
        {"2019-12-31 10:7x:00", 0},
        {"2019-12-31 25:00:00", 0},
    };
    // A failure is reported as 0, not as an error. 24:00:00 is accepted and gives midnight at the
    // start of the same day, not of the next, while hour 25 is refused.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(decodedate(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST_F(FormatterTest, DecodeCompact)
{
    EXPECT_DOUBLE_EQ(*trydecodecompact(QStringLiteral("20191231101112")), tdt(2019, 12, 31, 10, 11, 12));
    // The three refusals cover different checks: 13 digits where 14 are needed, a letter within 14
    // characters, and 14 digits that name month 13.
    EXPECT_FALSE(trydecodecompact(QStringLiteral("2019123110111")));
    EXPECT_FALSE(trydecodecompact(QStringLiteral("2019x231101112")));
    EXPECT_FALSE(trydecodecompact(QStringLiteral("20191331101112")));
    // Not a time stamp: the current date and time.
    EXPECT_DOUBLE_EQ(decodecompact(QStringLiteral("20191331101112")), tdt(2020, 1, 10, 8, 30));
}

// One row per case, the expected text under the "." locale and under the "," locale.
struct CellCase
{
    // Selects the format. Some codes leave the text alone, as -1, -6 and 7 do here, and -1102
    // gives the same result as -2.
    int code;
    const char16_t *text;
    const char16_t *english;
    const char16_t *german;
};

TEST_F(FormatterTest, FormatCellUnderTwoLocales)
{
    const korv::FormatLocale en = englishlocale();
    const korv::FormatLocale de = germanlocale();
    // Sizes move to the next unit only above 1024, so 1024 stays "1024.0 B" while 1536 becomes 1.5
    // KB. Code -3 starts from MB: 1234567 / 1024 / 1024 is about 1.177, shown as 1.18 TB. PB is
    // the last unit, so 2^61 bytes are shown as 2^11 = 2048 PB.
    const CellCase cases[] = {
        {-1, u"1536", u"1536", u"1536"},
        {-2, u"1536", u" 1.5 KB", u" 1,5 KB"},
        {-2, u"1024", u"1024.0 B", u"1024,0 B"},
        {-2, u"-2048", u"- 2.0 KB", u"- 2,0 KB"},
        {-2, u"1536.99", u" 1.5 KB", u" 1,5 KB"},
        {-2, u"2305843009213693952", u"2048.0 PB", u"2048,0 PB"}, // beyond the last unit
        {-2, u"n/a", u"0", u"0"},
        {-1102, u"1536", u" 1.5 KB", u" 1,5 KB"},
        {-3, u"1.234.567", u"1.18 TB", u"1,18 TB"},
        {-3, u"500", u"500.00 MB", u"500,00 MB"},
        {-13, u"1536", u" 1.5 TB", u" 1,5 TB"},
        {-4, u"1234567", u"1,234,567 KB/sec", u"1.234.567 KB/sec"},
        {-5, u"1.234,567", u"1,234,567", u"1.234.567"},
        {-8, u"10:11:12.000000", u"10:11:12", u"10:11:12"},
        {-9, u"2019-12-31 10:11:12.000000", u"31 Dec   10:11:12", u"31 Dez   10:11:12"},
        {-10, u"90000", u"25:00:00", u"25:00:00"},
        {-10, u"ten", u"ten", u"ten"},
        {-14, u"12/31/2019 10:11:12", u"10:11", u"10:11"},
        {-16, u"03.03.2019 01:02:03", u"3 Mar 2019  01:02:03", u"3 M\u00e4r 2019  01:02:03"},
        {-17, u"2019-12-31 10:11:12", u"31 Dec 10:11", u"31 Dez 10:11"},
        {-19, u"2019-12-31 10:11:12", u"31 Dec", u"31 Dez"},
        {-19, u"garbage", u"garbage", u"garbage"},
        {-20, u"20191231101112", u"31 Dec 10:11", u"31 Dez 10:11"},
        {-20, u"2019-12-31", u"2019-12-31", u"2019-12-31"},
        {-21, u"2019-12-31", u"31 Dec 2019", u"31 Dez 2019"},
        {-22, u"2019-12-31 23:59:59", u"10", u"10"},
        {-22, u"2020-01-12 00:00:00", u"-2", u"-2"},
        {-22, u"garbage", u"", u""},
        {-23, u"1.5", u"1d 12:00", u"1d 12:00"},
        {-23, u"1,5", u"1d 12:00", u"1d 12:00"},
        {-23, u"0.25", u"06:00", u"06:00"},
        {-23, u"soon", u"soon", u"soon"},
        {-25, u"2019-12-31 10:11:12", u"31 Dec 2019 (10)", u"31 Dez 2019 (10)"},
        {-25, u"garbage", u"", u""},
        {-26, u"2019-12-31 10:11:12.000000", u"10:11:12", u"10:11:12"},
        {-6, u"drawn", u"drawn", u"drawn"},
        {7, u"other", u"other", u"other"},
    };
    // Code -22 counts calendar days to the fixture's 10 January 2020: 31 December gives 10 even at
    // 23:59:59, and a later date gives a negative count. Code -23 reads days, so 1.5 is one day
    // and 12 hours, with comma or dot accepted in both locales. Unreadable text comes back
    // unchanged from codes such as -19 and -23, but empty from -22 and -25.
    for (const CellCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(formatcell(c.code, text, en), QString::fromUtf16(c.english)) << c.code << " " << text.toStdString();
        EXPECT_EQ(formatcell(c.code, text, de), QString::fromUtf16(c.german)) << c.code << " " << text.toStdString();
    }
    // Empty text stays empty for each code in this range, the size codes included. formatbytes
    // called directly returns "0" for it, so formatcell has to deal with empty cells before it
    // picks a formatter.
    for (int code = -30; code <= 0; ++code)
        EXPECT_EQ(formatcell(code, QString(), en), QString()) << code;
}

TEST_F(FormatterTest, SizesUnderTwoLocales)
{
    const korv::FormatLocale en = englishlocale();
    const korv::FormatLocale de = germanlocale();
    struct Case
    {
        // The three functions share one signature, so a single table can drive them all.
        QString (*fn)(const QString &, bool, const korv::FormatLocale &);
        const char16_t *text;
        bool withdecimal;
        const char16_t *english;
        const char16_t *german;
    } cases[] = {
        {formatbytes, u"1536", false, u"   2 KB", u"   2 KB"},
        {formatbytes, u"", true, u"0", u"0"},
        {formatgb, u"2048", true, u" 2.0 TB", u" 2,0 TB"},
        {formatmb, u"1,234.5", true, u"1.21 GB", u"1,21 GB"},
        {formatmb, u"1536", false, u"2 GB", u"2 GB"},
        {formatmb, u"lots", true, u"0", u"0"},
    };
    // Without decimals the value is rounded, not cut: 1536 bytes are 1.5 KB and give 2 KB.
    // formatbytes and formatgb pad the number with blanks on the left, while formatmb does not.
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(c.fn(text, c.withdecimal, en), QString::fromUtf16(c.english)) << text.toStdString();
        EXPECT_EQ(c.fn(text, c.withdecimal, de), QString::fromUtf16(c.german)) << text.toStdString();
    }
    // These variants take a number and have no decimals switch: formatgbint shows one decimal,
    // formatmbint two and formatmbint0 none.
    EXPECT_EQ(formatgbint(1536, de), QStringLiteral(" 1,5 TB"));
    EXPECT_EQ(formatmbint(1536, en), QStringLiteral("1.50 GB"));
    EXPECT_EQ(formatmbint0(1536, en), QStringLiteral("2 GB"));
    EXPECT_EQ(formatbytesfloat(1536.9, de), QStringLiteral(" 1,5 KB"));
}

TEST(FormatMbParm, CommandValueAlwaysUsesDot)
{
    struct Case
    {
        const char *text;
        bool withdecimal;
        const char *expected;
    } cases[] = {
        {"500", false, "500M"},  {"1536", true, "1.5G"}, {"1024", true, "1024.0M"},
        {"-1536", true, "-1.5G"}, {"2.097.152", false, "2048G"}, {"", true, "0"},
    };
    // The dots in "2.097.152" group thousands: 2097152 / 1024 = 2048. The result stays in G
    // although it is above 1024, and exactly 1024 stays in M. Number and unit are joined without a
    // blank, and empty input gives "0" with no unit.
    for (const Case &c : cases)
        EXPECT_EQ(formatmbparm(QString::fromLatin1(c.text), c.withdecimal), QString::fromLatin1(c.expected)) << c.text;
}

TEST(FormatSize, TwentyDigitSortKeys)
{
    struct Case
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"1,5 GB", "00000000001610612736"},
        {"1.5 GB", "00000000001610612736"},
        {"100 MB", "00000000000104857600"},
        {"12,3 KB", "00000000000000012595"},
        {"1,234 KB", "00000000000001263616"},
        {"12,34 B", "00000000000000000012"},
        {"1000 TB", "00001099511627776000"}, // 10^15 and more still sort as text
        {"512", "00000000000000000512"},
        {"n/a", "00000000000000000000"},
    };
    // One comma or dot followed by three digits groups thousands, otherwise it marks decimals:
    // "1,234 KB" is 1234 * 1024 = 1263616, but "12,3 KB" is 12595.2, cut to 12595. Text without a
    // number gives twenty zeros and sorts first.
    for (const Case &c : cases)
        EXPECT_EQ(formatsize(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
    // As plain text, "999 TB" would sort after "1000 TB". The fixed width with leading zeros makes
    // text order agree with numeric order.
    EXPECT_LT(formatsize(QStringLiteral("999 TB")), formatsize(QStringLiteral("1000 TB")));
}

TEST(NumberRule, GetInt64)
{
    struct Case
    {
        const char *text;
        int64_t expected;
    } cases[] = {
        {"1,234.5", 1234}, {"1.234", 1234},    {"12,34", 12},   {"1.234.567", 1234567}, {"1,234,567.89", 1234567},
        {"-42", -42},      {" 17 ", 17},       {"", 0},         {"abc", 0},             {"12abc", 0},
        {"9223372036854775807", INT64_MAX},    {"99999999999999999999", 0},
    };
    // Grouping marks are skipped and a fraction is cut off, not rounded. Anything else in the
    // text, such as the letters in "12abc", makes the whole result 0. A number above the 64-bit
    // maximum also gives 0 and is not held at the limit.
    for (const Case &c : cases)
        EXPECT_EQ(getint64(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(NumberRule, GetFloatUnderTwoLocales)
{
    const korv::FormatLocale en = englishlocale();
    const korv::FormatLocale de = germanlocale();
    struct Case
    {
        const char *text;
        double english;
        double german;
    } cases[] = {
        {"1.5", 1.5, 1.5}, {"1,5", 1.5, 1.5}, {"-0.25", -0.25, -0.25}, {"", 0, 0},
        {"1,234.5", 0, 0}, {"x", 0, 0},       {"12", 12, 12},
    };
    // A single comma or dot is the decimal point whichever locale is passed, so both columns
    // agree. Grouped text is not understood: "1,234.5" gives 0 here but 1234 from getint64, so the
    // two readers cannot be swapped.
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(getfloat(QString::fromLatin1(c.text), en), c.english) << c.text;
        EXPECT_DOUBLE_EQ(getfloat(QString::fromLatin1(c.text), de), c.german) << c.text;
    }
}

TEST(NumberHelpers, GroupDigitsUnderTwoLocales)
{
    const korv::FormatLocale en = englishlocale();
    const korv::FormatLocale de = germanlocale();
    struct Case
    {
        const char *text;
        const char *english;
        const char *german;
    } cases[] = {
        {"0001234567", "1,234,567", "1.234.567"},
        {"123", "123", "123"},
        {"-123", "-123", "-123"},
        {"-1234567", "-1,234,567", "-1.234.567"},
        {"1234.56", "1,234.56", "1.234.56"},
        {"000", "0", "0"},
        {"12345678901234567", "12345,678,901,234,567", "12345.678.901.234.567"},
        {"n/a", "n/a", "n/a"},
    };
    // Leading zeros are dropped, down to a single 0. A minus sign does not count as a digit, so
    // "-123" gets no separator. At most four separators are inserted, which leaves five digits in
    // front of the 17-digit number.
    for (const Case &c : cases) {
        EXPECT_EQ(groupdigits(QString::fromLatin1(c.text), en), QString::fromLatin1(c.english)) << c.text;
        EXPECT_EQ(groupdigits(QString::fromLatin1(c.text), de), QString::fromLatin1(c.german)) << c.text;
    }
}

TEST_F(FormatterTest, DurationsAndTextHelpers)
{
    EXPECT_EQ(secstotime(QStringLiteral("3661")), QStringLiteral("01:01:01"));
    EXPECT_EQ(secstotime(QStringLiteral("90000")), QStringLiteral("25:00:00"));
    // The sign goes in front of the whole time, and hours, minutes and seconds are worked out from
    // the absolute value.
    EXPECT_EQ(secstotime(QStringLiteral("-61")), QStringLiteral("-00:01:01"));
    // The first argument is in minutes and the second adds hours: 120 minutes plus 1 hour is
    // 03:00.
    EXPECT_EQ(formathhmm(QStringLiteral("120"), QStringLiteral("1")), QStringLiteral("03:00"));
    EXPECT_EQ(formathhmm(QStringLiteral("60"), QStringLiteral("0")), QStringLiteral("01:00"));
    // The two ends may be in different date forms, and the span may cross midnight and the year's
    // end: one hour to midnight plus 1:01 after it.
    EXPECT_EQ(elapsedtime(QStringLiteral("12/31/2019 23:00:00"), QStringLiteral("2020-01-01 00:01:01")),
              QStringLiteral("01:01:01"));

    EXPECT_EQ(intpart(QStringLiteral(" 12 MB.5")), QStringLiteral("12"));
    EXPECT_EQ(intpart(QString()), QStringLiteral("0"));
    // Despite the name no decimals remain: the grouping comma is removed and the fraction is cut
    // off.
    EXPECT_EQ(trunc2dec(QStringLiteral("1,234.56")), QStringLiteral("1234"));
    EXPECT_EQ(removechar(QStringLiteral("a-b-c"), u'-'), QStringLiteral("abc"));
    EXPECT_EQ(escapequotes(QStringLiteral(R"(say "hi")")), QStringLiteral(R"(say \"hi\")"));
    // Backslashes have to be doubled before the quotes are escaped. In the other order, the
    // backslash put in front of a quote would be doubled as well.
    EXPECT_EQ(escapequotes(QStringLiteral(R"(a\"b)")), QStringLiteral(R"(a\\\"b)"));
    EXPECT_EQ(cutlastdot(QStringLiteral("a.b.c")), QStringLiteral("a.b"));
    EXPECT_EQ(cutlastdot(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(stripbackslash(QStringLiteral("C:\\dir\\")), QStringLiteral("C:\\dir"));
    // Empty text has no last character to look at and must simply come back empty.
    EXPECT_EQ(stripbackslash(QString()), QString());

    struct Between
    {
        const char *text, *start, *end, *expected;
    } between[] = {
        {"key=value;rest", "key=", ";", "value"},
        {"<<x>>", "<", ">", "<x"},
        {"abc", "", "c", "ab"},
        {"abc", "a", "", "bc"},
        {"abc", "a", "z", "bc"},
        {"abc", "z", "c", ""},
        {"abab", "ab", "b", ""}, // the end marker is searched from the start marker's second character
    };
    // An empty start marker means from the beginning, and an empty or absent end marker means up
    // to the end, but an absent start marker gives an empty result. In "abab" the start marker
    // covers positions 0 and 1, and the end marker is found at 1, before the text that would begin
    // at 2, so nothing lies between them.
    for (const Between &b : between)
        EXPECT_EQ(textbetween(QString::fromLatin1(b.text), QString::fromLatin1(b.start), QString::fromLatin1(b.end)),
                  QString::fromLatin1(b.expected))
            << b.text << " " << b.start << " " << b.end;
}

} // namespace
