#pragma once
// Dates and numbers as the console shows and reads them: the locale value that every formatter
// takes explicitly, and a small engine for Delphi-style date patterns ("dd mmm yyyy",
// "hh:nn:ss", "M/d/yyyy").
//
// Pattern letters are case-insensitive: d dd (day), ddd dddd (day names), ddddd (short date
// format), m mm (month, or minutes right after an hour), mmm mmmm (month names), yy yyyy,
// h hh, n nn, s ss, z zzz, am/pm a/p ampm, c (short date and long time), t (hours and minutes),
// tt (long time format). "/" is the locale's date separator, ":" its time separator; text in
// single or double quotes is copied as it stands.
//
// Nothing here reads or changes process-wide state: a window that reads dates in a collector's
// format builds a second FormatLocale from the collector's record and passes that one.

#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace plat {
class ByteRecord;
}

namespace korv {

struct FormatLocale
{
    QChar decimalseparator = u'.';
    QChar thousandseparator = u',';
    QChar dateseparator = u'/';
    QChar timeseparator = u':';
    QString shortdateformat = QStringLiteral("M/d/yyyy");
    QString longtimeformat = QStringLiteral("hh:nn:ss");
    std::array<QString, 12> shortmonthnames;
    std::array<QString, 12> longmonthnames;
    // Sunday first, as TDateTime day-of-week counting has it.
    std::array<QString, 7> shortdaynames;
    std::array<QString, 7> longdaynames;
    QString timeamstring = QStringLiteral("AM");
    QString timepmstring = QStringLiteral("PM");
    // Text order of sorted grid columns.
    QLocale collation = QLocale::c();

    // English names, "." decimal, "," thousands, "M/d/yyyy" and "hh:nn:ss".
    FormatLocale();
    // The settings of a Qt locale, its date and time patterns turned into the Delphi style.
    static FormatLocale fromQLocale(const QLocale &locale);
};

// The console's own settings, taken once from the system locale.
const FormatLocale &consolelocale();

// A Qt date/time pattern ("dd.MM.yyyy", "h:mm:ss AP t") in the Delphi style ("dd.mm.yyyy",
// "h:nn:ss ampm"); the time zone is dropped.
QString delphipattern(QStringView qtpattern);

// The separator of a date or time pattern: its first character that is neither a pattern letter
// nor a blank nor quoted; fallback when there is none.
QChar patternseparator(QStringView pattern, QChar fallback);

// Calendar fields of a TDateTime (before 1899-12-30 the fraction still counts from midnight).
struct DateParts
{
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
    int dayofweek = 0; // 0 Sunday .. 6 Saturday
};
DateParts splitdatetime(double value);
// The TDateTime of valid fields; nothing for an impossible date or time.
std::optional<double> encodedatetime(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0, int msec = 0);

// A pattern compiled once and applied to many values (grid columns format every cell).
class DatePattern
{
public:
    explicit DatePattern(QStringView pattern);

    QString format(double value, const FormatLocale &loc) const;
    void appendTo(QString &out, const DateParts &parts, const FormatLocale &loc, int depth = 0) const;

private:
    enum class Tok : uint8_t {
        Literal, DateSep, TimeSep, Day, Day2, DayShort, DayLong, ShortDate, Month, Month2,
        MonthShort, MonthLong, Year2, Year4, Hour, Hour2, Minute, Minute2, Second, Second2,
        Milli, Milli3, AmPm, AP, AmPmLocale, ShortTime, LongTime, DateTime
    };
    struct Token
    {
        Tok kind;
        bool lower = false; // am/pm and a/p written in lower case
        QString text;       // literal text
    };
    std::vector<Token> m_tokens;
    bool m_twelvehour = false;
};

QString formatdatetime(QStringView pattern, double value, const FormatLocale &loc);

// Reads a date, optionally followed by a time, the way the locale writes them: the order of day,
// month and year follows its short date format, the parts are separated by its date separator
// (a month may also be given by name), the time by its time separator, with an optional AM/PM.
// Nothing for text that is not such a date.
std::optional<double> parsedatetime(QStringView text, const FormatLocale &loc);

} // namespace korv

// The 54-byte date locale record (X/W and the console's own): short date format string[25] at 0,
// long time format string[25] at 26, date separator at 52, time separator at 53.
// Writes loc's settings into record; false when a format does not fit the record (the record
// then holds "dd/mm/yyyy" or "hh:nn:ss" in its place).
bool getdatelocale(plat::ByteRecord &record, const korv::FormatLocale &loc);
// Installs the record's settings into loc (a copy the caller keeps apart from the console's
// own). False, with loc unchanged, for a record of the wrong size or without formats.
bool setdatelocale(const plat::ByteRecord &record, korv::FormatLocale &loc);
