/*
 * Turns TDateTime numbers into text and text back into numbers, led by a FormatLocale that the
 * caller passes in. For output a pattern is compiled into tokens, the number is split into
 * calendar fields, and each token appends its part, going through the locale's own formats where a
 * token names one. For input a scanner collects up to three date fields, the locale's short date
 * format says which is which, and encodedatetime() checks and joins them. A locale is filled
 * either from Qt, by rewriting Qt's patterns, or from a fixed-size record that carries just the
 * two formats and the two separators.
 */
#include "wire/datepattern.h"

#include "wire/clock.h"
#include "platform/byterecord.h"
#include "platform/cp1252.h"
#include "platform/softassert.h"

#include <cmath>

namespace korv {
namespace {

// Day 0 of a TDateTime; whole days are counted from here in both directions.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers.
constexpr double kFirstDay = -693593.0;
// The last day is allowed in full: splitdatetime() compares with this value plus one, so
// 2958465.5, noon of that day, still passes.
constexpr double kLastDay = 2958465.0;

// Folds ASCII letters only. Quotes, separators and letters of other scripts come back unchanged,
// so callers can switch on the result directly.
char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

bool isletter(QChar c)
{
    const char16_t u = upper(c);
    return u >= u'A' && u <= u'Z';
}

// Counts the same letter from i on, whatever its case, so "Mm" is a run of 2. The index must lie
// inside p; the result is then at least 1, which keeps the callers' loops moving.
int runlength(QStringView p, qsizetype i)
{
    const char16_t u = upper(p[i]);
    qsizetype j = i + 1;
    while (j < p.size() && upper(p[j]) == u)
        ++j;
    return int(j - i);
}

// Zeros pad v up to width, but a longer number is not cut: 5 with width 2 gives "05", 1234 with
// width 2 gives "1234".
void appendnum(QString &out, int v, int width)
{
    if (v < 0) {
        out += u'-';
        v = -v;
    }
    char16_t buf[12];
    int n = 0;
    // Digits come out lowest first and are written back in reverse below. The loop tests at its
    // end so that 0 still yields one digit.
    do {
        buf[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i)
        out += u'0';
    while (n > 0)
        out += QChar(buf[--n]);
}

const std::array<const char16_t *, 12> kShortMonths = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const std::array<const char16_t *, 12> kLongMonths = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
const std::array<const char16_t *, 7> kShortDays = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const std::array<const char16_t *, 7> kLongDays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                   u"Thursday", u"Friday", u"Saturday"};

} // namespace

FormatLocale::FormatLocale()
{
    for (int i = 0; i < 12; ++i) {
        shortmonthnames[size_t(i)] = QString::fromUtf16(kShortMonths[size_t(i)]);
        longmonthnames[size_t(i)] = QString::fromUtf16(kLongMonths[size_t(i)]);
    }
    for (int i = 0; i < 7; ++i) {
        shortdaynames[size_t(i)] = QString::fromUtf16(kShortDays[size_t(i)]);
        longdaynames[size_t(i)] = QString::fromUtf16(kLongDays[size_t(i)]);
    }
}

// Starts from the English defaults of the constructor, so whatever the Qt locale cannot supply
// keeps a usable value.
FormatLocale FormatLocale::fromQLocale(const QLocale &locale)
{
    FormatLocale f;
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    // Qt returns the separators as strings, while the fields hold one character; a longer or empty
    // one leaves the default in place.
    if (dec.size() == 1)
        f.decimalseparator = dec.at(0);
    // With no single-character group separator the default "," would remain. If the decimal
    // separator is also ",", the two would be the same, so the thousands take ".".
    if (grp.size() == 1)
        f.thousandseparator = grp.at(0);
    else if (f.decimalseparator == u',')
        f.thousandseparator = u'.';
    f.shortdateformat = delphipattern(locale.dateFormat(QLocale::ShortFormat));
    f.longtimeformat = delphipattern(locale.timeFormat(QLocale::LongFormat));
    // The separators are read out of the converted patterns, so this must follow the two
    // assignments above: "dd.MM.yyyy" becomes "dd.mm.yyyy" and yields ".".
    f.dateseparator = patternseparator(f.shortdateformat, u'/');
    f.timeseparator = patternseparator(f.longtimeformat, u':');
    for (int i = 0; i < 12; ++i) {
        f.shortmonthnames[size_t(i)] = locale.monthName(i + 1, QLocale::ShortFormat);
        f.longmonthnames[size_t(i)] = locale.monthName(i + 1, QLocale::LongFormat);
    }
    for (int i = 0; i < 7; ++i) {
        const int qtday = i == 0 ? 7 : i; // Qt counts Monday as 1
        f.shortdaynames[size_t(i)] = locale.dayName(qtday, QLocale::ShortFormat);
        f.longdaynames[size_t(i)] = locale.dayName(qtday, QLocale::LongFormat);
    }
    if (!locale.amText().isEmpty())
        f.timeamstring = locale.amText();
    if (!locale.pmText().isEmpty())
        f.timepmstring = locale.pmText();
    f.collation = locale;
    return f;
}

const FormatLocale &consolelocale()
{
    // Built on the first call and kept for the life of the process, so a later change of the
    // system locale does not show here.
    static const FormatLocale loc = FormatLocale::fromQLocale(QLocale::system());
    return loc;
}

QString delphipattern(QStringView qt)
{
    QString out;
    out.reserve(qt.size() + 4);
    qsizetype i = 0;
    while (i < qt.size()) {
        const QChar c = qt[i];
        if (c == u'\'') {
            // Qt quotes with '...' and writes a lone quote as ''.
            qsizetype j = i + 1;
            QString lit;
            while (j < qt.size()) {
                if (qt[j] == u'\'') {
                    if (j + 1 < qt.size() && qt[j + 1] == u'\'') {
                        lit += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += qt[j++];
            }
            // A bare pair of quotes outside quoted text leaves lit empty, yet in Qt it stands for
            // one apostrophe. The double quotes around the result let DatePattern copy that
            // apostrophe as text.
            if (i + 1 < qt.size() && qt[i + 1] == u'\'' && lit.isEmpty())
                lit = QStringLiteral("'");
            out += u'"' + lit + u'"';
            // j is at the closing quote, or at the end of the text if there is none; either way
            // the scan goes on behind it.
            i = j + 1;
            continue;
        }
        if (!isletter(c)) {
            out += c;
            ++i;
            continue;
        }
        const int n = runlength(qt, i);
        const char16_t u = c.unicode();
        // The P belongs to the marker and is swallowed with the A; left behind, it would be copied
        // as quoted text.
        if (u == u'A' || u == u'a') {
            // "AP", "ap", "A" or "a": the locale's AM/PM text
            qsizetype j = i + n;
            if (j < qt.size() && upper(qt[j]) == u'P')
                j += runlength(qt, j);
            out += QStringLiteral("ampm");
            i = j;
            continue;
        }
        // The limit of four matters for d, since five would name the whole short date format.
        // Letters without a meaning here are put in quotes, so that DatePattern copies them and
        // does not take them for its own.
        if (u == u'd' || u == u'D')
            out += QString(std::min(n, 4), u'd');
        else if (u == u'M')
            out += QString(std::min(n, 4), u'm');
        else if (u == u'y' || u == u'Y')
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (u == u'h' || u == u'H')
            out += QString(std::min(n, 2), u'h');
        else if (u == u'm')
            out += QString(std::min(n, 2), u'n');
        else if (u == u's')
            out += QString(std::min(n, 2), u's');
        else if (u == u'z')
            out += n <= 2 ? QStringLiteral("z") : QStringLiteral("zzz");
        else if (u != u't') // t is the time zone, not shown
            out += u'"' + qt.mid(i, n).toString() + u'"';
        i += n;
    }
    // Dropping the time zone can leave a blank at the end: "h:mm t" would otherwise become "h:nn"
    // with a trailing blank.
    return out.trimmed();
}

// Quoted text is skipped up to the same kind of quote that opened it, so an apostrophe inside
// double quotes does not end it.
QChar patternseparator(QStringView pattern, QChar fallback)
{
    bool quoted = false;
    QChar quote;
    for (const QChar c : pattern) {
        if (quoted) {
            if (c == quote)
                quoted = false;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quoted = true;
            quote = c;
            continue;
        }
        if (!isletter(c) && c != u' ')
            return c;
    }
    return fallback;
}

// A value that is not finite or lies outside the years 1 to 9999 gives the default fields,
// midnight of 1899-12-30, and not an error. Callers that must tell the two apart have to check the
// value first.
DateParts splitdatetime(double value)
{
    DateParts p;
    if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1.0)
        return p;
    // Truncation goes towards zero and the fraction loses its sign, so -1.25 is day -1
    // (1899-12-29) plus 0.25, which is 06:00. Rounding to whole milliseconds absorbs the small
    // errors of binary fractions.
    const double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    qint64 days = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += value >= 0 ? 1 : -1;
    }
    const QDate d = kEpoch.addDays(days);
    if (!d.isValid())
        return p;
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, the index the day name
    // arrays use.
    p.dayofweek = d.dayOfWeek() % 7;
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

std::optional<double> encodedatetime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    // QDate accepts years beyond this range, so the year is checked here to match what
    // splitdatetime() can take apart.
    if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59 || msec < 0 || msec > 999)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    // The reverse of splitdatetime(): 1899-12-29 06:00 gives days -1 and frac 0.25, which must be
    // joined as -1.25 and not as -0.75.
    const double days = double(kEpoch.daysTo(d));
    const double frac = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsPerDay);
    // Before the epoch the fraction still counts forward from midnight.
    return days >= 0 ? days + frac : days - frac;
}

// Compiles the pattern from left to right, one run of equal letters at a time. "hh:mm" becomes a
// two-digit hour, a time separator and a two-digit minute.
DatePattern::DatePattern(QStringView p)
{
    char16_t lastletter = 0;
    qsizetype i = 0;
    // Neighbouring pieces of copied text join into one token, so formatting appends them in one
    // step.
    auto literal = [this](QStringView text) {
        if (!m_tokens.empty() && m_tokens.back().kind == Tok::Literal)
            m_tokens.back().text += text;
        else
            m_tokens.push_back({Tok::Literal, false, text.toString()});
    };
    auto push = [this](Tok kind) { m_tokens.push_back({kind, false, {}}); };
    while (i < p.size()) {
        const QChar c = p[i];
        char16_t u = upper(c);
        if (u >= u'A' && u <= u'Z') {
            // An m run means minutes when the letter run before it was h. Separators and quoted
            // text do not touch lastletter, so "h:mm" works across the colon. The rewritten N is
            // what gets remembered, so in "h:mm m" the last m is a month again.
            if (u == u'M' && lastletter == u'H')
                u = u'N';
            lastletter = u;
        }
        const int n = isletter(c) ? runlength(p, i) : 1;
        switch (u) {
        case u'"':
        case u'\'': {
            qsizetype j = i + 1;
            // Only the same quote character closes the text. Without one, the rest of the pattern
            // is copied and i passes the end, which stops the loop.
            while (j < p.size() && p[j] != c)
                ++j;
            literal(p.mid(i + 1, j - i - 1));
            i = j + 1;
            continue;
        }
        case u'Y':
            push(n <= 2 ? Tok::Year2 : Tok::Year4);
            break;
        case u'M':
            push(n == 1 ? Tok::Month : n == 2 ? Tok::Month2 : n == 3 ? Tok::MonthShort : Tok::MonthLong);
            break;
        case u'N':
            push(n == 1 ? Tok::Minute : Tok::Minute2);
            break;
        case u'D':
            push(n == 1   ? Tok::Day
                 : n == 2 ? Tok::Day2
                 : n == 3 ? Tok::DayShort
                 : n == 4 ? Tok::DayLong
                          : Tok::ShortDate);
            break;
        case u'H':
            push(n == 1 ? Tok::Hour : Tok::Hour2);
            break;
        case u'S':
            push(n == 1 ? Tok::Second : Tok::Second2);
            break;
        case u'Z':
            push(n <= 2 ? Tok::Milli : Tok::Milli3);
            break;
        case u'T':
            push(n == 1 ? Tok::ShortTime : Tok::LongTime);
            break;
        // Each c counts on its own, so "cc" writes the date and time twice.
        case u'C':
            for (int k = 0; k < n; ++k)
                push(Tok::DateTime);
            break;
        // The branches advance i themselves and skip the step at the end of the loop, because n
        // covers just the run of a's and not the whole marker. The twelve-hour flag holds for the
        // entire pattern, so an hour written before the marker is affected too. An a that starts
        // no marker is copied as a single character.
        case u'A': {
            const QStringView rest = p.mid(i);
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                m_tokens.push_back({Tok::AmPm, false, rest.left(5).toString()});
                m_twelvehour = true;
                i += 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                m_tokens.push_back({Tok::AP, false, rest.left(3).toString()});
                m_twelvehour = true;
                i += 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                push(Tok::AmPmLocale);
                m_twelvehour = true;
                i += 4;
            } else {
                literal(p.mid(i, 1));
                i += 1;
            }
            continue;
        }
        case u'/':
            push(Tok::DateSep);
            break;
        case u':':
            push(Tok::TimeSep);
            break;
        default:
            literal(p.mid(i, n));
            break;
        }
        i += n;
    }
}

QString DatePattern::format(double value, const FormatLocale &loc) const
{
    QString out;
    out.reserve(24);
    appendTo(out, splitdatetime(value), loc);
    return out;
}

// The month must be 1 to 12 and the day of week 0 to 6, as both index the name arrays unchecked;
// splitdatetime() delivers such fields.
void DatePattern::appendTo(QString &out, const DateParts &d, const FormatLocale &loc, int depth) const
{
    // Formats inside formats (c, ddddd, tt) nest at most twice, so a locale whose long time
    // format names itself cannot recurse for ever.
    auto nested = [&](const QString &pattern) {
        // Each nested pattern is compiled anew and has its own twelve-hour flag, so "c" follows
        // the long time format's marker and not the outer pattern's. If that format is itself
        // "tt", depth goes 0, 1, 2 and the innermost call adds nothing.
        if (depth < 2)
            DatePattern(pattern).appendTo(out, d, loc, depth + 1);
    };
    for (const Token &t : m_tokens) {
        switch (t.kind) {
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::DateSep:
            out += loc.dateseparator;
            break;
        case Tok::TimeSep:
            out += loc.timeseparator;
            break;
        case Tok::Day:
            appendnum(out, d.day, 1);
            break;
        case Tok::Day2:
            appendnum(out, d.day, 2);
            break;
        case Tok::DayShort:
            out += loc.shortdaynames[size_t(d.dayofweek)];
            break;
        case Tok::DayLong:
            out += loc.longdaynames[size_t(d.dayofweek)];
            break;
        case Tok::ShortDate:
            nested(loc.shortdateformat);
            break;
        case Tok::Month:
            appendnum(out, d.month, 1);
            break;
        case Tok::Month2:
            appendnum(out, d.month, 2);
            break;
        case Tok::MonthShort:
            out += loc.shortmonthnames[size_t(d.month - 1)];
            break;
        case Tok::MonthLong:
            out += loc.longmonthnames[size_t(d.month - 1)];
            break;
        case Tok::Year2:
            // 2005 leaves a remainder of 5, which the width turns into "05".
            appendnum(out, d.year % 100, 2);
            break;
        case Tok::Year4:
            appendnum(out, d.year, 4);
            break;
        case Tok::Hour:
        case Tok::Hour2: {
            int h = d.hour;
            // On the twelve-hour clock 0 and 12 both show as 12, and 13 shows as 1.
            if (m_twelvehour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            appendnum(out, h, t.kind == Tok::Hour ? 1 : 2);
            break;
        }
        case Tok::Minute:
            appendnum(out, d.minute, 1);
            break;
        case Tok::Minute2:
            appendnum(out, d.minute, 2);
            break;
        case Tok::Second:
            appendnum(out, d.second, 1);
            break;
        case Tok::Second2:
            appendnum(out, d.second, 2);
            break;
        case Tok::Milli:
            appendnum(out, d.msec, 1);
            break;
        case Tok::Milli3:
            appendnum(out, d.msec, 3);
            break;
        case Tok::AmPm:
            // The marker's own letters: "AM/PM" gives AM or PM, "am/pm" am or pm.
            out += d.hour >= 12 ? QStringView(t.text).mid(3, 2) : QStringView(t.text).left(2);
            break;
        case Tok::AP:
            // The token keeps the three characters as written, so "a/p" gives a or p and "A/P"
            // gives A or P.
            out += d.hour >= 12 ? t.text.at(2) : t.text.at(0);
            break;
        case Tok::AmPmLocale:
            out += d.hour >= 12 ? loc.timepmstring : loc.timeamstring;
            break;
        case Tok::ShortTime:
            // This inner pattern has no AM/PM marker, so t shows 24-hour time even when the outer
            // pattern has one. The colon still becomes the locale's time separator.
            if (depth < 2)
                DatePattern(u"hh:nn").appendTo(out, d, loc, depth + 1);
            break;
        case Tok::LongTime:
            nested(loc.longtimeformat);
            break;
        case Tok::DateTime:
            nested(loc.shortdateformat);
            // At exact midnight just the date is written.
            if (d.hour || d.minute || d.second || d.msec) {
                out += u' ';
                nested(loc.longtimeformat);
            }
            break;
        }
    }
}

// Compiles the pattern on every call; code that formats many values with one pattern should keep a
// DatePattern instead.
QString formatdatetime(QStringView pattern, double value, const FormatLocale &loc)
{
    return DatePattern(pattern).format(value, loc);
}

namespace {

// A cursor over text it does not own, so the text must outlive it. The index moves only forward,
// and a failed number() leaves it where it was, so the caller can try word() at the same place.
struct Scanner
{
    QStringView s;
    qsizetype i = 0;

    void blanks()
    {
        while (i < s.size() && s[i] == u' ')
            ++i;
    }
    bool at(QChar c) const { return i < s.size() && s[i] == c; }
    bool end() const { return i >= s.size(); }
    // Up to 9 digits; digits counts them.
    bool number(int &value, int &digits)
    {
        value = 0;
        digits = 0;
        // Nine digits are at most 999999999, which fits an int. A tenth digit stays unread, and
        // the caller then finds it where a separator or the end should be.
        while (i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9' && digits < 9) {
            value = value * 10 + (s[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        return digits > 0;
    }
    QStringView word()
    {
        const qsizetype start = i;
        // Takes letters of any script, unlike isletter(), so a month name with an accent is read
        // whole.
        while (i < s.size() && s[i].isLetter())
            ++i;
        return s.mid(start, i - start);
    }
};

// The word must equal a full short or long name, whatever its case; 0 means no match.
int monthbyname(QStringView word, const FormatLocale &loc)
{
    for (int m = 0; m < 12; ++m) {
        if (word.compare(loc.shortmonthnames[size_t(m)], Qt::CaseInsensitive) == 0
            || word.compare(loc.longmonthnames[size_t(m)], Qt::CaseInsensitive) == 0)
            return m + 1;
    }
    return 0;
}

// "MDY", "DMY" or "YMD" from the order of the letters in a short date format.
QString dateorder(QStringView format)
{
    QString order;
    bool quoted = false;
    QChar quote;
    for (const QChar c : format) {
        if (quoted) {
            quoted = c != quote;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quoted = true;
            quote = c;
            continue;
        }
        const char16_t u = upper(c);
        // Only the first appearance of each letter counts: "dddd, d mmm yyyy" gives DMY. The
        // result therefore holds three different letters or is replaced by the fallback below, and
        // parsedatetime() can index it by field number.
        if ((u == u'D' || u == u'M' || u == u'Y') && !order.contains(QChar(u)))
            order += QChar(u);
    }
    if (order.size() != 3)
        return QStringLiteral("MDY");
    return order;
}

} // namespace

// Fields are first gathered by position and given their meaning afterwards. With the format
// "dd.mm.yyyy", "5.3.2024 14:30" yields 5, 3 and 2024, read as day, month and year, and then the
// time.
std::optional<double> parsedatetime(QStringView text, const FormatLocale &loc)
{
    Scanner sc{text.trimmed()};
    int fields[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int namedmonth = -1; // field index that held a month name
    int count = 0;
    while (count < 3) {
        sc.blanks();
        // The condition itself stores the number, hence the empty branch. A separator must be
        // followed by another field, so "5/3/" is refused.
        if (sc.number(fields[count], digits[count])) {
        } else {
            const QStringView w = sc.word();
            const int m = w.isEmpty() ? 0 : monthbyname(w, loc);
            if (m == 0)
                return std::nullopt;
            fields[count] = m;
            namedmonth = count;
        }
        ++count;
        sc.blanks();
        if (count < 3 && sc.at(loc.dateseparator))
            ++sc.i;
        else
            break;
    }
    if (count < 2)
        return std::nullopt;
    QString order = dateorder(loc.shortdateformat);
    int year = 0, month = 0, day = 0, yeardigits = 4;
    // Without a year the current one is used and Y leaves the order: DMY becomes DM, and "5.3" is
    // 5 March of this year.
    if (count == 2) {
        order.remove(u'Y');
        year = clock().now().date().year();
    }
    for (int k = 0; k < count; ++k) {
        const char16_t what = order.at(k).unicode();
        // A month name must stand where the locale puts the month: with MDY, "Mar/5/2024" is read
        // and "5/Mar/2024" is refused.
        if (namedmonth == k && what != u'M')
            return std::nullopt;
        if (what == u'Y') {
            year = fields[k];
            yeardigits = digits[k];
        } else if (what == u'M') {
            month = fields[k];
        } else {
            day = fields[k];
        }
    }
    if (yeardigits <= 2 && count == 3) {
        // Two-digit years fall within 50 years before and 49 after the current year.
        const int century = clock().now().date().year() - 50;
        // If the current year is 2024, century is 1974: 80 becomes 1980 and stays, while 30
        // becomes 1930, lies below 1974 and moves to 2030.
        year += century / 100 * 100;
        if (year < century)
            year += 100;
    }
    int hour = 0, minute = 0, second = 0, msec = 0;
    sc.blanks();
    if (!sc.end()) {
        int dg = 0;
        // An hour alone is not a time; the separator and the minutes must follow, while the
        // seconds may be left out.
        if (!sc.number(hour, dg) || !sc.at(loc.timeseparator))
            return std::nullopt;
        ++sc.i;
        if (!sc.number(minute, dg))
            return std::nullopt;
        if (sc.at(loc.timeseparator)) {
            ++sc.i;
            if (!sc.number(second, dg))
                return std::nullopt;
            if (sc.at(u'.') || sc.at(loc.decimalseparator)) {
                ++sc.i;
                if (!sc.number(msec, dg))
                    return std::nullopt;
                // The digits are a decimal fraction, so they are scaled to three places: "5" is
                // 500 ms, "05" is 50 ms, and "1234" is cut to 123 ms.
                while (dg > 3) {
                    msec /= 10;
                    --dg;
                }
                while (dg < 3) {
                    msec *= 10;
                    ++dg;
                }
            }
        }
        sc.blanks();
        if (!sc.end()) {
            const QStringView rest = sc.s.mid(sc.i);
            bool pm = false;
            // The marker must be all that remains of the text, so anything after it makes the
            // whole input invalid.
            if (rest.compare(loc.timepmstring, Qt::CaseInsensitive) == 0 || rest.compare(u"PM", Qt::CaseInsensitive) == 0
                || rest.compare(u"P", Qt::CaseInsensitive) == 0)
                pm = true;
            else if (rest.compare(loc.timeamstring, Qt::CaseInsensitive) != 0 && rest.compare(u"AM", Qt::CaseInsensitive) != 0
                     && rest.compare(u"A", Qt::CaseInsensitive) != 0)
                return std::nullopt;
            // With a marker the hour must be on the twelve-hour clock: "13:00 PM" and "0:30 AM"
            // are refused. 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = pm ? (hour == 12 ? 12 : hour + 12) : (hour == 12 ? 0 : hour);
        }
    }
    // Calendar and clock limits are checked here in one place: 30 February or minute 75 gets this
    // far and then gives nothing.
    return encodedatetime(year, month, day, hour, minute, second, msec);
}

} // namespace korv

namespace {
// Two strings of a length byte and 25 characters each, then two separator bytes: 26 + 26 + 1 + 1.
constexpr int kLocaleSize = 54;
}

// Fields that do not fit are replaced one by one, so the record is complete even when the result
// is false; only a record of the wrong size is left untouched.
bool getdatelocale(plat::ByteRecord &record, const korv::FormatLocale &loc)
{
    if (!KORV_SOFT_ASSERT(record.size() == kLocaleSize))
        return false;
    bool ok = true;
    if (!record.setShortString(0, 25, loc.shortdateformat)) {
        record.setShortString(0, 25, u"dd/mm/yyyy");
        ok = false;
    }
    if (!record.setShortString(26, 25, loc.longtimeformat)) {
        record.setShortString(26, 25, u"hh:nn:ss");
        ok = false;
    }
    // A separator that code page 1252 lacks comes back negative; "/" or ":" is stored for it, and
    // the function returns false for this as well.
    const int ds = plat::cp1252::fromUnicode(loc.dateseparator.unicode());
    const int ts = plat::cp1252::fromUnicode(loc.timeseparator.unicode());
    record.setU8(52, uint8_t(ds < 0 ? '/' : ds));
    record.setU8(53, uint8_t(ts < 0 ? ':' : ts));
    return ok && ds >= 0 && ts >= 0;
}

bool setdatelocale(const plat::ByteRecord &record, korv::FormatLocale &loc)
{
    if (record.size() != kLocaleSize)
        return false;
    const QString date = record.shortString(0, 25).trimmed();
    QString time = record.shortString(26, 25).trimmed();
    if (date.isEmpty() || time.isEmpty())
        return false;
    // A Windows time format marks AM/PM with "tt", which in a Delphi pattern would name the
    // long time format itself.
    if (time.contains(u"tt", Qt::CaseInsensitive))
        time.replace(QStringLiteral("tt"), QStringLiteral("ampm"), Qt::CaseInsensitive);
    // The checks that can fail are behind us, so loc changes only from here on. Names, number
    // separators and AM/PM texts keep the values the caller gave them.
    loc.shortdateformat = date;
    loc.longtimeformat = time;
    loc.dateseparator = QChar(plat::cp1252::toUnicode(record.u8(52)));
    loc.timeseparator = QChar(plat::cp1252::toUnicode(record.u8(53)));
    return true;
}
