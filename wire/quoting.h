#pragma once
// The one place where values typed by the user become parts of ISP commands and selects.
//
// Every function checks that the value can travel unaltered (Windows-1252, no control
// characters, which include the protocol's row and cell ends 0x06 and 0x07) and that it keeps
// its meaning inside the command or select. A value that cannot be expressed safely is refused:
// the result then holds no text and a message that names the field, for the caller to show.
//
// Command texts reach the collector with a backslash before every double quote and before ">"
// (which the administrative client would otherwise read as output redirection); the collector
// takes that backslash away again before the server reads the command.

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

// A quoted ISP parameter value as the server reads it back: 'text' with every single quote
// written twice (the server's own escaping), so that the server reads exactly one value
// whatever the text holds (blanks, "=", quotes, keywords). Refused when a backslash stands
// before a double quote or ">": a typed value stays clear of the collector's escape.
Quoted ispvalue(QStringView field, QStringView value);

// A value read from the server and sent back for the server to store again exactly as it
// holds it (a schedule's options or objects, such as "C:\data\\", which Run now itself
// stores for the folder C:\data\ on a server from 6.0): quoted as ispvalue quotes, and a
// backslash before a double quote or ">" sent as it stands, ahead of the escape backslash,
// since the collector takes away only the one backslash right before the quote or ">".
// Refused only when the value cannot travel at all.
Quoted ispstored(QStringView field, QStringView value);

// One file specification of a client command as a quoted ISP value that holds it in double
// quotes ('"C:\data\*"'), so that the client reads it as one name whatever it holds. A client
// of a server from 6.0 reads a backslash before the closing quote as an escape of that quote:
// with doubletrailing a trailing backslash goes out twice. Refused when empty or holding a
// blank or a double quote, and where ispstored refuses.
Quoted ispfilespec(QStringView field, QStringView spec, bool doubletrailing);

// The options or objects of a client schedule or client action, typed or read back: a value
// that holds a double quote groups its parts itself and goes as it stands (as ispstored sends
// it, so that "C:\My Data\", which Run now stores for a folder with a blank, reaches the server
// unaltered); a value that holds a backslash before ">" likewise; any other as ispword.
Quoted ispclientvalue(QStringView field, QStringView value);

// The objects of a client schedule or client action as typed, where the client reads them as
// file specifications separated by blanks: a value that holds a blank and no double quote is
// one folder or file, and goes in double quotes ('"C:\My Data\"', stored as Run now stores it);
// any other as ispclientvalue.
Quoted ispobjects(QStringView field, QStringView value);

// A value that stands alone in a command (a positional value such as a new name or a password,
// a drop-down's value after its keyword, a cell of a row command): bare when it is one plain
// word, quoted as ispvalue quotes otherwise (empty, a blank, a quote, "=", ">", a backslash, or
// a leading "-"), so that it never becomes a keyword parameter or more than one value.
Quoted ispword(QStringView field, QStringView value);

// A password as the positional value of REGister/UPDate ADmin or NOde: ispword; refused when
// empty.
Quoted isppassword(QStringView field, QStringView value);

// True when the command has a ">" outside every quoted value: the administrative client would
// write the output to a file. Quotes open and close as the server reads them (a quote written
// twice inside a value of its kind stays inside); a ">" after a quote that is never closed
// counts as outside.
bool unquotedredirection(QStringView command);
// A whole command read from a server or a list (an administrative schedule's command) as the
// collector takes it: refused when it holds a ">" outside its quoted values or cannot be sent;
// otherwise with a backslash before every double quote and ">".
Quoted commandtext(QStringView field, QStringView command);

// What the console and Execute command say when they refuse such a command.
inline constexpr char16_t kRedirectionRefused[] =
    u"You are not allowed to use commands with redirection in them, sorry\n\n"
    u"A \">\" outside quotes would make the collector write the output into a file on its "
    u"machine. Put a \">\" that belongs to a value inside the value's quotes.";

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
