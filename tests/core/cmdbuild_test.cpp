// The command builder of the dialogs without widgets: the exact parameter texts, the values it
// refuses, the version and condition gates and the select columns of the fill.
#include "core/cmdbuild.h"
#include "wire/trace.h"
#include "platform/stringgrid.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korv::EditKind;
using korv::EditValue;

namespace {

// ctlno defaults to 1 for the tests that call addparm directly. The binding tests pass it
// explicitly, because there it picks the row of the table. secret is not set here, so a test that
// needs it sets it on the result.
EditValue ctl(const char *name, EditKind kind, int tag, const QString &text, int ctlno = 1)
{
    EditValue v;
    v.name = QLatin1String(name);
    v.kind = kind;
    v.tag = tag;
    v.text = text;
    v.ctlno = ctlno;
    return v;
}

// Reads up to the terminating zero, so a case text can hold control characters but no embedded
// NUL.
QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

// expected includes the leading blank, since the builder returns text that can be appended
// straight to a command. what only labels a failing case.
struct ParmCase
{
    const char *what;
    EditKind kind;
    int tag;
    const char16_t *text;
    const char16_t *expected;
};

TEST(Addparm, ParameterTexts)
{
    // The tag decides two things. With tag 0 a blank value yields nothing, while tag 1 still sends
    // p=''. A drop-down with tag 0 goes out bare, as in p=ABC, but only while the text is plain: a
    // blank, a quote, > or = forces quotes, so MY POOL becomes p='MY POOL'. Inside the quotes a
    // single quote is doubled and a double quote or > gets a backslash. Without the doubling, the
    // value x' sessionsec='STRICT would end after x and the rest would read as a second parameter.
    const ParmCase cases[] = {
        {"blanks, tag 0", EditKind::Text, 0, u"   ", u""},
        {"blanks, tag 1", EditKind::Text, 1, u"   ", u" p=''"},
        {"text box", EditKind::Text, 0, u" 10G ", u" p='10G'"},
        {"drop-down, tag 0", EditKind::Combo, 0, u"ABC", u" p=ABC"},
        {"drop-down, tag 1", EditKind::Combo, 1, u"ABC", u" p='ABC'"},
        {"empty drop-down, tag 0", EditKind::Combo, 0, u"", u""},
        {"double quotes", EditKind::Text, 0, u"say \"hi\"", u" p='say \\\"hi\\\"'"},
        {"single quotes written twice", EditKind::Text, 1, u"it's", u" p='it''s'"},
        {"quotes hiding a keyword", EditKind::Text, 0, u"x' sessionsec='STRICT",
         u" p='x'' sessionsec=''STRICT'"},
        {"both kinds of quote", EditKind::Text, 0, u"'a' \"b\"", u" p='''a'' \\\"b\\\"'"},
        {"greater-than in a text box", EditKind::Text, 0, u"a > b", u" p='a \\> b'"},
        {"typed drop-down with a blank", EditKind::Combo, 0, u"MY POOL", u" p='MY POOL'"},
        {"typed drop-down with a double quote", EditKind::Combo, 0, u"a\"b\"", u" p='a\\\"b\\\"'"},
        {"typed drop-down with >", EditKind::Combo, 0, u"a>b", u" p='a\\>b'"},
        {"typed drop-down with =", EditKind::Combo, 0, u"a=b", u" p='a=b'"},
        {"typed drop-down with a quote", EditKind::Combo, 0, u"it's", u" p='it''s'"},
    };
    for (const ParmCase &c : cases) {
        const korv::ParmResult r = korv::addparm(ctl("p", c.kind, c.tag, q(c.text)), true);
        EXPECT_FALSE(r.refused) << c.what;
        // An accepted value must leave no message either, so a caller can show messages without
        // checking refused first.
        EXPECT_TRUE(r.messages.isEmpty()) << c.what;
        EXPECT_EQ(r.text, q(c.expected)) << c.what;
    }
}

// A refusal returns an empty text and exactly one message, which starts with the control name so
// the user can find the field. The builder itself puts a backslash before a double quote and >, so
// one already typed there could not be told from that escape.
TEST(Addparm, ValuesThatCannotBeSentAreRefusedNamingTheControl)
{
    struct Case
    {
        EditKind kind;
        const char16_t *text;
        const char *reason;
    } cases[] = {
        {EditKind::Text, u"tab\there", "contains a control character that cannot be sent to the server"},
        {EditKind::Text, u"two\nlines", "contains a control character that cannot be sent to the server"},
        {EditKind::Text, u"\u03a9mega", "contains a character that cannot be sent to the server"},
        {EditKind::Text, u"a\\\"b", "cannot contain a backslash before a quote or \">\""},
        {EditKind::Combo, u"a\\>b", "cannot contain a backslash before a quote or \">\""},
    };
    for (const Case &c : cases) {
        const korv::ParmResult r = korv::addparm(ctl("desc", c.kind, 0, q(c.text)), true);
        EXPECT_TRUE(r.refused) << q(c.text).toStdString();
        EXPECT_EQ(r.text, QString());
        EXPECT_EQ(r.messages, QStringList{QStringLiteral("The value of desc ") + QLatin1String(c.reason)})
            << q(c.text).toStdString();
    }
}

TEST(Addparm2, ParameterTexts)
{
    struct Case
    {
        int tag;
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {0, u"dsmc i /home > out", u" obj='dsmc i /home \\> out'"},
        {1, u"", u" obj=''"},
        {0, u"", u""},
        {0, u"/home/*", u" obj=/home/*"},
        {0, u"-subdir=yes", u" obj='-subdir=yes'"},
        {0, u"say \"hi\"", u" obj='say \\\"hi\\\"'"},
        {0, u"it's", u" obj='it''s'"},
        {0, u"'a' \"b\"", u" obj='''a'' \\\"b\\\"'"},
    };
    for (const Case &c : cases) {
        const korv::ParmResult r = korv::addparm2(ctl("obj", EditKind::Text, c.tag, q(c.text)));
        EXPECT_FALSE(r.refused) << q(c.text).toStdString();
        EXPECT_EQ(r.text, q(c.expected));
    }
    // The y is no hex digit, so the escape ends at \x01 and the value is three characters long
    // with a control character in the middle.
    const korv::ParmResult r = korv::addparm2(ctl("obj", EditKind::Text, 0, q(u"x\x01y")));
    EXPECT_TRUE(r.refused);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].startsWith(QStringLiteral("The value of obj "))) << r.messages[0].toStdString();
}

// The masking must touch the trace only: the returned text still carries the real password,
// because the command needs it. The second, ordinary value shows that masking follows the secret
// flag and that values are traced at all, so the missing password is not just the result of an
// empty log.
TEST(Addparm, PasswordsNeverReachTheTrace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(startdebuglog(dir.path() + u'/'));
    EditValue pw = ctl("newpw", EditKind::Text, 1, QStringLiteral("Sec4etWord"));
    pw.secret = true;
    EXPECT_EQ(korv::addparm(pw, true).text, QStringLiteral(" newpw='Sec4etWord'"));
    korv::addparm(ctl("desc", EditKind::Text, 1, QStringLiteral("visible")), true);
    // The log is stopped before it is read, so the checks see all that was written.
    stopdebuglog();
    QFile f(dir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(log.contains(QStringLiteral("Sec4etWord")));
    EXPECT_TRUE(log.contains(QStringLiteral("addparm before : *****")));
    EXPECT_TRUE(log.contains(QStringLiteral("addparm result :  newpw=*****")));
    EXPECT_TRUE(log.contains(QStringLiteral("addparm before : visible")));
}

TEST(EditGates, VersionsAndConditions)
{
    // The first argument is the lowest version, the second the server's. A two-digit minimum
    // counts in tens: 55 stands for 550, so 540 is too old and 550 passes. Three digits are
    // compared as they are, and 0 sets no minimum.
    EXPECT_FALSE(korv::editversok(55, 540));
    EXPECT_TRUE(korv::editversok(55, 550));
    EXPECT_TRUE(korv::editversok(0, 0));
    EXPECT_FALSE(korv::editversok(813, 812));
    EXPECT_TRUE(korv::editversok(813, 813));

    // The two grids differ only in the case of the cell that the rows below point at, column 2 of
    // row 0. That separates an exact comparison from one that ignores case.
    plat::StringGrid grid;
    grid.setColCount(3);
    grid.setCell(2, 0, QStringLiteral("YES"));
    plat::StringGrid lower;
    lower.setColCount(3);
    lower.setCell(2, 0, QStringLiteral("yes"));
    struct Case
    {
        // The fourth field is the operator: 0 ignores the cell, 1 wants an exact match, 2 wants a
        // difference. An operator outside these, such as 3 or -1, never holds, so the control is
        // left out.
        Teditformrec row;
        bool onYes, onLower;
    } cases[] = {
        {{"", 0, 2, 0, "YES"}, true, true},
        {{"", 0, 2, 1, "YES"}, true, false},
        {{"", 0, 2, 2, "YES"}, false, true},
        {{"", 0, 2, 3, "YES"}, false, false},
        {{"", 0, 2, -1, "YES"}, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(korv::editcondition(c.row, grid), c.onYes) << c.row.condopr;
        EXPECT_EQ(korv::editcondition(c.row, lower), c.onLower) << c.row.condopr;
    }
}

namespace {

// A storage pool update as a dialog binds it: 3 is gated by version, 4 is no text box or
// drop-down, 6 is not filled, 7 only for copy pools.
const Teditformrec kRows[] = {
    {"description", 0, 0, 0, ""},   // 1 desc
    {"nextstgpool", 0, 0, 0, ""},   // 2 next
    {"compression", 999, 0, 0, ""}, // 3 compr
    {"access", 0, 0, 0, ""},        // 4 acc (a check box)
    {"maxsize", 55, 0, 0, ""},      // 5 maxsi
    {"", 0, 0, 0, ""},              // 6 highmig
    {"reclaim", 0, 0, 1, "COPY"},   // 7 reclaim
};

// The last argument is the control number, which counts the rows of kRows from 1. label has number
// 0 and so belongs to no row; it must appear neither in the select nor in the command.
QList<EditValue> poolControls()
{
    return {ctl("desc", EditKind::Text, 1, QStringLiteral("Disk pool"), 1),
            ctl("next", EditKind::Combo, 0, QStringLiteral("TAPEPOOL"), 2),
            ctl("compr", EditKind::Combo, 0, QStringLiteral("YES"), 3),
            ctl("acc", EditKind::Other, 0, QStringLiteral("x"), 4),
            ctl("maxsi", EditKind::Text, 0, QString(), 5),
            ctl("highmig", EditKind::Text, 0, QStringLiteral("90"), 6),
            ctl("reclaim", EditKind::Text, 0, QStringLiteral("60"), 7),
            ctl("label", EditKind::Text, 0, QStringLiteral("not a parameter"), 0)};
}

} // namespace

TEST(EditPasses, ColumnsAreNumberedAfterThePreselects)
{
    // Indexed by control number, not by list position. An entry holds the result column that fills
    // the control, or -1 if nothing does.
    std::array<int, korv::kMaxCtlNo + 1> colnum;
    // Two preselected columns take 0 and 1, so description gets 2 and nextstgpool 3. The row
    // asking for 999 is gated out at 810, while 55 means 550 and passes, which gives maxsize 4.
    // reclaim is selected although its row has a condition, since no grid takes part here:
    // conditions matter only when the command is built.
    const QString cols = korv::collectcolumns(poolControls(), kRows, 810, 2, colnum);
    EXPECT_EQ(cols, QStringLiteral("description,nextstgpool,maxsize,reclaim"));
    EXPECT_EQ(colnum[1], 2);
    EXPECT_EQ(colnum[2], 3);
    EXPECT_EQ(colnum[3], -1);
    EXPECT_EQ(colnum[4], -1);
    EXPECT_EQ(colnum[5], 4);
    EXPECT_EQ(colnum[6], -1);
    EXPECT_EQ(colnum[7], 5);
    EXPECT_EQ(colnum[0], -1);

    // On 5.4 the gated maxsize drops out and the columns after it move up.
    const QString old = korv::collectcolumns(poolControls(), kRows, 540, 0, colnum);
    EXPECT_EQ(old, QStringLiteral("description,nextstgpool,reclaim"));
    // The array still held 4 here from the first call, so the function has to reset the entries it
    // does not assign.
    EXPECT_EQ(colnum[5], -1);
    EXPECT_EQ(colnum[7], 2);
}

TEST(EditPasses, ParametersFollowBindingOrderVersionsAndConditions)
{
    plat::StringGrid grid;
    grid.setColCount(2);
    grid.setCell(0, 0, QStringLiteral("PRIMARY"));
    // The parameter is named after the control, not the column, so highmig is sent although its
    // row has no column name. maxsi passes its version gate but is blank with tag 0 and adds
    // nothing. reclaim waits for COPY in column 0.
    korv::ParmResult r = korv::buildcmdarg(poolControls(), kRows, 810, grid);
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.text, QStringLiteral(" desc='Disk pool' next=TAPEPOOL highmig='90'"));

    grid.setCell(0, 0, QStringLiteral("COPY"));
    r = korv::buildcmdarg(poolControls(), kRows, 810, grid);
    EXPECT_EQ(r.text, QStringLiteral(" desc='Disk pool' next=TAPEPOOL highmig='90' reclaim='60'"));

    // One refused value empties the whole argument text, although the other controls are fine, so
    // a command with a parameter silently missing is never built.
    QList<EditValue> bad = poolControls();
    bad[0].text = QStringLiteral("two\nlines");
    r = korv::buildcmdarg(bad, kRows, 810, grid);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.text, QString());
    EXPECT_EQ(r.messages.size(), 1);
}

TEST(EditPasses, DropDownFillIgnoresCase)
{
    // The case differs in both directions, Yes against yes and NO against No. An unknown or null
    // text gives -1, meaning no item.
    const QStringList items{QStringLiteral("Yes"), QStringLiteral("NO")};
    EXPECT_EQ(korv::comboindex(items, QStringLiteral("yes")), 0);
    EXPECT_EQ(korv::comboindex(items, QStringLiteral("No")), 1);
    EXPECT_EQ(korv::comboindex(items, QStringLiteral("Maybe")), -1);
    EXPECT_EQ(korv::comboindex(items, QString()), -1);
}

TEST(EditBinding, ProblemsAreNamed)
{
    // Number 0 is a valid binding for a control without a row, so label causes no problem.
    EXPECT_TRUE(korv::checkbinding(poolControls(), kRows).isEmpty());
    struct Case
    {
        // The lists are compared whole, so a case must yield its one problem and no other: 51 is
        // reported as above the limit, not also as lacking a row. Names are compared without case,
        // and the message quotes the later one, here A.
        QList<EditValue> ctls;
        const char *problem;
    } cases[] = {
        {{ctl("a", EditKind::Text, 0, {}, 8)}, "a: number 8 has no row (the table has 7)"},
        {{ctl("a", EditKind::Text, 0, {}, 51)}, "a: number 51 is above 50"},
        {{ctl("a", EditKind::Text, 0, {}, 1), ctl("A", EditKind::Combo, 0, {}, 2)}, "the name A is used twice"},
        {{ctl("", EditKind::Text, 0, {}, 1)}, "a control without a name"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::checkbinding(c.ctls, kRows), QStringList{QLatin1String(c.problem)});
}
