/*
 * Turns the text an ISP server returns into cell text, numbers, TDateTime values and sort keys.
 * formatcell is the dispatcher: it picks a formatter by column code, and its date branches decode
 * the text first and then print it through a shared DatePattern. The size formatters read a whole
 * number with readisp or readwhole and end in sizetext, which scales it and adds the unit. Readers
 * report failure as false, an empty optional or 0, and their callers choose the fallback, such as
 * the original text, "0" or an empty string.
 */
#include "wire/formatters.h"

#include "wire/clock.h"
#include "wire/trace.h"
#include "platform/tdatetime.h"

#include <cmath>
#include <limits>

namespace {

using korv::FormatLocale;

// Takes ASCII digits only. QChar::isDigit would also let digits of other scripts through, and
// subtracting u'0' from those gives wrong values.
bool isdigit16(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A whole number: optional sign, digits, nothing else (blanks around are allowed).
bool parseint64(QStringView s, int64_t &out)
{
    s = s.trimmed();
    if (s.isEmpty())
        return false;
    bool neg = false;
    qsizetype i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        neg = s[0] == u'-';
        i = 1;
    }
    if (i >= s.size())
        return false;
    uint64_t v = 0;
    // A negative number may go one further, since int64_t reaches -9223372036854775808 but only
    // +9223372036854775807.
    const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                               : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < s.size(); ++i) {
        if (!isdigit16(s[i]))
            return false;
        const uint64_t d = uint64_t(s[i].unicode() - u'0');
        // Tests before multiplying, so v * 10 + d cannot pass limit. For a positive number with v
        // = 922337203685477580, d = 7 is accepted, while d = 8 lowers the bound to
        // 922337203685477579 and is refused.
        if (v > (limit - d) / 10)
            return false;
        v = v * 10 + d;
    }
    // Negates in unsigned arithmetic, because the largest negative magnitude does not fit a
    // positive int64_t.
    out = neg ? int64_t(0 - v) : int64_t(v);
    return true;
}

// The ISP number rule: a "." or "," followed by exactly one or two characters ends the whole
// part; any other is a thousands separator.
bool readisp(QStringView text, int64_t &out)
{
    // Empty text succeeds with 0, whereas text made of blanks alone fails in parseint64.
    if (text.isEmpty()) {
        out = 0;
        return true;
    }
    QString t = text.toString();
    // Dots go first, and the comma pass works on what is left. "1,234.56" is cut at the dot to
    // "1,234"; the comma now has three characters after it and is removed, giving 1234.
    for (const QChar sep : {QChar(u'.'), QChar(u',')}) {
        qsizetype pos = 0;
        while ((pos = t.indexOf(sep, pos)) >= 0) {
            const qsizetype after = t.size() - pos - 1;
            if (after == 1 || after == 2) {
                t.truncate(pos);
                break;
            }
            // pos stays where it is, as the character after the separator has just moved into it.
            t.remove(pos, 1);
        }
    }
    return parseint64(t, out);
}

// The text before its first "." and then before its first ",", read as a whole number.
bool readwhole(QStringView text, int64_t &out)
{
    // Cuts at a separator whatever follows it: "1,234" reads as 1 here but as 1234 in readisp.
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text = text.left(dot);
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text = text.left(comma);
    return parseint64(text, out);
}

bool readfloat(const QString &text, const FormatLocale &loc, double &out)
{
    out = 0;
    if (text.isEmpty())
        return true;
    const QChar dec = loc.decimalseparator;
    const QChar other = dec == u'.' ? QChar(u',') : QChar(u'.');
    QString t = text.trimmed();
    const qsizetype pos = t.indexOf(other);
    if (pos >= 0)
        t[pos] = dec;
    if (dec != u'.') {
        // Only the first dot was replaced, so one still here is a second dot, as in "1.2.3".
        if (t.contains(u'.'))
            return false;
        t.replace(dec, u'.');
    }
    if (t.isEmpty() || !(isdigit16(t[0]) || t[0] == u'-' || t[0] == u'+' || t[0] == u'.'))
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// printf's "%.<decimals>f" with the given decimal separator, left-padded with blanks to width.
void appendfixed(QString &out, double v, int decimals, QChar dec, int width = 0)
{
    QString s = QString::number(v, 'f', decimals);
    if (dec != u'.') {
        const qsizetype p = s.indexOf(u'.');
        if (p >= 0)
            s[p] = dec;
    }
    for (qsizetype i = s.size(); i < width; ++i)
        out += u' ';
    out += s;
}

// A ladder of unit names, each 1024 times the one before. count must match the array behind names,
// since sizetext relies on it to stop at the last entry.
struct Units
{
    const char16_t *const *names;
    int count;
};
// The first entry of each table is the unit the incoming value is already in.
constexpr const char16_t *kByteUnits[] = {u"B", u"KB", u"MB", u"GB", u"TB", u"PB"};
constexpr const char16_t *kMbUnits[] = {u"MB", u"GB", u"TB", u"PB"};
constexpr const char16_t *kGbUnits[] = {u"GB", u"TB", u"PB"};

// A size scaled by 1024 while above 1024; the last unit takes whatever is left ("2048.0 PB").
QString sizetext(double v, const Units &units, int decimals, int width, const FormatLocale &loc)
{
    const bool negative = v < 0;
    double a = std::fabs(v);
    int unit = 0;
    // The comparison is strict: 1024 bytes stay in B, and 1536 become 1.5 KB.
    while (a > 1024.0 && unit < units.count - 1) {
        a /= 1024.0;
        ++unit;
    }
    QString out;
    out.reserve(12);
    if (negative)
        out += u'-';
    appendfixed(out, a, decimals, loc.decimalseparator, width);
    out += u' ';
    out += QStringView(units.names[unit]);
    return out;
}

// One decimal, padded to four characters: 1536 gives " 1.5 KB".
QString bytestext(double v, bool withdecimal, const FormatLocale &loc)
{
    return sizetext(v, {kByteUnits, 6}, withdecimal ? 1 : 0, 4, loc);
}
QString gbtext(double v, bool withdecimal, const FormatLocale &loc)
{
    return sizetext(v, {kGbUnits, 3}, withdecimal ? 1 : 0, 4, loc);
}
// MB sizes carry two decimals and no padding: 1208 gives "1.18 GB".
QString mbtext(double v, bool withdecimal, const FormatLocale &loc)
{
    return sizetext(v, {kMbUnits, 4}, withdecimal ? 2 : 0, 0, loc);
}

// Checks the log switch before joining the strings, so bad cells cost no string work while the log
// is off.
void tracedecode(const QString &text, const char *reason)
{
    if (debuglogon())
        tracelog(QStringLiteral("decode1 exception processing : ") + text + u' ' + QLatin1String(reason));
}

// Reads one numeric piece of a date. ok is only ever cleared here, so a caller can read several
// fields and test it once at the end. parseint64 trims, so " 9" reads as 9; the upper bound keeps
// the cast to int in range.
int field(QStringView text, qsizetype pos, qsizetype len, bool &ok)
{
    int64_t v = 0;
    if (pos < 0 || pos >= text.size() || !parseint64(text.mid(pos, len), v) || v < 0 || v > 99999) {
        ok = false;
        return 0;
    }
    return int(v);
}

double nowvalue()
{
    return plat::toTDateTime(korv::clock().now());
}

// Whole days from the decoded date to today; nothing when the text does not decode.
std::optional<int64_t> daycount(const QString &text)
{
    const double d = decodedate(text);
    // 0.0 is decodedate's mark for failure, so it never counts as a day here.
    if (d == 0.0)
        return std::nullopt;
    // Both sides are cut to whole days before subtracting, so 23:59 yesterday is one day ago even
    // at 00:01.
    return int64_t(std::trunc(nowvalue())) - int64_t(std::trunc(d));
}

// The patterns are local statics, built at the first call and shared afterwards, because
// formatcell runs for every painted cell. A code without a case of its own, -17 included, gets
// p17.
const korv::DatePattern &pattern(int code)
{
    static const korv::DatePattern p9(u"d mmm   hh:nn:ss");
    static const korv::DatePattern p14(u"hh:nn");
    static const korv::DatePattern p16(u"d mmm yyyy  hh:nn:ss");
    static const korv::DatePattern p17(u"d mmm hh:nn");
    static const korv::DatePattern p19(u"d mmm");
    static const korv::DatePattern p21(u"d mmm yyyy");
    switch (code) {
    case -9:
        return p9;
    case -14:
        return p14;
    case -16:
        return p16;
    case -19:
        return p19;
    case -21:
    case -25:
        return p21;
    default:
        return p17;
    }
}

} // namespace

// The fallback for unreadable text depends on the branch: sizes give "0", dates and durations
// return the text as it came, and the day counts of -22 and -25 leave the cell empty.
QString formatcell(int code, const QString &text, const FormatLocale &loc)
{
    if (text.isEmpty())
        return text;
    // In C++ the remainder takes the sign of code, so a positive code matches no label and its
    // text is returned unchanged.
    switch (code % 100) {
    case -2:
        return formatbytes(text, true, loc);
    case -3:
        return formatmb(text, true, loc);
    case -4:
        return groupdigits(text, loc) + QStringLiteral(" KB/sec");
    // groupdigits stops at the first character that is no digit, so "1.234.567" must lose its
    // separators before it can be grouped for the locale.
    case -5: {
        QString t = text;
        t.remove(u',');
        t.remove(u'.');
        return groupdigits(t, loc);
    }
    case -8:
        return cutlastdot(text);
    case -9:
    case -14:
    case -16:
    case -17:
    case -19: {
        // A text that does not decode is shown as it came rather than as 30 Dec 1899.
        const double d = decodedate(text);
        return d == 0.0 ? text : pattern(code % 100).format(d, loc);
    }
    case -10:
        return secstotime(text);
    case -13:
        return formatgb(text, true, loc);
    // Uses the optional form, since decodecompact would show the current time in place of bad
    // text.
    case -20: {
        const std::optional<double> d = trydecodecompact(text);
        return d ? pattern(-17).format(*d, loc) : text;
    }
    case -21: {
        const double d = decodedate(text + QStringLiteral(" 00:00:00"));
        return d == 0.0 ? text : pattern(-21).format(d, loc);
    }
    case -22: {
        const std::optional<int64_t> days = daycount(text);
        return days ? QString::number(*days) : QString();
    }
    // A duration in days: 2.5 shows as "2d 12:00" and 0.25 as "06:00", the day part being left out
    // when it is zero.
    case -23: {
        double v = 0;
        if (!readfloat(text, loc, v))
            return text;
        const double whole = std::trunc(v);
        QString out;
        if (whole > 0) {
            out = QString::number(int64_t(whole));
            out += QStringLiteral("d ");
        }
        pattern(-14).appendTo(out, korv::splitdatetime(v), loc);
        return out;
    }
    case -25: {
        const double d = decodedate(text);
        // daycount decodes the same text again, so its empty result also covers a failed d.
        const std::optional<int64_t> days = daycount(text);
        if (!days)
            return QString();
        QString out = pattern(-25).format(d, loc);
        out += QStringLiteral(" (");
        out += QString::number(*days);
        out += u')';
        return out;
    }
    // Drops the first word, then everything from the last dot of the rest: "a b.c.d" gives "b.c".
    case -26: {
        const qsizetype blank = text.indexOf(u' ');
        QString t = blank >= 0 ? text.mid(blank + 1) : text;
        const qsizetype dot = t.lastIndexOf(u'.');
        if (dot >= 0)
            t.truncate(dot);
        return t;
    }
    default:
        return text;
    }
}

// Works by position: the place of the first separator decides the field order, and the fields are
// then read from fixed columns. In "03/25/2024 14:05:00" the "/" at index 2 selects Mdy, so the
// month is at 0, the day at 3 and the year at 6. A date without a time means midnight; a time
// without a date keeps year, month and day at 1.
double decodedate(const QString &text)
{
    const QStringView t(text);
    enum Form { None, Mdy, Dmy, Ymd };
    Form form = None;
    const qsizetype slash = t.indexOf(u'/');
    const qsizetype dash = t.indexOf(u'-');
    const qsizetype dot = t.indexOf(u'.');
    // Later tests override earlier ones.
    if (slash == 2)
        form = Mdy;
    if (dash == 2)
        form = Dmy;
    if (dash == 4)
        form = Ymd;
    if (dot == 2)
        form = Dmy;
    if (dot == 4)
        form = Ymd;
    if (slash == 4)
        form = Ymd;
    bool ok = true;
    int year = 1, month = 1, day = 1;
    switch (form) {
    case Mdy:
        year = field(t, 6, 4, ok);
        month = field(t, 0, 2, ok);
        day = field(t, 3, 2, ok);
        break;
    case Dmy:
        year = field(t, 6, 4, ok);
        month = field(t, 3, 2, ok);
        day = field(t, 0, 2, ok);
        break;
    case Ymd:
        year = field(t, 0, 4, ok);
        month = field(t, 5, 2, ok);
        day = field(t, 8, 2, ok);
        break;
    case None:
        break;
    }
    int hour = 0, minute = 0, second = 0;
    const qsizetype c1 = t.indexOf(u':');
    if (c1 >= 0) {
        // Start and length are both clamped so that "9:05", with its colon at index 1, reads the
        // single digit at 0. A colon at index 0 leaves nothing to read and fails.
        hour = field(t, std::max<qsizetype>(0, c1 - 2), std::min<qsizetype>(2, c1), ok);
        const qsizetype c2 = t.indexOf(u':', c1 + 1);
        if (c2 >= 0) {
            minute = field(t, c2 - 2, 2, ok);
            second = field(t, c2 + 1, 2, ok);
        } else {
            minute = field(t, c1 + 1, 2, ok);
        }
    } else if (form == None) {
        ok = false;
    }
    if (!ok) {
        tracedecode(text, "is not a date and time");
        return 0;
    }
    // 1:30 PM becomes 13:30 and 12:30 PM stays as it is. The markers are matched in capitals only.
    if (t.contains(u"PM") && hour != 12)
        hour += 12;
    else if (t.contains(u"AM") && hour == 12)
        hour = 0; // 12:xx AM is just after midnight
    if (hour == 24)
        hour = 0;
    // field only checks that the pieces are small whole numbers; whether they form a real date and
    // time is decided here.
    const std::optional<double> v = korv::encodedatetime(year, month, day, hour, minute, second);
    if (!v) {
        tracedecode(text, "is not a valid date or time");
        return 0;
    }
    return *v;
}

// After trimming, the first 14 characters must be digits and anything behind them is ignored.
// "20240325140500" splits into 2024, 03, 25, 14, 05 and 00.
std::optional<double> trydecodecompact(const QString &text)
{
    if (debuglogon())
        tracelog(QStringLiteral("decode-2 : ") + text);
    const QStringView t = QStringView(text).trimmed();
    if (t.size() < 14)
        return std::nullopt;
    for (qsizetype i = 0; i < 14; ++i) {
        if (!isdigit16(t[i]))
            return std::nullopt;
    }
    // The loop above has shown that each piece is numeric, so ok needs no test afterwards.
    bool ok = true;
    return korv::encodedatetime(field(t, 0, 4, ok), field(t, 4, 2, ok), field(t, 6, 2, ok), field(t, 8, 2, ok),
                                field(t, 10, 2, ok), field(t, 12, 2, ok));
}

// The fallback looks like a real time stamp to the caller; use trydecodecompact where the
// difference matters.
double decodecompact(const QString &text)
{
    const std::optional<double> v = trydecodecompact(text);
    return v ? *v : nowvalue();
}

// The difference in days is scaled to milliseconds, rounded, and then cut to whole seconds. An end
// before the start comes out with a leading "-".
QString elapsedtime(const QString &starttext, const QString &endtext)
{
    // Whole milliseconds first, so that 3661 s stored as 3660.9999... s stays 3661.
    const double ms = std::round((decodedate(endtext) - decodedate(starttext)) * 86400000.0);
    return secstotime(int64_t(std::trunc(ms / 1000.0)));
}

// Hours take at least two digits and grow as needed: 3661 gives "01:01:01" and 360000 gives
// "100:00:00".
QString secstotime(int64_t s)
{
    QString out;
    out.reserve(10);
    if (s < 0) {
        out += u'-';
        // The smallest int64_t has no positive counterpart, so it is shown one second short
        // instead of overflowing.
        s = s == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -s;
    }
    const int64_t h = s / 3600;
    const int m = int(s % 3600 / 60);
    const int sec = int(s % 60);
    if (h < 10)
        out += u'0';
    out += QString::number(h);
    out += m < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    out += QString::number(m);
    out += sec < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    out += QString::number(sec);
    return out;
}

QString secstotime(const QString &text)
{
    int64_t s = 0;
    if (!parseint64(text, s))
        return text;
    return secstotime(s);
}

// With minutes "75" and hours "2", one hour is carried and the result is "03:15". Unreadable text
// counts as 0 through getint64.
QString formathhmm(const QString &minutes, const QString &hours)
{
    int64_t m = getint64(minutes);
    int64_t h = getint64(hours);
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    QString out;
    // Negative values get no padding, as the zero would land in front of the minus sign.
    if (h >= 0 && h < 10)
        out += u'0';
    out += QString::number(h);
    out += u':';
    if (m >= 0 && m < 10)
        out += u'0';
    out += QString::number(m);
    return out;
}

QString formatbytes(const QString &text, bool withdecimal, const FormatLocale &loc)
{
    int64_t v = 0;
    if (text.isEmpty() || !readwhole(text, v))
        return QStringLiteral("0");
    return bytestext(double(v), withdecimal, loc);
}

// The value is already in GB: "2048" gives " 2.0 TB".
QString formatgb(const QString &text, bool withdecimal, const FormatLocale &loc)
{
    int64_t v = 0;
    if (text.isEmpty() || !readwhole(text, v))
        return QStringLiteral("0");
    return gbtext(double(v), withdecimal, loc);
}

QString formatmb(const QString &text, bool withdecimal, const FormatLocale &loc)
{
    int64_t v = 0;
    // The test for empty text is needed because readisp reads it as 0, which would show "0.00 MB"
    // instead of "0".
    if (text.isEmpty() || !readisp(text, v))
        return QStringLiteral("0");
    return mbtext(double(v), withdecimal, loc);
}

// Goes up one step at most, from M to G: 2097152 with a decimal gives "2048.0G".
QString formatmbparm(const QString &text, bool withdecimal)
{
    int64_t v = 0;
    if (text.isEmpty() || !readisp(text, v))
        return QStringLiteral("0");
    double a = std::fabs(double(v));
    QChar unit = u'M';
    if (a > 1024.0) {
        a /= 1024.0;
        unit = u'G';
    }
    QString out;
    if (v < 0)
        out += u'-';
    // An ISP parameter: always ".", whatever the console's locale.
    appendfixed(out, a, withdecimal ? 1 : 0, u'.');
    out += unit;
    return out;
}

QString formatgbint(int64_t gb, const FormatLocale &loc)
{
    return gbtext(double(gb), true, loc);
}

QString formatmbint(int64_t mb, const FormatLocale &loc)
{
    return mbtext(double(mb), true, loc);
}

// Rounds to whole units, so 1700 MB shows as "2 GB".
QString formatmbint0(int64_t mb, const FormatLocale &loc)
{
    return mbtext(double(mb), false, loc);
}

QString formatbytesfloat(double bytes, const FormatLocale &loc)
{
    if (!std::isfinite(bytes))
        return QStringLiteral("0");
    return bytestext(std::trunc(bytes), true, loc);
}

// Cuts the text at its unit, reads the number before it, multiplies and pads. "1.5 GB" gives 1.5 *
// 1073741824 = 1610612736 and the key "00000000001610612736". A number that cannot be read gives
// twenty zeros.
QString formatsize(const QString &text)
{
    QString t = text;
    t.remove(u' ');
    double factor = 1;
    struct Unit
    {
        const char16_t *name;
        double factor;
    };
    static constexpr Unit kUnits[] = {
        {u"KB", 1024.0}, {u"MB", 1048576.0}, {u"GB", 1073741824.0}, {u"TB", 1099511627776.0}};
    for (const Unit &u : kUnits) {
        const qsizetype pos = t.indexOf(QStringView(u.name), 0, Qt::CaseInsensitive);
        if (pos >= 0) {
            factor = u.factor;
            t.truncate(pos);
        }
    }
    // Must follow the loop: a "B" still present now stands alone, whereas testing it first would
    // take "1.5 KB" for bytes.
    const qsizetype b = t.indexOf(u'B', 0, Qt::CaseInsensitive);
    if (b >= 0) {
        factor = 1;
        t.truncate(b);
    }
    const qsizetype n = t.size();
    qsizetype decimals = 0;
    // A separator counts as decimal only with one or two characters behind it and at least one
    // before it. "1,234.56" sets decimals to 2, shrinks to "123456" and gets its dot back as
    // "1234.56".
    if (n >= 4 && (t[n - 3] == u',' || t[n - 3] == u'.'))
        decimals = 2;
    else if (n >= 3 && (t[n - 2] == u',' || t[n - 2] == u'.'))
        decimals = 1;
    t.remove(u'.');
    t.remove(u',');
    if (decimals > 0)
        t.insert(t.size() - decimals, u'.');
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        v = 0;
    double bytes = std::trunc(v * factor);
    const bool negative = bytes < 0;
    // The cap lies below the int64_t maximum, which keeps the conversion to an integer defined and
    // the key within 20 digits.
    bytes = std::min(std::fabs(bytes), 9.2e18);
    // 20 digits hold every 64-bit count, so the keys sort as text.
    QString digits = QString::number(uint64_t(bytes));
    QString out;
    out.reserve(21);
    if (negative)
        out += u'-';
    for (qsizetype i = digits.size(); i < 20; ++i)
        out += u'0';
    out += digits;
    return out;
}

// Decimals are dropped, not rounded: "1,234.56" gives 1234. As 0 also stands for unreadable text,
// readsaszero is the way to recognise a real zero.
int64_t getint64(QStringView text)
{
    int64_t v = 0;
    return readisp(text, v) ? v : 0;
}

// Checks characters instead of parsing, so the separator style does not matter. At least one "0"
// is required, which makes "-" and "." false.
bool readsaszero(QStringView text)
{
    QStringView t = text.trimmed();
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.sliced(1);
    bool digit = false;
    for (const QChar c : t) {
        if (c == u'0')
            digit = true;
        else if (c != u'.' && c != u',')
            return false;
    }
    return digit;
}

double getfloat(const QString &text, const FormatLocale &loc)
{
    double v = 0;
    return readfloat(text, loc, v) ? v : 0;
}

// Pure text cutting with no check for digits: "500 MB" gives "500" and "1,234" gives "1".
QString intpart(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    QStringView t(text);
    const qsizetype dot = t.indexOf(u'.');
    if (dot >= 0)
        t = t.left(dot);
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0)
        t = t.left(comma);
    // Trimming comes before the search for a blank; otherwise a leading blank would leave an empty
    // result.
    t = t.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    if (blank >= 0)
        t = t.left(blank);
    return t.toString();
}

// Expects exactly two decimals, since it removes the separators and divides by 100: "1.234,56"
// becomes 123456 and then 1234, but "1234" becomes 12.
QString trunc2dec(const QString &text)
{
    QString t = text;
    t.remove(u'.');
    t.remove(u',');
    return QString::number(getint64(t) / 100);
}

QString groupdigits(const QString &text, const FormatLocale &loc)
{
    // Only the digits of the whole part are grouped; a sign stays in front of them.
    qsizetype start = 0;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        start = 1;
    qsizetype end = start;
    while (end < text.size() && isdigit16(text[end]))
        ++end;
    // Leading zeros are skipped, but the last digit always stays, so "000" gives "0".
    while (end - start >= 2 && text[start] == u'0')
        ++start;
    const qsizetype digits = end - start;
    QString out;
    out.reserve(text.size() + 4);
    // start may also have moved past zeros, so the sign itself is tested again.
    if (start > 0 && (text[0] == u'-' || text[0] == u'+'))
        out += text[0];
    for (qsizetype i = 0; i < digits; ++i) {
        const qsizetype left = digits - i;
        // left counts the digits still to be written. Grouping covers the last twelve, so with ","
        // sixteen digits come out as "1234,567,890,123,456".
        if (i > 0 && left % 3 == 0 && left <= 12)
            out += loc.thousandseparator;
        out += text[start + i];
    }
    out += QStringView(text).mid(end);
    return out;
}

QString removechar(const QString &text, QChar c)
{
    QString t = text;
    t.remove(c);
    return t;
}

// A quote gets one backslash in front. If a backslash already precedes it, two are added, making
// three: an escaped backslash followed by an escaped quote.
QString escapequotes(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            out += (i > 0 && text[i - 1] == u'\\') ? QStringLiteral("\\\\\"") : QStringLiteral("\\\"");
        else
            out += text[i];
    }
    return out;
}

QString cutlastdot(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot >= 0 ? text.left(dot) : text;
}

// An empty start marker means from the beginning, and an empty or absent end marker means to the
// end; a start marker that is not found gives an empty string.
QString textbetween(const QString &text, const QString &startmarker, const QString &endmarker)
{
    qsizetype sp = -1;
    if (!startmarker.isEmpty()) {
        sp = text.indexOf(startmarker);
        if (sp < 0)
            return QString();
    }
    const qsizetype from = sp < 0 ? 0 : sp + startmarker.size();
    const qsizetype ep = endmarker.isEmpty() ? -1 : text.indexOf(endmarker, sp + 1);
    if (ep < 0)
        return text.mid(from);
    // The end marker may be found overlapping the start marker, which makes the length negative;
    // mid would take -1 as "to the end".
    return text.mid(from, std::max<qsizetype>(0, ep - from));
}

// Removes a single trailing backslash, so two at the end leave one.
QString stripbackslash(const QString &path)
{
    return path.endsWith(u'\\') ? path.left(path.size() - 1) : path;
}
