#pragma once
// ISP values arrive as text: sizes in bytes, MB or GB with the server's separators, dates in the
// order of the server's date format, durations in seconds or days. These helpers turn them into
// display text and numbers. None of them throws or fails on bad text.
//
// ISP numbers follow one rule: a "." or "," followed by exactly one or two characters is a
// decimal separator, any other is a thousands separator.
//
// Display text uses the separators and month names of the FormatLocale passed in; values meant
// for ISP commands (formatmbparm) never do.

#include "wire/datepattern.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The display text of a grid cell for the column's format code (its last two digits with sign,
// so -1102 acts as -2). Empty text stays empty. Runs for every painted cell.
QString formatcell(int code, const QString &text, const korv::FormatLocale &loc);

// The TDateTime of an ISP date and time in any of the server date formats (MM/DD/YYYY,
// DD-MM-YYYY, YYYY-MM-DD, DD.MM.YYYY, YYYY.MM.DD, YYYY/MM/DD) followed by hh:nn:ss and an
// optional AM or PM. 0 for text that is no such date (and a trace line).
double decodedate(const QString &text);
// YYYYMMDDHHNNSS; nothing when the text is no such time stamp.
std::optional<double> trydecodecompact(const QString &text);
// As trydecodecompact, with the current date and time for text that is no time stamp.
double decodecompact(const QString &text);

// "hh:mm:ss" of the time between two ISP time stamps.
QString elapsedtime(const QString &starttext, const QString &endtext);
// "hh:mm:ss" of a number of seconds (hours not limited to 24); text that is no whole number
// comes back unchanged.
QString secstotime(const QString &text);
QString secstotime(int64_t seconds);
// "hh:mm" of minutes and hours, the minutes above 59 carried into the hours.
QString formathhmm(const QString &minutes, const QString &hours);

// Sizes with their unit (" 1.5 KB", "1.18 TB"); "0" for text that is no number.
QString formatbytes(const QString &text, bool withdecimal, const korv::FormatLocale &loc);
QString formatgb(const QString &text, bool withdecimal, const korv::FormatLocale &loc);
QString formatmb(const QString &text, bool withdecimal, const korv::FormatLocale &loc);
// A size in MB as an ISP command parameter: "500M", "1.5G"; always with ".".
QString formatmbparm(const QString &text, bool withdecimal);
QString formatgbint(int64_t gb, const korv::FormatLocale &loc);
QString formatmbint(int64_t mb, const korv::FormatLocale &loc);
QString formatmbint0(int64_t mb, const korv::FormatLocale &loc);
QString formatbytesfloat(double bytes, const korv::FormatLocale &loc);
// A size text as ISP messages write it ("1.5 GB", "12,3 KB") as a byte count of 20 digits with
// leading zeros, so that sizes sort as text.
QString formatsize(const QString &text);

// Number helpers.
int64_t getint64(QStringView text);
// True when the text is a number that reads as zero, in whatever form a server writes it ("0",
// "0.00", "0,00", " 0.0 ", "-0"); false for any other text, an empty one included.
bool readsaszero(QStringView text);
double getfloat(const QString &text, const korv::FormatLocale &loc);
QString intpart(const QString &text);
QString trunc2dec(const QString &text);
QString groupdigits(const QString &text, const korv::FormatLocale &loc);
QString removechar(const QString &text, QChar c);
QString escapequotes(const QString &text);
QString cutlastdot(const QString &text);
QString textbetween(const QString &text, const QString &startmarker, const QString &endmarker);
QString stripbackslash(const QString &path);
