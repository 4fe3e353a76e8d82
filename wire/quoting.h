#pragma once
// The one place where values typed by the user become parts of ISP commands and selects.
//
// Every function checks that the value can travel unaltered (Windows-1252, no control
// characters, which include the protocol's row and cell ends 0x06 and 0x07) and that it keeps
// its meaning inside the command or select. A value that cannot be expressed safely is refused:
// the result then holds no text and a message that names the field, for the caller to show.
//
// Command texts reach the collector with a backslash before every double quote and before ">"
// (which the administrative client would otherwise read as output redirection).

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace korv {

struct Quoted
{
    QString text;
    QString error;

    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// The value unchanged when it can travel at all.
Quoted sendable(QStringView field, QStringView value);

// A bare ISP object name (node, domain, pool, schedule ...), blanks around it removed: letters,
// digits and _ . - + & $ # @, and the wildcards * and ? when allowed. Refused when empty.
Quoted ispname(QStringView field, QStringView value, bool wildcards = false);

// A quoted ISP parameter value: 'text' (a double quote inside written as \"), or \"text\" when
// the text holds a single quote. Refused when it holds both kinds of quote or a backslash the
// collector would read as part of a quote.
Quoted ispvalue(QStringView field, QStringView value);

// A password as the positional value of REGister/UPDate ADmin: bare when it is one plain word,
// quoted as ispvalue quotes otherwise (a blank, a quote, ">" or a backslash in it). Refused when
// empty.
Quoted isppassword(QStringView field, QStringView value);

// A whole number from min to max, blanks around it removed.
Quoted ispnumber(QStringView field, QStringView value, int64_t min, int64_t max);

// An SQL string literal: 'text' with every single quote doubled. Refused when it holds a double
// quote or ">", which cannot reach the server unaltered inside a select.
Quoted sqlstring(QStringView field, QStringView value);

// The pattern of an SQL LIKE comparison, matching values that start with, end with, contain or
// equal the text: "'AB%'", with "%" and "_" of the text taken literally through an escape clause
// ("'A!_B%' escape '!'").
enum class Like { Prefix, Suffix, Contains, Exact };
Quoted sqllike(QStringView field, QStringView value, Like where);

// An SQL list of string literals for IN: "('A','B')". Refused when empty.
Quoted sqlstringlist(QStringView field, const QStringList &values);

} // namespace korv
