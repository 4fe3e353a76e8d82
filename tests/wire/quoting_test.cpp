/*
 * Checks the functions that turn typed or stored text into pieces of server commands and SQL, and
 * the ones that look for redirection, escape text and split it into lines. The quoting test walks
 * one table: each row calls a function, and the loop compares the result with the expected text
 * or, for a null entry, expects a refusal whose error names the field. The other tests compare
 * plain return values with tables or single calls. No state passes from one test to another, so a
 * new row or test can go in anywhere.
 */
#include "wire/quoting.h"
#include "wire/storedtext.h"
#include "wire/xotext.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using korv::Like;
using korv::Quoted;

// One row of the table. The call is stored, not made, while the table is built, so a failure is
// reported by the loop together with the row's name.
struct Case
{
    const char *what;
    // The type hides the differing lambdas behind one signature, so functions that take extra
    // arguments, such as bounds or a Like mode, fit in the same array.
    std::function<Quoted()> call;
    // A pointer and not a QString, so that a refusal can be told from every text, even an empty
    // one.
    const char16_t *expected; // nullptr: refused
};

// The same input has different rules in each function. O'BRIEN is refused as a name but becomes
// 'O''BRIEN' in an SQL list, and a value with a quote and a keyword, x' sessionsec='STRICT,
// becomes 'x'' sessionsec=''STRICT', so the keyword stays inside the value. A backslash right
// before a double quote or ">" is refused by ispvalue, while ispstored, ispobjects and
// ispclientvalue accept it and add the escape backslash after it.
TEST(Quoting, BuildsOrRefusesWithTheFieldName)
{
    // Every refusal must carry this text in its error. The lambdas below hold it by reference, so
    // it has to live as long as the table.
    const QString field = QStringLiteral("Node name");
    // The expected texts are C++ literals, so each backslash is doubled once more: u"'a \\> b'"
    // stands for 'a \> b'. The NUL row gives its length of 3 because a view made from the literal
    // alone would end at the NUL and test just "a". In the LIKE rows the escape clause appears
    // only when a wildcard or "!" had to be escaped: AB gives 'AB%', NODE_1 gives 'NODE!_1%'
    // escape '!'.
    const Case cases[] = {
        {"plain name", [&] { return korv::ispname(field, u" NODE_1.a "); }, u"NODE_1.a"},
        {"name with a quote", [&] { return korv::ispname(field, u"O'BRIEN"); }, nullptr},
        {"name with a blank", [&] { return korv::ispname(field, u"A B"); }, nullptr},
        {"empty name", [&] { return korv::ispname(field, u"  "); }, nullptr},
        {"wildcard not allowed", [&] { return korv::ispname(field, u"NODE*"); }, nullptr},
        {"wildcard allowed", [&] { return korv::ispname(field, u"NODE*", true); }, u"NODE*"},

        {"value", [&] { return korv::ispvalue(field, u"a b"); }, u"'a b'"},
        {"empty value", [&] { return korv::ispvalue(field, u""); }, u"''"},
        {"value with a quote", [&] { return korv::ispvalue(field, u"it's"); }, u"'it''s'"},
        {"quotes hiding a keyword", [&] { return korv::ispvalue(field, u"x' sessionsec='STRICT"); },
         u"'x'' sessionsec=''STRICT'"},
        {"value with double quotes", [&] { return korv::ispvalue(field, u"say \"hi\""); },
         u"'say \\\"hi\\\"'"},
        {"value with both quotes", [&] { return korv::ispvalue(field, u"it's \"x\""); },
         u"'it''s \\\"x\\\"'"},
        {"value with >", [&] { return korv::ispvalue(field, u"a > b"); }, u"'a \\> b'"},
        {"backslash", [&] { return korv::ispvalue(field, u"C:\\dir\\"); }, u"'C:\\dir\\'"},
        {"backslash before a quote", [&] { return korv::ispvalue(field, u"a\\\"b"); }, nullptr},
        {"backslash before >", [&] { return korv::ispvalue(field, u"a\\>b"); }, nullptr},
        // A value read back from the server keeps a backslash before a quote or ">": it goes
        // ahead of the escape backslash, the only one the collector takes away.
        {"stored quoted folder", [&] { return korv::ispstored(field, u"\"C:\\data\\\""); },
         u"'\\\"C:\\data\\\\\"'"},
        {"stored doubled backslash", [&] { return korv::ispstored(field, u"\"C:\\d\\\\\""); },
         u"'\\\"C:\\d\\\\\\\"'"},
        {"stored backslash before >", [&] { return korv::ispstored(field, u"it's a\\>b"); },
         u"'it''s a\\\\>b'"},
        {"stored tab", [&] { return korv::ispstored(field, u"\"C:\\a\tb\\\""); }, nullptr},

        // Objects as typed: a folder with a blank is one object in double quotes, typed so or
        // not, and goes out as Run now sends the stored "C:\My Data\".
        {"objects, folder with a blank", [&] { return korv::ispobjects(field, u"C:\\My Data\\"); },
         u"'\\\"C:\\My Data\\\\\"'"},
        {"objects, the same folder quoted", [&] { return korv::ispobjects(field, u"\"C:\\My Data\\\""); },
         u"'\\\"C:\\My Data\\\\\"'"},
        {"objects, two quoted", [&] { return korv::ispobjects(field, u"\"/my dir/\" /etc/"); },
         u"'\\\"/my dir/\\\" /etc/'"},
        {"objects, one folder", [&] { return korv::ispobjects(field, u"/var/log/"); }, u"/var/log/"},
        {"objects, one Windows folder", [&] { return korv::ispobjects(field, u"D:\\Data\\"); },
         u"'D:\\Data\\'"},
        {"objects, blank and quote", [&] { return korv::ispobjects(field, u"C:\\O'Neil Docs\\"); },
         u"'\\\"C:\\O''Neil Docs\\\\\"'"},
        {"objects, empty", [&] { return korv::ispobjects(field, u""); }, u"''"},
        {"objects, tab", [&] { return korv::ispobjects(field, u"C:\\a\tb c"); }, nullptr},
        // Options and command lines keep their blanks; a quoted part goes as typed.
        {"client value with blanks", [&] { return korv::ispclientvalue(field, u"-subdir=yes -replace=all"); },
         u"'-subdir=yes -replace=all'"},
        {"client value quoted folder", [&] { return korv::ispclientvalue(field, u"-desc=\"C:\\old\\\""); },
         u"'-desc=\\\"C:\\old\\\\\"'"},
        {"client value backslash before >", [&] { return korv::ispclientvalue(field, u"a\\>b"); },
         u"'a\\\\>b'"},
        {"client value line break", [&] { return korv::ispclientvalue(field, u"\"a\nb\""); }, nullptr},

        {"plain word", [&] { return korv::ispword(field, u"NEWNAME"); }, u"NEWNAME"},
        {"word holding =", [&] { return korv::ispword(field, u"passexp=0"); }, u"'passexp=0'"},
        {"word with a blank", [&] { return korv::ispword(field, u"a b"); }, u"'a b'"},
        {"word with a leading -", [&] { return korv::ispword(field, u"-x"); }, u"'-x'"},
        {"word with a quote", [&] { return korv::ispword(field, u"O'B"); }, u"'O''B'"},
        {"word with >", [&] { return korv::ispword(field, u"a>b"); }, u"'a\\>b'"},
        {"empty word", [&] { return korv::ispword(field, u""); }, u"''"},
        {"word with a line break", [&] { return korv::ispword(field, u"a\nb"); }, nullptr},
        {"password", [&] { return korv::isppassword(field, u"Secr3t"); }, u"Secr3t"},
        {"password holding =", [&] { return korv::isppassword(field, u"pass=word"); }, u"'pass=word'"},
        {"empty password", [&] { return korv::isppassword(field, u""); }, nullptr},
        {"euro sign", [&] { return korv::ispvalue(field, u"5 \u20ac"); }, u"'5 \u20ac'"},
        {"not in the code page", [&] { return korv::ispvalue(field, u"\u03a9"); }, nullptr},
        {"row end byte", [&] { return korv::ispvalue(field, u"a\u0006b"); }, nullptr},
        {"cell end byte", [&] { return korv::sendable(field, u"a\u0007b"); }, nullptr},
        {"line break", [&] { return korv::sendable(field, u"a\nb"); }, nullptr},
        // A stored text keeps its line ends, tabs and quotes; only what no request carries is refused.
        {"stored lines", [&] { return korv::storedtext(field, u"DESC=it's \"x\"\r\nA\tB\r\n"); },
         u"DESC=it's \"x\"\r\nA\tB\r\n"},
        {"stored row end", [&] { return korv::storedtext(field, u"a\r\n\u0006b"); }, nullptr},
        {"stored cell end", [&] { return korv::storedtext(field, u"a\u0007b"); }, nullptr},
        {"stored NUL", [&] { return korv::storedtext(field, QStringView(u"a\0b", 3)); }, nullptr},
        {"stored outside the code page", [&] { return korv::storedtext(field, u"\u03a9\r\n"); }, nullptr},

        {"number", [&] { return korv::ispnumber(field, u" 25 ", 0, 100); }, u"25"},
        {"negative number", [&] { return korv::ispnumber(field, u"-1", -5, 5); }, u"-1"},
        {"number below", [&] { return korv::ispnumber(field, u"-1", 0, 100); }, nullptr},
        {"number above", [&] { return korv::ispnumber(field, u"101", 0, 100); }, nullptr},
        {"not a number", [&] { return korv::ispnumber(field, u"1e3", 0, 10000); }, nullptr},
        {"sign alone", [&] { return korv::ispnumber(field, u"-", -5, 5); }, nullptr},
        {"overflow", [&] { return korv::ispnumber(field, u"99999999999999999999", 0, INT64_MAX); }, nullptr},

        {"sql string", [&] { return korv::sqlstring(field, u"O'Brien"); }, u"'O''Brien'"},
        {"sql string with double quote", [&] { return korv::sqlstring(field, u"a\"b"); }, nullptr},
        {"sql string with >", [&] { return korv::sqlstring(field, u"a > b"); }, nullptr},
        {"like prefix", [&] { return korv::sqllike(field, u"AB", Like::Prefix); }, u"'AB%'"},
        {"like suffix", [&] { return korv::sqllike(field, u"AB", Like::Suffix); }, u"'%AB'"},
        {"like contains", [&] { return korv::sqllike(field, u"AB", Like::Contains); }, u"'%AB%'"},
        {"like exact", [&] { return korv::sqllike(field, u"AB", Like::Exact); }, u"'AB'"},
        {"like underscore", [&] { return korv::sqllike(field, u"NODE_1", Like::Prefix); },
         u"'NODE!_1%' escape '!'"},
        {"like percent and bang", [&] { return korv::sqllike(field, u"5%!", Like::Suffix); },
         u"'%5!%!!' escape '!'"},
        {"like quote", [&] { return korv::sqllike(field, u"O'B", Like::Prefix); }, u"'O''B%'"},
        {"like refused", [&] { return korv::sqllike(field, u"a\"", Like::Prefix); }, nullptr},
        {"in list",
         [&] {
             // Each item is quoted on its own before the commas and parentheses go in, so the
             // quote in the second name is doubled and cannot end the item early.
             return korv::sqlstringlist(field, {"NODE1", "O'BRIEN"});
         },
         u"('NODE1','O''BRIEN')"},
        {"empty in list", [&] { return korv::sqlstringlist(field, {}); }, nullptr},
        {"bad item in list",
         [&] {
             // One item that cannot be sent refuses the whole list. Leaving it out would give
             // ('A'), a query that quietly asks for less than the caller meant.
             return korv::sqlstringlist(field, {"A", QStringLiteral("B\u0007")});
         },
         nullptr},
    };
    for (const Case &c : cases) {
        // Called once and kept, so that the text and the error checked below belong to the same
        // result.
        const Quoted q = c.call();
        if (c.expected) {
            // EXPECT and not ASSERT, so a failing row does not hide the rows after it.
            EXPECT_TRUE(q.ok()) << c.what << ": " << q.error.toStdString();
            EXPECT_EQ(q.text, QString::fromUtf16(c.expected)) << c.what;
        } else {
            EXPECT_FALSE(q.ok()) << c.what << " gave " << q.text.toStdString();
            // A refusal must leave no half-built text behind that a caller could put into a
            // command.
            EXPECT_TRUE(q.text.isEmpty()) << c.what;
            EXPECT_TRUE(q.error.contains(field)) << c.what << ": " << q.error.toStdString();
        }
    }
}

// A ">" counts only outside a closed quoted value. A doubled quote does not close the value: in
// con='it''s >f' the ">" is still inside, while in con='it''s' >f it comes after the end.
TEST(Quoting, FindsRedirectionOnlyOutsideQuotedValues)
{
    // The last three rows fix what an unclosed quote does. It hides nothing: con='open >f counts
    // as redirected. It also does not reopen values closed before it, so the ">" in 'closed >f'
    // stays hidden although des='open never ends.
    const struct
    {
        const char16_t *command;
        bool redirected;
    } cases[] = {
        {u"q node >f", true},
        {u"q node > f", true},
        {u"q node>>f", true},
        {u">out.txt", true},
        {u"q node", false},
        {u"upd node n1 con='a > b'", false},
        {u"upd node n1 con=\"a>b\"", false},
        {u"upd node n1 con='it''s' >f", true},
        {u"upd node n1 con='it''s >f'", false},
        {u"upd node n1 con=\"say \"\"x\"\" >f\"", false},
        {u"upd node n1 con='open >f", true},
        {u"upd node n1 con='open", false},
        {u"upd node n1 con='closed >f' des='open", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::unquotedredirection(c.command), c.redirected)
            << QString::fromUtf16(c.command).toStdString();
}

} // namespace

namespace {

// The percent sign is doubled, and double quotes and ">" get a backslash in front.
TEST(XoText, EscapesQuotesAndDoublesPercent)
{
    // Single quotes pass through unchanged; only the percent sign inside them grows.
    EXPECT_EQ(korv::xoescape(u"select * from nodes where node_name like 'A%'"),
              QStringLiteral("select * from nodes where node_name like 'A%%'"));
    EXPECT_EQ(korv::xoescape(u"upd node n1 con=\"a b\""), QStringLiteral("upd node n1 con=\\\"a b\\\""));
    // The ">" is escaped although it stands inside single quotes, unlike in unquotedredirection,
    // where the quotes would hide it.
    EXPECT_EQ(korv::xoescape(u"upd node n1 con='a>b'"), QStringLiteral("upd node n1 con='a\\>b'"));
    EXPECT_EQ(korv::xoescape(u""), QString());
}

// A line end closes a line and does not separate two, so text that ends with one gives no extra
// empty line, and a last line without one is still returned.
TEST(XoText, SplitsLinesKeepingTheUnterminatedTail)
{
    // CR LF and a lone LF both end a line. "a\r\n\r\nb\n" gives three lines, a, an empty one and
    // b, while an empty text gives none and "\r\n" alone gives one empty line.
    const struct
    {
        const char16_t *text;
        QStringList lines;
    } cases[] = {
        {u"", {}},
        {u"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"a\r\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {u"a\r\n\r\nb\n", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {u"\r\n", {QString()}},
        {u"only", {QStringLiteral("only")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::splitcrlf(c.text), c.lines) << QString::fromUtf16(c.text).toStdString();
}

} // namespace
