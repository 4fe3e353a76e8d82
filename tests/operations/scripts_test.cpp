// The server scripts window and its dialogs against the simulated collector: the macro texts,
// the script text read back in line order, and a script defined, updated, run, copied,
// renamed and deleted, with an update the server refuses part way leaving the old script as
// it was.
#include "display/headgrid.h"
#include "core/topbar.h"
#include "display/listwin.h"
#include "operations/scriptmacro.h"
#include "operations/scripts.h"
#include "platform/stringgrid.h"
#include "tests/operations/opsdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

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
