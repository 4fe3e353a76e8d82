// The server scripts window and its dialogs against the simulated collector: the macro texts,
// the script text read back in line order, and a script defined, updated, run, copied,
// renamed and deleted, with an update the server refuses part way leaving the old script as
// it was, and a run that fails told.
#include "core/exteditor.h"
#include "core/startup.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/scriptmacro.h"
#include "operations/scripts.h"
#include "platform/stringgrid.h"
#include "tests/operations/opsdialog.h"
#include "tests/support/startedcontext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QStringList column0(const sim::IspResult &r)
{
    QStringList out;
    for (const QStringList &row : r.rows)
        out.append(row.value(0));
    return out;
}

} // namespace

TEST(ScriptMacro, QuotesLinesAndDescriptionForTheMacro)
{
    struct Case
    {
        const char *name, *desc;
        QStringList lines;
        const char *macro; // empty: refused
    };
    const Case cases[] = {
        {"S1", "", {"q status", "", "q db"}, "def scr S1\r\nupd scr S1 'q status'\r\nupd scr S1 'q db'"},
        {"S1",
         "Nightly \"full\" run",
         {"select * from nodes where node_name='A'"},
         "def scr S1 desc='Nightly \"full\" run'\r\nupd scr S1 'select * from nodes where node_name=''A'''"},
        {"S1", "Bob's script", {}, "def scr S1 desc='Bob''s script'"},
        {"S1", "Bob's \"script\" desc='x", {}, "def scr S1 desc='Bob''s \"script\" desc=''x'"},
        {"S 1", "", {}, ""},
        {"S1", "", {QStringLiteral("q db") + QChar(7)}, ""},
    };
    for (const Case &c : cases) {
        const korv::Quoted q = korv::scriptmacro(QLatin1String(c.name), QString::fromUtf8(c.desc), c.lines);
        EXPECT_EQ(q.text, QString::fromUtf8(c.macro)) << c.desc;
        EXPECT_EQ(q.ok(), *c.macro != 0) << c.desc;
    }
}

TEST(ScriptMacro, TextIsReadInLineOrderWithTheDescriptionRow)
{
    plat::StringGrid g;
    g.setColCount(2);
    g.setRowCount(5);
    g.setRowCells(0, {QStringLiteral("tenth"), QStringLiteral("10")});
    g.setRowCells(1, {QStringLiteral("Old description"), QStringLiteral("0")});
    g.setRowCells(2, {QStringLiteral("ninth"), QStringLiteral("9")});
    g.setRowCells(3, {QStringLiteral("first"), QStringLiteral("1")});
    g.setRowCells(4, {QStringLiteral("Long description"), QStringLiteral("12345678")});
    const korv::ScriptText t = korv::scripttext(g);
    EXPECT_EQ(t.lines, QStringList({"first", "ninth", "tenth"}));
    EXPECT_EQ(t.description, QStringLiteral("Long description"));
    EXPECT_EQ(korv::startscriptline(QStringLiteral("S1"), QStringLiteral("a@b.c")),
              QStringLiteral("issue message I \"Korvane start S1/a@b.c\""));
}

struct Scripts : testsupport::OpsDialog<Tdefscript_f>
{
    std::unique_ptr<Tscripts_f> w;

    void TearDown() override
    {
        w.reset();
        OpsDialog::TearDown();
    }

    void openwindow()
    {
        w = std::make_unique<Tscripts_f>(nullptr, true);
        w->settarget(QStringLiteral("SRV1"), 0);
        ASSERT_GT(w->list->hg->rowcount(), 0);
    }
    void choose(const QString &name)
    {
        w->updatecontent();
        const int r = w->list->hg->locaterow(1, name);
        ASSERT_GE(r, 0) << name.toStdString();
        w->list->hg->selectrow(r);
    }
    QStringList lines(const QString &script)
    {
        return column0(
            isp(QStringLiteral("select command from scripts where name='%1' order by line").arg(script)));
    }
    QStringList scriptnames()
    {
        return column0(isp(QStringLiteral("select name from script_names order by name")));
    }
};

TEST_F(Scripts, DefineUpdateRunCopyRenameDelete)
{
    openwindow();
    EXPECT_EQ(w->list->hg->columncount(), 6);

    open(new Tdefscript_f(nullptr));
    dlg->edit("scriptname")->setText(QStringLiteral("NIGHTLY"));
    dlg->edit("desc")->setText(QStringLiteral("Nightly run"));
    dlg->memo()->setPlainText(QStringLiteral("q status\n\nq db"));
    dlg->okbutClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(rec->requests().last().key, QStringLiteral("M"));
    EXPECT_EQ(
        rec->commands().last(),
        QStringLiteral(
            "def scr NIGHTLY desc='Nightly run'\r\nupd scr NIGHTLY 'q status'\r\nupd scr NIGHTLY 'q db'"));
    EXPECT_EQ(lines(QStringLiteral("NIGHTLY")), QStringList({"q status", "q db"}));
    delete dlg;

    // The update shows the lines in line order without the description row, and a line with
    // both kinds of quote reaches the server as typed.
    open(new Tupdscript_f(nullptr), QStringLiteral("Q_STATUS"), QStringLiteral("Show the server status"));
    EXPECT_TRUE(dlg->windowTitle().endsWith(QStringLiteral("Update server script : Q_STATUS")));
    EXPECT_EQ(dlg->memo()->toPlainText(), QStringLiteral("q status\nq db"));
    const QString quoted =
        QStringLiteral("select node_name from nodes where node_name<>'A' and contact<>\"x\"");
    dlg->memo()->setPlainText(QStringLiteral("q status\n") + quoted);
    dlg->okbutClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(lines(QStringLiteral("Q_STATUS")), QStringList({"q status", quoted}));
    EXPECT_FALSE(scriptnames().join(u' ').contains(QStringLiteral("KORVTMP")));
    delete dlg;

    // Run without waiting: the collector's job answers with the script's output.
    choose(QStringLiteral("NIGHTLY"));
    EXPECT_TRUE(w->run(QString()));
    EXPECT_TRUE(w->localgrid1.cell(0, 0).contains(QStringLiteral("ANR1462I")));
    EXPECT_EQ(rec->requests().last().p1, QStringLiteral("run NIGHTLY"));

    EXPECT_TRUE(w->copywithin(QStringLiteral("nightly2")));
    EXPECT_EQ(rec->commands().last(), QStringLiteral("copy scr NIGHTLY nightly2"));
    ui->answer(plat::Answer::Ok); // the refusal, before anything is sent
    EXPECT_FALSE(w->copywithin(QStringLiteral("TWO WORDS")));
    EXPECT_EQ(rec->commands().last(), QStringLiteral("copy scr NIGHTLY nightly2"));

    choose(QStringLiteral("NIGHTLY2"));
    EXPECT_TRUE(w->rename(QStringLiteral("WEEKLY")));
    EXPECT_EQ(lines(QStringLiteral("WEEKLY")), QStringList({"q status", "q db"}));

    choose(QStringLiteral("WEEKLY"));
    ui->answer(plat::Answer::Yes);
    w->deleteClick();
    EXPECT_EQ(rec->commands().last(), QStringLiteral("del scr WEEKLY"));
    EXPECT_FALSE(scriptnames().contains(QStringLiteral("WEEKLY")));
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("WEEKLY has been deleted"));
}

TEST_F(Scripts, UpdateRefusedPartWayKeepsTheOldScript)
{
    const QStringList before = lines(QStringLiteral("DAILY_MAINT"));
    ASSERT_EQ(before.size(), 2);
    open(new Tupdscript_f(nullptr), QStringLiteral("DAILY_MAINT"), QStringLiteral("Daily maintenance"));
    // The second line is longer than the server keeps: the server refuses it.
    dlg->memo()->setPlainText(QStringLiteral("q status\n") + QString(1100, u'x') + QStringLiteral("\nq db"));
    dlg->okbutClick();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(lines(QStringLiteral("DAILY_MAINT")), before);
    EXPECT_TRUE(scriptnames().contains(QStringLiteral("DAILY_MAINT")));
    EXPECT_FALSE(scriptnames().join(u' ').contains(QStringLiteral("KORVTMP")));
}

// The new text replaces the old script step by step after it was defined under a temporary
// name. A refused step while the old script is there leaves the server as it was; once the old
// one is gone, the new text stays under the temporary name and the user is told that name.
TEST_F(Scripts, UpdateRefusedWhileReplacingLeavesNoUnnamedScript)
{
    struct Case
    {
        const char *step;
        int passed; // macros the server takes before the refused one
        bool oldkept;
    };
    const Case cases[] = {{"the old script's delete", 1, true}, {"the rename", 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(isp(QStringLiteral("def scr SWAPME desc='Swap me'")).rc, 0);
        ASSERT_EQ(isp(QStringLiteral("upd scr SWAPME 'q status'")).rc, 0);
        open(new Tupdscript_f(nullptr), QStringLiteral("SWAPME"), QStringLiteral("Swap me"));
        dlg->memo()->setPlainText(QStringLiteral("q db"));
        for (int i = 0; i < c.passed; ++i)
            svc->addFault(*sim::parseFault(QStringLiteral("delay=1,once@M")));
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@M")));
        if (!c.oldkept)
            ui->answer(plat::Answer::Ok);
        dlg->okbutClick();
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        QStringList temps;
        for (const QString &name : scriptnames())
            if (name.startsWith(QStringLiteral("KORVTMP")))
                temps << name;
        if (c.oldkept) {
            EXPECT_EQ(lines(QStringLiteral("SWAPME")), QStringList{QStringLiteral("q status")});
            EXPECT_TRUE(temps.isEmpty()) << temps.join(u' ').toStdString();
        } else {
            EXPECT_FALSE(scriptnames().contains(QStringLiteral("SWAPME")));
            ASSERT_EQ(temps.size(), 1);
            EXPECT_EQ(lines(temps.first()), QStringList{QStringLiteral("q db")});
            ASSERT_FALSE(ui->shown().empty());
            EXPECT_EQ(ui->shown().back().text,
                      QStringLiteral("The new text of the script SWAPME is stored as the script ") +
                          temps.first() + QStringLiteral(": it could not take the name SWAPME"));
            ASSERT_EQ(isp(QStringLiteral("del scr ") + temps.first()).rc, 0);
        }
        (void)isp(QStringLiteral("del scr SWAPME"));
        delete dlg;
    }
}

TEST_F(Scripts, MailNeedsAReceiverOfFiveCharactersAndRunsTheScriptOnTheCollector)
{
    ASSERT_EQ(isp(QStringLiteral("def scr MAILME")).rc, 0);
    ASSERT_EQ(isp(QStringLiteral("upd scr MAILME 'q status'")).rc, 0);
    openwindow();
    choose(QStringLiteral("MAILME"));
    rec->clear();
    EXPECT_FALSE(w->mail(QStringLiteral("a@bc")));
    EXPECT_TRUE(rec->requests().isEmpty());

    EXPECT_TRUE(w->mail(QStringLiteral("ops@example.com")));
    ASSERT_EQ(rec->requests().size(), 1);
    EXPECT_EQ(rec->requests().last().key, QStringLiteral("Y/G"));
    EXPECT_EQ(rec->requests().last().rc, 0);
    EXPECT_TRUE(w->localgrid1.cell(0, 0).contains(QStringLiteral("ANR1462I")));
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("Script execution started"));
    const QByteArray log = svc->collector()
                               .files(sim::Area::Settings)
                               .read(QStringLiteral("maillog.txt"))
                               .value_or(QByteArray());
    EXPECT_TRUE(log.contains("Output of script MAILME on SRV1 mailed to ops@example.com (return code 0)"))
        << log.toStdString();

    // Refused by the collector: told, and no start claimed.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@Y/G")));
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(w->mail(QStringLiteral("ops@example.com")));
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("The script MAILME was not started: return code 12"));
    EXPECT_TRUE(w->list->tb->msglabel->text().isEmpty());
}

// The scripts the server comes with run to their end: the description row is no command, and
// the maintenance commands they hold are answered.
TEST_F(Scripts, GeneratedScriptsRunToTheirEnd)
{
    openwindow();
    for (const char *name : {"Q_STATUS", "DAILY_MAINT", "Q_FULL_VOLS"}) {
        choose(QLatin1String(name));
        EXPECT_TRUE(w->run(QString())) << name;
        const QString out = w->localgrid1.cell(0, 0);
        EXPECT_TRUE(out.contains(QStringLiteral("ANR1462I"))) << name << "\n" << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("ANR2000E"))) << name;
    }
}

namespace {

struct ScriptCopy : testsupport::OpsDialog<Tcopyscript_f>
{
};

// The target name is a script name: upper case as it is typed, wherever the cursor is.
TEST_F(ScriptCopy, TheTargetNameIsTypedInUpperCase)
{
    open(new Tcopyscript_f(nullptr), QStringLiteral("Q_STATUS"), QStringLiteral("SRV1"));
    QLineEdit *target = dlg->edit("targetname");
    EXPECT_EQ(target->text(), QStringLiteral("Q_STATUS"));
    target->clear();
    QTest::keyClicks(target, QStringLiteral("dm_copy"));
    EXPECT_EQ(target->text(), QStringLiteral("DM_COPY"));
    QTest::keyClick(target, Qt::Key_Home);
    QTest::keyClicks(target, QStringLiteral("x"));
    EXPECT_EQ(target->text(), QStringLiteral("XDM_COPY"));
    EXPECT_EQ(target->cursorPosition(), 1);
}

// The external editor of the viewer options as a user may set it, played by small shell
// scripts: each takes "--mark" before the file, as "code --wait" takes its flag.
struct ScriptEditor : Scripts
{
    QTemporaryDir dir;
    std::unique_ptr<korv::AppContext> ctx;

    void SetUp() override
    {
        Scripts::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        open(new Tdefscript_f(nullptr));
        dlg->memo()->setPlainText(QStringLiteral("q status\n"));
    }
    void TearDown() override
    {
        delete dlg;
        ctx.reset();
        Scripts::TearDown();
    }
    // Sets the editor to "sh <dir>/name.sh --mark" with body run on the file as $2.
    void editor(const char *name, const QString &body)
    {
        const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".sh"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[ \"$1\" = --mark ] || exit 3\n" + body + u'\n').toUtf8());
        f.close();
        ctx->editor = QStringLiteral("sh \"") + path + QStringLiteral("\" --mark");
    }
};

} // namespace

TEST_F(ScriptEditor, AnEditorThatWaitsHandsItsEditBack)
{
    // The console stays responsive while the editor runs: the dialog, disabled meanwhile, tells
    // the editor when to end.
    editor("wait", QStringLiteral(
                       "n=0; while [ ! -e \"%1/go\" ] && [ $n -lt 2000 ]; do sleep 0.01; n=$((n+1)); done\n"
                       "printf 'q db\\n' >> \"$2\"")
                       .arg(dir.path()));
    bool disabled = false;
    QTimer::singleShot(0, dlg.data(), [&] {
        disabled = !dlg->isEnabled();
        QFile go(dir.filePath(QStringLiteral("go")));
        go.open(QIODevice::WriteOnly);
    });
    dlg->editbutClick();
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_EQ(dlg->memo()->toPlainText(), QStringLiteral("q status\nq db\n"));
}

TEST_F(ScriptEditor, AnEditorThatReturnsAtOnceLeavesTheFileUntilTheUserIsDone)
{
    // Hands the file on and ends: the file stays until the user says the edit is done.
    editor("fork", QStringLiteral("printf '%s' \"$2\" > \"%1/file\"").arg(dir.path()));
    QString edited;
    ui->whileOpen([&] {
        QFile name(dir.filePath(QStringLiteral("file")));
        ASSERT_TRUE(name.open(QIODevice::ReadOnly));
        edited = QString::fromUtf8(name.readAll());
        QFile f(edited);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("q actlog\n");
    });
    ui->answer(plat::Answer::Ok);
    dlg->editbutClick();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("External editor"));
    EXPECT_EQ(dlg->memo()->toPlainText(), QStringLiteral("q status\nq actlog\n"));
    EXPECT_FALSE(QFile::exists(edited));

    // Cancel keeps the text as it was, whatever the file holds.
    ui->whileOpen([&] {
        QFile name(dir.filePath(QStringLiteral("file")));
        ASSERT_TRUE(name.open(QIODevice::ReadOnly));
        QFile f(QString::fromUtf8(name.readAll()));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("q node\n");
    });
    ui->answer(plat::Answer::Cancel);
    dlg->editbutClick();
    EXPECT_EQ(dlg->memo()->toPlainText(), QStringLiteral("q status\nq actlog\n"));
}

TEST_F(ScriptEditor, FailuresLeaveTheTextAndAreTold)
{
    // An editor that ends with an error after writing: an aborted edit.
    editor("abort", QStringLiteral("printf 'garbage\\n' >> \"$2\"; exit 1"));
    dlg->editbutClick();
    EXPECT_EQ(dlg->memo()->toPlainText(), QStringLiteral("q status\n"));

    // A program that is not there.
    ctx->editor = dir.filePath(QStringLiteral("no-such-editor")) + QStringLiteral(" --wait");
    ui->answer(plat::Answer::Ok);
    dlg->editbutClick();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("no-such-editor")))
        << ui->shown().back().text.toStdString();
    EXPECT_EQ(dlg->memo()->toPlainText(), QStringLiteral("q status\n"));
    EXPECT_TRUE(dlg->isEnabled());
}

TEST(ExternalEditor, TheSettingSplitsIntoProgramAndArguments)
{
    const korv::EditorCommand a = korv::editorcommand(QStringLiteral("  code --wait "));
    EXPECT_EQ(a.program, QStringLiteral("code"));
    EXPECT_EQ(a.args, QStringList{QStringLiteral("--wait")});
    const korv::EditorCommand b =
        korv::editorcommand(QStringLiteral("\"/opt/my editor/ed\" -n \"two words\""));
    EXPECT_EQ(b.program, QStringLiteral("/opt/my editor/ed"));
    EXPECT_EQ(b.args, (QStringList{QStringLiteral("-n"), QStringLiteral("two words")}));
    EXPECT_TRUE(korv::editorcommand(QStringLiteral("   ")).program.isEmpty());
}
