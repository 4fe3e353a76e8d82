// The administrative console and its companions: the rules of the command and select lines, the
// cut of command output, poll merging, the error line of the error details, the "q act" builder,
// the personal command files, and the console and the Database Explorer against the simulated
// collector with its demo data.
#include "core/formdesc.h"
#include "core/startup.h"
#include "display/headgrid.h"
#include "display/msglines.h"
#include "display/pageengine.h"
#include "display/preview.h"
#include "shell/actlogpanel.h"
#include "shell/actlogquery.h"
#include "shell/cmdline.h"
#include "shell/conslogic.h"
#include "shell/dbexpl.h"
#include "shell/monitor.h"
#include "shell/perscmd.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "tests/support/startedcontext.h"
#include "wire/clock.h"
#include "wire/utils.h"
#include "wire/xotext.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

using korv::CommandHistoryKind;

// --- command and select lines ----------------------------------------------------------------

TEST(ConsoleHistory, KeepsCommandsByTheRules)
{
    const struct
    {
        const char *cmd;
        CommandHistoryKind kind;
        bool redirected;
        bool kept;
    } cases[] = {
        {"q node > out.txt", CommandHistoryKind::Command, true, false},
        {"q node >> out.txt", CommandHistoryKind::Command, true, false},
        {"q node >f", CommandHistoryKind::Command, true, false},
        {">out.txt", CommandHistoryKind::Command, true, false},
        {"upd node n1 con='a > b'", CommandHistoryKind::Command, false, false},
        {"q node >out.txt", CommandHistoryKind::Command, true, false},
        {"upd admin x", CommandHistoryKind::Command, false, false},
        {"upd node n1 contact=x", CommandHistoryKind::Command, false, false},
        {"upd nodegroup g1 desc=x", CommandHistoryKind::Command, false, true},
        {"upd alert 1 assigned=x", CommandHistoryKind::Command, false, true},
        {"upd stg pool1 hi=90", CommandHistoryKind::Command, false, true},
        {"reg node x y", CommandHistoryKind::Command, false, false},
        {"q pass", CommandHistoryKind::Command, false, false},
        {"set serverpassword s", CommandHistoryKind::Command, false, false},
        {"q stg", CommandHistoryKind::Command, false, true},
        // A password in a command never reaches the history, whatever else the rules say.
        {"upd nodegroup g1 password=secret", CommandHistoryKind::Command, false, false},
        // The select line has no "PASS" rule and no group/alert exception.
        {"select passexp from admins", CommandHistoryKind::Select, false, true},
        {"select * from nodes where node_name like 'SERVERPA%'", CommandHistoryKind::Select, false, false},
        {"upd nodegroup g1 desc=x", CommandHistoryKind::Select, false, false},
        {"reg admin x", CommandHistoryKind::Select, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cmd);
        const QString cmd = QString::fromLatin1(c.cmd);
        EXPECT_EQ(korv::hasredirection(cmd), c.redirected);
        if (!c.redirected) {
            EXPECT_EQ(korv::keepinhistory(cmd, c.kind), c.kept);
        }
    }
}

TEST(ConsoleHistory, StoresOnceInARowAndTrims)
{
    QStringList h;
    int last = -1;
    last = korv::addtohistory(h, QStringLiteral("q stg"), CommandHistoryKind::Command, 3, last);
    last = korv::addtohistory(h, QStringLiteral("Q STG"), CommandHistoryKind::Command, 3, last);
    EXPECT_EQ(h, QStringList{QStringLiteral("Q STG")});
    for (const char *c : {"q node", "q se", "q pr"})
        last = korv::addtohistory(h, QString::fromLatin1(c), CommandHistoryKind::Command, 3, last);
    EXPECT_EQ(h, (QStringList{QStringLiteral("Q NODE"), QStringLiteral("Q SE"), QStringLiteral("Q PR")}));
    EXPECT_EQ(last, 2);
    EXPECT_EQ(korv::addtohistory(h, QStringLiteral("upd admin a"), CommandHistoryKind::Command, 3, 1), 1);

    // Up on an empty line shows the last entry, then walks back, never before the first.
    EXPECT_EQ(korv::historyup(-1, 3, true), 2);
    EXPECT_EQ(korv::historyup(2, 3, false), 1);
    EXPECT_EQ(korv::historyup(0, 3, false), 0);
    EXPECT_EQ(korv::historydown(-1, 3), 2);
    EXPECT_EQ(korv::historydown(1, 3), 2);
    EXPECT_EQ(korv::historydown(2, 3), 2);
    EXPECT_EQ(korv::historyup(-1, 0, true), -1);
}

// --- command output and polls ----------------------------------------------------------------

TEST(ConsoleOutput, KeepsTheLast50000LinesWithAnUnterminatedLastOne)
{
    korv::MsgLineModel list(korv::MsgLineModel::Kind::Output);
    list.appendlines({QStringLiteral("old header")}, 10);
    QString text;
    for (int i = 1; i <= 60000; ++i) {
        text += QStringLiteral("line %1").arg(i);
        if (i < 60000)
            text += QStringLiteral("\r\n");
    }
    korv::appendoutput(list, text, 0);
    ASSERT_EQ(list.count(), 50001);
    EXPECT_EQ(list.line(0), QStringLiteral("line 10001"));
    EXPECT_EQ(list.line(49999), QStringLiteral("line 60000"));
    EXPECT_EQ(list.line(50000), QStringLiteral(" "));

    // A short output drops just enough old lines; empty lines are not shown.
    korv::appendoutput(list, QStringLiteral("a\r\n\r\nb\r\n"), 1);
    EXPECT_EQ(list.count(), 50000);
    EXPECT_EQ(list.line(list.count() - 3), QStringLiteral("a"));
    EXPECT_EQ(list.obj(list.count() - 1), 1);
}

TEST(ConsolePoll, MergesWithTheCapAndTheId)
{
    EXPECT_FALSE(korv::parsepoll("12 no separator").ok);
    const korv::PollReply idonly = korv::parsepoll(QByteArray("345\x07\r\n", 6));
    EXPECT_TRUE(idonly.ok);
    EXPECT_EQ(idonly.id, 345);
    EXPECT_TRUE(idonly.lines.isEmpty());

    korv::MsgLineModel list(korv::MsgLineModel::Kind::Message);
    QStringList first;
    for (int i = 0; i < 1999; ++i)
        first.append(QStringLiteral("A01/01/2024 00:00:00       ANR0406I Session %1 started").arg(i));
    list.appendlines(first, 0, 2000);
    list.setfound(5);
    QByteArray reply = "4100\x07";
    reply += "BLINE X ANR2017I Administrator A issued command: Q PR \r\nDLINE Y ANR8944E error";
    reply += QByteArray(1, '\0') + "garbage after the end";
    const korv::PollReply p = korv::parsepoll(reply);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.id, 4100);
    ASSERT_EQ(p.lines.size(), 2);
    list.appendlines(p.lines, 0, 2000);
    ASSERT_EQ(list.count(), 2000);
    EXPECT_TRUE(list.line(0).endsWith(QStringLiteral("Session 1 started")));
    EXPECT_EQ(list.line(1999), QStringLiteral("DLINE Y ANR8944E error"));
    EXPECT_EQ(list.found(), 4) << "the found line moves with its line";

    // Colours and split of a message line and of a special line without a message number.
    const QString line = list.line(1999);
    const korv::MsgSplit s = korv::msgsplit(line, false);
    EXPECT_EQ(s.severity(line), u'E');
    EXPECT_EQ(korv::severitycolor(s.severity(line)), 0x0000FFu);
    EXPECT_EQ(s.lead(line), QStringLiteral("LINE Y ANR8944E "));
    EXPECT_EQ(s.rest(line), QStringLiteral("error"));
    EXPECT_EQ(korv::markercolor(line.at(0)), 0xBBBBFFu);
    EXPECT_FALSE(korv::msgsplit(QStringLiteral("Bplain text"), false).split);
    EXPECT_TRUE(korv::msgsplit(QStringLiteral("Bplain text"), true).split);

    // Heights are measured once and kept when old lines go.
    list.measureall(600);
    const int h = list.lineheight(1999, 600);
    list.removefirst(10);
    EXPECT_EQ(list.lineheight(1989, 600), h);
}

TEST(ConsoleSearch, FindsBackwardsAndKeepsThePanelRules)
{
    const QStringList lines = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Alpha two"),
                               QStringLiteral("gamma")};
    auto at = [&](int r) { return lines[r]; };
    EXPECT_EQ(korv::findbackwards(at, 4, QStringLiteral("ALPHA"), -1), 2);
    EXPECT_EQ(korv::findbackwards(at, 4, QStringLiteral("ALPHA"), 2), 0);
    EXPECT_EQ(korv::findbackwards(at, 4, QStringLiteral("ALPHA"), 0), -1);
    EXPECT_EQ(korv::findscrollrow(100, 2000), 95);
    EXPECT_EQ(korv::findscrollrow(1996, 2000), 1999);
    EXPECT_EQ(korv::findscrollrow(2, 2000), 0);
    for (const auto &[stored, width] : {std::pair{320, 100}, {40, 100}, {300, 100}, {50, 100}, {180, 180}})
        EXPECT_EQ(korv::monitorwidth(stored), width) << stored;
    EXPECT_EQ(korv::copypaneltext({QStringLiteral("Bmessage"), QString(2000, u'x')}, true).size(),
              7 + 1 + 1700);
    EXPECT_EQ(
        korv::commandpart(QStringLiteral("A12/01/2019 ANR2017I Administrator A issued command: QUERY PR ")),
        QStringLiteral("QUERY PR"));
    EXPECT_TRUE(korv::commandpart(QStringLiteral("ANR0406I command: x")).isEmpty());
    EXPECT_EQ(korv::quickcommands().size(), 14);
    int items = 0;
    for (const korv::HelpTopic &t : korv::commandhelp())
        items += t.items.isEmpty() ? 1 : int(t.items.size());
    EXPECT_GT(items, 320);
    EXPECT_EQ(korv::helpcommand(QStringLiteral("Define"), QStringLiteral("association")),
              QStringLiteral("help Define association"));
}

// --- error details and activity log query ----------------------------------------------------

TEST(ConsoleErrorLine, AsksForHelpAndTheTenMinutesAround)
{
    korv::FormatLocale loc;
    loc.shortdateformat = QStringLiteral("dd.mm.yyyy");
    loc.dateseparator = u'.';
    const struct
    {
        const char *line;
        const char *help;
        const char *act;
    } cases[] = {
        {"A01.12.2019 10:00:00       ANR1234E Something failed.", "help ANR1234",
         "q act begind=12/01/2019 begint=09:55 endd=12/01/2019 endt=10:05"},
        {"D31.12.2019 23:58:10       ANE4005E Across midnight.", "help ANE4005",
         "q act begind=12/31/2019 begint=23:53 endd=01/01/2020 endt=00:03"},
        {"A01.01.2020 00:02:00       ANR0101W Early.", "help ANR0101",
         "q act begind=12/31/2019 begint=23:57 endd=01/01/2020 endt=00:07"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const korv::ErrLineQuery q = korv::parseerrline(QString::fromLatin1(c.line), loc);
        ASSERT_TRUE(q.ok);
        EXPECT_EQ(q.helpcmd, QString::fromLatin1(c.help));
        EXPECT_EQ(q.actcmd, QString::fromLatin1(c.act));
    }
    EXPECT_FALSE(korv::parseerrline(QStringLiteral("Ano message number here"), loc).ok);
}

TEST(ConsoleActlogQuery, QuotesWhatCouldAddParameters)
{
    korv::ActlogQuery q;
    q.begind = QDate(2024, 3, 1);
    q.endd = QDate(2024, 3, 2);
    q.begint = QTime(11, 0);
    q.endt = QTime(12, 30, 15);
    const QString head =
        QStringLiteral("q act begind=03/01/2024 endd=03/02/2024 begint=11:00:00 endt=12:30:15");
    EXPECT_EQ(korv::buildactlog(q).command, head + QStringLiteral(" or=All"));

    q.origin = 2;
    q.node = QStringLiteral("NODE1");
    q.owner = QStringLiteral("   ");
    EXPECT_EQ(korv::buildactlog(q).command, head + QStringLiteral(" or=Client node=NODE1"));

    // Values with blanks, "=" or quotes stay one value.
    q.search = QStringLiteral("a b or=Server");
    q.node = QStringLiteral("x=y");
    q.domain = QStringLiteral("it's");
    const korv::BuiltCommand b = korv::buildactlog(q);
    ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_EQ(b.command,
              head + QStringLiteral(" search='a b or=Server' or=Client node='x=y' domain='it''s'"));

    q.msgno = QStringLiteral("12a");
    EXPECT_FALSE(korv::buildactlog(q).error.isEmpty());
    q.msgno.clear();
    q.search = QStringLiteral("both ' and \" quotes");
    EXPECT_FALSE(korv::buildactlog(q).error.isEmpty());
    q.search = QStringLiteral("bell\x07");
    EXPECT_FALSE(korv::buildactlog(q).error.isEmpty());
}

// The query panel both the activity log window and the console's query dialog are built on:
// the command comes from its controls, typed numbers are whole numbers, times keep ":" in any
// locale, names stay one value, and a double quote in the search text is refused.
TEST(ConsoleActlogPanel, BuildsTheQueryFromItsControls)
{
    using Panel = korv::ActlogPanel;
    struct Case
    {
        const char *what;
        std::function<void(Panel &)> set;
        QString tail; // after the dates and times; empty: refused
    };
    const Case cases[] = {
        {"plain", [](Panel &) {}, QStringLiteral(" or=All")},
        {"message number", [](Panel &p) { p.msgno->setText(QStringLiteral("2017")); },
         QStringLiteral(" msgno=2017 or=All")},
        {"message number that is no whole number",
         [](Panel &p) { p.msgno->setText(QStringLiteral("2 or")); },
         {}},
        {"search with blanks", [](Panel &p) { p.search->setText(QStringLiteral("lock wait or=Client")); },
         QStringLiteral(" search='lock wait or=Client' or=All")},
        {"search with a double quote", [](Panel &p) { p.search->setText(QStringLiteral("say \"hi\"")); }, {}},
        {"server origin sends no client fields",
         [](Panel &p) {
             p.originator->setCurrentIndex(1);
             p.nodename->setEditText(QStringLiteral("NODE1"));
             p.sessnum->setText(QStringLiteral("12"));
         },
         QStringLiteral(" or=Server")},
        {"client name that would add a parameter",
         [](Panel &p) {
             p.originator->setCurrentIndex(2);
             p.nodename->setEditText(QStringLiteral("N1 ses=5"));
             p.ownername->setText(QStringLiteral("root"));
         },
         QStringLiteral(" or=Client node='N1 ses=5' owner=root")},
        {"client session as a whole number",
         [](Panel &p) {
             p.originator->setCurrentIndex(2);
             p.sessnum->setText(QStringLiteral("120"));
         },
         QStringLiteral(" or=Client ses=120")},
        {"client session that is no number",
         [](Panel &p) {
             p.originator->setCurrentIndex(2);
             p.sessnum->setText(QStringLiteral("12;del"));
         },
         {}},
    };
    const QString head =
        QStringLiteral("q act begind=03/01/2024 endd=03/02/2024 begint=09:05:07 endt=23:59:59");
    const QLocale old;
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::Finnish, QLocale::Finland)}) {
        QLocale::setDefault(locale); // Finnish separates hours and minutes with "."
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            Panel p(nullptr, {});
            p.begind->setDate(QDate(2024, 3, 1));
            p.begint->setTime(QTime(9, 5, 7));
            p.endd->setDate(QDate(2024, 3, 2));
            p.endt->setTime(QTime(23, 59, 59));
            c.set(p);
            const korv::BuiltCommand b = p.command();
            if (c.tail.isEmpty()) {
                EXPECT_TRUE(b.command.isEmpty());
                EXPECT_FALSE(b.error.isEmpty());
            } else {
                EXPECT_EQ(b.command, head + c.tail) << b.error.toStdString();
            }
        }
    }
    QLocale::setDefault(old);

    // The client criteria are open only for "Client"; a node list offers the owner's nodes.
    Panel listed(nullptr, {Qt::Horizontal, true, u"Ses. #:"});
    EXPECT_FALSE(listed.nodename->isEditable());
    EXPECT_FALSE(listed.sessnum->isEnabled());
    listed.nodename->addItems({QStringLiteral(" "), QStringLiteral("NODE2")});
    listed.nodename->setCurrentIndex(1);
    listed.originator->setCurrentIndex(2);
    EXPECT_TRUE(listed.sessnum->isEnabled());
    EXPECT_TRUE(listed.nodename->isEnabled());
    EXPECT_TRUE(listed.command().command.endsWith(QStringLiteral(" or=Client node=NODE2")));
}

TEST(ConsoleActlogPanel, TheDialogProposesTheLastHourAcrossMidnightAndRefusesBadFields)
{
    testsupport::CleanState clean;
    testsupport::ScriptedUi ui;
    korv::ManualClock clock(QDateTime(QDate(2024, 3, 2), QTime(0, 30)));
    korv::setClock(&clock);
    Tactlogquery_f dlg;
    korv::setClock(nullptr);
    EXPECT_EQ(dlg.panel->begind->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dlg.panel->begint->time(), QTime(23, 30));
    EXPECT_EQ(dlg.panel->endd->date(), QDate(2024, 3, 2));
    EXPECT_EQ(dlg.panel->endt->time(), QTime(0, 30));
    EXPECT_TRUE(dlg.panel->nodename->isEditable());

    dlg.panel->search->setText(QStringLiteral("a\"b"));
    ui.answer(plat::Answer::Ok);
    dlg.querybutClick();
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(dlg.built.isEmpty());
    dlg.panel->search->clear();
    dlg.querybutClick();
    EXPECT_EQ(dlg.built,
              QStringLiteral("q act begind=03/01/2024 endd=03/02/2024 begint=23:30:00 endt=00:30:00 or=All"));
    EXPECT_EQ(ui.unused(), 0);
}

// --- personal commands -----------------------------------------------------------------------

TEST(ConsolePersonalCommands, SaveReplaceAndImportKeepPairs)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    korv::PersCmds p;
    EXPECT_EQ(p.save(QStringLiteral("Pools"), QStringLiteral("q stg")), 0);
    EXPECT_EQ(p.save(QStringLiteral("Two lines"), QStringLiteral("q node\r\ndel node x")), 1);
    EXPECT_EQ(p.save(QStringLiteral("POOLS"), QStringLiteral("q stg f=d")), 0);
    EXPECT_EQ(p.save(QString(), QStringLiteral("x")), -1);
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("POOLS"), QStringLiteral("Two lines")}));
    EXPECT_EQ(p.texts[1], QStringLiteral("q node  del node x"));

    // Texts that came in with line breaks (an old file, a hand-made import) cannot shift the
    // name file against the command file.
    p.appendpairs({QStringLiteral("Imported"), QStringLiteral("q se\nq pr"), QStringLiteral("Odd one")});
    ASSERT_EQ(p.names.size(), 3);
    ASSERT_TRUE(p.store(folder));
    const korv::PersCmds back = korv::PersCmds::load(folder);
    EXPECT_EQ(back.names, p.names);
    EXPECT_EQ(back.texts, p.texts);
    EXPECT_EQ(back.texts[2], QStringLiteral("q se q pr"));
    EXPECT_EQ(p.pairs().size(), 6);
}

// Files of unequal length (one cut short, one edited by hand): every entry of both is kept, the
// one without its other half with an empty name or text, and a store writes both files whole.
TEST(ConsolePersonalCommands, EntriesWithoutTheirOtherHalfAreKept)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    auto write = [&](const char *file, const QByteArray &bytes) {
        QFile f(folder + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto lines = [&](const char *file) {
        QFile f(folder + QLatin1String(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const struct
    {
        QByteArray names, texts;
        QStringList expnames, exptexts;
    } cases[] = {
        {"Pools\r\nNodes\r\nLibs\r\n",
         "q stg\r\nq node\r\n",
         {"Pools", "Nodes", "Libs"},
         {"q stg", "q node", ""}},
        {"Pools\r\n", "q stg\r\nq node\r\nq libr\r\n", {"Pools", "", ""}, {"q stg", "q node", "q libr"}},
    };
    for (const auto &c : cases) {
        write("perscmd1.dat", c.names);
        write("perscmd2.dat", c.texts);
        korv::PersCmds p = korv::PersCmds::load(folder);
        EXPECT_EQ(p.names, c.expnames);
        EXPECT_EQ(p.texts, c.exptexts);
        // A new command after them: both files get all four lines.
        EXPECT_EQ(p.save(QStringLiteral("Drives"), QStringLiteral("q dr")), 3);
        ASSERT_TRUE(p.store(folder));
        EXPECT_EQ(lines("perscmd1.dat"),
                  (c.expnames + QStringList{"Drives"}).join("\r\n").toLatin1() + "\r\n");
        EXPECT_EQ(lines("perscmd2.dat"), (c.exptexts + QStringList{"q dr"}).join("\r\n").toLatin1() + "\r\n");
    }

    // The lists as start-up reads them, of unequal length, keep their pairs through a save.
    korv::PersCmds raw{{QStringLiteral("A")}, {QStringLiteral("q a"), QStringLiteral("q b")}};
    EXPECT_EQ(raw.save(QStringLiteral("C"), QStringLiteral("q c")), 2);
    EXPECT_EQ(raw.names, (QStringList{"A", "", "C"}));
    EXPECT_EQ(raw.texts, (QStringList{"q a", "q b", "q c"}));
}

// --- the console and the explorer against the simulated collector ---------------------------

class ConsoleSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        ASSERT_NO_FATAL_FAILURE(demo.start());
    }
    void TearDown() override { ctx->shutdown(); }

    QTemporaryDir dir;
    testsupport::CleanState clean;
    std::unique_ptr<korv::AppContext> ctx;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
};

TEST_F(ConsoleSim, ShowsMessagesRunsCommandsAndKeepsTheNotepad)
{
    auto *mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    mon->startserver(servernum, -1);
    EXPECT_EQ(mon->windowTitle(), QStringLiteral("Console for PROD01"));
    ASSERT_GT(mon->lines_n->count(), 0);
    bool marker = false;
    for (int r = 0; r < mon->lines_n->count(); ++r)
        marker |= korv::markercolor(mon->lines_n->line(r).at(0)) != 0;
    EXPECT_TRUE(marker) << "the demo has highlighted messages";
    const qint64 id = mon->msgid[0];
    EXPECT_GT(id, 0);

    // A command on the command line: escaped on the way, its output and ANR2017I afterwards.
    mon->pages->setCurrentIndex(3);
    mon->cmd->cmdline->setText(QStringLiteral("q act search=\"50% done\""));
    mon->cmd->enter();
    const QList<sim::RecordedRequest> reqs = demo.rec->requests();
    ASSERT_FALSE(reqs.isEmpty());
    EXPECT_EQ(reqs.last().key, QStringLiteral("X/O"));
    EXPECT_EQ(reqs.last().p2, QStringLiteral("q act search=\\\"50%% done\\\""));
    EXPECT_EQ(ctx->cmdhistory.last(), QStringLiteral("Q ACT SEARCH=\"50% DONE\""));
    ASSERT_GE(mon->lines_a->count(), 2);
    EXPECT_EQ(mon->lines_a->obj(0), 11);
    EXPECT_TRUE(mon->lines_a->line(0).endsWith(QStringLiteral("PROD01 : q act search=\"50% done\"")));

    for (const korv::QuickCommand &q : korv::quickcommands()) {
        if (!*q.command)
            continue;
        const int before = mon->lines_a->count();
        mon->doit(QString::fromUtf16(q.command));
        EXPECT_GT(mon->lines_a->count(), before + 2) << QString::fromUtf16(q.command).toStdString();
    }
    // Any select shows every column under its heading.
    const int before = mon->lines_a->count();
    mon->doit(QStringLiteral("select node_name, platform_name from nodes"));
    ASSERT_GT(mon->lines_a->count(), before + 3);
    EXPECT_TRUE(mon->lines_a->line(before + 1).startsWith(QStringLiteral("NODE_NAME")));
    EXPECT_TRUE(mon->lines_a->line(before + 1).trimmed().endsWith(QStringLiteral("PLATFORM_NAME")));
    EXPECT_TRUE(mon->lines_a->line(before + 2).startsWith(QStringLiteral("---")));
    mon->doit(QStringLiteral("help ANR2017I"));
    EXPECT_TRUE(mon->lines_a->line(mon->lines_a->count() - 2).size() > 0);

    mon->pages->setCurrentIndex(0);
    mon->getcondata();
    EXPECT_GT(mon->msgid[0], id);
    EXPECT_TRUE(mon->lines_n->line(mon->lines_n->count() - 1).contains(QStringLiteral("ANR2017I")));
    EXPECT_TRUE(mon->lines_n->line(mon->lines_n->count() - 1).contains(QStringLiteral("HELP ANR2017I")));

    // A search moves the found line; the refresh choice stays as it was (the list shows the
    // interval the timer keeps).
    mon->refreshrate->setCurrentIndex(3);
    Q_EMIT mon->refreshrate->activated(3);
    ui.answerInput(QStringLiteral("anr2017i"));
    mon->findClick();
    EXPECT_EQ(mon->lines_n->found(), mon->lines_n->count() - 1);
    EXPECT_EQ(mon->refreshrate->currentIndex(), 3);

    // The notepad is stored on the collector and read back by a second console.
    mon->notememo->setPlainText(QStringLiteral("tape library serviced\r\nnext: drive 2"));
    mon->savenotepad();
    auto *other = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    other->startserver(servernum, -1);
    EXPECT_TRUE(other->notememo->toPlainText().contains(QStringLiteral("next: drive 2")));
    delete other;
    delete mon;
}

// A command whose run failed shows why after its header and whatever output it gave, so that it
// does not pass for a command without output; a query that found nothing says so itself.
TEST_F(ConsoleSim, ACommandThatFailedSaysWhy)
{
    auto *mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    mon->startserver(servernum, -1);
    const struct
    {
        const char *command;
        int rc;            // answered by the front; 0: by the server
        QStringList lines; // after the header, up to the closing blank line
    } cases[] = {
        {"q fail", 12, {QStringLiteral("The command failed: return code 12")}},
        {"q fail",
         9999,
         {QStringLiteral("The command failed: the collector DEMO has no connection to the ISP server")}},
        {"q node nosuchnode",
         0,
         {QStringLiteral("ANR2034E QUERY NODE: No match found using this criteria.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        const int rc = c.rc;
        demo.rec->answer(QStringLiteral("X/O"), [rc](const sim::RecordedRequest &) {
            return rc ? std::optional<sim::LocalReply>(sim::LocalReply{rc, {}}) : std::nullopt;
        });
        const int before = mon->lines_a->count();
        mon->doit(QLatin1String(c.command));
        QStringList shown;
        for (int r = before + 1; r < mon->lines_a->count() - 1; ++r)
            shown << mon->lines_a->line(r);
        EXPECT_TRUE(
            mon->lines_a->line(before).endsWith(QStringLiteral("PROD01 : ") + QLatin1String(c.command)));
        EXPECT_EQ(shown, c.lines);
        EXPECT_EQ(mon->lines_a->line(mon->lines_a->count() - 1), QStringLiteral(" "));
    }
    delete mon;
}

// The messages and the notepad are read again and again: a read of either that failed is told on
// the line at the window's foot until both read again, and a notepad that was not read cannot be
// typed in. A reset of the error flag that the collector refused is told before the window goes.
TEST_F(ConsoleSim, FailedReadsAndARefusedResetAreTold)
{
    QPointer<Tmonitor_f> mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    mon->startserver(servernum, -1);
    const auto footline = [&] {
        const auto *l = mon->findChild<QLabel *>(QStringLiteral("failureline"), Qt::FindDirectChildrenOnly);
        return l && !l->isHidden() ? l->text() : QString();
    };
    const auto failing = [&](const char *key, int rc) {
        demo.rec->answer(QLatin1String(key), [rc](const sim::RecordedRequest &) {
            return rc ? std::optional<sim::LocalReply>(sim::LocalReply{rc, {}}) : std::nullopt;
        });
    };
    EXPECT_EQ(footline(), QString());
    mon->pages->setCurrentIndex(0);
    const int lines = mon->lines_n->count();
    failing("X/J", 12);
    mon->getcondata();
    EXPECT_EQ(footline(), QStringLiteral("PROD01 did not answer: return code 12"));
    EXPECT_EQ(mon->lines_n->count(), lines);
    {
        // Opened the base window's way: the caption already names the server, a failure adds
        // only what was not read.
        Tmonitor_f opened(nullptr, korv::kFirstConsoleWin + servernum);
        ASSERT_TRUE(opened.settarget(QStringLiteral("PROD01"), -1));
        EXPECT_EQ(opened.windowTitle(), QStringLiteral("Console for PROD01  (not read)"));
    }
    failing("O/C", 9999);
    mon->getnotepad();
    EXPECT_FALSE(mon->notememo->isEnabled());
    EXPECT_EQ(
        footline(),
        QStringLiteral("PROD01 did not answer: the collector DEMO has no connection to the ISP server"));
    // The messages read again while the notepad still could not be: still told.
    failing("X/J", 0);
    mon->getcondata();
    EXPECT_NE(footline(), QString());
    failing("O/C", 0);
    mon->getnotepad();
    EXPECT_EQ(footline(), QString());
    EXPECT_TRUE(mon->notememo->isEnabled());

    failing("A", 12);
    ui.answer(plat::Answer::Ok);
    mon->resetandclose();
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown().back().text,
              QStringLiteral("The error flag of PROD01 was not reset: return code 12"));
    delete mon.data();
}

// A refused action of the server list's popup names what was not done to the server pressed.
TEST_F(ConsoleSim, ARefusedServerListActionNamesWhatWasNotDone)
{
    Tmonitor_f mon(nullptr, korv::kFirstConsoleWin + servernum);
    mon.startserver(servernum, -1);
    const QList<QListWidgetItem *> pressed =
        mon.servlist->findItems(QStringLiteral("PROD02"), Qt::MatchExactly);
    ASSERT_EQ(pressed.size(), 1);
    Q_EMIT mon.servlist->itemPressed(pressed[0]);
    const struct
    {
        const char *entry;
        const char *key;
        const char *told;
    } entries[] = {
        {"Reset error flag", "A", "The error flag of PROD02 was not reset: return code 12"},
        {"Reset flashing signal", "Y/E", "The flashing signal of PROD02 was not reset: return code 12"},
        {"Set server offline", "T/F", "PROD02 was not set offline: return code 12"},
        {"Set server online", "T/O", "PROD02 was not set online: return code 12"},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.entry);
        demo.rec->answer(QLatin1String(e.key), [](const sim::RecordedRequest &) {
            return std::optional(sim::LocalReply{12, {}});
        });
        QAction *action = nullptr;
        for (QAction *a : mon.servpopup->actions())
            if (a->text() == QLatin1String(e.entry))
                action = a;
        ASSERT_NE(action, nullptr);
        const qsizetype shown = ui.count();
        ui.answer(plat::Answer::Ok);
        action->trigger();
        ASSERT_EQ(ui.count(), shown + 1);
        EXPECT_EQ(ui.shown().back().text, QLatin1String(e.told));
        QString server;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            if (r.key == QLatin1String(e.key))
                server = r.server;
        EXPECT_EQ(server, QStringLiteral("PROD02"));
    }
}

// Find and Find next of the Edit menu are offered on the message and command pages, not on the
// notepad.
TEST_F(ConsoleSim, FindIsOfferedOnTheMessageAndCommandPagesOnly)
{
    Tmonitor_f mon(nullptr, korv::kFirstConsoleWin + servernum);
    mon.startserver(servernum, -1);
    QList<QAction *> finds;
    for (QAction *menu : mon.menubar->actions())
        if (menu->text() == QStringLiteral("&Edit"))
            for (QAction *a : menu->menu()->actions())
                if (a->text() == QStringLiteral("&Find...") || a->text() == QStringLiteral("Find next (F3)"))
                    finds << a;
    ASSERT_EQ(finds.size(), 2);
    for (int page : {4, 0, 1, 2, 3, 4}) {
        mon.pages->setCurrentIndex(page);
        for (QAction *a : finds)
            EXPECT_EQ(a->isEnabled(), page <= 3) << page << " " << a->text().toStdString();
    }
}

// The side panel takes the stored width, 100 for one of 300 or more or of 50 or less, whatever
// its lists would like; a drag of the splitter to the far left leaves it a width to store.
TEST_F(ConsoleSim, TheSidePanelTakesTheStoredWidthAndNeverCollapses)
{
    const struct
    {
        int stored;
        int width;
    } cases[] = {{320, 100}, {40, 100}, {150, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        writeregint(QStringLiteral("monitorwidth"), c.stored);
        Tmonitor_f mon(nullptr, korv::kFirstConsoleWin + servernum);
        mon.startserver(servernum, -1);
        mon.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(mon.sidepanel->width(), c.width);
    }

    Tmonitor_f mon(nullptr, korv::kFirstConsoleWin + servernum);
    mon.startserver(servernum, -1);
    mon.show();
    QCoreApplication::processEvents();
    QWidget *handle = mon.splitter->handle(1);
    const QPoint from = handle->rect().center();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(handle->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from - QPoint(600, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from - QPoint(600, 0), Qt::NoButton);
    EXPECT_GT(mon.sidepanel->width(), 50);
    EXPECT_EQ(readregint(QStringLiteral("monitorwidth"), -1), mon.sidepanel->width());
}

// What the console shows, chosen the user's way: the server of the side list named name.
void chooseserver(Tmonitor_f *mon, const QString &name)
{
    const QList<QListWidgetItem *> items = mon->servlist->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    mon->servlist->setCurrentItem(items[0]);
    Q_EMIT mon->servlist->clicked(mon->servlist->currentIndex());
}

QStringList alllines(const korv::MsgLineModel *m)
{
    QStringList out;
    for (int r = 0; r < m->count(); ++r)
        out << m->line(r);
    return out;
}

// The requests wait with events running: a poll still waiting when another server is shown brings
// the old server's lines, and a command still waiting when another is run brings its output after
// the other's. Neither lands under what was chosen since.
TEST_F(ConsoleSim, WhatAnswersLateNeverLandsUnderWhatWasChosenSince)
{
    auto *mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    mon->startserver(servernum, -1);
    mon->show();
    mon->pages->setCurrentIndex(0);
    const qsizetype sent = demo.rec->requests().size();
    demo.whilereplyheld(
        u'X', u'J', [&] { mon->refreshnow->click(); }, [&] { chooseserver(mon, QStringLiteral("PROD02")); });
    ASSERT_EQ(mon->curserv, QStringLiteral("PROD02"));
    bool fromstart = false;
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent))
        fromstart |= r.key == QStringLiteral("X/J") && r.server == QStringLiteral("PROD02") && r.p2 == u"0";
    EXPECT_TRUE(fromstart) << "PROD02 is polled from its first message";
    auto *fresh = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum + 1);
    fresh->startserver(mon->servlist->findItems(QStringLiteral("PROD02"), Qt::MatchExactly)
                           .value(0)
                           ->data(Qt::UserRole)
                           .toInt(),
                       -1);
    ASSERT_EQ(fresh->curserv, QStringLiteral("PROD02"));
    ASSERT_GT(fresh->lines_n->count(), 0);
    EXPECT_EQ(alllines(mon->lines_n), alllines(fresh->lines_n));
    EXPECT_EQ(mon->msgid[0], fresh->msgid[0]);
    delete fresh;

    // "q pr" waiting when "q req" is run: each output sits in its own block under its own
    // header, as it does when each runs alone.
    demo.whilereplyheld(
        u'X', u'O', [&] { mon->doit(QStringLiteral("q pr")); }, [&] { mon->doit(QStringLiteral("q req")); });
    mon->doit(QStringLiteral("q req"));
    mon->doit(QStringLiteral("q pr"));
    struct Block
    {
        QString command;
        int colour;
        QStringList lines;
    };
    QList<Block> blocks;
    for (int r = 0; r < mon->lines_a->count(); ++r) {
        const int obj = mon->lines_a->obj(r);
        if (obj >= 10) {
            blocks.append({mon->lines_a->line(r).section(QStringLiteral(" : "), -1), obj - 10, {}});
            continue;
        }
        ASSERT_FALSE(blocks.isEmpty());
        EXPECT_EQ(obj, blocks.last().colour) << r;
        blocks.last().lines << mon->lines_a->line(r);
    }
    ASSERT_EQ(blocks.size(), 4);
    EXPECT_EQ(blocks[0].command, QStringLiteral("q req"));
    EXPECT_EQ(blocks[1].command, QStringLiteral("q pr"));
    EXPECT_EQ(blocks[0].lines, blocks[2].lines);
    EXPECT_EQ(blocks[1].lines, blocks[3].lines);
    for (int b = 1; b < blocks.size(); ++b)
        EXPECT_NE(blocks[b].colour, blocks[b - 1].colour) << b;
    delete mon;
}

// A notepad store that fails is told, and its text is not given up without asking: not by a
// server switch, nor by a close.
TEST_F(ConsoleSim, ANotepadThatWasNotSavedIsToldAndKeptUnlessGivenUp)
{
    const QString failed = QStringLiteral("The notepad of PROD01 was not saved: return code 12");
    const struct
    {
        const char *trigger;
        std::vector<plat::Answer> answers; // to the failure, then to the question
        QString asked;                     // the question's start; empty: none
        bool kept;                         // still on PROD01 with the text, the window open
    } cases[] = {
        {"save", {plat::Answer::Ok}, {}, true},
        {"switch", {plat::Answer::Ok, plat::Answer::No}, QStringLiteral("Show PROD02 all the same?"), true},
        {"switch", {plat::Answer::Ok, plat::Answer::Yes}, QStringLiteral("Show PROD02 all the same?"), false},
        {"close",
         {plat::Answer::Ok, plat::Answer::No},
         QStringLiteral("Close the console all the same?"),
         true},
        {"close",
         {plat::Answer::Ok, plat::Answer::Yes},
         QStringLiteral("Close the console all the same?"),
         false},
    };
    demo.rec->answer(QStringLiteral("P/C"), [](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{12, {}});
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + (c.kept ? " kept" : " given up"));
        QPointer<Tmonitor_f> mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
        mon->startserver(servernum, -1);
        mon->show();
        mon->pages->setCurrentIndex(4);
        mon->notememo->setPlainText(QStringLiteral("important note"));
        const int before = ui.count();
        for (plat::Answer a : c.answers)
            ui.answer(a);
        const QString trigger = QLatin1String(c.trigger);
        if (trigger == u"save")
            mon->findChild<QPushButton *>(QStringLiteral("notesavebut"))->click();
        else if (trigger == u"switch")
            chooseserver(mon, QStringLiteral("PROD02"));
        else
            mon->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::vector<testsupport::ShownDialog> shown = ui.shown();
        ASSERT_EQ(ui.count(), before + int(c.answers.size()));
        EXPECT_EQ(shown[size_t(before)].text, failed);
        if (!c.asked.isEmpty()) {
            EXPECT_TRUE(shown.back().text.startsWith(c.asked)) << shown.back().text.toStdString();
        }
        if (c.kept) {
            ASSERT_TRUE(mon);
            EXPECT_EQ(mon->curserv, QStringLiteral("PROD01"));
            EXPECT_EQ(mon->notememo->toPlainText(), QStringLiteral("important note"));
        } else if (trigger == u"switch") {
            EXPECT_EQ(mon->curserv, QStringLiteral("PROD02"));
        } else {
            EXPECT_FALSE(mon);
        }
        delete mon.data();
    }
}

// A close that comes while the close query waits for the user (the close box used again under
// the box that tells the failed store) is refused: the answer to the query decides, once.
TEST_F(ConsoleSim, ASecondCloseWhileTheCloseQueryAsksIsRefused)
{
    struct Listing final : korv::WindowServices
    {
        int unlisted = 0;
        int closed = 0;
        void unlistwindow(Tjform *) override { ++unlisted; }
        void windowclosed(Tjform *) override { ++closed; }
    };
    demo.rec->answer(QStringLiteral("P/C"), [](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{2, {}});
    });
    for (const plat::Answer answer : {plat::Answer::No, plat::Answer::Yes}) {
        const bool kept = answer == plat::Answer::No;
        SCOPED_TRACE(kept ? "kept" : "given up");
        Listing listing;
        QPointer<Tmonitor_f> mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
        mon->setservices(&listing);
        mon->startserver(servernum, -1);
        mon->show();
        mon->pages->setCurrentIndex(4);
        mon->notememo->setPlainText(QStringLiteral("important note"));
        const int listed = listing.unlisted;
        const int before = ui.count();
        bool secondgranted = true;
        ui.whileOpen([&] {
            QCloseEvent second;
            QCoreApplication::sendEvent(mon->windowHandle(), &second);
            secondgranted = second.isAccepted();
        });
        ui.answer(plat::Answer::Ok);
        ui.answer(answer);
        mon->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(secondgranted);
        ASSERT_EQ(ui.count(), before + 2);
        EXPECT_TRUE(ui.shown().back().text.startsWith(QStringLiteral("Close the console all the same?")));
        if (kept) {
            ASSERT_TRUE(mon);
            EXPECT_TRUE(mon->isVisible());
            EXPECT_TRUE(mon->windowHandle() && mon->windowHandle()->handle());
            EXPECT_EQ(mon->notememo->toPlainText(), QStringLiteral("important note"));
            EXPECT_EQ(listing.unlisted, listed);
            EXPECT_EQ(listing.closed, 0);
        } else {
            EXPECT_FALSE(mon);
            EXPECT_EQ(listing.unlisted, listed + 1);
            EXPECT_EQ(listing.closed, 1);
        }
        delete mon.data();
    }
}

// The collector list shows every collector whole, without scrolling.
TEST_F(ConsoleSim, TheCollectorListShowsEveryCollector)
{
    for (int c : {1, 2}) {
        colarr[c] = colarr[0];
        colarr[c].setName(QStringLiteral("Collector %1").arg(c + 1));
    }
    auto mon = std::make_unique<Tmonitor_f>(nullptr, korv::kFirstConsoleWin + servernum);
    mon->startserver(servernum, -1);
    mon->show();
    QCoreApplication::processEvents();
    QListWidget *list = mon->collist;
    ASSERT_EQ(list->count(), 3);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    for (int r = 0; r < list->count(); ++r)
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(r)))) << r;
}

// The texts the print preview built from the console's "Print(selected lines)": every text of
// its pages below the page headers, in order, and the font they were drawn in.
struct Printout
{
    QStringList texts;
    QString family;
};

Printout printselected(Tmonitor_f *mon)
{
    QAction *print = nullptr;
    for (QAction *a : mon->listpopup->actions())
        if (a->text() == QStringLiteral("Print(selected lines)"))
            print = a;
    EXPECT_TRUE(print && print->isEnabled());
    Printout out;
    if (!print)
        return out;
    // The preview is modal: its pages are read once its build has ended, then it is closed.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!preview_f || preview_f->building() || korv::pageengine().lastpage == 0)
            return;
        poll.stop();
        const korv::PageEngine &e = korv::pageengine();
        for (int n = 1; n <= e.lastpage; ++n)
            for (const korv::PageOp &op : e.pages[size_t(n)]->ops) {
                if (const auto *f = std::get_if<korv::pageop::Font>(&op))
                    out.family = f->font.family();
                else if (const auto *t = std::get_if<korv::pageop::Text>(&op))
                    out.texts.append(t->text);
            }
        preview_f->close();
    });
    poll.start();
    print->trigger();
    EXPECT_EQ(preview_f, nullptr);
    return out;
}

QString noblanks(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

TEST_F(ConsoleSim, PrintsTheSelectedLinesOrTheNotepad)
{
    auto *mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    mon->startserver(servernum, -1);
    ASSERT_GT(mon->lines_n->count(), 6);
    QStringList selected, unselected;
    for (int r = 0; r < mon->lines_n->count(); ++r) {
        if (r % 2 == 1) {
            unselected.append(mon->lines_n->line(r));
            continue;
        }
        selected.append(mon->lines_n->line(r));
        mon->list_n->selectionModel()->select(mon->lines_n->index(r, 0), QItemSelectionModel::Select);
    }
    Printout out = printselected(mon);
    EXPECT_EQ(out.family, QStringLiteral("Lucida console"));
    ASSERT_FALSE(out.texts.isEmpty());
    EXPECT_TRUE(selected.first().mid(1).startsWith(out.texts.first())) << "the marker is not printed";
    // Each selected message line, without its marker, in order; word wrapping only moves
    // the line's blanks.
    QString all = noblanks(out.texts.join(QString()));
    qsizetype at = 0;
    for (const QString &l : selected) {
        const qsizetype found = all.indexOf(noblanks(l.mid(1)), at);
        ASSERT_GE(found, at) << l.toStdString();
        at = found + 1;
    }
    for (const QString &l : unselected)
        if (!selected.contains(l)) {
            EXPECT_FALSE(all.contains(noblanks(l.mid(1)))) << l.toStdString();
            break;
        }

    // On the notepad every line is printed; a long one is wrapped onto page lines of its own.
    mon->pages->setCurrentIndex(4);
    const QString longline = QStringLiteral("drive 2 of library LIB1 replaced ").repeated(30).trimmed();
    mon->notememo->setPlainText(QStringLiteral("tape library serviced\n") + longline +
                                QStringLiteral("\nnext: drive 3"));
    out = printselected(mon);
    ASSERT_GT(out.texts.size(), 3);
    EXPECT_EQ(out.texts.first(), QStringLiteral("tape library serviced"));
    EXPECT_EQ(out.texts.last(), QStringLiteral("next: drive 3"));
    EXPECT_EQ(out.texts.mid(1, out.texts.size() - 2).join(u' '), longline);
    delete mon;
}

TEST_F(ConsoleSim, PersonalCommandsAreMaintainedExportedAndImported)
{
    ctx->perscmd1 = {QStringLiteral("First"), QStringLiteral("Second")};
    ctx->perscmd2 = {QStringLiteral("q stg"), QStringLiteral("q se")};
    auto *win = new Tperscmd_f(nullptr);
    win->localformshow();
    // The item keeps its entry when it moves: the one deleted is the one shown as selected.
    win->moveClick(1);
    EXPECT_TRUE(win->saveseqbut->isEnabled());
    EXPECT_EQ(win->titlelist->currentItem()->text(), QStringLiteral("First"));
    win->delbutClick();
    EXPECT_EQ(ctx->perscmd1, QStringList{QStringLiteral("Second")});
    win->nameed->setText(QStringLiteral("SECOND"));
    win->datamemo->setPlainText(QStringLiteral("q se\nf=d"));
    win->savebutClick();
    EXPECT_EQ(ctx->perscmd1, QStringList{QStringLiteral("SECOND")});
    EXPECT_EQ(ctx->perscmd2, QStringList{QStringLiteral("q se f=d")});
    delete win;

    // Export writes pairs of lines; an import with an odd line count adds its complete pairs.
    auto *mon = new Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum);
    const QString file = dir.path() + QStringLiteral("/pers.txt");
    Tmonitor_f::setfilepicker([&](QWidget *, bool, const QString &) { return file; });
    mon->exportcommands();
    EXPECT_EQ(korv::loadtextlist(file), (QStringList{QStringLiteral("SECOND"), QStringLiteral("q se f=d")}));
    ASSERT_TRUE(
        korv::savetextlist(file, {QStringLiteral("Pools"), QStringLiteral("q stg"), QStringLiteral("Half")}));
    mon->importcommands();
    EXPECT_EQ(ctx->perscmd1, (QStringList{QStringLiteral("SECOND"), QStringLiteral("Pools")}));
    EXPECT_EQ(korv::PersCmds::load(ctx->datafolder).texts, ctx->perscmd2);
    EXPECT_EQ(mon->persmenu->actions().size(), 5 + 2);
    Tmonitor_f::setfilepicker({});
    delete mon;
}

// A table chosen while another table's columns are read lists its own columns only.
TEST_F(ConsoleSim, ExplorerListsTheColumnsOfTheTableChosenLast)
{
    auto *ex = new Tdbexpl_f(nullptr);
    ex->settarget(QString(), -1);
    const auto choose = [&](const QString &table) {
        const int i = ex->tabselect->findText(table);
        ASSERT_GE(i, 0) << table.toStdString();
        ex->tabselect->setCurrentIndex(i);
        Q_EMIT ex->tabselect->activated(i);
    };
    const auto columns = [&] {
        QStringList out;
        for (int i = 0; i < ex->collist1->count(); ++i)
            out << ex->collist1->item(i)->text();
        return out;
    };
    demo.whilereplyheld(
        u'S', QChar(), [&] { choose(QStringLiteral("NODES")); }, [&] { choose(QStringLiteral("DOMAINS")); });
    const QStringList shown = columns();
    choose(QStringLiteral("DOMAINS"));
    ASSERT_FALSE(columns().isEmpty());
    EXPECT_EQ(shown, columns());
    delete ex;
}

TEST_F(ConsoleSim, ExplorerListsTablesColumnsAndShowsASelect)
{
    auto *ex = new Tdbexpl_f(nullptr);
    ex->settarget(QString(), -1);
    const int nodes = ex->tabselect->findText(QStringLiteral("NODES"));
    ASSERT_GE(nodes, 0);
    EXPECT_EQ(ex->tabselect->currentIndex(), -1);
    ex->tabselect->setCurrentIndex(nodes);
    ex->tabselectClick(nodes);
    ASSERT_GT(ex->collist1->count(), 3);
    EXPECT_FALSE(ex->collist1->findItems(QStringLiteral("NODE_NAME"), Qt::MatchExactly).isEmpty());

    ui.answer(plat::Answer::Ok);
    ex->getalldatabutClick();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown().back().text, QStringLiteral("You must select at least one column"));

    ex->collist1->findItems(QStringLiteral("NODE_NAME"), Qt::MatchExactly)
        .first()
        ->setCheckState(Qt::Checked);
    ex->getalldatabutClick();
    EXPECT_GT(ex->hg->rowcount(), 0);
    EXPECT_EQ(ex->hg->column(0).text, QStringLiteral("NODE_NAME"));

    // A select typed over two lines in the explorer's field runs as one.
    ex->cmd->cmdedit->setPlainText(QStringLiteral("select node_name, domain_name\nfrom nodes"));
    EXPECT_TRUE(ex->rclist->isHidden()); // no error output yet, no empty list
    ex->cmd->enter();
    ASSERT_EQ(ex->hg->columncount(), 2);
    EXPECT_EQ(ex->hg->column(1).text, QStringLiteral("domain_name"));
    EXPECT_GT(ex->hg->rowcount(), 0);
    EXPECT_EQ(ctx->selhistory.last(), QStringLiteral("SELECT NODE_NAME, DOMAIN_NAME FROM NODES"));

    ex->issueselect(QStringLiteral("select * from domains"));
    ASSERT_GT(ex->hg->columncount(), 1);
    EXPECT_EQ(ex->hg->column(0).text, QStringLiteral("*"));
    EXPECT_TRUE(ex->hg->column(1).text.isEmpty());

    ex->issueselect(QStringLiteral("select nosuchcolumn from nodes"));
    EXPECT_EQ(ex->hg->rowcount(), 0);
    EXPECT_GT(ex->rclist->count(), 0);
    EXPECT_FALSE(ex->rclist->isHidden());
    delete ex;
}

} // namespace
