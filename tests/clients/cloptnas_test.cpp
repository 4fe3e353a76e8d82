// Client option sets and NAS nodes against the simulated server: the option set macro as a
// table of cases, the macro file's bytes and its import check, the editor's save read back (and
// a save that fails part way), the copy onto an existing set of another server, export and
// import through the window; the NAS backup and restore commands by server level, the NAS
// images window with SnapMirror images, and a mapping defined, updated and deleted.
#include "clients/cloptmacro.h"
#include "clients/cloptset.h"
#include "clients/nasnodes.h"
#include "display/detrules.h"
#include "display/gengrid.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "sim/collector/faults.h"
#include "tests/clients/clientsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using korv::CloptRow;
using testsupport::spinUntil;

namespace {

// The break goes between lines and not after the last, because the macro builders return text
// without a final line break; cloptfilebytes adds that one when the text becomes a file.
QString crlf(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *l : lines)
        out << QString::fromUtf8(l);
    return out.join(QStringLiteral("\r\n"));
}

// Option and value are decoded as UTF-8 so a literal such as "C:\\é" arrives as typed; force and
// seq are plain ASCII here. The braces fill CloptRow by position: option, value, force, sequence
// number. An empty seq stands for a row that has no number from a server yet.
CloptRow row(const char *option, const char *value, const char *force = "No", const char *seq = "")
{
    return {QString::fromUtf8(option), QString::fromUtf8(value), QLatin1String(force), QLatin1String(seq)};
}

} // namespace

// Calls the macro builders directly, with no server involved, and compares their whole output line
// by line, so a changed order, quote or number shows up in the failing case.
TEST(OptionSetMacro, SaveCopyAndExportLines)
{
    // The gaps in 5, 10, 20 matter: a save removes the option with seq=all and defines it again,
    // so the expected numbers are 0, 1, 2 whatever the old ones were.
    const std::vector<CloptRow> inclexcl = {row("INCLEXCL", "a", "No", "5"), row("INCLEXCL", "b", "No", "10"),
                                            row("INCLEXCL", "c", "No", "20")};
    struct Case
    {
        const char *name;
        // Filled while the table is being built, so every builder has already run before the loop
        // makes its first comparison.
        korv::Quoted got;
        QString want; // empty: refused
    };
    // New numbers are row positions counted from 0, and a row without an option name still uses
    // one up: A, nameless, B, C gives A seq=0, B seq=2, C seq=3. Values go in double quotes unless
    // they hold a double quote or end in a backslash; then apostrophes are used and inner
    // apostrophes doubled, so it's "so" it's becomes 'it''s "so" it''s'. An apostrophe alone, as
    // in v'w, keeps the double quotes.
    const Case cases[] = {
        {"one seq=all, then 0 1 2",
         korv::cloptsavemacro(QStringLiteral("S"), false, QStringLiteral("Unix"), inclexcl, inclexcl),
         crlf({"upd clo S desc=\"Unix\"", "del clientopt S INCLEXCL seq=all",
               "def clientopt S INCLEXCL \"a\" force=No seq=0",
               "def clientopt S INCLEXCL \"b\" force=No seq=1",
               "def clientopt S INCLEXCL \"c\" force=No seq=2"})},
        {"new set: nameless rows count, the Q rule",
         korv::cloptsavemacro(
             QStringLiteral("N"), true, QStringLiteral("say \"x\""), {},
             {row("A", "x", "Yes"), row("", "lost"), row("B", "say \"hi\""), row("C", "it's \"so\" it's")}),
         crlf({"define cloptset N", "upd clo N desc='say \"x\"'", "def clientopt N A \"x\" force=Yes seq=0",
               "def clientopt N B 'say \"hi\"' force=No seq=2",
               "def clientopt N C 'it''s \"so\" it''s' force=No seq=3"})},
        {"each loaded name removed once",
         korv::cloptsavemacro(QStringLiteral("S"), false, QString(),
                              {row("A", "1"), row("B", "2"), row("A", "3"), row("", "4")}, {row("B", "2")}),
         crlf({"upd clo S desc=\"\"", "del clientopt S A seq=all", "del clientopt S B seq=all",
               "def clientopt S B \"2\" force=No seq=0"})},
        {"a trailing backslash takes apostrophes",
         korv::cloptsavemacro(QStringLiteral("S"), false, QStringLiteral("C:\\dir\\"), {},
                              {row("DOMAIN", "D:\\")}),
         crlf({"upd clo S desc='C:\\dir\\'", "def clientopt S DOMAIN 'D:\\' force=No seq=0"})},
        {"a backslash before a quote is refused",
         korv::cloptsavemacro(QStringLiteral("S"), false, QString(), {}, {row("DOMAIN", "C:\\dir\\\"")}),
         {}},
        {"a name with a blank is refused",
         korv::cloptsavemacro(QStringLiteral("A B"), true, QString(), {}, {}),
         {}},
        {"copy onto an existing set: each option by its own number",
         korv::cloptcopymacro(QStringLiteral("T"), true,
                              {row("A", "", "No", "3"), row("", "", "No", "7"), row("B", "", "No", "12")},
                              QStringLiteral("d"), {row("C", "v'w", "Yes", "4")}),
         crlf({"del clientopt T A seq=3", "del clientopt T B seq=12", "upd clo T desc=\"d\"",
               "def clientopt T C \"v'w\" force=Yes seq=0"})},
        {"copy to a new set",
         korv::cloptcopymacro(QStringLiteral("T"), false, {}, QString(), {row("C", "v")}),
         crlf({"define cloptset T", "upd clo T desc=\"\"", "def clientopt T C \"v\" force=No seq=0"})},
        {"export",
         korv::cloptexportmacro(QStringLiteral("E"), QStringLiteral("a \"b\""),
                                {row("X", "\"q\""), row("", "z"), row("Y", "y")}),
         crlf({"def clo E desc='a \"b\"'", "def clientopt E X '\"q\"' force=No seq=0",
               "def clientopt E Y \"y\" force=No seq=2"})},
    };
    for (const Case &c : cases) {
        // For a refused case want is empty, so this also checks that a refusal hands back no
        // partial macro that a caller could send by mistake.
        EXPECT_EQ(c.got.text.toStdString(), c.want.toStdString()) << c.name;
        // Ties ok() to the same column: a case with expected text must succeed and one without
        // must be refused.
        EXPECT_EQ(c.got.ok(), !c.want.isEmpty()) << c.name;
    }
    // Sequence numbers sort as numbers.
    plat::StringGrid g;
    // Four columns in the order of CloptRow, so the sequence number sits in column 3. Row 0 is
    // filled with data like the others; there is no heading row to skip.
    g.setColCount(4);
    g.setRowCount(3);
    // Entered as 20, 5, 10. Compared as text they would come out as 10, 20, 5, so the expected
    // 5,10,20 can come from a numeric comparison but not from a text one.
    for (int r = 0; r < 3; ++r)
        g.setCell(3, r, QStringList{QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("10")}.at(r));
    QStringList seqs;
    for (const CloptRow &r : korv::cloptrows(g))
        seqs << r.seq;
    EXPECT_EQ(seqs.join(u',').toStdString(), "5,10,20");
}

// Follows one macro from text to file bytes and back, then checks which texts an import accepts.
// The round trip has to be exact, since an import sends what it reads.
TEST(OptionSetMacro, FileBytesAndImportCheck)
{
    // The euro sign and the accented letters test the encoding, the double quotes force the
    // apostrophe form. The row's number 3 comes out as seq=0, because an export numbers by
    // position too.
    const korv::Quoted macro =
        korv::cloptexportmacro(QStringLiteral("EUROS"), QString::fromUtf8("Prix en €, \"été\""),
                               {row("INCLEXCL", "include \"C:\\é\\*\"", "No", "3")});
    ASSERT_TRUE(macro);
    // The bytes are Windows-1252: the euro sign becomes 0x80, which Latin-1 does not provide, and
    // é becomes 0xE9. A final CR LF is added that macro.text does not have.
    const korv::CloptFile file = korv::cloptfilebytes(macro.text);
    EXPECT_EQ(file.bytes,
              QByteArray("def clo EUROS desc='Prix en \x80, \"\xe9t\xe9\"'\r\n"
                         "def clientopt EUROS INCLEXCL 'include \"C:\\\xe9\\*\"' force=No seq=0\r\n"));
    // Equality here means the reader drops the final line break again; otherwise the text would
    // come back two characters longer.
    EXPECT_EQ(korv::cloptfiletext(file.bytes), macro.text);
    // Read back in the encoding a byte-order mark names.
    EXPECT_EQ(korv::cloptfiletext(QByteArray("\xEF\xBB\xBF") + macro.text.toUtf8() + "\n"), macro.text);
    // This encoder writes no byte-order mark by default, so FF FE is put in front by hand. The
    // text also has no final line break here, which the reader must accept as well.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    EXPECT_EQ(korv::cloptfiletext(QByteArray("\xFF\xFE") + QByteArray(utf16(macro.text))), macro.text);
    // U+4E2D has no place in the file's encoding. The writer must report that instead of putting a
    // substitute character into the option set.
    EXPECT_FALSE(korv::cloptfilebytes(QStringLiteral("def clo A desc=\"\u4e2d\"")).error.isEmpty());

    // Accepted are define, update and delete commands for option sets and their options, in short
    // or long form and in either case. Refused are a foreign command even after a good line, the
    // too short "de", a redirection with ">", and a text with nothing but a line break.
    const struct
    {
        const char *text;
        bool ok;
    } imports[] = {
        {"def clo A desc=\"x\"\r\nDEFINE CLIENTOPT A B \"v\" force=No seq=0\r\nupd clo A desc=y\r\ndel "
         "cloptset A",
         true},
        {"rem node x", false},
        {"def clo A desc=x\r\nrem node x", false},
        {"de clo A", false},
        {"def clo A desc=x > /tmp/out", false},
        {"\r\n", false},
    };
    // The function returns the reason for a refusal, so an empty string means the text may be
    // imported.
    for (const auto &i : imports)
        EXPECT_EQ(korv::cloptimportrefusal(QString::fromUtf8(i.text)).isEmpty(), i.ok) << i.text;
}

namespace {

// Adds to the simulated-server fixture what the window tests share: list windows come from open()
// and dialogs from show(), and both are recorded for cleanup before anything can fail. Index 0 in
// the queries is SRV1, where open() points by default, and index 1 is SRV2.
struct OptionSets : testsupport::ClientsSim
{
    // QPointer turns null when a window is destroyed earlier, which makes the delete in TearDown
    // harmless in that case.
    QList<QPointer<Tjform>> windows;

    // The windows go before the base class is torn down, so none of them outlives the simulation
    // it talks to.
    void TearDown() override
    {
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        // The hook is static and outlives the test, while the lambdas stored in it refer to a path
        // local to the test body, so it must not stay set.
        Tcloptset_f::filepicker() = nullptr;
        ClientsSim::TearDown();
    }
    // The window is recorded before settarget, so it is cleaned up whatever happens next. Its list
    // fills in the background: callers have to wait until busy() is false before they read rows.
    template <class W> W *open(const QString &server = QStringLiteral("SRV1"))
    {
        auto *w = new W(nullptr);
        windows.append(w);
        w->settarget(server, 0);
        return w;
    }
    // Returns null both when begindialog declines and when the form does not report itself shown
    // in time; callers therefore assert the pointer before use. For the option set editor t1 is
    // the set name and t2 is "0" for an existing set or "1" for a new one.
    template <class D> D *show(D *d, const QString &t1 = {}, const QString &t2 = {})
    {
        dialogs.append(d);
        if (!d->begindialog(t1, t2))
            return nullptr;
        d->show();
        return spinUntil([d] { return d->formshown(); }) ? d : nullptr;
    }
    // The options of a set on server i as "option|seq|value", by sequence number.
    QStringList options(int i, const char *set)
    {
        // A row without an option name comes out starting with a bar, such as "|30|left over"; the
        // tests use that to tell it from named options. The name is a second sort key so that
        // equal numbers still give a fixed order.
        return db(
            i,
            QStringLiteral("SELECT OPTION_NAME||'|'||SEQNUMBER||'|'||OPTION_VALUE FROM CLIENTOPTS WHERE "
                           "OPTIONSET_NAME=? ORDER BY SEQNUMBER, OPTION_NAME"),
            {QLatin1String(set)});
    }
    // Set names are in column 1. A negative row means the set is not listed; the selection then
    // stays as it was and the caller's assertion stops the test.
    bool selectset(Tcloptset_f *w, const char *set)
    {
        const int r = w->list->hg->locaterow(1, QLatin1String(set));
        if (r >= 0)
            w->list->hg->selectrow(r);
        return r >= 0;
    }
};

} // namespace

// Three saves on the simulated server: one that succeeds, one that stops part way on an existing
// set, and one that stops part way on a new set and is then repeated.
TEST_F(OptionSets, EditorSavesTheGridAndRereadsAfterAFailedLine)
{
    auto *d = show(new Tclopted_f(nullptr), QStringLiteral("MIXOPTS"), QStringLiteral("0"));
    ASSERT_TRUE(d);
    // The name of an existing set is locked: the save addresses the set by this name, so an edit
    // would send the changes to another one.
    EXPECT_TRUE(d->name_ed->isReadOnly());
    std::vector<CloptRow> rows = d->gridrows();
    ASSERT_EQ(rows.size(), 5u);
    // The fifth row has no option name. It is part of the data on purpose, to show what a save
    // does with a row it cannot address.
    EXPECT_EQ(rows[4].option, QString());
    // Changes the second INCLEXCL row and drops the third. The expected result has the remaining
    // two renumbered from 5 and 10 to 1 and 2, while the nameless row keeps its 30 because no line
    // of the macro can delete or define it.
    rows[2].value = QStringLiteral("exclude /tmp/*");
    rows.erase(rows.begin() + 3);
    d->setgridrows(rows);
    // Forgets the traffic of opening the dialog, so the count below covers the save alone.
    rec->clear();
    d->okbut->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The whole save travels as one macro, not as one request for each line.
    EXPECT_EQ(sent(QStringLiteral("M")).size(), 1);
    EXPECT_EQ(options(0, "MIXOPTS").join(u'\n').toStdString(),
              "COMPRESSION|0|YES\nINCLEXCL|1|include \"C:\\My Files\\...\\*\"\nINCLEXCL|2|exclude "
              "/tmp/*\n|30|left over");

    // The server refuses the fifth line (a value too long): the four before it are done, the
    // editor reads the set again, says so and keeps the user's lines.
    auto *e = show(new Tclopted_f(nullptr), QStringLiteral("MIXOPTS"), QStringLiteral("0"));
    ASSERT_TRUE(e);
    // The lines are: update the description, delete COMPRESSION, delete INCLEXCL, define
    // COMPRESSION, define INCLEXCL with 300 characters. The fifth fails, so the old INCLEXCL rows
    // are already gone while COMPRESSION has its new value NO.
    e->setgridrows(
        {row("COMPRESSION", "NO", "Yes"), row("INCLEXCL", QString(300, u'a').toLatin1().constData())});
    // The answer is prepared before the click, because the message box opens and closes inside it.
    ui->answer(plat::Answer::Ok);
    e->okbut->click();
    EXPECT_NE(e->result(), QDialog::Accepted);
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("partly changed")));
    EXPECT_EQ(options(0, "MIXOPTS").join(u'\n').toStdString(), "COMPRESSION|0|NO\n|30|left over");
    QStringList reread;
    // After the failure, loaded holds what the server has now and the grid still holds what the
    // user typed. The two must be kept apart: the next save has to remove what really exists, not
    // what was there when the dialog opened.
    for (const CloptRow &r : e->loaded)
        reread << r.option + u'|' + r.seq;
    EXPECT_EQ(reread.join(u',').toStdString(), "COMPRESSION|0,|30");
    EXPECT_EQ(e->gridrows().size(), 2u);

    // A new set whose third line fails keeps the first two.
    auto *n = show(new Tclopted_f(nullptr), QString(), QStringLiteral("1"));
    ASSERT_TRUE(n);
    n->name_ed->setText(QStringLiteral("HALFSET"));
    n->desc_ed->setText(QStringLiteral("Half"));
    // Here the macro is define, update, then this one option. With the third line refused, the set
    // exists with its description "Half" but has no options.
    n->setgridrows({row("INCLEXCL", QString(300, u'b').toLatin1().constData())});
    ui->answer(plat::Answer::Ok);
    n->okbut->click();
    EXPECT_EQ(db(0, QStringLiteral("SELECT DESCRIPTION FROM CLOPTSETS WHERE OPTIONSET_NAME='HALFSET'")),
              QStringList{QStringLiteral("Half")});
    EXPECT_TRUE(options(0, "HALFSET").isEmpty());
    // Saved again, the set that now exists is updated rather than defined twice.
    EXPECT_TRUE(n->name_ed->isReadOnly());
    n->setgridrows({row("INCLEXCL", "exclude /tmp/*")});
    // No answer is prepared this time, since the second save is expected to finish without a
    // message.
    n->okbut->click();
    EXPECT_EQ(n->result(), QDialog::Accepted);
    EXPECT_EQ(options(0, "HALFSET"), QStringList{QStringLiteral("INCLEXCL|0|exclude /tmp/*")});
}

// A new set goes through a check for its name before anything is sent. The test covers the three
// outcomes of that check: the name is taken, the check itself fails, and the name is free.
TEST_F(OptionSets, NewSetWithTheNameOfAnExistingOneLeavesThatSetAlone)
{
    // Kept for the comparison at the end; the assertion makes sure that "unchanged" is not just
    // empty equal to empty.
    const QStringList before = options(0, "MIXOPTS");
    ASSERT_FALSE(before.isEmpty());
    auto *n = show(new Tclopted_f(nullptr), QString(), QStringLiteral("1"));
    ASSERT_TRUE(n);
    n->name_ed->setText(QStringLiteral("MIXOPTS"));
    n->desc_ed->setText(QStringLiteral("my new set"));
    n->setgridrows({row("VERBOSE", "yes")});
    rec->clear();
    // Saved twice: each time refused, the existing set untouched.
    for (int i = 0; i < 2; ++i) {
        ui->answer(plat::Answer::Ok);
        n->okbut->click();
        EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("MIXOPTS already exists"))) << i;
        EXPECT_NE(n->result(), QDialog::Accepted);
        // The name has to stay editable, since choosing another one is the way out of this
        // refusal. It also shows that the refused save did not turn the dialog into an editor of
        // the existing set.
        EXPECT_FALSE(n->name_ed->isReadOnly());
    }
    EXPECT_TRUE(sent(QStringLiteral("M")).isEmpty());
    EXPECT_EQ(options(0, "MIXOPTS"), before);
    EXPECT_EQ(n->gridrows().size(), 1u);

    // Whether the name exists is not known: nothing is sent; known on the next save, it is.
    n->name_ed->setText(QStringLiteral("FRESHSET"));
    // The fault matches the text of the name check for FRESHSET and strikes once. The first click
    // therefore fails at the check, and the second, with nothing changed in the dialog, repeats
    // the query and gets its answer.
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=9999,once@S:select description from cloptsets where optionset_name='FRESHSET'")));
    ui->answer(plat::Answer::Ok);
    n->okbut->click();
    EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("could not be read")));
    EXPECT_TRUE(sent(QStringLiteral("M")).isEmpty());
    n->okbut->click();
    EXPECT_EQ(n->result(), QDialog::Accepted);
    EXPECT_EQ(options(0, "FRESHSET"), QStringList{QStringLiteral("VERBOSE|0|yes")});
}

// An option list that could not be read must not pass for an empty one: an export would write a
// file without options, and a save or copy would work from nothing. One table runs the same failed
// query through the three readers.
TEST_F(OptionSets, UnreadOptionsAreToldByEveryReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unread.mac"));
    auto *w = open<Tcloptset_f>();
    ASSERT_TRUE(spinUntil([w] { return !w->busy() && w->list->hg->rowcount() > 0; }));
    ASSERT_TRUE(selectset(w, "MIXOPTS"));
    // Stands in for the file dialog and gives the same path whether it is asked for saving or for
    // opening.
    Tcloptset_f::filepicker() = [&path](QWidget *, bool) { return path; };
    struct Case
    {
        const char *reader;
        int boxes; // the editor adds its own "current values" box
        // The steps are void functions because the ASSERT macros return from the function they
        // stand in. A failed ASSERT inside a step ends that step, not the whole test.
        std::function<void()> run;
        std::function<void()> after;
    };
    // Declared outside the table because run sets the pointer and after reads it; the lambdas
    // capture it by reference.
    Tclopted_f *editor = nullptr;
    Tcopyclopt_f *copy = nullptr;
    const Case cases[] = {
        {"export", 1, [w] { w->exportClick(); }, [&path] { EXPECT_FALSE(QFile::exists(path)); }},
        {"editor", 2,
         [&] { editor = show(new Tclopted_f(nullptr), QStringLiteral("MIXOPTS"), QStringLiteral("0")); },
         [&] {
             ASSERT_TRUE(editor);
             EXPECT_FALSE(editor->okbut->isEnabled());
         }},
        {"copy", 1,
         [&] {
             copy = show(new Tcopyclopt_f(nullptr), QStringLiteral("MIXOPTS"));
             ASSERT_TRUE(copy);
             copy->settarget(QStringLiteral("SRV2"), 0);
             // A name that is new on SRV2, so the copy cannot be turned down for an existing
             // target before the unread options matter.
             copy->ed_target_name->setText(QStringLiteral("NEWCOPY"));
             copy->okbut->click();
         },
         [&] {
             EXPECT_EQ(copy->labres->text(), QStringLiteral("Copy failed"));
             EXPECT_TRUE(sent(QStringLiteral("M")).isEmpty());
         }},
    };
    for (const Case &c : cases) {
        // Added anew in each round, since it strikes once and the previous reader has used it up.
        svc->addFault(
            *sim::parseFault(QStringLiteral("rc=9999,once@S:select option_name,option_value,force,"
                                            "seqnumber from clientopts where optionset_name='MIXOPTS'")));
        rec->clear();
        // Messages pile up over the rounds, so this count is also the index of the first new box,
        // the one whose text is checked below.
        const size_t shown = ui->shown().size();
        for (int i = 0; i < c.boxes; ++i)
            ui->answer(plat::Answer::Ok);
        c.run();
        // An ASSERT and not an EXPECT: the next check reads the entry at this index, which does
        // not exist if no box appeared.
        ASSERT_EQ(ui->shown().size(), shown + size_t(c.boxes)) << c.reader;
        EXPECT_TRUE(ui->shown()[shown].text.contains(QStringLiteral("options of option set MIXOPTS could not "
                                                                    "be read")))
            << c.reader << ": " << ui->shown()[shown].text.toStdString();
        c.after();
    }
}

// The copy is tried three times: without a target server, onto an existing set without permission,
// and with permission to overwrite.
TEST_F(OptionSets, CopyOverwritesTheSetOfAnotherServer)
{
    auto *d = show(new Tcopyclopt_f(nullptr), QStringLiteral("MIXOPTS"));
    ASSERT_TRUE(d);
    // The target name starts as the source name; the test replaces it below to hit a set that
    // exists on SRV2.
    EXPECT_EQ(d->ed_target_name->text(), QStringLiteral("MIXOPTS"));
    d->okbut->click();
    EXPECT_EQ(d->labres->text(), QStringLiteral("You must first select a target server"));
    d->settarget(QStringLiteral("SRV2"), 0);
    d->ed_target_name->setText(QStringLiteral("WINOPTS"));
    rec->clear();
    d->okbut->click();
    EXPECT_EQ(d->labres->text(), QStringLiteral("The option set already exists on the target server"));
    EXPECT_TRUE(sent(QStringLiteral("M")).isEmpty());
    // This box is the user's consent to replace the target's options. Without it the previous
    // attempt stopped before anything was sent.
    d->deltarget->setChecked(true);
    d->okbut->click();
    EXPECT_EQ(d->labres->text(), QStringLiteral("Copy was performed without errors"));
    const QStringList macro = sent(QStringLiteral("M"));
    ASSERT_EQ(macro.size(), 1);
    // The target's old options are removed first, each by its own number, in the same macro that
    // defines the new ones.
    EXPECT_TRUE(macro.first().startsWith(QStringLiteral("del clientopt WINOPTS COMPRESSION seq=0\r\n"
                                                        "del clientopt WINOPTS INCLEXCL seq=1\r\n")))
        << macro.first().toStdString();
    // The expected text is derived from the source set. The filter drops the nameless row, which
    // starts with a bar, and the numbers 5, 10 and 20 become the positions 1, 2 and 3. The bars in
    // the replaced text keep digits inside a value from matching.
    EXPECT_EQ(options(1, "WINOPTS").join(u'\n').toStdString(),
              options(0, "MIXOPTS")
                  .filter(QRegularExpression(QStringLiteral("^[A-Z]")))
                  .join(u'\n')
                  .replace(QStringLiteral("|5|"), QStringLiteral("|1|"))
                  .replace(QStringLiteral("|10|"), QStringLiteral("|2|"))
                  .replace(QStringLiteral("|20|"), QStringLiteral("|3|"))
                  .toStdString());
    EXPECT_EQ(db(1, QStringLiteral("SELECT DESCRIPTION FROM CLOPTSETS WHERE OPTIONSET_NAME='WINOPTS'")),
              db(0, QStringLiteral("SELECT DESCRIPTION FROM CLOPTSETS WHERE OPTIONSET_NAME='MIXOPTS'")));
}

// Exports a set, deletes it on the server and imports the file, so whatever is there afterwards
// came from the file. Then the same path is overwritten with a file that must be refused.
TEST_F(OptionSets, ExportImportsBackTheSameSetAndForeignLinesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mix.mac"));
    auto *w = open<Tcloptset_f>();
    // The list fills in the background; the export works on the selected row, so the rows must be
    // there before one is selected.
    ASSERT_TRUE(spinUntil([w] { return !w->busy() && w->list->hg->rowcount() > 0; }));
    ASSERT_TRUE(selectset(w, "MIXOPTS"));
    Tcloptset_f::filepicker() = [&path](QWidget *, bool) { return path; };
    w->exportClick();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.startsWith("def clo MIXOPTS desc='Options of the \"mixed\" clients, caf\xe9'\r\n"))
        << bytes.constData();
    EXPECT_TRUE(bytes.contains("INCLEXCL 'include \"C:\\My Files\\...\\*\"' force=No seq=1\r\n"));
    // The literal is split after \xe9 because the following "e" is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_TRUE(bytes.contains("INCLEXCL \"include D:\\Donn\xe9"
                               "es\\\x80\\...\\*\" force=No seq=3\r\n"));

    // The nameless row is left out of the comparison, since the export leaves it out too.
    const QStringList before = options(0, "MIXOPTS").filter(QRegularExpression(QStringLiteral("^[A-Z]")));
    // Options and set are both removed, so the import has to define the set again and no old row
    // can be mistaken for an imported one.
    db(0, QStringLiteral("DELETE FROM CLIENTOPTS WHERE OPTIONSET_NAME='MIXOPTS'"));
    db(0, QStringLiteral("DELETE FROM CLOPTSETS WHERE OPTIONSET_NAME='MIXOPTS'"));
    w->importClick();
    QStringList after = options(0, "MIXOPTS");
    EXPECT_EQ(after.size(), before.size());
    // Compares from the third field to the end, that is the value: the numbers differ because 0,
    // 5, 10, 20 were written as 0 to 3. Taking the rest of the line keeps a value whole even if it
    // contains a bar.
    for (qsizetype i = 0; i < before.size() && i < after.size(); ++i)
        EXPECT_EQ(after[i].section(u'|', 2), before[i].section(u'|', 2));

    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first line alone would be acceptable. The second is not, and the whole file must be
    // refused before its first line reaches the server.
    bad.write("def clo EVIL desc=\"x\"\r\nrem node NAS0009\r\n");
    bad.close();
    rec->clear();
    ui->answer(plat::Answer::Ok);
    w->importClick();
    EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("rem node NAS0009")));
    EXPECT_TRUE(sent(QStringLiteral("M")).isEmpty());
    EXPECT_TRUE(sent().isEmpty());
}

namespace {

// Adds what the NAS tests need on top of the windows and dialogs of OptionSets.
struct NasNodes : OptionSets
{
    // The target is set before show() calls begindialog, so the dialog is already pointed at the
    // chosen server when it starts to fill its lists.
    template <class D> D *showon(int slot, D *d)
    {
        d->presettarget(servarr.row(0)[slot].con(tservrec::conName), 0, slot);
        return show(d);
    }
    QString nas() { return nodeof("NAS"); }
};

} // namespace

// The same dialogs are opened on servers of different levels and contents, and the command sent is
// compared as a whole, so an extra or missing parameter fails.
TEST_F(NasNodes, BackupAndRestoreCommandsByLevel)
{
    // Registers a further server at level 5.5; the returned slot is used like those in slots.
    const int old = oldserver("OLD55", 5, 5);
    struct Case
    {
        int server;
        const char *type; // the item picked, empty: none
        const char *want;
    };
    // Both cases pick the same type, but at level 5.5 the command has to end after the mode,
    // without a type parameter.
    const Case cases[] = {
        // The first class of the active policy sets is chosen.
        {slots[0], "Snapmirror",
         "ba no %1 wait=No mg=STANDARD toc=Preferred mode=Differential type=Snapmirror"},
        {old, "Snapmirror", "ba no %1 wait=No mg=STANDARD toc=Preferred mode=Differential"},
    };
    for (const Case &c : cases) {
        auto *d = showon(c.server, new Tbackupnode_f(nullptr));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->combo("nodename")->currentText(), nas());
        EXPECT_EQ(d->combo("mg")->currentText(), QStringLiteral("STANDARD"));
        // If the list does not contain the text, findText gives -1 and the combo is left with
        // nothing selected, so this line works at both levels.
        d->combo("type")->setCurrentIndex(d->combo("type")->findText(QLatin1String(c.type)));
        rec->clear();
        d->okbut->click();
        EXPECT_EQ(sent().join(u'|').toStdString(), QString::fromLatin1(c.want).arg(nas()).toStdString());
        EXPECT_EQ(d->result(), QDialog::Accepted) << c.server;
    }
    // A class chosen is sent.
    auto *m = showon(slots[0], new Tbackupnode_f(nullptr));
    ASSERT_TRUE(m);
    m->combo("mg")->setCurrentIndex(m->combo("mg")->findText(QStringLiteral("LONGTERM")));
    rec->clear();
    m->okbut->click();
    // The blanks on both sides make sure the parameter is matched whole and stands between others.
    EXPECT_TRUE(sent().join(u'|').contains(QStringLiteral(" mg=LONGTERM ")));
    // A server without active classes: no class to choose, none sent.
    db(1, QStringLiteral("DELETE FROM MGMTCLASSES WHERE SET_NAME='ACTIVE'"));
    auto *none = showon(slots[1], new Tbackupnode_f(nullptr));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->combo("mg")->count(), 0);
    rec->clear();
    none->okbut->click();
    // With no class the mg parameter is left out entirely instead of being sent empty. The node is
    // read from the dialog because this is another server than the one nas() is compared with
    // above. Without a pick the type is Backupimage.
    EXPECT_EQ(sent().join(u'|'),
              QStringLiteral("ba no %1 wait=No toc=Preferred mode=Differential type=Backupimage")
                  .arg(none->combo("nodename")->currentText()));

    // A file list holding "type1" reaches the restore unchanged.
    auto *r = showon(slots[0], new Trestorenode_f(nullptr));
    ASSERT_TRUE(r);
    // The first file system preselected is the lowest mapping name of this node, which the query
    // works out independently of the dialog.
    EXPECT_EQ(
        r->combo("srcfs")->currentText(),
        field(0, QStringLiteral("SELECT min(VIRTUAL_FS_NAME) FROM VFSMAPPINGS WHERE NODE_NAME=?"), {nas()}));
    r->edit("destfs")->setText(QStringLiteral("/vol/back"));
    // The list contains commas, an equals sign and text that looks like a parameter, so it shows
    // whether the finished command is searched and altered after the list has been put in.
    r->edit("filelist")->setText(QStringLiteral("/etc/type1.conf,/etc/type1=x"));
    rec->clear();
    r->okbut->click();
    EXPECT_EQ(sent().join(u'|').toStdString(),
              QStringLiteral(
                  "restore no %1 %2 /vol/back wait=No namet=Server filelist='/etc/type1.conf,/etc/type1=x' "
                  "type=Backupimage")
                  .arg(nas(), r->combo("srcfs")->currentText())
                  .toStdString());
    EXPECT_EQ(r->result(), QDialog::Accepted);
}

// The window merges two queries into one list. The test checks the columns of both kinds of row,
// the request behind a detail icon and the table of contents of one image.
TEST_F(NasNodes, ImagesWindowShowsSnapMirrorImagesShifted)
{
    auto *w = open<Tqnasbackup_f>();
    ASSERT_TRUE(spinUntil([w] { return !w->busy(); }));
    EXPECT_EQ(w->nodesel->currentText(), nas());
    w->pselect->quickcomboClick(4); // the last 72 hours
    // Choosing the period is followed by an explicit refresh, and the rows are valid once busy()
    // is false again.
    w->updatecontent();
    ASSERT_TRUE(spinUntil([w] { return !w->busy(); }));
    const Theadgrid_f *hg = w->list->hg;
    int images = 0, mirrors = 0;
    for (int r = 0; r < hg->rowcount(); ++r) {
        // A SnapMirror row has no table-of-contents flag, so column 5 must be blank with class and
        // pool still in 6 and 7. If the values were not shifted, the class would appear in column
        // 5.
        if (hg->cellat(2, r) == u"SnapMirror") {
            ++mirrors;
            EXPECT_EQ(hg->cellat(5, r), QString());
            EXPECT_EQ(hg->cellat(6, r), QStringLiteral("STANDARD"));
            EXPECT_EQ(hg->cellat(7, r), QStringLiteral("NASPOOL"));
        } else {
            ++images;
            EXPECT_TRUE(hg->cellat(5, r) == u"Yes" || hg->cellat(5, r) == u"No");
        }
    }
    // Both kinds must occur, or the checks in the loop would pass without having tested one of
    // them.
    EXPECT_GT(images, 0);
    EXPECT_GT(mirrors, 0);
    // The pool's info icon asks for the pool, not for the class beside it.
    const korv::tdetrec *pool = nullptr;
    // Looks up the rule for column 7 of this window. A rule with the wrong column would still
    // produce a command, but with the class STANDARD in place of the pool.
    for (const korv::tdetrec &rule : korv::detrules())
        if (rule.ptag == Tqnasbackup_f::kWinnum && rule.gcol == 7)
            pool = &rule;
    ASSERT_TRUE(pool);
    // The first function supplies the cells of row 0, the second returns empty text. The command
    // is built without being sent.
    EXPECT_EQ(korv::detailrequest(
                  *pool, [hg](int c) { return hg->cellat(c, 0); }, [](int) { return QString(); })
                  .cmd.toStdString(),
              "q stg NASPOOL f=d");
    const QString sentall = sent().join(u'\n');
    // In this command the period follows directly after the star, so the check cannot be met by
    // the SnapMirror query, which has its type in between.
    EXPECT_TRUE(sentall.contains(QStringLiteral("q nasbackup %1 * begind=").arg(nas())));
    EXPECT_TRUE(sentall.contains(QStringLiteral("q nasbackup %1 * type=snapmirror begind=").arg(nas())));
    // The table of contents of an image that has one, in the generic grid.
    int withtoc = -1;
    // Stops at the first image marked Yes; the ASSERT below keeps -1 from being used as a row.
    for (int r = 0; r < hg->rowcount() && withtoc < 0; ++r)
        if (hg->cellat(5, r) == u"Yes")
            withtoc = r;
    ASSERT_GE(withtoc, 0);
    w->list->hg->selectrow(withtoc);
    // The cell holds date and time separated by a blank, but the command wants them as two
    // parameters: the part before the first blank goes to creationd, the rest to creationt.
    const QString created = hg->cellat(4, withtoc);
    rec->clear();
    w->tocClick();
    EXPECT_EQ(sent().join(u'|'),
              QStringLiteral("q toc %1 %2 creationd=%3 creationt=%4 f=d")
                  .arg(nas(), hg->cellat(1, withtoc), created.section(u' ', 0, 0), created.section(u' ', 1)));
    EXPECT_EQ(gengrid_f()->windowTitle(), QStringLiteral("NAS backup image, table of contents"));
    EXPECT_EQ(gengrid_f()->hg->rowcount(), 3);
    // This grid was not created through open() or show(), so the fixture's lists do not cover it
    // and the test hides it itself.
    gengrid_f()->hide();
}

// Each refresh must rebuild the list from the replies that came in, with no rows left from the
// refresh before and no loss of one reply because the other failed or was empty.
TEST_F(NasNodes, ImagesWindowShowsOnlyTheRowsOfTheRepliesThatAnswered)
{
    auto *w = open<Tqnasbackup_f>();
    ASSERT_TRUE(spinUntil([w] { return !w->busy(); }));
    w->pselect->quickcomboClick(4); // the last 72 hours
    const Theadgrid_f *hg = w->list->hg;
    // Lists every row, not just the mirrors, as "column 0|type", so a comparison covers both the
    // number of rows and their order.
    auto mirrors = [hg] {
        QStringList types;
        for (int r = 0; r < hg->rowcount(); ++r)
            types << hg->cellat(0, r) + u'|' + hg->cellat(2, r);
        return types;
    };
    w->updatecontent();
    ASSERT_TRUE(spinUntil([w] { return !w->busy(); }));
    const QStringList all = mirrors();
    const QStringList want = all.filter(QStringLiteral("|SnapMirror"));
    ASSERT_FALSE(want.isEmpty());
    // Ordinary images must be present as well; otherwise the case in which their query fails would
    // change nothing.
    ASSERT_GT(all.size(), want.size());
    QStringList backups;
    for (const QString &r : all)
        if (!r.endsWith(QStringLiteral("|SnapMirror")))
            backups << r;
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QStringList want;
    };
    // The cases build on each other and must stay in this order. The second hides the SnapMirror
    // images by changing their mark from 1 to 2; the third changes 2 back to 1 and deletes the
    // ordinary images. The fault in the first strikes once, so it hits the images query and the
    // SnapMirror query after it gets through.
    const Case cases[] = {
        {"the images query fails",
         [this] { svc->addFault(*sim::parseFault(QStringLiteral("rc=9999,once@C"))); }, want},
        {"no SnapMirror images: that query finds none",
         [this] { db(0, QStringLiteral("UPDATE SIM_NASIMAGES SET SNAPMIRROR=2 WHERE SNAPMIRROR=1")); },
         backups},
        {"only SnapMirror images: the images query finds none",
         [this] {
             db(0, QStringLiteral("UPDATE SIM_NASIMAGES SET SNAPMIRROR=1 WHERE SNAPMIRROR=2"));
             db(0, QStringLiteral("DELETE FROM SIM_NASIMAGES WHERE SNAPMIRROR=0"));
         },
         want},
    };
    for (const Case &c : cases) {
        c.arrange();
        w->updatecontent();
        ASSERT_TRUE(spinUntil([w] { return !w->busy(); }));
        EXPECT_EQ(mirrors(), c.want) << c.name;
    }
}

// Takes one mapping through define, update and delete, reading it back from the server after each
// step.
TEST_F(NasNodes, MappingDefinedUpdatedAndDeleted)
{
    // Gives "file system|path|flag", or an empty string when the mapping does not exist, which is
    // how the deletion is confirmed.
    auto mapping = [this] {
        return db(0, QStringLiteral("SELECT FILESYSTEM||'|'||PATH||'|'||HEXADECIMAL FROM VFSMAPPINGS WHERE "
                                    "VIRTUAL_FS_NAME='/new vfs'"))
            .join(u',');
    };
    auto *d = show(new Tdefvfsmap_f(nullptr));
    ASSERT_TRUE(d);
    d->edit("vfsname")->setText(QStringLiteral("/new vfs"));
    d->edit("fsname")->setText(QStringLiteral("/vol/vol1"));
    d->edit("pathname")->setText(QStringLiteral("/a"));
    d->okbut->click();
    EXPECT_EQ(mapping(), QStringLiteral("/vol/vol1|/a|No"));

    // The flag "No" preselects Server, "Yes" Hexadecimal.
    auto *h = show(new Tupdvfsmap_f(nullptr), nas(), QStringLiteral("/vfshex"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->combo("namet")->currentText(), QStringLiteral("Hexadecimal"));
    auto *u = show(new Tupdvfsmap_f(nullptr), nas(), QStringLiteral("/new vfs"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->combo("namet")->currentText(), QStringLiteral("Server"));
    EXPECT_EQ(u->edit("files")->text(), QStringLiteral("/vol/vol1"));
    u->edit("path")->setText(QStringLiteral("/b"));
    // Index 1 is Hexadecimal, and the server stores the choice as the flag Yes, as the next check
    // shows.
    u->combo("namet")->setCurrentIndex(1);
    u->okbut->click();
    EXPECT_EQ(mapping(), QStringLiteral("/vol/vol1|/b|Yes"));

    auto *w = open<Tvfsmap_f>();
    ASSERT_TRUE(spinUntil([w] { return !w->busy() && w->list->hg->rowcount() > 0; }));
    // Virtual file system names are in column 2 and the flag in column 5. The row is looked up by
    // name because other mappings, such as /vfshex, are listed too.
    const int r = w->list->hg->locaterow(2, QStringLiteral("/new vfs"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(w->list->hg->cellat(5, r), QStringLiteral("Yes"));
    w->list->hg->selectrow(r);
    // The deletion asks first; without the prepared Yes there would be no consent to go on.
    ui->answer(plat::Answer::Yes);
    w->deleteClick();
    EXPECT_EQ(mapping(), QString());

    // Either dialog cancelled: the mappings are read again, by the command that lists them.
    ASSERT_GT(w->list->hg->rowcount(), 0);
    w->list->hg->selectrow(0);
    for (const bool update : {false, true}) {
        rec->clear();
        // The Cancel is prepared beforehand because the click opens the dialog and does not return
        // until it is closed.
        ui->answer(plat::Answer::Cancel);
        if (update)
            w->updateClick();
        else
            w->defineClick();
        // The list must hold exactly this one command: the reading happens even after a cancel.
        EXPECT_EQ(sent(QStringLiteral("C")),
                  QStringList{QStringLiteral(
                      "select node_name,virtual_fs_name,filespace_name,path,hexadecimal from vfsmappings")})
            << update;
    }
}
