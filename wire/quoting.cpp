/*
 * Turns values into text that can stand in a server command or a select, or refuses them with a
 * reason naming the field. Command values pass down a chain, ispobjects to ispclientvalue to
 * ispword to ispvalue, and each step adds quoting just where the value needs it; quotedvalue does
 * the actual doubling and escaping. The select side is built on sqlstring, which sqllike and
 * sqlstringlist extend. No state is kept between calls, and the result of one function is finished
 * text: passing it through another would quote it twice.
 */
#include "wire/quoting.h"

#include "platform/cp1252.h"
#include "wire/protocol.h"
#include "wire/storedtext.h"

#include <limits>

namespace korv {
namespace {

// The reason continues a sentence that starts with the field name, so callers word it as a
// predicate such as "must not be empty".
Quoted refuse(QStringView field, const QString &reason)
{
    return {QString(), QStringLiteral("The value of ") + field.toString() + u' ' + reason};
}

Quoted accept(QString text)
{
    return {std::move(text), QString()};
}

// Empty when the value can travel unaltered; otherwise why not. A value of a command takes no
// control character at all; a whole text refuses only those the protocol cannot carry.
QString untransportable(QStringView value, bool wholetext = false)
{
    if (plat::cp1252::firstUnencodable(value) >= 0)
        return QStringLiteral("contains a character that cannot be sent to the server");
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        const bool cannotcarry = u == 0 || u == proto::kRowEnd || u == proto::kCellEnd;
        // Tabs and line breaks therefore pass in a whole text but are refused in a command value.
        if (wholetext ? cannotcarry : u < 0x20 || u == 0x7F)
            return QStringLiteral("contains a control character that cannot be sent to the server");
    }
    return QString();
}

// Letters and digits are compared as ASCII ranges, so accented letters do not count as name
// characters.
bool namechar(QChar c, bool wildcards)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
        return true;
    switch (u) {
    case u'_':
    case u'.':
    case u'-':
    case u'+':
    case u'&':
    case u'$':
    case u'#':
    case u'@':
        return true;
    case u'*':
    case u'?':
        return wildcards;
    default:
        return false;
    }
}

} // namespace

// The value comes back unchanged and unquoted; this checks transport alone.
Quoted sendable(QStringView field, QStringView value)
{
    const QString why = untransportable(value);
    return why.isEmpty() ? accept(value.toString()) : refuse(field, why);
}

Quoted storedtext(QStringView field, QStringView value)
{
    const QString why = untransportable(value, true);
    return why.isEmpty() ? accept(value.toString()) : refuse(field, why);
}

// Blanks around the name are dropped, and the trimmed form is what gets returned. No transport
// check is needed, because namechar admits nothing but printable ASCII.
Quoted ispname(QStringView field, QStringView value, bool wildcards)
{
    const QStringView name = value.trimmed();
    if (name.isEmpty())
        return refuse(field, QStringLiteral("must not be empty"));
    for (const QChar c : name) {
        if (!namechar(c, wildcards))
            return refuse(field, QStringLiteral("is not a valid name: the character \"") + c
                                     + QStringLiteral("\" is not allowed"));
    }
    return accept(name.toString());
}

namespace {

// 'text' with single quotes doubled and the collector's backslash before every double quote and
// ">"; with carrybackslash a backslash of the value before either is sent as it stands.
Quoted quotedvalue(QStringView field, QStringView value, bool carrybackslash)
{
    const QString why = untransportable(value);
    if (!why.isEmpty())
        return refuse(field, why);
    // Without this, a value holding \" would go out as \\", where the added backslash follows one
    // of the value's own. ispvalue refuses such a value, while ispstored lets it through.
    if (!carrybackslash && (value.contains(u"\\\"") || value.contains(u"\\>")))
        return refuse(field, QStringLiteral("cannot contain a backslash before a quote or \">\""));
    QString body;
    body.reserve(value.size() + 8);
    // The extra character goes in first and the character itself follows, so a>b'c becomes
    // 'a\>b''c'.
    for (const QChar c : value) {
        if (c == u'\'')
            body += u'\'';
        else if (c == u'"' || c == u'>')
            body += u'\\';
        body += c;
    }
    return accept(u'\'' + body + u'\'');
}

} // namespace

Quoted ispvalue(QStringView field, QStringView value)
{
    return quotedvalue(field, value, false);
}

Quoted ispstored(QStringView field, QStringView value)
{
    return quotedvalue(field, value, true);
}

Quoted ispfilespec(QStringView field, QStringView spec, bool doubletrailing)
{
    if (spec.isEmpty())
        return refuse(field, QStringLiteral("must not be empty"));
    if (spec.contains(u' ') || spec.contains(u'"'))
        return refuse(field,
                      QStringLiteral("cannot hold a blank or a double quote as one file specification"));
    const Quoted inner = ispstored(field, spec);
    if (!inner)
        return inner;
    // Strips the single quotes ispstored put around the body; an accepted text has at least those
    // two characters, so the length cannot go negative.
    const QString body = inner.text.sliced(1, inner.text.size() - 2);
    const bool twice = doubletrailing && spec.endsWith(u'\\');
    return accept(QStringLiteral("'\\\"") + body + (twice ? QStringLiteral("\\") : QString()) +
                  QStringLiteral("\\\"'"));
}

// Values with a double quote or a \> go to ispstored because the ispword path ends in ispvalue,
// which refuses a backslash before either character.
Quoted ispclientvalue(QStringView field, QStringView value)
{
    if (value.contains(u'"') || value.contains(u"\\>"))
        return ispstored(field, value);
    return ispword(field, value);
}

Quoted ispobjects(QStringView field, QStringView value)
{
    // The double quotes are added before ispstored runs, so they get their backslashes like any
    // others: a b becomes '\"a b\"'. A value that already has a double quote is left as the user
    // grouped it.
    if (value.contains(u' ') && !value.contains(u'"'))
        return ispstored(field, u'"' + value.toString() + u'"');
    return ispclientvalue(field, value);
}

Quoted ispword(QStringView field, QStringView value)
{
    const QString why = untransportable(value);
    if (!why.isEmpty())
        return refuse(field, why);
    // An empty value and one starting with a hyphen are not plain, so they go out in single
    // quotes; an empty value becomes ''.
    bool plain = !value.isEmpty() && value.front() != u'-';
    for (qsizetype i = 0; plain && i < value.size(); ++i) {
        const QChar c = value[i];
        plain = !c.isSpace() && c != u'\'' && c != u'"' && c != u'=' && c != u'>' && c != u'\\';
    }
    return plain ? accept(value.toString()) : ispvalue(field, value);
}

Quoted isppassword(QStringView field, QStringView value)
{
    // Has to be tested here, since ispword would accept an empty value and return ''.
    if (value.isEmpty())
        return refuse(field, QStringLiteral("cannot be empty"));
    return ispword(field, value);
}

// Scans the command with at most one quote open at a time; the other kind of quote inside it is
// ordinary text. 'a>b' is accepted, a>b is reported at once, and 'a>b without its closing quote is
// reported at the end.
bool unquotedredirection(QStringView command)
{
    QChar quote;
    bool insidequote = false; // a ">" inside the quoted value now open
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (!quote.isNull()) {
            // A quote written twice stays inside the value; once, it closes it.
            if (c == quote) {
                if (i + 1 < command.size() && command[i + 1] == quote)
                    ++i;
                else {
                    quote = QChar();
                    // The value closed properly, so a ">" seen inside it no longer counts.
                    insidequote = false;
                }
            } else if (c == u'>') {
                insidequote = true;
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'>') {
            return true;
        }
    }
    // A quote never closed is not a value the server is sure to read as one: a ">" after it
    // may still redirect.
    return insidequote;
}

// Takes a whole command whose quoting is already in place, so single quotes are not doubled; just
// double quotes and ">" get a backslash. The redirection test has to run on the command as typed,
// before those backslashes are added.
Quoted commandtext(QStringView field, QStringView command)
{
    const QString why = untransportable(command);
    if (!why.isEmpty())
        return refuse(field, why);
    if (unquotedredirection(command))
        return refuse(field, QStringLiteral("holds a \">\" outside quotes (output redirection)"));
    QString out;
    out.reserve(command.size() + 8);
    for (const QChar c : command) {
        if (c == u'"' || c == u'>')
            out += u'\\';
        out += c;
    }
    return accept(out);
}

Quoted ispnumber(QStringView field, QStringView value, int64_t min, int64_t max)
{
    const QStringView t = value.trimmed();
    bool ok = !t.isEmpty();
    for (qsizetype i = 0; ok && i < t.size(); ++i) {
        const QChar c = t[i];
        // A sign counts in first place and only with something after it, so a lone "-" fails.
        ok = (c >= u'0' && c <= u'9') || (i == 0 && (c == u'-' || c == u'+') && t.size() > 1);
    }
    // toLongLong clears ok when the number does not fit 64 bits, and the n of 0 is then refused
    // even if 0 lies in the range.
    const qlonglong n = ok ? t.toLongLong(&ok) : 0;
    if (!ok || n < min || n > max)
        return refuse(field, QStringLiteral("must be a whole number from ") + QString::number(min)
                                 + QStringLiteral(" to ") + QString::number(max));
    // The number is written afresh, so +007 comes out as 7.
    return accept(QString::number(n));
}

// Doubles single quotes for the literal, so O'Brien becomes 'O''Brien'. Double quotes and ">" are
// refused here instead of being escaped as in quotedvalue.
Quoted sqlstring(QStringView field, QStringView value)
{
    const QString why = untransportable(value);
    if (!why.isEmpty())
        return refuse(field, why);
    if (value.contains(u'"') || value.contains(u'>'))
        return refuse(field, QStringLiteral("cannot contain a double quote or \">\" in a select"));
    QString out;
    out.reserve(value.size() + 4);
    out += u'\'';
    for (const QChar c : value) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return accept(out);
}

Quoted sqllike(QStringView field, QStringView value, Like where)
{
    const Quoted literal = sqlstring(field, value);
    if (!literal)
        return literal;
    // "%" and "_" typed by the user are meant literally.
    constexpr char16_t kEscape = u'!';
    QString pattern;
    pattern.reserve(literal.text.size() + 8);
    bool escaped = false;
    // Takes the literal without its outer quotes. Single quotes in it are already doubled and must
    // not be doubled again below.
    const QStringView inner = QStringView(literal.text).mid(1, literal.text.size() - 2);
    if (where == Like::Suffix || where == Like::Contains)
        pattern += u'%';
    for (const QChar c : inner) {
        // The escape character needs escaping too, or a typed "!" would act on the character after
        // it. The wildcards for where are added outside this loop and so keep their meaning: a_b
        // with Like::Contains gives '%a!_b%' escape '!'.
        if (c == u'%' || c == u'_' || c == kEscape) {
            pattern += QChar(kEscape);
            escaped = true;
        }
        pattern += c;
    }
    if (where == Like::Prefix || where == Like::Contains)
        pattern += u'%';
    QString out = u'\'' + pattern + u'\'';
    if (escaped)
        out += QStringLiteral(" escape '!'");
    return accept(out);
}

Quoted sqlstringlist(QStringView field, const QStringList &values)
{
    // An empty list would give (), which is not a valid SQL value list.
    if (values.isEmpty())
        return refuse(field, QStringLiteral("must name at least one item"));
    QString out = QStringLiteral("(");
    for (qsizetype i = 0; i < values.size(); ++i) {
        const Quoted item = sqlstring(field, values[i]);
        // The first refused item ends the whole list, so no partial list is returned.
        if (!item)
            return item;
        if (i > 0)
            out += u',';
        out += item.text;
    }
    out += u')';
    return accept(out);
}

} // namespace korv
