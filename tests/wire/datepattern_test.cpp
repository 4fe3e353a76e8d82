/*
 * Checks two-way conversion between date values held as doubles and text under a format locale,
 * and the fixed-layout record that carries such a locale's date settings. Test values come from
 * encodedatetime, pass through formatdatetime or parsedatetime, and are compared with literal text
 * or a freshly encoded value. The locale decides separators, field order and names, so cases run
 * under English and German settings or an altered copy of them. Parsing also depends on a
 * replaceable global clock, which the parse test sets first and clears at its end. The remaining
 * tests turn Qt patterns into the mm/nn style and fill a locale from a QLocale.
 */
#include "wire/catalogue.h"
#include "wire/clock.h"
#include "wire/datepattern.h"
#include "platform/byterecord.h"
#include "tests/wire/fmtlocales.h"

#include <gtest/gtest.h>

namespace {

using testsupport::englishlocale;
using testsupport::germanlocale;

// The result is dereferenced unchecked, so pass only dates and times that exist.
double tdt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return *korv::encodedatetime(y, mo, d, h, mi, s, ms);
}

TEST(DatePattern, FormatsUnderTwoLocales)
{
    const korv::FormatLocale en = englishlocale();
    korv::FormatLocale de = germanlocale();
    // The quoted word must come out verbatim, and the format has no seconds, so "13.05 Uhr" proves
    // that "c" and "tt" take their time part from this field.
    de.longtimeformat = QStringLiteral("hh.nn 'Uhr'");
    // A colon in a pattern stands for this separator and a slash for the date separator: "d/m/yy"
    // gives 4.3.19 in German. A dash is plain text and stays, as in 2019-03-04 13.05.09.007.
    de.timeseparator = u'.';
    const double afternoon = tdt(2019, 3, 4, 13, 5, 9, 7); // a Monday
    // Five past midnight covers the 12-hour clock's special hour: 0 is shown as 12 with AM, while
    // 13 becomes 1 with PM.
    const double morning = tdt(2019, 3, 4, 0, 5, 0);
    struct Case
    {
        const char16_t *pattern;
        double value;
        const char16_t *english;
        const char16_t *german;
    } cases[] = {
        {u"dd mmm yyyy", afternoon, u"04 Mar 2019", u"04 M\u00e4r 2019"},
        {u"d mmm   hh:nn:ss", afternoon, u"4 Mar   13:05:09", u"4 M\u00e4r   13.05.09"},
        {u"d/m/yy", afternoon, u"4/3/19", u"4.3.19"},
        {u"HH:mm", afternoon, u"13:05", u"13.05"},               // m right after h means minutes
        {u"h:mm am/pm", afternoon, u"1:05 pm", u"1.05 pm"},
        {u"h:mm AM/PM", morning, u"12:05 AM", u"12.05 AM"},
        {u"h:nn a/p", afternoon, u"1:05 p", u"1.05 p"},
        {u"yyyy-mm-dd hh:nn:ss.zzz", afternoon, u"2019-03-04 13:05:09.007", u"2019-03-04 13.05.09.007"},
        {u"'at' \"h\"h", afternoon, u"at h13", u"at h13"},
        {u"ddd dddd mmmm", afternoon, u"Mon Monday March", u"Mon Monday March"},
        {u"ddddd", afternoon, u"3/4/2019", u"04.03.2019"},
        {u"c", afternoon, u"3/4/2019 13:05:09", u"04.03.2019 13.05 Uhr"},
        {u"c", tdt(2019, 3, 4), u"3/4/2019", u"04.03.2019"},
        {u"tt", afternoon, u"13:05:09", u"13.05 Uhr"},
        {u"yyyy", tdt(1, 1, 1), u"0001", u"0001"},
        {u"dd.mm.yyyy hh:nn", tdt(1899, 12, 29, 6, 0), u"29.12.1899 06:00", u"29.12.1899 06.00"},
    };
    // germanlocale() replaces the short month names but no day names or long month names, which is
    // why the German column still expects "Mon Monday March". The two "c" cases show that a value
    // with no time of day prints the date alone.
    for (const Case &c : cases) {
        EXPECT_EQ(korv::formatdatetime(c.pattern, c.value, en), QString::fromUtf16(c.english))
            << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(korv::formatdatetime(c.pattern, c.value, de), QString::fromUtf16(c.german))
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(DatePattern, NestedFormatsCannotRecurseForEver)
{
    // Both formats refer to themselves: "tt" expands to the long time format, which is again "tt",
    // and "c" expands to the short date format, which is again "c". Without a limit on nesting the
    // expansion would use up the stack. Only the return of the call is checked, not its text.
    korv::FormatLocale loc = englishlocale();
    loc.longtimeformat = QStringLiteral("tt");
    loc.shortdateformat = QStringLiteral("c");
    EXPECT_NO_FATAL_FAILURE(korv::formatdatetime(u"c tt ddddd", tdt(2019, 3, 4, 13, 5), loc));
}

TEST(DatePattern, ParsesInTheLocalesOrder)
{
    // Fixes the current year at 2024. "31.12" therefore becomes 31 December 2024, and the window
    // for two-digit years starts at 1974: 80 is read as 1980 and 19 as 2019.
    korv::ManualClock clock(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    korv::setClock(&clock);
    const korv::FormatLocale en = englishlocale();
    const korv::FormatLocale de = germanlocale();
    // Field order comes from the short date format and the expected divider from the date
    // separator, so a year-first locale needs both changed.
    korv::FormatLocale iso = englishlocale();
    iso.shortdateformat = QStringLiteral("yyyy-mm-dd");
    iso.dateseparator = u'-';
    const double ref = tdt(2019, 12, 31, 22, 11, 12);
    struct Case
    {
        const korv::FormatLocale *loc;
        const char16_t *text;
        std::optional<double> expected;
    } cases[] = {
        {&en, u"12/31/2019 10:11:12 PM", ref},
        {&en, u"12/31/2019 22:11:12", ref},
        {&de, u"31.12.2019 22:11:12", ref},
        {&de, u" 31.12.2019  22:11:12.500 ", tdt(2019, 12, 31, 22, 11, 12, 500)},
        {&iso, u"2019-12-31 22:11", tdt(2019, 12, 31, 22, 11)},
        {&de, u"31.Dez.2019", tdt(2019, 12, 31)},
        {&de, u"31.12.19", tdt(2019, 12, 31)},
        {&de, u"31.12.80", tdt(1980, 12, 31)},  // two-digit years stay within 50 years back
        {&de, u"31.12", tdt(2024, 12, 31)},      // no year: this year
        {&en, u"12/31/2019 12:00:00 AM", tdt(2019, 12, 31)},
        {&de, u"31.13.2019", std::nullopt},
        {&de, u"12/31/2019", std::nullopt},
        {&en, u"12/31/2019 10:11:12 XM", std::nullopt},
        {&en, u"12/31/2019 13:00 PM", std::nullopt},
        {&en, u"Dec/31/2019", tdt(2019, 12, 31)},
        {&de, u"Dez.31.2019", std::nullopt},      // a month name in the day's place
        {&en, u"", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<double> got = korv::parsedatetime(c.text, *c.loc);
        // Comparing presence first means that the expected value below is read only when both
        // sides hold one.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << QString::fromUtf16(c.text).toStdString();
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << QString::fromUtf16(c.text).toStdString();
        }
    }
    korv::setClock(nullptr);
}

TEST(DatePattern, QtPatternsInDelphiStyle)
{
    // An mm that follows an hour becomes nn, because mm is the month in the target style. Quoted
    // text changes to double quotes, AP becomes ampm, and the time zone letter t is dropped
    // together with the blank before it.
    struct Case
    {
        const char16_t *qt;
        const char16_t *delphi;
    } cases[] = {
        {u"dd.MM.yyyy", u"dd.mm.yyyy"},
        {u"M/d/yy", u"m/d/yy"},
        {u"HH:mm:ss", u"hh:nn:ss"},
        {u"h:mm:ss AP t", u"h:nn:ss ampm"},
        {u"d 'de' MMMM", u"d \"de\" mmmm"},
        {u"yyyy-MM-dd", u"yyyy-mm-dd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::delphipattern(c.qt), QString::fromUtf16(c.delphi)) << QString::fromUtf16(c.qt).toStdString();
    // The second argument is the fallback. Blanks and quoted words do not count as separators, so
    // the pattern with "de" returns the slash passed in.
    EXPECT_EQ(korv::patternseparator(u"dd.mm.yyyy", u'/'), QChar(u'.'));
    EXPECT_EQ(korv::patternseparator(u"d \"de\" mmmm", u'/'), QChar(u'/'));
}

TEST(DateLocaleRecord, OffsetsAndRoundTrip)
{
    plat::ByteRecord rec(proto::rawsize::kLocale);
    korv::FormatLocale loc = englishlocale();
    loc.shortdateformat = QStringLiteral("MM/dd/yyyy");
    loc.longtimeformat = QStringLiteral("HH:mm:ss");
    // Despite its name, getdatelocale writes the locale into the record, and setdatelocale reads a
    // record into a locale. Each format is a length byte followed by room for 25 characters: the
    // date format at 0 to 25, the time format at 26 to 51, then the two separators at 52 and 53.
    ASSERT_TRUE(getdatelocale(rec, loc));
    EXPECT_EQ(rec.u8(0), 10);
    EXPECT_EQ(rec.bytes().mid(1, 10), QByteArray("MM/dd/yyyy"));
    EXPECT_EQ(rec.u8(26), 8);
    EXPECT_EQ(rec.bytes().mid(27, 8), QByteArray("HH:mm:ss"));
    EXPECT_EQ(rec.u8(52), '/');
    EXPECT_EQ(rec.u8(53), ':');

    // A collector in another locale: its record is installed into a copy, not into ours.
    plat::ByteRecord col(proto::rawsize::kLocale);
    col.setShortString(0, 25, u"dd.MM.yyyy");
    // In a record, tt is the AM/PM marker, whereas in formatdatetime's own patterns it means the
    // whole long time. Installing the record has to translate it, or the time below would not end
    // in PM.
    col.setShortString(26, 25, u"h:mm:ss tt");
    col.setU8(52, '.');
    col.setU8(53, ':');
    korv::FormatLocale collector = englishlocale();
    ASSERT_TRUE(setdatelocale(col, collector));
    EXPECT_EQ(collector.dateseparator, QChar(u'.'));
    EXPECT_EQ(korv::formatdatetime(u"c", tdt(2019, 12, 31, 13, 5), collector), QStringLiteral("31.12.2019 1:05:00 PM"));
    EXPECT_EQ(korv::parsedatetime(u"31.12.2019 1:05:00 PM", collector), tdt(2019, 12, 31, 13, 5));
    EXPECT_EQ(korv::formatdatetime(u"c", tdt(2019, 12, 31, 13, 5), englishlocale()),
              QStringLiteral("12/31/2019 13:05:00"));

    korv::FormatLocale untouched = englishlocale();
    // The time separator sits at offset 53, so a record of 53 bytes is one byte short. A refused
    // record must leave the target locale as it was.
    EXPECT_FALSE(setdatelocale(plat::ByteRecord(53), untouched));
    EXPECT_FALSE(setdatelocale(plat::ByteRecord(proto::rawsize::kLocale), untouched)); // no formats
    EXPECT_EQ(untouched.shortdateformat, englishlocale().shortdateformat);

    korv::FormatLocale toolong = englishlocale();
    toolong.shortdateformat = QString(30, u'd');
    // Thirty characters do not fit into the 25 reserved, so the call fails. The record does not
    // keep its earlier MM/dd/yyyy, nor does it get a cut-off text: it then holds dd/mm/yyyy.
    EXPECT_FALSE(getdatelocale(rec, toolong));
    EXPECT_EQ(rec.shortString(0, 25), QStringLiteral("dd/mm/yyyy"));
}

} // namespace

namespace {

TEST(DatePattern, SettingsOfAQtLocale)
{
    const korv::FormatLocale de = korv::FormatLocale::fromQLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.decimalseparator, QChar(u','));
    EXPECT_EQ(de.thousandseparator, QChar(u'.'));
    EXPECT_EQ(de.dateseparator, QChar(u'.'));
    EXPECT_EQ(de.timeseparator, QChar(u':'));
    // Only the day and month part is compared, here and in the formatted text below, so the year
    // may have two or four digits in Qt's locale data.
    EXPECT_TRUE(de.shortdateformat.startsWith(QStringLiteral("dd.mm."))) << de.shortdateformat.toStdString();
    EXPECT_EQ(korv::formatdatetime(u"ddddd", *korv::encodedatetime(2019, 12, 31), de).left(6), QStringLiteral("31.12."));
    // The name arrays count from 0, with January and Sunday first, while QLocale numbers months
    // from 1 and days from Monday as 1.
    EXPECT_EQ(de.longmonthnames[2], QStringLiteral("M\u00e4rz"));
    EXPECT_EQ(de.longdaynames[0], QStringLiteral("Sonntag"));
}

} // namespace
