/*
 * Checks the table that ties a window, frame and column to an edit command, and the functions that
 * fill command templates with a row's cells and a new value. A rule found by findcmdrule supplies
 * the template, or makes editcommand ask a callback for it; the cells and the value are then put
 * in as quoted or bare values. The result carries either text or an error, so ok() has to be
 * looked at before the text is used. An empty text without an error means there is nothing to run.
 */
#include "display/cmdrules.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace korv;

namespace {

QString qs(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(CmdRules, TableHoldsEveryRuleAndTheFirstMatchWins)
{
    // A rule added to or removed from the table changes this count and the one after the loop.
    ASSERT_EQ(cmdrules().size(), 123u);
    std::set<std::tuple<int, int, int>> keys;
    for (const tcmdrec &r : cmdrules()) {
        EXPECT_TRUE(r.listtype >= 0 && r.listtype <= 3) << r.ptag << '/' << r.gcol;
        // Comparing the two conditions checks both directions: type 0 has no list text, and the
        // other types must have one.
        EXPECT_EQ(r.listtype == 0, qstrlen(r.sel) == 0) << r.ptag << '/' << r.gcol;
        keys.insert({r.ptag, r.gtag, r.gcol});
        // Both sides are C strings, so this compares addresses and not characters.
        EXPECT_EQ(findcmdrule(r.ptag, r.gtag, r.gcol)->cmd, r.cmd);
    }
    EXPECT_EQ(keys.size(), 123u); // no rule is hidden behind an earlier one

    const tcmdrec *acc = findcmdrule(7, 0, 7);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->listtype, 3);
    EXPECT_STREQ(acc->sel, "Readwrite,Readonly,Unavailable,Offsite");
    // The raw literal keeps the backslashes, so the template really holds \" around the reference.
    // Expansion has to recognise that pair as a quote.
    EXPECT_STREQ(acc->cmd, R"(upd vol \"#1&\" acc=$$$)");
    EXPECT_EQ(findcmdrule(20, 1, 6)->listtype, 2);
    EXPECT_EQ(findcmdrule(191, 2, 7)->listtype, 3);
    // ABC is no command to send but the mark that makes editcommand ask for the template.
    EXPECT_STREQ(findcmdrule(191, 2, 7)->cmd, "ABC");
    EXPECT_EQ(findcmdrule(7, 1, 7), nullptr); // another frame of the window
    EXPECT_EQ(findcmdrule(7, 0, 8), nullptr);
    EXPECT_EQ(findcmdrule(999, 0, 1), nullptr);
}

struct ExpandCase
{
    const char *tmpl;
    const char *value;
    const char *want; // nullptr: refused naming the value
};

TEST(CmdRules, CommandExpansionIsOnePassOverTheTemplate)
{
    // Cells count from 0, and some look like template syntax on purpose. A second pass would turn
    // VOL#2&A into VOLSTANDARDA and fill the value into the cell that reads $$$.
    const QStringList cells{qs("PROD01"), qs("VOL#2&A"), qs("STANDARD"), qs("$$$"), qs("A B")};
    // Values end up in single quotes with inner ones doubled, so 8'0 becomes '8''0'. A double
    // quote and a > get a backslash instead, which is why a value that already has a backslash
    // before a double quote is refused. So is one with a tab.
    const ExpandCase cases[] = {
        {R"(upd vol \"#1&\" acc=$$$)", "Readonly", R"(upd vol 'VOL#2&A' acc=Readonly)"},
        {R"(upd vol \"#1&\" loc=\"$$$\")", "Shelf 4 'left'", R"(upd vol 'VOL#2&A' loc='Shelf 4 ''left''')"},
        {"upd sch #0& #2& per=$$$", "3", "upd sch PROD01 STANDARD per=3"},
        {"x #3& $$$", "#1&", "x $$$ #1&"},          // neither a cell nor the value is looked at again
        {"#9& #& #x& # $$$", "1", "'' #& #x& # 1"}, // past the row: empty; no reference: kept
        {"upd no #1& con=\\\"$$$\\\"", "", "upd no VOL#2&A con=''"},
        {"upd no #4& con=x", "", "upd no 'A B' con=x"}, // a cell with a blank stays one value
        // A value that would add a parameter or a value stays one quoted value.
        {"upd stg #1& hi=$$$", "80 desc=x", "upd stg VOL#2&A hi='80 desc=x'"},
        {"upd stg #1& hi=$$$", "8'0", "upd stg VOL#2&A hi='8''0'"},
        {"upd stg #1& hi=$$$", "80>f", R"(upd stg VOL#2&A hi='80\>f')"},
        {"rename node #1& $$$", "NEW=NAME", "rename node VOL#2&A 'NEW=NAME'"},
        {"rename node #1& $$$", "-x", "rename node VOL#2&A '-x'"},
        {R"(upd no #1& con=\"$$$\")", "a\" desc=x \"", R"(upd no VOL#2&A con='a\" desc=x \"')"},
        {R"(upd no #1& con='$$$')", "x' sessionsec='STRICT", "upd no VOL#2&A con='x'' sessionsec=''STRICT'"},
        {R"(upd no #1& con=\"$$$\")", "ends\\", R"(upd no VOL#2&A con='ends\')"},
        {R"(upd no #1& con=\"$$$\")", "a\tb", nullptr},
        {R"(upd no #1& con=\"$$$\")", "a\\\"b", nullptr},
    };
    for (const ExpandCase &c : cases) {
        const Expansion e = expandcommand(qs(c.tmpl), cells, qs(c.value));
        if (c.want) {
            EXPECT_TRUE(e.ok()) << c.tmpl << " / " << c.value;
            EXPECT_EQ(e.text, qs(c.want)) << c.tmpl << " / " << c.value;
        } else {
            EXPECT_TRUE(e.error.startsWith(qs("The value of Value "))) << c.tmpl << " / " << c.value;
            // A refused value leaves no half-filled command behind that a caller could send.
            EXPECT_TRUE(e.text.isEmpty());
        }
    }
    // Cells are held to the same rule as the value, and the message says which cell it was.
    const Expansion badcell = expandcommand(u"upd vol #0& acc=$$$", {qs("V\nX")}, qs("Readonly"));
    EXPECT_TRUE(badcell.error.startsWith(qs("The value of Cell 0 "))) << badcell.error.toStdString();

    // No cut after a reference, and a template of references does not grow beyond its cells.
    const QString longtail = QString(600, u'x');
    EXPECT_EQ(expandcommand(QStringLiteral("#0&") + longtail, cells, {}).text, qs("PROD01") + longtail);
    const QStringList hashes{qs("#0&#0&"), qs("&#0")};
    // Where the inserted cells meet, new text such as #0#0& appears, and it stays as it is. The
    // result is 6 + 3 + 6 = 15 characters long.
    EXPECT_EQ(expandcommand(u"#0&#1&#0&", hashes, {}).text, qs("#0&#0&&#0#0&#0&"));
}

// A select is stricter than a command: a single quote is doubled in both, but a double quote,
// which a command escapes, makes the select fail.
TEST(CmdRules, SelectCellsBecomeSqlStringInsides)
{
    const QStringList cells{qs("SRV"), qs("DOM'A"), qs("SET")};
    const Expansion e = expandselect(qs(findcmdrule(90, 0, 3)->sel), cells);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.text, qs("select class_name from mgmtclasses where domain_name='DOM''A' and "
                         "set_name='SET' order by class_name"));
    EXPECT_FALSE(expandselect(u"x='#1&'", {qs("a"), qs("b\"c")}).ok());
}

TEST(CmdRules, EditCommandAsksGetcmdForAbc)
{
    int asked = 0;
    const QStringList cells{qs("SRV"), qs("MC1"), qs("POOL")};
    const tcmdrec &abc = *findcmdrule(52, 0, 3);
    const Expansion e = editcommand(
        abc,
        [&asked] {
            // The counter proves when the callback runs: once for this rule, and not at all for
            // one with its own template.
            ++asked;
            return qs("upd mg x #1& spacemg=$$$");
        },
        cells, qs("5"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e.text, qs("upd mg x MC1 spacemg=5"));

    // An empty command runs nothing: no text and no error.
    const Expansion none = editcommand(
        abc, [] { return QString(); }, cells, qs("5"));
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.text.isEmpty());

    const tcmdrec &plain = *findcmdrule(20, 1, 4);
    // If the callback were called here, it would raise the counter and its text would replace the
    // rule's command; both checks would then fail.
    EXPECT_EQ(editcommand(
                  plain, [&asked] { return QString(++asked, u'x'); }, cells, qs("Yes"))
                  .text,
              qs("upd no MC1 comp=Yes"));
    EXPECT_EQ(asked, 1);
}

// The last argument tells whether the second value is used, and the template must hold exactly
// that many %s: one for false, two for true. Any other number is refused, so no value is dropped
// or left unfilled.
TEST(CmdRules, RowCommandFormatting)
{
    EXPECT_EQ(formatrowcmd(u"can ses %s", qs("12"), {}, false).text, qs("can ses 12"));
    EXPECT_EQ(formatrowcmd(u"upd libv %s %s stat=scr", qs("LIB"), qs("V1"), true).text,
              qs("upd libv LIB V1 stat=scr"));
    // The first value is itself %s and is not filled again, while %% in the template becomes a
    // single percent sign.
    EXPECT_EQ(formatrowcmd(u"x %s 100%% %s", qs("%s"), qs("b"), true).text, qs("x %s 100% b"));
    EXPECT_FALSE(formatrowcmd(u"can ses", qs("1"), {}, false).ok());
    EXPECT_FALSE(formatrowcmd(u"can ses %s %s", qs("1"), {}, false).ok());
    EXPECT_FALSE(formatrowcmd(u"upd libv %s", qs("a"), qs("b"), true).ok());
    // Row cells are placed as values: quoted where the template quotes them, one word bare.
    EXPECT_EQ(formatrowcmd(u"lock node \"%s\"", qs("N1"), {}, false).text, qs("lock node 'N1'"));
    EXPECT_EQ(formatrowcmd(u"lock node \\\"%s\\\"", qs("N'1"), {}, false).text, qs("lock node 'N''1'"));
    // Bare, the blank would split the cell and make forcepw=yes a parameter of its own; quoted, it
    // stays part of the name.
    EXPECT_EQ(formatrowcmd(u"lock admin %s", qs("A forcepw=yes"), {}, false).text,
              qs("lock admin 'A forcepw=yes'"));
    EXPECT_EQ(formatrowcmd(u"x '%%' %s", qs("a"), {}, false).text, qs("x '%' a"));
    EXPECT_FALSE(formatrowcmd(u"lock node %s", qs("N\n1"), {}, false).ok());
    // A row's whole command runs as it is, escaped for the collector, unless it redirects.
    EXPECT_EQ(formatrowcmd(u"%s", qs("upd stg P desc=\"a>b\""), {}, false).text,
              qs("upd stg P desc=\\\"a\\>b\\\""));
    // Here > stands outside quotes and would redirect the output, so the command is refused.
    // Inside quotes, as in the case before, it is only escaped.
    EXPECT_FALSE(formatrowcmd(u"%s", qs("q node >f"), {}, false).ok());
}

} // namespace
