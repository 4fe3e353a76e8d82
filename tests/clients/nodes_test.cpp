// The all node overview against simulated servers of different versions: its rows and tabs,
// the comment marks per server, the history of the selected node, the popup gates and the node
// actions with their exact commands; and its headless helpers.
#include "clients/allnodes2.h"
#include "display/headgrid2.h"
#include "display/histdisp.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "sim/collector/collector.h"
#include "sim/collector/faults.h"
#include "tests/clients/clientsfixture.h"
#include "wire/utils.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// Drives one node window per test: open() creates it, rowof() and select() find rows by server and
// node, and trigger() runs an action as the popup would.
struct Nodes : testsupport::ClientsSim
{
    // A QPointer turns null when its object is destroyed, so TearDown can delete it whether the
    // window was never opened, is still there or is already gone.
    QPointer<Tallnodes2_f> win;

    void TearDown() override
    {
        rowcommandsdone();
        // The window goes before the base teardown runs. The override must call
        // ClientsSim::TearDown itself, because gtest calls just the most derived one.
        delete win.data();
        ClientsSim::TearDown();
    }

    // Index -2 goes with the name of all servers, 0 with SRV1. The window has no parent and win
    // remembers just the latest one, so a second open() in a test would leave the first window
    // undeleted.
    Tallnodes2_f *open(bool all)
    {
        win = new Tallnodes2_f(nullptr, true, Tallnodes2_f::kWinnum);
        win->resize(1200, 700);
        win->settarget(all ? QStringLiteral("All servers") : QStringLiteral("SRV1"), all ? -2 : 0);
        return win;
    }
    // The shown row of a node on a server; -1 when not listed.
    int rowof(const QString &server, const QString &node) const
    {
        // cellat takes the column first, then the row. Both server and node are compared, because
        // the same node name can stand on several servers.
        for (int r = 0; r < win->hg->rowcount(); ++r)
            if (win->hg->cellat(0, r) == server && win->hg->cellat(1, r) == node)
                return r;
        return -1;
    }
    // Leaves the selection as it was and returns false when the node is not listed, so callers
    // should assert the result before they rely on the selected row.
    bool select(const QString &server, const QString &node)
    {
        const int r = rowof(server, node);
        if (r >= 0)
            win->hg->selectrow(r);
        return r >= 0;
    }
    // Updates the actions first, since their enabled state follows the current selection. The
    // ASSERT macros leave just this helper: the failure is recorded, but the calling test runs on
    // unless it checks for it.
    void trigger(const char *action)
    {
        win->list->adjustactions();
        QAction *a = win->list->action(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // Answers the cell editor with text once it shows.
    void typeincelleditor(QTimer &poll, const QString &text)
    {
        // Polling lets the answer be set up before the editor exists, and still works if the
        // editor blocks its caller in an event loop of its own. The timer is captured by reference
        // and must outlive the wait; text is copied. With win as context, the connection ends with
        // the window.
        QObject::connect(&poll, &QTimer::timeout, win, [&poll, text, this] {
            auto *p = win->findChild<Toptions_ed_f *>();
            if (!p || !p->isVisible())
                return;
            // Stopped before the click, so that a timeout handled while the click runs cannot
            // answer a second time.
            poll.stop();
            p->Memo->setPlainText(text);
            p->okbut->click();
        });
        poll.start(0);
    }
};

// Makes a reply of 41 columns, the server and 40 selected values, with the row count also in the
// tag. Rows may be given shorter, as the four-cell comment index below is.
plat::StringGrid grid(const QList<QStringList> &rows)
{
    plat::StringGrid g;
    g.setColCount(41);
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r, rows[r]);
    g.setTag(int(rows.size()));
    return g;
}

} // namespace

TEST(NodeRows, ReplyColumnsAndTheJoinedLevels)
{
    QStringList row(41);
    row[0] = QStringLiteral("SRV1");
    // Each cell names its own reply column, so an expected "c9" shows directly which source column
    // reached a target cell.
    for (int k = 1; k <= 40; ++k)
        row[k] = QStringLiteral("c%1").arg(k);
    // Copied before the loop, so clearing columns 5 to 8 leaves row complete. These are the four
    // parts that are joined into cell 30.
    QStringList old = row;
    for (int k = 5; k <= 8; ++k)
        old[k].clear();
    plat::StringGrid out;
    korv::mapnoderows(grid({row, old}), out);
    ASSERT_EQ(out.rowCount(), 2);
    EXPECT_EQ(out.cell(1, 0), QStringLiteral("c9"));  // node_name
    EXPECT_EQ(out.cell(2, 0), QStringLiteral("c10")); // domain_name
    // Cell 3 is left out of the mapping because it takes the comment mark. From here reply columns
    // move down by seven, 11 to 4 and 35 to 28; behind the two joined cells they move by five, 36
    // to 31 and 40 to 35.
    EXPECT_EQ(out.cell(4, 0), QStringLiteral("c11")); // compression
    EXPECT_EQ(out.cell(28, 0), QStringLiteral("c35"));
    EXPECT_EQ(out.cell(29, 0), QStringLiteral("c1.c2.c3.c4"));
    EXPECT_EQ(out.cell(30, 0), QStringLiteral("c5.c6.c7.c8"));
    EXPECT_EQ(out.cell(31, 0), QStringLiteral("c36"));
    EXPECT_EQ(out.cell(35, 0), QStringLiteral("c40"));
    // Four empty parts still get their three separators, so a missing level reads as "..." and not
    // as an empty cell.
    EXPECT_EQ(out.cell(30, 1), QStringLiteral("...")); // a server below 7.1.0
    // The select yields 40 columns; the server name in front makes the 41 that grid() sets up.
    EXPECT_EQ(korv::nodeselectcolumns().size(), 40);

    // Comments by server and node: the same node on another server stays "New".
    plat::StringGrid index = grid({{"SRV1", "c9", "text", "2026-12-01 10:00:00"}});
    plat::StringGrid two;
    // Changes row alone: old was copied earlier and stays on SRV1. Both rows now hold node c9, and
    // the index has a comment for SRV1 only.
    row[0] = QStringLiteral("SRV2");
    korv::mapnoderows(grid({old, row}), two);
    korv::markcomments(two, index);
    EXPECT_EQ(two.cell(3, 0), QStringLiteral("Show/Edit"));
    EXPECT_EQ(two.cell(3, 1), QStringLiteral("New"));
}

TEST(NodeRows, RemoveJobWebAddressAndRemoteCall)
{
    struct Job
    {
        bool replication;
        const char *mode;
        QStringList ids;
        const char *expected;
    };
    // File spaces are deleted one by one by their ids before the node itself, which comes last.
    // "rem replnode" needs both the replication flag and a mode other than "NONE": the last job
    // has the mode without the flag and gets the plain removal.
    const Job jobs[] = {
        {true,
         "NONE",
         {"1", "2"},
         "del fi N1 1 wait=yes namet=fsid\ndel fi N1 2 wait=yes namet=fsid\nrem node N1"},
        {true, "SYNCSEND", {"3"}, "rem replnode N1\ndel fi N1 3 wait=yes namet=fsid\nrem node N1"},
        {false, "SYNCSEND", {}, "rem node N1"},
    };
    for (const Job &j : jobs)
        EXPECT_EQ(korv::removenodejob(QStringLiteral("N1"), j.replication, QLatin1String(j.mode), j.ids),
                  QLatin1String(j.expected));

    struct Web
    {
        const char *url, *address, *opened; // nullptr: refused with a message
    };
    // A usable URL wins over the address, and an empty one falls back to http on port 1581. A URL
    // of another scheme is refused even when an address is given, as the file: row shows; there is
    // no fallback then.
    const Web webs[] = {
        {"https://node1.example.net/ui", "10.0.0.1", "https://node1.example.net/ui"},
        {"", "10.0.0.1", "http://10.0.0.1:1581"},
        {"", "", nullptr},
        {"file:///etc/passwd", "10.0.0.1", nullptr},
        {"javascript:alert(1)", "", nullptr},
        {"", "10.0.0.1 && rm", nullptr},
    };
    for (const Web &w : webs) {
        const korv::WebTarget t = korv::nodeweburl(QLatin1String(w.url), QLatin1String(w.address));
        if (w.opened) {
            EXPECT_EQ(t.url, QLatin1String(w.opened)) << w.url;
        } else {
            // A refusal must carry both signs, an empty url and an error text, since the caller
            // has the message to show from there.
            EXPECT_TRUE(t.url.isEmpty()) << w.url;
            EXPECT_FALSE(t.error.isEmpty()) << w.url;
        }
    }
    // The platform picks the kind of call: WinNT passes the host in one "/v:" argument, Linux
    // passes it as the last argument behind telnet. A host that starts with a dash and holds a
    // semicolon gives an empty program, meaning nothing to start.
    const korv::RemoteCall rdp = korv::noderemotecall(QStringLiteral("WinNT"), QStringLiteral("win01"));
    EXPECT_EQ(rdp.arguments, QStringList{QStringLiteral("/v:win01")});
    const korv::RemoteCall tel =
        korv::noderemotecall(QStringLiteral("Linux x86-64"), QStringLiteral("lnx02"));
    EXPECT_EQ(tel.arguments, (QStringList{"-e", "telnet", "lnx02"}));
    EXPECT_TRUE(
        korv::noderemotecall(QStringLiteral("WinNT"), QStringLiteral("-x; reboot")).program.isEmpty());
}

TEST_F(Nodes, TwoServersOfDifferentVersionsTabsCommentsAndHistory)
{
    // SRV2 at 6.2.0 beside SRV3 at 8.1.0.
    setversion(1, 620);
    const QString nas = QStringLiteral("NAS0009");
    // Written before the window opens, so that loading the rows already finds the comment. It
    // belongs to SRV3 alone, which is why the same node on SRV2 must still read "New" below.
    ASSERT_TRUE(svc->collector()
                    .files(sim::Area::Comments, slots[2])
                    .write(QStringLiteral("nc_NAS0009.txt"), "checked"));
    // Drops the requests made while setting up, so the loop below sees just those of the opening
    // window.
    rec->clear();
    open(true);
    ASSERT_TRUE(win->crossmode);
    auto *tabbed = win->list->tabbed();
    ASSERT_NE(tabbed, nullptr);
    QStringList tabs;
    for (int i = 0; i < tabbed->TabControl1->count(); ++i)
        tabs << tabbed->TabControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Basic", "Additional", "Environment", "Custom", "History"}));

    // The 6.2 server gets '' for the columns it lacks; both servers' nodes are listed.
    QString to620;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S" && r.server == u"SRV2")
            to620 = r.p1;
    // The four '' keep the column positions equal for both servers: node_name stays the ninth
    // value, so one mapping fits both replies. They are also the empty parts behind the "..."
    // checked below.
    EXPECT_TRUE(to620.startsWith(QStringLiteral(
        "select client_version,client_release,client_level,client_sublevel,'','','','',node_name,")))
        << to620.toStdString();
    const int r1 = rowof(QStringLiteral("SRV3"), nas), r2 = rowof(QStringLiteral("SRV2"), nas);
    ASSERT_GE(r1, 0);
    ASSERT_GE(r2, 0);
    EXPECT_EQ(win->hg->cellat(30, r2), QStringLiteral("..."));
    EXPECT_TRUE(win->hg->cellat(14, r2).isEmpty());  // e-mail from 6.3.0
    EXPECT_FALSE(win->hg->cellat(25, r1).isEmpty()); // OS
    EXPECT_EQ(win->hg->cellat(9, r1), QStringLiteral("NAS"));
    EXPECT_EQ(win->hg->cellat(3, r1), QStringLiteral("Show/Edit"));
    EXPECT_EQ(win->hg->cellat(3, r2), QStringLiteral("New"));
    // Finds the first SQL node on SRV3. If there is none it gives -1, and the level check is
    // skipped instead of failing.
    const int sqlrow = [&] {
        for (int r = 0; r < win->hg->rowcount(); ++r)
            if (win->hg->cellat(0, r) == u"SRV3" && win->hg->cellat(1, r).startsWith(u"SQL"))
                return r;
        return -1;
    }();
    if (sqlrow >= 0) {
        EXPECT_TRUE(win->hg->cellat(30, sqlrow).startsWith(QStringLiteral("8.1.")))
            << win->hg->cellat(30, sqlrow).toStdString();
    }

    // The History tab charts the selected node's ring from its own server.
    ASSERT_TRUE(select(QStringLiteral("SRV3"), nas));
    rec->clear();
    // Index 4 is "History" in the tab list checked above. Changing the tab must itself send the
    // request for the selected node, so the recorder is cleared just before.
    tabbed->TabControl1->setCurrentIndex(4);
    EXPECT_EQ(tabbed->histsel->count(), 11);
    bool asked = false;
    for (const sim::RecordedRequest &r : rec->requests())
        asked |= r.key == u"X/D" && r.p2 == u"n_NAS0009";
    EXPECT_TRUE(asked);
    rec->clear();
    // Another entry of the selector reads another ring of the same node: the key's prefix changes
    // from "n_" to "n4961_", the part behind it stays.
    tabbed->histsel->setCurrentIndex(5);
    ASSERT_FALSE(rec->requests().isEmpty());
    EXPECT_EQ(rec->requests().last().p2, QStringLiteral("n4961_NAS0009"));
}

// Opened on its History tab, and updated there, the window charts its selected node: the
// frame tells of the tab while the window builds, and that is not lost.
TEST_F(Nodes, OpenedOnTheHistoryTabChartsTheSelectedNode)
{
    // Must be stored before open(), because the window picks its first tab while it is being
    // built.
    writeregint(QStringLiteral("201_lasttab"), 4);
    rec->clear();
    open(false);
    auto *tabbed = win->list->tabbed();
    ASSERT_NE(tabbed, nullptr);
    ASSERT_EQ(tabbed->TabControl1->tabText(tabbed->TabControl1->currentIndex()), QStringLiteral("History"));
    const QString node = win->selectednode();
    ASSERT_FALSE(node.isEmpty());
    // Compares the whole list of ring requests, so a second read of the same ring fails as well as
    // a missing one. The chart title then shows that the reply reached the chart.
    const auto charted = [&] {
        QStringList asked;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"X/D")
                asked << r.p2;
        EXPECT_EQ(asked, QStringList{QStringLiteral("n_") + node});
        EXPECT_EQ(tabbed->histdisp->mychart->model().title,
                  QStringLiteral("SRV1 ") + node + QStringLiteral(": ") + tabbed->histsel->currentText());
    };
    charted();
    // Without this the first request would still be in the list, and the second check would see
    // two.
    rec->clear();
    win->updatecontent();
    charted();
}

TEST_F(Nodes, PopupFollowsSelectionAndVersion)
{
    // 6.3.0 lies just below the 6.3.3 that remnodesync needs, so that item must be off while an
    // ordinary one like updnode is on.
    setversion(0, 630);
    open(false);
    ASSERT_GT(win->hg->rowcount(), 2);
    win->hg->selectrow(0);
    win->list->adjustactions();
    // Reads the state as it stands and does not refresh it, so adjustactions() has to run after
    // each change of selection. The action is used without a null check: the names must exist.
    auto enabled = [this](const char *name) { return win->list->action(QLatin1String(name))->isEnabled(); };
    EXPECT_TRUE(enabled("updnode"));
    EXPECT_FALSE(enabled("remnodesync")); // from 6.3.3
    EXPECT_FALSE(enabled("deactivate"));
    EXPECT_FALSE(enabled("decommission"));
    // Several rows: only the items for several rows stay.
    win->hg->sel1 = 0;
    // Sets the range of rows 0 to 2 directly, which is why more than two rows are asserted above.
    win->hg->sel2 = 2;
    win->list->adjustactions();
    for (const char *name : {"locknode", "remnode", "resetpassexp", "unlocknode"})
        EXPECT_TRUE(enabled(name)) << name;
    // Also those that need no row.
    for (const char *name : {"updnode", "rennode", "addcomment", "webinterface", "importnode", "regnode"})
        EXPECT_FALSE(enabled(name)) << name;
}

// A server without nodes shows the headings and no row: no comment button stands on an empty row.
TEST_F(Nodes, NoNodesNoRows)
{
    sim::Fault none;
    none.kind = sim::FaultKind::ReturnCode;
    none.reqKind = u'S';
    // Return code 11 on a select is taken as an empty result, not as a failed read; the removal
    // test below uses 12 for the failure.
    none.rc = 11;
    svc->addFault(none);
    open(false);
    EXPECT_EQ(win->list->hg->rowcount(), 0);
    EXPECT_EQ(win->list->hg->statlabel->text(), QStringLiteral("Lines : 0"));
    svc->clearFaults();
}

TEST_F(Nodes, ARemovalIsNotBuiltFromWhatWasNotRead)
{
    open(false);
    ASSERT_GT(win->hg->rowcount(), 0);
    win->hg->selectrow(0);
    const QString node = win->hg->cellat(1, 0);
    rec->clear();
    // The replication mode and the file spaces of the node cannot be read.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S")));
    // The list of shown dialogs grows over the whole test, so the two expected here are counted
    // from this point.
    const size_t before = ui->shown().size();
    // Answers are queued before the trigger, in the order in which the dialogs come up.
    ui->answer(plat::Answer::Yes); // remove it and all its file spaces
    ui->answer(plat::Answer::Ok);  // what could not be read
    trigger("remnodeall");
    svc->clearFaults();
    // With mode and file space ids unknown, the job would shrink to a bare "rem node" without its
    // earlier steps, so no command at all may go out.
    EXPECT_TRUE(sent(QStringLiteral("R")).isEmpty());
    const std::vector<testsupport::ShownDialog> shown = ui->shown();
    ASSERT_EQ(shown.size(), before + 2);
    EXPECT_EQ(shown.back().caption, QStringLiteral("Error"));
    EXPECT_TRUE(shown.back().text.contains(node + QStringLiteral(" could not be read: return code 12")))
        << shown.back().text.toStdString();
}
