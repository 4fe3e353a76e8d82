// The node access window against the simulated collector and the simulated node agent, and
// the rules of its contacts, paths and FTP, SFTP and share addresses.
#include "clients/agentwait.h"
#include "clients/allnodes2.h"
#include "clients/filefetch.h"
#include "clients/remotefetch.h"
#include "core/editor2.h"
#include "core/waitframe.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "sim/collector/faults.h"
#include "sim/nodeagent/nodeagent.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/agentloopback.h"
#include "tests/support/spin.h"
#include "tests/support/startedcontext.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// These rules are plain functions from text to text, so the test calls them directly with fixed
// inputs and needs no window, agent or server.
TEST(NodeAccessRules, ContactsPathsAndHosts)
{
    // The node name stays first and empty addresses are dropped: three addresses, two of them
    // empty, leave a list of two contacts.
    EXPECT_EQ(
        korv::filefetchcontacts(QStringLiteral("N1"), {QString(), QStringLiteral("10.0.0.1"), QString()}),
        QStringList({QStringLiteral("N1"), QStringLiteral("10.0.0.1")}));
    // With no address at all the node name alone remains, so the list of contacts is not empty.
    EXPECT_EQ(korv::filefetchcontacts(QStringLiteral("N1"), {{}, {}, {}}), QStringList{QStringLiteral("N1")});
    // Without a share the path begins with one backslash at the drive's root. With a share such as
    // \\win1\c$ the same tail is appended to it unchanged.
    EXPECT_EQ(korv::filefetchwinpath(QString()), QStringLiteral("\\progra~1\\deduzu\\tsm\\baclient"));
    EXPECT_EQ(korv::filefetchwinpath(QStringLiteral("\\\\win1\\c$")),
              QStringLiteral("\\\\win1\\c$\\progra~1\\deduzu\\tsm\\baclient"));
    // The platform name picks the directory: AIX gives a path under /usr, "Linux x86-64" one under
    // /opt.
    EXPECT_EQ(korv::filefetchunixpath(QStringLiteral("AIX")),
              QStringLiteral("/usr/deduzu/tsm/client/ba/bin"));
    EXPECT_EQ(korv::filefetchunixpath(QStringLiteral("Linux x86-64")),
              QStringLiteral("/opt/deduzu/tsm/client/ba/bin"));

    struct Case
    {
        const char *contact, *host;
        int port;
    };
    // A single colon splits host and port, and a port that is no number falls back to 22 with its
    // text dropped, so "h:abc" gives "h" and 22. Several colons without brackets are an IPv6
    // address as a whole: "fe80::1" must not become host "fe80:" with port 1. Brackets are removed
    // from the host.
    const Case sftp[] = {{"h", "h", 22},
                         {"h:2222", "h", 2222},
                         {"h:abc", "h", 22},
                         {"[::1]:2222", "::1", 2222},
                         {"fe80::1", "fe80::1", 22},
                         {"[::1]", "::1", 22}};
    for (const Case &c : sftp) {
        const korv::FetchHost h = korv::filefetchsftphost(QLatin1String(c.contact));
        EXPECT_EQ(h.host, QLatin1String(c.host)) << c.contact;
        EXPECT_EQ(h.port, c.port) << c.contact;
    }
    // Only a host name or an address reaches ping, telnet and remote desktop.
    EXPECT_EQ(korv::filefetchhost(QStringLiteral(" node1.example.com ")),
              QStringLiteral("node1.example.com"));
    EXPECT_EQ(korv::filefetchhost(QStringLiteral("::1")), QStringLiteral("::1"));
    // A refused text comes back empty instead of being repaired: "a b" does not turn into "a" or
    // "ab". Blanks around a good name are the exception, being trimmed as in the case above.
    for (const char *bad : {"-c 1 x", "a;rm -rf /", "a b", "$(id)", ""})
        EXPECT_EQ(korv::filefetchhost(QLatin1String(bad)), QString()) << bad;

    // The path of an FTP URL is relative to the login directory, so the first slash of an absolute
    // directory has to be written as %2F. The later slashes stay separators and the blank becomes
    // %20.
    EXPECT_EQ(korv::remotefetchftpurl(QStringLiteral("h"), 21, QStringLiteral("/opt/a b"),
                                      QStringLiteral("dsm.sys")),
              QStringLiteral("ftp://h:21/%2Fopt/a%20b/dsm.sys"));
    // An SFTP path is absolute as it stands and needs no %2F. The IPv6 address gets its brackets
    // back, since its colons would otherwise run into the port, and the directory's closing slash
    // is not doubled.
    EXPECT_EQ(
        korv::remotefetchsftpurl(QStringLiteral("::1"), 2222, QStringLiteral("/opt/"), QStringLiteral("x")),
        QStringLiteral("sftp://[::1]:2222/opt/x"));
    // A share name fills the url and a mounted path fills the local name. Both come out with
    // forward slashes, also where the input mixes the two kinds as in "/mnt/node\dsm.opt".
    EXPECT_EQ(korv::sharefile(QStringLiteral("\\\\host\\c$\\progra~1\\dsm.opt")).url,
              QStringLiteral("smb://host/c$/progra~1/dsm.opt"));
    EXPECT_EQ(korv::sharefile(QStringLiteral("/mnt/node\\dsm.opt")).local,
              QStringLiteral("/mnt/node/dsm.opt"));
}

// The command line is split into program and arguments, and no shell line is built from it. The
// host therefore ends up inside one argument or as one argument of its own.
TEST(NodeAccessRules, ToolCommandLinesTakeTheHostAsOneArgument)
{
    struct Case
    {
        const char *line;
        const char *program;
        QStringList arguments;
    };
    // A <host> mark is replaced where it stands, also within a longer argument such as /v:<host>.
    // A line without the mark gets the host as its last argument. Quotes hold blanks together and
    // are then removed, so "/title:<host> desk" stays one argument. A blank line yields no
    // program.
    const Case cases[] = {
        {"ping -c 4 <host>", "ping", {"-c", "4", "node1"}},
        {"xfreerdp /v:<host> /cert:ignore", "xfreerdp", {"/v:node1", "/cert:ignore"}},
        {"x-terminal-emulator -e telnet", "x-terminal-emulator", {"-e", "telnet", "node1"}},
        {"\"/opt/my tools/rdp\" \"/title:<host> desk\"", "/opt/my tools/rdp", {"/title:node1 desk"}},
        {"  ", "", {}},
    };
    for (const Case &c : cases) {
        const korv::RemoteCall call = korv::nodetoolcall(QLatin1String(c.line), QStringLiteral("node1"));
        EXPECT_EQ(call.program, QLatin1String(c.program)) << c.line;
        EXPECT_EQ(call.arguments, c.arguments) << c.line;
        // The first character of the expected program decides: an error text must be there exactly
        // when no program is expected, so a blank line cannot fail silently.
        EXPECT_EQ(call.error.isEmpty(), *c.program != 0) << c.line;
    }
    // A contact refused as a host starts nothing.
    EXPECT_TRUE(
        korv::nodetoolcall(QStringLiteral("ping <host>"), korv::filefetchhost(QStringLiteral("x;reboot")))
            .program.isEmpty());
}

// Puts the window in front of a running simulated agent. Each test starts with the demo data
// loaded, the window on SRV1 with a filled node list, and the contact field set to the address
// where the agent listens.
struct NodeAccess : testsupport::ClientsSim
{
    // Outlives the agent's delayed replies, which TearDown ends.
    korv::ManualClock clock;
    // A QPointer turns null when the window deletes itself on closing, so TearDown can delete it
    // either way.
    QPointer<Tfilefetch_f> win;
    sim::NodeAgent agent;
    QString host;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        host = testsupport::agentloopback("win64");
        agent.loadDemo();
        QString why;
        // Port 0 lets the system choose a free port. The window learns the chosen one through
        // agentport below, so this start has to come first.
        ASSERT_TRUE(agent.start(QHostAddress(host), 0, &why)) << why.toStdString();
        win = new Tfilefetch_f(nullptr, true, Tfilefetch_f::kWinnum);
        win->agentport = agent.port();
        win->resize(1200, 800);
        win->settarget(QStringLiteral("SRV1"), 0);
        ASSERT_GT(win->list->hg->rowcount(), 0);
        win->nameed->setText(host);
    }
    void TearDown() override
    {
        // The window goes before the agent it talks to, and the agent is stopped before the clock
        // is given back, since its delayed replies may still use the test's clock.
        delete win.data();
        agent.stop();
        korv::setClock(nullptr);
        ClientsSim::TearDown();
    }
    // The editor's text when it shows; it is left with Save (edit set) or Quit.
    void editor(QString *shown, std::optional<QString> edit = {})
    {
        // The lambda runs later, while the dialog is open. It holds a copy of edit, as the
        // parameter is gone by then, but only a pointer to shown, so the caller's string must live
        // until the dialog has closed.
        ui->whileOpen([shown, edit] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *e = dynamic_cast<Teditor2_f *>(w)) {
                    *shown = e->memo->toPlainText();
                    // The optional tells "leave the text alone" from "replace it with nothing": an
                    // empty QString that was passed in still counts as an edit and clears the
                    // memo.
                    if (edit)
                        e->memo->setPlainText(*edit);
                }
        });
        ui->answer(edit ? plat::Answer::Ok : plat::Answer::Cancel);
    }
    // The command numbers in the order in which the agent recorded them. Comparing the whole list
    // also shows what was not sent.
    QList<int> commands() const
    {
        QList<int> out;
        for (const sim::AgentRequest &r : agent.requests())
            out << r.command;
        return out;
    }
};

TEST_F(NodeAccess, SchedulersStartStopAndLogs)
{
    win->cmd1butClick();
    // The first scheduler is the current one without a click in the list, so the status and the
    // start and stop buttons below act on "Scheduler A".
    ASSERT_EQ(win->schedlist->count(), 2);
    EXPECT_EQ(win->schedlist->item(0)->text(), QStringLiteral("Scheduler A"));
    EXPECT_EQ(win->schedstat->toPlainText(), QStringLiteral("Running"));
    win->stopschedClick();
    EXPECT_EQ(win->schedstat->toPlainText(), QStringLiteral("Stopped"));
    // The agent's own state is checked as well, because the window could show "Stopped" without
    // the service having changed.
    EXPECT_FALSE(agent.scheduler(QStringLiteral("Scheduler A"))->running);
    win->startschedClick();
    EXPECT_EQ(win->schedstat->toPlainText(), QStringLiteral("Running"));

    // The multi-MB schedule log is shown whole.
    QString shown;
    editor(&shown);
    win->showschedClick();
    const QByteArray log = agent.scheduler(QStringLiteral("Scheduler A"))->schedLog;
    // The demo log must exceed 2 MiB, or the comparison of sizes would say nothing about long
    // replies.
    ASSERT_GT(log.size(), 2 * 1024 * 1024);
    // Latin-1 turns one byte into one character and the editor holds "\n" where the log has
    // "\r\n". Each line end therefore counts as one character on both sides.
    EXPECT_EQ(shown.size(),
              QString::fromLatin1(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size());
    EXPECT_EQ(ui->shown().back().caption, host + QStringLiteral(" : Scheduler log"));
}

TEST_F(NodeAccess, OptionFileArrivesByteForByteAndQuitSendsNothing)
{
    win->cmd1butClick();
    QString shown;
    editor(&shown);
    // Forgets what cmd1butClick caused, so that the lists below hold the requests of the option
    // file alone.
    agent.clearRequests();
    win->editoptClick();
    // Command 7 reads the file and command 8 writes it. After Quit the read must stand alone.
    EXPECT_EQ(commands(), QList<int>{7});
    EXPECT_TRUE(shown.startsWith(QStringLiteral("NODENAME WINNODE01")));

    // The editor gives its lines back with "\n": they go back with the line ends the file had.
    const struct
    {
        const char *file;
        const char *edited; // as the editor hands it back
        const char *stored;
    } cases[] = {
        {"NODENAME A\r\nDOMAIN C:\r\n", "NODENAME CAF\u00c9\nDOMAIN X\nDOMAIN C:\n",
         "NODENAME CAF\xc9\r\nDOMAIN X\r\nDOMAIN C:\r\n"},
        {"NODENAME A\nDOMAIN C:", "NODENAME CAF\u00c9\nDOMAIN X\nDOMAIN C:",
         "NODENAME CAF\xc9\nDOMAIN X\nDOMAIN C:"},
    };
    // In the first case the file has "\r\n", so the "\n" of the edited text are sent as "\r\n".
    // The second file uses "\n" and has no line end after its last line, and neither is changed.
    // In both cases the É, two bytes in the UTF-8 literal, goes out as the single Windows-1252
    // byte c9.
    for (const auto &c : cases) {
        // A copy of the present state is changed and put back, so the scheduler keeps its other
        // fields.
        sim::AgentScheduler state = *agent.scheduler(QStringLiteral("Scheduler A"));
        state.options = QByteArray(c.file);
        agent.setScheduler(QStringLiteral("Scheduler A"), state);
        agent.clearRequests();
        editor(&shown, QString::fromUtf8(c.edited));
        win->editoptClick();
        const QList<sim::AgentRequest> reqs = agent.requests();
        // Fatal on purpose, since reqs[1] is read right after: one read and one write are
        // expected.
        ASSERT_EQ(reqs.size(), 2) << c.file;
        EXPECT_EQ(reqs[1].command, 8);
        // The payload is the scheduler's name, the byte a4 as separator and then the bytes of the
        // file with nothing added.
        EXPECT_EQ(reqs[1].payload, QByteArray("Scheduler A\xa4") + c.stored) << c.file;
        EXPECT_EQ(agent.scheduler(QStringLiteral("Scheduler A"))->options, QByteArray(c.stored)) << c.file;
    }
}

TEST_F(NodeAccess, AFailedCDriveReadSuggestsNoPath)
{
    // Looks for a Windows node that owns a c$ file space, as only such a node gets a share path
    // suggested here. The min makes the choice the same in each run.
    const QString node =
        field(0, QStringLiteral("SELECT min(F.NODE_NAME) FROM FILESPACES F, NODES N WHERE "
                                "F.NODE_NAME=N.NODE_NAME AND F.FILESPACE_NAME LIKE '%c$' AND "
                                "upper(N.PLATFORM_NAME) LIKE '%WIN%'"));
    ASSERT_FALSE(node.isEmpty());
    Theadgrid_f *hg = win->list->hg;
    const int row = hg->locaterow(1, node);
    ASSERT_GE(row, 0);
    hg->selectrow(row);
    // The first click runs without a fault and must give a path. It proves that the empty field
    // further down comes from the failed read and not from the node.
    win->hgclick(hg);
    EXPECT_TRUE(win->winaccess->text().endsWith(QStringLiteral("c$\\progra~1\\deduzu\\tsm\\baclient")))
        << win->winaccess->text().toStdString();
    // The fault hits the one select that looks for the C drive of this node, and "once" lets the
    // next read succeed.
    svc->addFault(
        *sim::parseFault(QStringLiteral("rc=9999,once@S:select filespace_name from filespaces where "
                                        "node_name='%1' and filespace_name like '%c$'")
                             .arg(node)));
    win->hgclick(hg);
    // The path of the earlier click must be cleared, not left standing as if it had just been
    // read.
    EXPECT_EQ(win->winaccess->text(), QString());
    EXPECT_TRUE(win->winaccess->placeholderText().contains(QStringLiteral("could not be read")))
        << win->winaccess->placeholderText().toStdString();
    // Read again, the path is suggested again.
    win->hgclick(hg);
    EXPECT_TRUE(win->winaccess->text().endsWith(QStringLiteral("baclient")));
    EXPECT_EQ(win->winaccess->placeholderText(), QString());
}

TEST_F(NodeAccess, FailedOrRefusedWritesAreToldAndNothingIsWiped)
{
    win->cmd1butClick();
    // A read that failed opens no editor.
    agent.addFault({.command = 7, .reply = QByteArray(100, 'x'), .closeMidPayload = true, .once = true});
    // Dialogs block, so their answer is queued before the click that opens them.
    ui->answer(plat::Answer::Ok);
    agent.clearRequests();
    win->editoptClick();
    // The read is there and no write follows it: a reply cut off in mid-payload must not be
    // offered for saving as if it were the whole file.
    EXPECT_EQ(commands(), QList<int>{7});
    EXPECT_TRUE(ui->shown().back().text.startsWith(QStringLiteral("Error connecting to the agent : ")));

    // An emptied file is sent only when confirmed.
    QString shown;
    editor(&shown, QString());
    // The editor is left with Save and an empty text, and this answers the question that then
    // appears.
    ui->answer(plat::Answer::No);
    win->editoptClick();
    // The list grows by one read per attempt since clearRequests. A write would show up as an 8.
    EXPECT_EQ(commands(), QList<int>({7, 7}));

    // Text Windows-1252 cannot carry is refused before sending.
    editor(&shown, QStringLiteral("NODENAME \u4e2d"));
    ui->answer(plat::Answer::Ok);
    win->editoptClick();
    EXPECT_EQ(commands(), QList<int>({7, 7, 7}));

    // A write the agent refused is reported.
    agent.addFault({.command = 8, .status = 5});
    editor(&shown, QStringLiteral("NODENAME B"));
    ui->answer(plat::Answer::Ok);
    win->editoptClick();
    // The agent answered, but with status 5. A reply alone is no success: the status has to be
    // looked at before the file counts as saved.
    EXPECT_TRUE(ui->shown().back().text.startsWith(QStringLiteral("The option file was not saved")));
}

TEST_F(NodeAccess, TestConnectionAndAnUnreachableAgent)
{
    win->testbutClick();
    EXPECT_EQ(win->testresult->text(), QStringLiteral("Connected to agent version 4.2.0.0"));
    agent.stop();
    ui->answer(plat::Answer::Ok);
    win->testbutClick();
    EXPECT_EQ(win->testresult->text(), QStringLiteral("No connection"));
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    // Quit before anything: nothing reaches the agent.
    EXPECT_EQ(commands(), QList<int>{0});
}

TEST_F(NodeAccess, AContactChosenWithTheKeyboardIsTaken)
{
    ASSERT_GE(win->iplist->count(), 2);
    win->iplist->setCurrentRow(0);
    // The key goes straight to the list and no mouse click is involved, so the contact field has
    // to follow the change of the current row.
    QTest::keyClick(win->iplist, Qt::Key_Down);
    EXPECT_EQ(win->nameed->text(), win->iplist->item(1)->text());
}

TEST_F(NodeAccess, ASlowReplyIsGivenUpAndCloseWaitsMeanwhile)
{
    // Window and agent share one manual clock. The test then decides how much time has passed and
    // need not wait for real seconds.
    korv::setClock(&clock);
    agent.setClock(&clock);
    agent.addFault({.command = 0, .delayMs = 6000});
    bool refused = false;
    // A zero timer fires once an event loop runs, and here that is the one inside goagent. The
    // lambda therefore sees the window in the middle of the call, with its buttons disabled.
    QTimer::singleShot(0, win, [&] {
        EXPECT_TRUE(win->goagentrunning);
        EXPECT_FALSE(win->testbut->isEnabled());
        ui->answer(plat::Answer::Ok);
        refused = !win->localclosequery();
        // 5 s is past the window's limit, still before the agent's 6 s reply.
        clock.advance(5000);
    });
    // Queued before goagent because the call returns only after its error dialog. Together with
    // the answer in the lambda it serves two dialogs, and as both are Ok their order does not
    // matter.
    ui->answer(plat::Answer::Ok);
    const agent::Result r = win->goagent(agent::kVersion);
    EXPECT_TRUE(refused);
    // Running out of time is reported as cancelled with no text, so a caller cannot take it for an
    // empty but valid reply.
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_FALSE(win->goagentrunning);
    EXPECT_TRUE(win->testbut->isEnabled());
    const auto shown = ui->shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("We must wait for the connection to close"));
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Error connecting to the agent : the agent did not answer in time"));
}

TEST_F(NodeAccess, TheLongWaitEndsAtOnceOnCancel)
{
    korv::setClock(&clock);
    agent.setClock(&clock);
    agent.addFault({.command = 11, .delayMs = 60000});
    // The frame lives on the stack and is gone at the end of the test, before TearDown deletes the
    // window it was given.
    Twaitframe_f frame(win);
    // The clock moves by 1 s while the reply is due after 60 s, so it is the click that ends the
    // wait.
    QTimer::singleShot(0, win, [&] {
        clock.advance(1000);
        frame.cancelbut->click();
    });
    const agent::Result r = korv::agentongui(
        {host, agent.port()}, agent::requestBytesRaw(agent::kDsmcCommand, "q se"), 3600, &frame);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(korv::agenterrortext(r),
              QStringLiteral("Error connecting to the agent : the wait was cancelled"));
}

// Ping with a stand-in command: a script that prints a line and then waits for its input, so
// that the test decides when it ends.
struct NodePing : NodeAccess
{
    // Declared before the context, whose data directory lies inside it, so the directory is
    // removed last.
    QTemporaryDir dir;
    std::unique_ptr<korv::AppContext> ctx;

    void SetUp() override
    {
        NodeAccess::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        const QString script = dir.filePath(QStringLiteral("fakeping.sh"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script blocks in read until a line arrives on its input, which keeps the process
        // running as long as a test needs it.
        f.write("echo \"PING $1\"\nread line\necho \"reply $line\"\n");
        f.close();
        // The quotes keep the script's path one argument even if the temporary directory has a
        // blank in its name.
        ctx->pingcmd = QStringLiteral("sh \"%1\" <host>").arg(script);
    }
    void TearDown() override
    {
        // The context is null when SetUp gave up early. Otherwise it stays until the base has
        // deleted the window and is released after that.
        if (ctx)
            ctx->pingcmd.clear();
        NodeAccess::TearDown();
        ctx.reset();
    }
    bool pingRunning() const { return win && win->pingproc && win->pingproc->state() == QProcess::Running; }
};

TEST_F(NodePing, RunsInTheBackgroundAndShowsItsOutputWhenItEnds)
{
    win->pingbutClick();
    // A process starts asynchronously, so the test spins until it is really running before it
    // looks at the button or writes to it.
    ASSERT_TRUE(testsupport::spinUntil([&] { return pingRunning(); }));
    EXPECT_EQ(win->pingbut->text(), QStringLiteral("Stop ping"));
    // The window answers meanwhile.
    win->testbutClick();
    EXPECT_EQ(win->testresult->text(), QStringLiteral("Connected to agent version 4.2.0.0"));

    QString shown;
    editor(&shown);
    // The line ends the script's read. It prints its reply and exits, and pingproc becomes null
    // once that end has been dealt with.
    win->pingproc->write("pong\n");
    ASSERT_TRUE(testsupport::spinUntil([&] { return !win->pingproc; }));
    EXPECT_EQ(shown, QStringLiteral("PING %1\nreply pong\n").arg(host));
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Ping ") + host);
    EXPECT_EQ(win->pingbut->text(), QStringLiteral("Ping..."));

    // A contact that is no host and a program that does not start are told, nothing runs.
    for (const auto &[contact, line] :
         {std::pair{"a;reboot", "ping <host>"}, std::pair{"node1", "/nonexistent/ping <host>"}}) {
        // The first pair fails on the contact, which is no valid host. The second has a good host
        // and fails on the program. Both must end with the button back at "Ping...", or the next
        // click would mean stop.
        win->nameed->setText(QLatin1String(contact));
        ctx->pingcmd = QLatin1String(line);
        ui->answer(plat::Answer::Ok);
        win->pingbutClick();
        // A program that cannot be run may be told only once the child has tried.
        ASSERT_TRUE(testsupport::spinUntil([&] { return !win->pingproc; })) << contact;
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error")) << contact;
        EXPECT_EQ(win->pingbut->text(), QStringLiteral("Ping...")) << contact;
    }
}

TEST_F(NodePing, StopsOnRequestAndWithTheWindow)
{
    const int dialogs = ui->count();
    // Stopping comes first because the second pass closes the window, and with it gone no further
    // pass could run.
    for (bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "stopped");
        win->pingbutClick();
        ASSERT_TRUE(testsupport::spinUntil([&] { return pingRunning(); }));
        // Watches the process by itself, since pingproc can no longer be asked once the window is
        // deleted.
        QPointer<QProcess> proc = win->pingproc;
        if (closeWindow)
            win->close();
        else
            win->pingbutClick();
        // The killed ping goes, and with the window closed so does the window; nothing shows.
        ASSERT_TRUE(testsupport::spinUntil([&] {
            // Objects released with deleteLater go only when their deferred delete event is
            // delivered. It is sent here explicitly so that the wait does not depend on the level
            // of the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !proc && (!closeWindow || !win);
        }));
        EXPECT_EQ(ui->count(), dialogs);
        if (!closeWindow) {
            EXPECT_EQ(win->pingbut->text(), QStringLiteral("Ping..."));
        }
    }
}

} // namespace
