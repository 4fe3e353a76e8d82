// The DSMC and VE access window: its parsers and command builders, and the window against the
// simulated collector and the simulated node agent.
#include "clients/dsmcve.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "sim/collector/faults.h"
#include "sim/collector/ispnodeagentdemo.h"
#include "sim/nodeagent/nodeagent.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/agentloopback.h"
#include "tests/support/spin.h"
#include "tests/support/tabcaption.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the text rules of the DSMC and VE window on plain strings, then drives the window itself
// against a simulated server database and a simulated node agent on a loopback address. The rule
// tests call the parsers and builders directly and need no window. The window tests share the
// Dsmcve fixture: it starts the agent, opens the window on SRV1 and points it at the agent's host
// and port. A test then clicks or switches sheets and compares what the window shows with the
// requests that the agent recorded. Expected message boxes get their answer queued before the
// click that raises them.
TEST(DsmcveRules, LinesFlagsConfigAndDetail)
{
    // CR LF, a lone CR and a lone LF each end a line, and CR LF counts as one break. The last line
    // needs no terminator.
    EXPECT_EQ(
        korv::dsmcvelines(QStringLiteral("a\r\nb\rc\nlast")),
        QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("last")}));
    // Empty lines are dropped, so two leading breaks and the trailing one leave just "x".
    EXPECT_EQ(korv::dsmcvelines(QStringLiteral("\r\n\r\nx\n")), QStringList{QStringLiteral("x")});

    const struct
    {
        // The first character stands for dsmc and the second for ve. A reply that is too short
        // reads as false for what it lacks: "1" gives true, false.
        const char *reply;
        bool dsmc, ve;
    } flags[] = {
        {"10", true, false}, {"01", false, true}, {"11", true, true}, {"", false, false}, {"1", true, false}};
    for (const auto &f : flags)
        EXPECT_EQ(korv::dsmcveflags(QLatin1String(f.reply)), std::make_pair(f.dsmc, f.ve)) << f.reply;

    // The input is out of order, in mixed case and holds dc_b twice, so the expected lists show
    // that node names are upper-cased, sorted and freed of duplicates.
    const korv::DsmcveConfig c = korv::dsmcveconfig(
        {QStringLiteral("TSM_SERVER_NAME=PROD01"), QStringLiteral("VCENTER_NODE_NAME=vc1"),
         QStringLiteral("#CHILD datacenternode::dc_b"), QStringLiteral("#CHILD datacenternode::DC_A"),
         QStringLiteral("#CHILD datacenternode::dc_b"), QStringLiteral("#CHILD datacenternode:x"),
         QStringLiteral("#PARENT peernode:dm::two"), QStringLiteral("#PARENT peernode:dm1")});
    EXPECT_EQ(c.servername, QStringLiteral("PROD01"));
    // A key that is absent from the report leaves its field empty instead of failing the parse.
    EXPECT_EQ(c.serverport, QString());
    EXPECT_EQ(c.vcenternode, QStringLiteral("VC1"));
    EXPECT_EQ(c.clinode, QString());
    // "::" parts a data center, a single ":" a data mover; a missing marker gives "".
    EXPECT_EQ(c.dc, QStringList({QString(), QStringLiteral("DC_A"), QStringLiteral("DC_B")}));
    // The data mover name starts after the first colon, so a later "::" stays part of it:
    // "peernode:dm::two" gives DM::TWO. It sorts after DM1 because '1' comes before ':'.
    EXPECT_EQ(c.dm, QStringList({QStringLiteral("DM1"), QStringLiteral("DM::TWO")}));

    // A backupid line opens a new row and the lines after it fill that row. The vmsize line comes
    // before the first backupid, so it belongs to no row and rows[0].size stays empty. The value
    // is what follows the first colon, which keeps the colons of the time in the date.
    const auto rows = korv::dsmcvedetail({QStringLiteral("vmsize:ignored"), QStringLiteral("backupid:7"),
                                          QStringLiteral("backupdate:03/01/2024 22:00:00"),
                                          QStringLiteral("vmhost:esx1"), QStringLiteral("backupid:8")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, QStringLiteral("7"));
    EXPECT_EQ(rows[0].date, QStringLiteral("03/01/2024 22:00:00"));
    EXPECT_EQ(rows[0].host, QStringLiteral("esx1"));
    EXPECT_EQ(rows[0].size, QString());
    EXPECT_EQ(rows[1].id, QStringLiteral("8"));
    // The machine name is what follows the first dash, so the dash inside "web-01" survives.
    // Without a dash the name is empty.
    EXPECT_EQ(korv::dsmcvemachine(QStringLiteral("\\VMFULL-web-01")), QStringLiteral("web-01"));
    EXPECT_EQ(korv::dsmcvemachine(QStringLiteral("NODASH")), QString());
}

TEST(DsmcveRules, CommandsAreBuiltOrRefused)
{
    // The builders share this string. A refusal is a result that tests false, with the reason
    // written here.
    QString error;
    EXPECT_EQ(korv::dsmcvebackupcmd(QStringLiteral("TSM_FULL"), QStringLiteral("C:\\t\\l1.txt"),
                                    QStringLiteral("DC1"), QStringLiteral("DM1"), &error),
              QStringLiteral("-f backup -t TSM_FULL -I \"C:\\t\\l1.txt\" -d DC1 -o DM1"));
    EXPECT_EQ(
        korv::dsmcverestorecmd(QStringLiteral("f"), QStringLiteral("DC1"), QStringLiteral("DM1"), &error),
        QStringLiteral("-f restore -I \"f\" -d DC1 -o DM1"));
    // Without new values the specification still ends in an empty newdatacentername:, while the
    // host and datastore keys are left out. A new machine name is joined to the old one with "::",
    // as the next check shows.
    EXPECT_EQ(korv::dsmcverestorespec(QStringLiteral("12"), QStringLiteral("vm1"), {}, {}, {}, {}, &error),
              QStringLiteral("backupid:12 vmname:vm1 newdatacentername:"));
    EXPECT_EQ(korv::dsmcverestorespec(QStringLiteral("12"), QStringLiteral("vm1"), QStringLiteral("vm2"),
                                      QStringLiteral("DC2"), QStringLiteral("esx2"), QStringLiteral("ds2"),
                                      &error),
              QStringLiteral("backupid:12 vmname:vm1::vmname:vm2 newdatacentername:DC2 newesxhostname:esx2 "
                             "newdatastoreurl:ds2"));
    // A list file the agent did not name, or values that would split into more arguments.
    EXPECT_FALSE(korv::dsmcvebackupcmd(QStringLiteral("TSM_FULL"), {}, QStringLiteral("DC1"),
                                       QStringLiteral("DM1"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("list file")));
    // A list file name that would end the quoted name or cut the agent's command line.
    for (const QString &file :
         {QStringLiteral("a\" -x \""), QStringLiteral("C:\\t\\"), QString::fromUtf16(u"l1\0 -o X", 8),
          QStringLiteral("l1\t.txt"), QStringLiteral("l1\r\n"), QStringLiteral("l1\x1b.txt"),
          QStringLiteral("l1\x7f")}) {
        // Cleared for each name, so that a message left by the previous one cannot satisfy the
        // check at the end of the loop. The list holds a quote, a trailing backslash that would
        // escape the closing quote, and control characters. The name with a NUL is built with an
        // explicit length, since a plain literal would end at the NUL.
        error.clear();
        EXPECT_FALSE(korv::dsmcverestorecmd(file, QStringLiteral("DC1"), QStringLiteral("DM1"), &error))
            << file.toStdString();
        EXPECT_FALSE(korv::dsmcvebackupcmd(QStringLiteral("TSM_FULL"), file, QStringLiteral("DC1"),
                                           QStringLiteral("DM1"), &error));
        EXPECT_FALSE(korv::dsmcvedetailcmd(file, QStringLiteral("DC1"), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("cannot be passed on"))) << error.toStdString();
    }
    // Data center names stand unquoted in the command, so a blank would let "DC1 -o X" bring in an
    // option of its own. The new machine name below is refused for its blank too.
    EXPECT_FALSE(korv::dsmcverestorecmd(QStringLiteral("f"), QStringLiteral("DC1 -o X"),
                                        QStringLiteral("DM1"), &error));
    EXPECT_FALSE(korv::dsmcverestorespec(QStringLiteral("12"), QStringLiteral("vm1"), QStringLiteral("a b"),
                                         {}, {}, {}, &error));
    // The specification is a line of the agent's list file: a control character in any value
    // would cut it or start another entry.
    const struct
    {
        // The index follows the parameter order: 0 backup ID, 1 machine, 2 new machine name, 3 new
        // data center, 4 new host, 5 new datastore.
        int at; // which value holds it
        QString value;
        const char *message;
    } controls[] = {
        {0, QStringLiteral("12\x01"), "Backup ID: the value must not contain control characters"},
        {0, QString::fromUtf16(u"12\0 vmname:x", 12),
         "Backup ID: the value must not contain control characters"},
        {0, QStringLiteral("12\x1b[2J"), "Backup ID: the value must not contain control characters"},
        {0, QStringLiteral("12\x7f"), "Backup ID: the value must not contain control characters"},
        {0, QStringLiteral("12\u0085"), "Backup ID: the value must not contain control characters"},
        {1, QStringLiteral("vm1\x02"), "Machine: the value must not contain control characters"},
        {3, QStringLiteral("DC2\x03"), "New data center: the value must not contain control characters"},
        {5, QStringLiteral("\x04"), "New datastore: the value must not contain control characters"},
    };
    for (const auto &c : controls) {
        // Each case starts from values that are accepted and spoils one of them, so the refusal
        // can come from that value alone.
        QString v[6] = {QStringLiteral("12"), QStringLiteral("vm1"), {}, {}, {}, {}};
        v[c.at] = c.value;
        error.clear();
        EXPECT_FALSE(korv::dsmcverestorespec(v[0], v[1], v[2], v[3], v[4], v[5], &error)) << c.message;
        // The whole text is compared because the message has to name the field at fault, not just
        // report a control character.
        EXPECT_EQ(error.toStdString(), c.message);
    }
}

TEST(DsmcveRules, OutputBands)
{
    // The number given with a line picks its look: 10 and above marks a header, 1 the grey band
    // and 0 the white one. Four rows result: the header, a and b from one call, then x at index 3.
    korv::DsmcveOutput out;
    out.add(QStringLiteral("Sending command: q se"), 11);
    out.addlines({QStringLiteral("a"), QStringLiteral("b")}, 1);
    out.add(QStringLiteral("x"), 0);
    EXPECT_EQ(out.data(out.index(0), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0x80));
    EXPECT_TRUE(out.data(out.index(0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(out.data(out.index(1), Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(out.data(out.index(3), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
}

// Fixture with one window and one agent per test. The QPointer turns null if the window is
// destroyed elsewhere, so TearDown can delete it without a check, also after a SetUp that stopped
// early.
struct Dsmcve : testsupport::ClientsSim
{
    QPointer<Tdsmc_ve_f> win;
    sim::NodeAgent agent;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be tested here before its members are used.
        if (HasFatalFailure())
            return;
        // The nodes are added to the simulated server's database before the window exists, so its
        // first query already finds them.
        svc->collector().withIsp(slot, [](sim::IspServer &s) {
            sim::addNodeAgentNodes(s.db());
            return sim::IspResult{};
        });
        const QString host = testsupport::agentloopback("win198");
        agent.loadDemo();
        // Port 0 lets the system pick a free port. The real number is known only once the agent
        // has started, which is why agentport is set afterwards.
        ASSERT_TRUE(agent.start(QHostAddress(host), 0));
        win = new Tdsmc_ve_f(nullptr, true, Tdsmc_ve_f::kWinnum);
        win->agentport = agent.port();
        win->resize(1200, 800);
        win->settarget(QStringLiteral("SRV1"), 0);
        ASSERT_GT(win->list->hg->rowcount(), 0);
        win->nameed->setText(host);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup: the window goes first, while the agent and
        // the server it talks to still exist.
        delete win.data();
        agent.stop();
        ClientsSim::TearDown();
    }
    // Gives the requests recorded after the first n. Take n from agent.requests().size() just
    // before the action; a clearRequests() in between makes it meaningless.
    QList<sim::AgentRequest> since(qsizetype n) const { return agent.requests().mid(n); }
    // Sends a manual VE command. The submit button acts for the current sheet of vePageControl, so
    // sheet 0 must be in front; on sheet 1 it would start a backup and on sheet 2 a restore.
    void tsmvesubmit(const QString &cmd)
    {
        win->tsmvemancmd->setText(cmd);
        win->tsmvesubmitbutClick();
    }
    // Flattens the output to "band|text" strings, for example "11|Sending command: q se", so one
    // comparison covers both the look and the text of a row.
    QStringList lines(const korv::DsmcveOutput &out) const
    {
        QStringList l;
        for (int r = 0; r < out.rowCount(); ++r)
            l << QStringLiteral("%1|%2").arg(out.value(r)).arg(out.text(r));
        return l;
    }
};

TEST_F(Dsmcve, ConnectionCheckShowsTheTabsTheNodeCanServe)
{
    const struct
    {
        // The version gates the environment flags: 3.5 reporting "11" still gets neither tab,
        // while 4.0 gets what its flags say, which for an empty reply is nothing.
        const char *version, *env;
        bool dsmc, ve;
    } cases[] = {{"4.2.0.0", "11", true, true},
                 {"4.2.0.0", "10", true, false},
                 {"4.0", "01", false, true},
                 {"4.0", "", false, false},
                 {"3.5", "11", false, false}};
    for (const auto &c : cases) {
        agent.setVersion(QLatin1String(c.version));
        agent.setEnvironment(c.env);
        // The request count below is per click, so the requests of the previous case must go
        // first.
        agent.clearRequests();
        win->connectbutClick();
        EXPECT_EQ(win->PageControl2->isTabVisible(1), c.dsmc) << c.version << c.env;
        EXPECT_EQ(win->PageControl2->isTabVisible(2), c.ve) << c.version << c.env;
        EXPECT_TRUE(win->connectmemo->toPlainText().startsWith(QStringLiteral("Agent is version : ") +
                                                               QLatin1String(c.version)));
        // An agent older than 4.0 is asked nothing more.
        EXPECT_EQ(agent.requests().size(), *c.version == '3' ? 1 : 2);
    }
    // With the agent gone the click raises a message box, whose answer has to be waiting. The memo
    // then opens with the failure instead of a version.
    agent.stop();
    ui->answer(plat::Answer::Ok);
    win->connectbutClick();
    EXPECT_TRUE(win->connectmemo->toPlainText().startsWith(QStringLiteral("No connection\n")));
    EXPECT_FALSE(win->PageControl2->isTabVisible(1));
}

TEST_F(Dsmcve, DsmcOutputAlternatesBandsAndKeepsLfOnlyLines)
{
    win->dsmcmancmd->setText(QStringLiteral("q se"));
    win->dsmcsubmitbutClick();
    // From here on the agent ends its lines with a bare LF, so the second command covers the other
    // line ending in the same output list.
    agent.setLfOnly(true);
    win->dsmcmancmd->setText(QStringLiteral("q fi"));
    win->dsmcsubmitbutClick();
    const QStringList l = lines(win->dsmcout);
    const int second = int(l.indexOf(QStringLiteral("10|Sending command: q fi")));
    // indexOf gives -1 when the header is missing. The assertion stops the test before that could
    // become an index below.
    ASSERT_GT(second, 2);
    EXPECT_EQ(l[0], QStringLiteral("11|Sending command: q se"));
    // An output closes with a row holding one blank, in its own band. The first command has header
    // 11 and rows in band 1, the second header 10 and rows in band 0.
    EXPECT_EQ(l[second - 1], QStringLiteral("1| "));
    EXPECT_EQ(l.back(), QStringLiteral("0| "));
    // Every output line of the LF-only reply is there, the last one included.
    EXPECT_EQ(l[second + 1], QStringLiteral("0|IBM Spectrum Protect"));
    EXPECT_EQ(l[l.size() - 2], QStringLiteral("0|Total number of objects inspected:        1,234"));
    EXPECT_EQ(agent.requests().back().payload, QByteArray("q fi"));
}

TEST_F(Dsmcve, BackupAndRestoreSendTheirListsThenTheCommand)
{
    // Entering the tab asks the agent for its configuration, which fills the data center and data
    // mover lists and is also shown in the output.
    win->tsmvetabEnter();
    EXPECT_EQ(win->ve.dc, QStringList({QStringLiteral("DC_EAST"), QStringLiteral("DC_WEST")}));
    EXPECT_EQ(win->ve.dm, QStringList({QStringLiteral("DM_ONE"), QStringLiteral("DM_TWO")}));
    EXPECT_TRUE(lines(win->tsmveout).contains(QStringLiteral("0|Datacenter node: DC_EAST")));

    win->vePageControl->setCurrentIndex(1);
    ASSERT_EQ(win->backmachslist->count(), 2);
    // Nothing checked: nothing sent.
    qsizetype n = agent.requests().size();
    ui->answer(plat::Answer::Ok);
    win->tsmvesubmitbutClick();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must select at least one machine to backup"));
    EXPECT_TRUE(since(n).isEmpty());

    win->backmachslist->findItems(QStringLiteral("db01"), Qt::MatchExactly)
        .first()
        ->setCheckState(Qt::Checked);
    win->backtype->setCurrentText(QStringLiteral("TSM_FULL"));
    n = agent.requests().size();
    win->tsmvesubmitbutClick();
    auto sent = since(n);
    // The first request (12) hands over the checked machines, one name per CR LF line. The second
    // (10) runs the command that refers to that list.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].command, 12);
    EXPECT_EQ(sent[0].payload, QByteArray("vmname:db01\r\n"));
    EXPECT_EQ(sent[1].command, 10);
    // The list file's name comes from the agent, so only the text on both sides of it is compared.
    EXPECT_TRUE(
        QString::fromLatin1(sent[1].payload).startsWith(QStringLiteral("-f backup -t TSM_FULL -I \"")));
    EXPECT_TRUE(QString::fromLatin1(sent[1].payload).endsWith(QStringLiteral("\" -d DC_EAST -o DM_ONE")));
    // A sent backup brings the manual sheet with the output to the front, so the next step has to
    // select the backup sheet again.
    EXPECT_EQ(win->vePageControl->currentIndex(), 0);

    // A list file the agent does not name stops the command.
    win->vePageControl->setCurrentIndex(1);
    // With a machine checked, the refusal that follows cannot be the one for an empty selection.
    win->backmachslist->item(0)->setCheckState(Qt::Checked);
    agent.addFault({.command = 12, .noReplyFile = true, .once = true});
    n = agent.requests().size();
    ui->answer(plat::Answer::Ok);
    win->tsmvesubmitbutClick();
    EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("list file")));
    // The list itself went out, but no command followed it.
    EXPECT_EQ(since(n).size(), 1);

    // Restore: the backups of the first machine, the file specification, then the command.
    win->vePageControl->setCurrentIndex(2);
    ASSERT_GT(win->restmachlist->count(), 0);
    ASSERT_EQ(win->restgrid->rowCount(), 2);
    EXPECT_EQ(win->restgrid->item(1, 4)->text(), QStringLiteral("TSM_INCR"));
    ui->answer(plat::Answer::Ok);
    n = agent.requests().size();
    win->restgrid->clearSelection();
    // clearSelection() leaves the current cell in place, so that is reset too; otherwise a backup
    // could still count as chosen.
    win->restgrid->setCurrentCell(-1, -1);
    win->tsmvesubmitbutClick();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must select at least one backup"));
    EXPECT_TRUE(since(n).isEmpty());
    win->restgrid->setCurrentCell(0, 0);
    win->tsmvesubmitbutClick();
    sent = since(n);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].command, 13);
    // The restore sends its specification with command 13 and, unlike the backup list, without a
    // line end. The row chosen in the grid supplies the ID and the machine list the name.
    EXPECT_EQ(sent[0].payload, QByteArray("backupid:1001 vmname:") +
                                   win->restmachlist->item(0)->text().toLatin1() + " newdatacentername:");
    EXPECT_TRUE(QString::fromLatin1(sent[1].payload).startsWith(QStringLiteral("-f restore -I \"")));
    EXPECT_TRUE(QString::fromLatin1(sent[1].payload).endsWith(QStringLiteral("\" -d DC_EAST -o DM_ONE")));
}

TEST_F(Dsmcve, AMachineChosenWithTheKeyboardIsReadAndRestored)
{
    win->show();
    win->activateWindow();
    // Key presses and hasFocus() depend on an active window, so the test waits for it instead of
    // relying on show().
    ASSERT_TRUE(QTest::qWaitForWindowActive(win));
    win->connectbutClick();
    win->PageControl2->setCurrentIndex(2);
    win->vePageControl->setCurrentIndex(2);
    ASSERT_GE(win->restmachlist->count(), 2);
    ASSERT_EQ(win->restgrid->item(0, 0)->text(), QStringLiteral("1001"));

    // The second machine has backups of its own.
    agent.setVeDetail("backupid:2001\r\nbackupdate:03/05/2024 22:00:00\r\nproxynode:DM_TWO\r\n");
    const QString second = win->restmachlist->item(1)->text();
    win->restmachlist->setFocus();
    qsizetype n = agent.requests().size();
    QTest::keyClick(win->restmachlist, Qt::Key_Down);
    auto sent = since(n);
    // Moving down one row is enough to read the backups: the machine's name goes out first, then
    // the command that asks for its details.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].command, 13);
    EXPECT_EQ(sent[0].payload, QByteArray("vmname:") + second.toLatin1());
    ASSERT_EQ(win->restgrid->rowCount(), 1);
    EXPECT_EQ(win->restgrid->item(0, 0)->text(), QStringLiteral("2001"));
    // The exchange left the user where he was: a further key press chooses on.
    EXPECT_TRUE(win->restmachlist->hasFocus());

    win->restgrid->setCurrentCell(0, 0);
    n = agent.requests().size();
    win->tsmvesubmitbutClick();
    sent = since(n);
    ASSERT_FALSE(sent.isEmpty());
    // The name must be the second machine's. Had the key press changed the grid but not the chosen
    // machine, ID 2001 would be paired with the first one.
    EXPECT_EQ(sent[0].payload,
              QByteArray("backupid:2001 vmname:") + second.toLatin1() + " newdatacentername:");
}

TEST_F(Dsmcve, UnreadMachinesAreToldOnTheirSheet)
{
    win->tsmvetabEnter();
    const struct
    {
        int sheet;
        QListWidget *list;
        QLabel *status;
    } cases[] = {{1, win->backmachslist, win->backstatlab}, {2, win->restmachlist, win->reststatlab}};
    for (const auto &c : cases) {
        // Going back to sheet 0 makes the switch below a real change, since setting the index that
        // is already current signals nothing.
        win->vePageControl->setCurrentIndex(0);
        // The fault hits a single read of DC_EAST's file spaces. It is added anew for each sheet
        // and is used up by the time the list is read again at the end.
        svc->addFault(*sim::parseFault(QStringLiteral(
            "rc=9999,once@S:select filespace_name from filespaces where node_name='DC_EAST'")));
        win->vePageControl->setCurrentIndex(c.sheet);
        EXPECT_EQ(c.list->count(), 0) << c.sheet;
        EXPECT_TRUE(
            c.status->text().startsWith(QStringLiteral("The machines of DC_EAST could not be read: ")))
            << c.sheet << ": " << c.status->text().toStdString();
    }
    // No machine could be listed, so no backups may be shown either.
    EXPECT_EQ(win->restgrid->rowCount(), 0);
    // Read, the machines are listed and the status line is empty again.
    win->restdcnodeChange();
    EXPECT_GT(win->restmachlist->count(), 0);
    EXPECT_EQ(win->reststatlab->text(), QString());
}

// Every tab caption is black on its pale colour, also on the tabs behind; the DSMC commands
// tab keeps its command on a "Manual" sheet.
TEST_F(Dsmcve, TabCaptionsAreBlackAndTheDsmcTabHasItsManualSheet)
{
    // Connecting to the agent makes the two command tabs visible; the loop below needs all three.
    win->connectbutClick();
    win->show();
    QApplication::processEvents();
    QTabBar *bar = win->PageControl2->tabBar();
    ASSERT_EQ(bar->count(), 3);
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        ASSERT_TRUE(bar->isTabVisible(i));
        // The caption is measured as painted. A grey of up to 40 passes as black, which leaves
        // room for the smoothing of the letters.
        EXPECT_LE(testsupport::captiongrey(bar, i), 40) << (i == bar->currentIndex() ? "in front" : "behind");
    }
    auto *sheets = win->PageControl2->widget(1)->findChild<QTabWidget *>();
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->count(), 1);
    EXPECT_EQ(sheets->tabText(0), QStringLiteral("Manual"));
    EXPECT_TRUE(sheets->widget(0)->isAncestorOf(win->dsmcmancmd));
}

// A submit refused before it sends leaves the band: the outputs around it still alternate.
TEST_F(Dsmcve, ARefusedSubmitLeavesTheBand)
{
    win->tsmvetabEnter();
    // The first output takes header 11. The refused backup comes between it and the second output,
    // which must then get 10; a band switched by the refusal would give 11 again.
    tsmvesubmit(QStringLiteral("-f inquire_config"));
    win->vePageControl->setCurrentIndex(1);
    ui->answer(plat::Answer::Ok);
    win->tsmvesubmitbutClick();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must select at least one machine to backup"));
    win->vePageControl->setCurrentIndex(0);
    tsmvesubmit(QStringLiteral("-f inquire_config"));
    QList<int> headers;
    // Values of 10 and above are the header rows, so this collects one number per command sent.
    for (int r = 0; r < win->tsmveout.rowCount(); ++r)
        if (win->tsmveout.value(r) >= 10)
            headers << win->tsmveout.value(r);
    EXPECT_EQ(headers, (QList<int>{11, 10}));
}

TEST_F(Dsmcve, TheVeTabGivesItsOutputAndTheBackupsRoomAtTheFirstSize)
{
    win->connectbutClick();
    ASSERT_TRUE(win->PageControl2->isTabVisible(2));
    win->PageControl2->setCurrentIndex(2);
    // The fixture made the window 1200 by 800. This returns it to the size it asks for itself,
    // which is the one under test.
    win->resize(win->sizeHint().expandedTo(win->minimumSizeHint()));
    win->show();
    // Layout requests are posted events and can post more of them, so several passes let the sizes
    // settle before they are measured.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // The manual sheet is current: the output list holds the configuration report and more.
    const int line = win->tsmvelist->fontMetrics().height();
    EXPECT_GE(win->tsmvelist->viewport()->height(), 15 * line)
        << win->tsmvelist->viewport()->height() << " for lines of " << line;
    // The restore sheet shows every column of the backups.
    win->vePageControl->setCurrentIndex(2);
    QApplication::processEvents();
    // The header's length is the sum of its column widths. As long as it fits the viewport, no
    // column has to be scrolled into view.
    EXPECT_LE(win->restgrid->horizontalHeader()->length(), win->restgrid->viewport()->width());
}

} // namespace
