// The node group, collocation group, node status, comment, proxy and schedule windows and the
// node selector: their row builders, and the windows against simulated servers of both reply
// forms with the exact commands they send.
#include "clients/backupsetgen.h"
#include "clients/colgroup.h"
#include "clients/colgroup71.h"
#include "clients/nodecoms.h"
#include "clients/nodegroup2.h"
#include "clients/nodesched.h"
#include "clients/nodeselector.h"
#include "clients/nodestatus.h"
#include "clients/nodesum.h"
#include "clients/proxy.h"
#include "clients/sched365.h"
#include "core/formdesc.h"
#include "core/gettext.h"
#include "core/logon.h"
#include "core/topbar.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "operations/auditlist.h"
#include "platform/stringgrid.h"
#include "shell/globsettings.h"
#include "shell/navigator.h"
#include "sim/collector/collector.h"
#include "sim/collector/ispdb.h"
#include "sim/collector/service.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/cancelwaits.h"
#include "tests/support/drivingui.h"
#include "tests/support/gridcells.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using testsupport::column;
using testsupport::rowof;
using testsupport::spinUntil;

// Texts as text in the failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Builds the input of the row builders as a reply would arrive. The tag carries the number of
// rows, the same place where the builders leave the count of their result.
plat::StringGrid grid(const QList<QStringList> &rows, int cols)
{
    plat::StringGrid g;
    g.setColCount(cols);
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r, rows[r]);
    g.setTag(int(rows.size()));
    return g;
}

} // namespace

// Covers the two ways in which a server lists group members, without a server.
TEST(NodeGroupRows, MemberCellsAndGroupsOfNodes)
{
    // The outer quotes come off and the rest is split at the commas. A bare name is a list of one;
    // an empty cell and a pair of quotes give no member, not one with an empty name.
    EXPECT_EQ(korv::nodegroupmembers(QStringLiteral("\"A,B,C\"")), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(korv::nodegroupmembers(QStringLiteral("NODE1")), QStringList{"NODE1"});
    EXPECT_TRUE(korv::nodegroupmembers(QString()).isEmpty());
    EXPECT_TRUE(korv::nodegroupmembers(QStringLiteral("\"\"")).isEmpty());

    // Both reply forms: one row per member, and one quoted list per group.
    const auto groups =
        korv::groupsbynode(grid({{"G1", "\"A,B\""}, {"G2", "B"}, {"G2", "C"}, {"G3", ""}}, 2));
    EXPECT_EQ(groups.value(QStringLiteral("A")), QStringList{"G1"});
    // B comes once out of the quoted list of G1 and once from a row of its own in G2. Both count,
    // in the order of the rows.
    EXPECT_EQ(groups.value(QStringLiteral("B")).join(QStringLiteral(", ")), QStringLiteral("G1, G2"));
    // A, B and C: the empty member cell of G3 adds no entry.
    EXPECT_EQ(groups.size(), 3);
}

// Each builder is checked on its own with small grids, so that a failure in the windows further
// down can be told from one in the rows.
TEST(NodeListRows, ProxyPairsSchedulesAndFilters)
{
    plat::StringGrid proxy;
    korv::proxyrows(grid({{"SRV1", "TARGET", "A,B"}, {"SRV2", "T2", "C"}}, 3), proxy);
    // Two rows become three: the list "A,B" is split into one row per agent, and server and target
    // are repeated.
    ASSERT_EQ(proxy.tag(), 3);
    EXPECT_EQ(proxy.rowCells(0), (QStringList{"SRV1", "TARGET", "A"}));
    EXPECT_EQ(proxy.rowCells(1), (QStringList{"SRV1", "TARGET", "B"}));
    EXPECT_EQ(proxy.rowCells(2), (QStringList{"SRV2", "T2", "C"}));

    // The same node on two servers gives two rows, however the servers' rows are merged.
    plat::StringGrid rows;
    // The key of a row is server and node together. N1 of SRV1 collects S1 and S2 although a row
    // of SRV2 stands between them, so four rows give three. The result is the largest number of
    // schedules in one row, here 2.
    const int widest = korv::schedulerows(grid({{"SRV1", "N1", "D", "S1"},
                                                {"SRV2", "N1", "D", "X1"},
                                                {"SRV1", "N1", "D", "S2"},
                                                {"SRV1", "N2", "D", "S1"}},
                                               4),
                                          rows);
    EXPECT_EQ(widest, 2);
    ASSERT_EQ(rows.tag(), 3);
    EXPECT_EQ(rows.rowCells(0).mid(0, 5), (QStringList{"SRV1", "N1", "D", "S1", "S2"}));
    EXPECT_EQ(rows.rowCells(1).mid(0, 4), (QStringList{"SRV2", "N1", "D", "X1"}));
    // One more than the widest row, but at least four: 2 would give 3 and is raised to 4, as is 0,
    // while 50 gives 51.
    EXPECT_EQ(korv::schedulecolumns(widest), 4);
    EXPECT_EQ(korv::schedulecolumns(0), 4);
    EXPECT_EQ(korv::schedulecolumns(50), 51);

    EXPECT_EQ(korv::nodestatusfilter(1), QString());
    // The leading blank belongs to the clause, which is put directly behind the select; the first
    // choice adds nothing.
    EXPECT_EQ(korv::nodestatusfilter(2), QStringLiteral(" where locked='YES'"));
    EXPECT_EQ(korv::nodestatusfilter(3), QStringLiteral(" where decomm_state='YES'"));

    // Blanks around the number are trimmed and zero is allowed. A sign, a letter, an empty field,
    // the value 10000 and text after the number are refused. The #1& stays in the command here;
    // the node status test below sees the node's name in its place.
    struct
    {
        const char *days, *cmd;
    } const passexp[] = {{"30", "set passexp 30 node=#1&"},
                         {" 0 ", "set passexp 0 node=#1&"},
                         {"12x", nullptr},
                         {"-1", nullptr},
                         {"", nullptr},
                         {"10000", nullptr},
                         {"9\" node=X", nullptr}};
    for (const auto &c : passexp) {
        // Fresh for each case, so that an error left by one cannot pass for that of the next.
        QString error;
        const QString cmd = korv::passexpcommand(QLatin1String(c.days), error);
        if (c.cmd) {
            EXPECT_EQ(cmd, QLatin1String(c.cmd)) << c.days;
        } else {
            // A refusal has two parts, no command to send and a reason to show, and both are
            // required.
            EXPECT_TRUE(cmd.isEmpty()) << c.days;
            EXPECT_FALSE(error.isEmpty()) << c.days;
        }
    }

    // An empty type belongs to a group without members, which may still take either kind. A known
    // type leaves just its own box open.
    EXPECT_TRUE(korv::collocboxes({}).bynode && korv::collocboxes({}).byfilespace);
    EXPECT_TRUE(korv::collocboxes(QStringLiteral("NODE")).bynode);
    EXPECT_FALSE(korv::collocboxes(QStringLiteral("NODE")).byfilespace);
    EXPECT_FALSE(korv::collocboxes(QStringLiteral("FILESPACE")).bynode);
    EXPECT_TRUE(korv::collocboxes(QStringLiteral("FILESPACE")).byfilespace);
}

// Shows that the simulated server itself changes its reply form between 6.2 and 6.3. The window
// tests rest on this when they use a server of each.
TEST(NodeGroupTable, OneRowPerMemberBelow630AndOneQuotedListFrom630)
{
    for (const int release : {2, 3}) {
        // Each release gets a database of its own in memory, so nothing of the first is left for
        // the second.
        sim::IspDb isp;
        ASSERT_TRUE(isp.open(QStringLiteral(":memory:")));
        sim::ServerFacts facts;
        facts.version = 6;
        facts.release = release;
        facts.level = 0;
        ASSERT_TRUE(isp.generate(facts, {}));
        QList<QVariantList> nodes, cells;
        isp.query(QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME"), {}, &nodes);
        isp.query(QStringLiteral("SELECT NODE_NAME FROM NODEGROUP WHERE NODEGROUP_NAME='NG_FIRST'"), {},
                  &cells);
        ASSERT_GE(nodes.size(), 2);
        // The generated NG_FIRST holds the first two nodes by name, so the expected text can be
        // put together from them.
        const QString a = nodes.at(0).value(0).toString(), b = nodes.at(1).value(0).toString();
        QStringList got;
        for (const QVariantList &c : cells)
            got << c.value(0).toString();
        // Cells are joined with a bar: 6.2 answers with two cells, giving A|B, and 6.3 with a
        // single cell that holds "A,B" in its quotes.
        EXPECT_EQ(got.join(u'|').toStdString(),
                  (release == 2 ? a + u'|' + b : QStringLiteral("\"%1,%2\"").arg(a, b)).toStdString());
    }
}

namespace {

// Keeps the windows a test opens and the handlers that fill in modal dialogs, and clears both away
// in an order that leaves nothing pointing at something already gone.
struct NodeLists : testsupport::ClientsSim
{
    // Guarded pointers, because some tests delete a window themselves; its entry is then null and
    // the delete in TearDown() does nothing.
    QList<QPointer<Tjform>> windows;
    std::unique_ptr<testsupport::DrivingUi> driving;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal failure in the base returns from the base's function alone. Without this check
        // the next line would go on to use a ui that may not exist.
        if (HasFatalFailure())
            return;
        driving = std::make_unique<testsupport::DrivingUi>(*ui);
    }
    void TearDown() override
    {
        // Commands of rows still under way are waited for while their windows exist.
        rowcommandsdone();
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        // Built on ui, so it has to go before the base is torn down.
        driving.reset();
        ClientsSim::TearDown();
    }

    // Opens a window the way the program does: constructed, then pointed at a server. A col of -2
    // goes with "All servers" and turns on the constructor's second argument, and the window then
    // works across servers.
    template <class W> W *open(const QString &server, int col = 0)
    {
        auto *w = new W(nullptr, col == -2, W::kWinnum);
        // Noted before it is pointed at a server, so that it is deleted even if the test ends
        // early.
        windows.append(w);
        // A fixed size gives the tests that press rows by their position, or measure a field, the
        // same layout on each run.
        w->resize(1200, 800);
        w->settarget(server, col);
        return w;
    }

    // The nodes of server i in name order.
    QStringList nodes(int i)
    {
        return db(i, QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME"));
    }

    // The first cells of a select straight on the server of a slot.
    QStringList atslot(int at, const QString &sql)
    {
        QStringList out;
        // The callback has to return a result, so it hands back an empty one; the rows leave
        // through out.
        svc->collector().withIsp(at, [&](sim::IspServer &srv) {
            QList<QVariantList> rows;
            srv.db().query(sql, {}, &rows);
            for (const QVariantList &r : rows)
                out << r.value(0).toString();
            return sim::IspResult{};
        });
        return out;
    }

    // Types text into the next text question and presses OK.
    void answertext(const QString &text)
    {
        // The empty caption lets any dialog through, so the handler checks the class itself and
        // declines with false what is not the text question. It has to be set up before the step
        // that opens the question.
        driving->drive(QString(), [text](QDialog *d) {
            auto *t = dynamic_cast<Tgettext_f *>(d);
            if (!t)
                return false;
            t->data_ed->setText(text);
            t->accept();
            return true;
        });
    }
};

} // namespace

// One window, two servers: a 6.2 server that sends a row per member and SRV1 with its quoted lists
// have to give the same picture.
TEST_F(NodeLists, NodeGroupsFromBothReplyForms)
{
    // Adds a server at level 6.2 and gives its slot; a negative slot means that it could not be
    // defined.
    const int old = testsupport::definelevelserver(svc->collector(), servarr, "OLD62", 6, 2);
    ASSERT_GE(old, 0);
    for (const int at : {old, slot}) {
        // The expected names are taken from each server's own table, so the checks follow the
        // generated data.
        const QStringList all = atslot(at, QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME"));
        ASSERT_GE(all.size(), 6);
        const QString receiving =
            atslot(at, QStringLiteral("SELECT NODE_NAME FROM NODES WHERE REPL_MODE='RECEIVE'")).value(0);
        ASSERT_FALSE(receiving.isEmpty());
        const QString server = at == old ? QStringLiteral("OLD62") : QStringLiteral("SRV1");
        SCOPED_TRACE(server.toStdString());
        auto *w = open<Tnodegroup2_f>(server);
        EXPECT_EQ(column(*w->hg_group->hg, 0), (QStringList{"NG_FIRST", "NG_SECOND", "NG_SPARE"}));
        // Set although no group was clicked: opening shows the first group.
        EXPECT_EQ(w->selgroup, QStringLiteral("NG_FIRST"));
        EXPECT_EQ(column(*w->hg_memb->hg, 1), (QStringList{all.at(0), all.at(1)}));
        EXPECT_EQ(w->membbox->title(), QStringLiteral("Members of NG_FIRST"));
        Theadgrid_f *hg = w->hg_node->hg;
        // The second node belongs to two groups, so it proves that the last column gathers the
        // groups of a node.
        const int shared = rowof(*hg, 1, all.at(1));
        ASSERT_GE(shared, 0);
        EXPECT_EQ(hg->cellat(3, shared), QStringLiteral("NG_FIRST, NG_SECOND"));
        // Column 0 is the tick, "0" when not set.
        EXPECT_EQ(hg->cellat(0, shared), QStringLiteral("0"));
        // The node that receives replication is offered below 6.3.0 only.
        EXPECT_EQ(rowof(*hg, 1, receiving) >= 0, at == old);
    }
}

// Opening reads each list once: showing the first group and the node list again read nothing.
TEST_F(NodeLists, GroupWindowsReadEachListOnceAtOpening)
{
    // Picks the selects out of all recorded requests, in the order they were sent; their text is
    // in p1.
    auto selects = [this] {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"S")
                out << r.p1;
        return out;
    };
    rec->clear();
    open<Tnodegroup2_f>(QStringLiteral("SRV1"));
    // The whole list is compared, so both the order and a repeated select would show. Showing the
    // first group twice would repeat the third line, reading the node list again the first.
    EXPECT_EQ(selects(), (QStringList{
                             "select node_name,domain_name from nodes where repl_mode<>'RECEIVE' order by node_name",
                             "select nodegroup_name,description from nodegroup",
                             "select node_name from nodegroup where nodegroup_name='NG_FIRST'",
                             "select nodegroup_name,node_name from nodegroup",
                         }));
    rec->clear();
    open<Tcolgroup71_f>(QStringLiteral("SRV1"));
    const QStringList colloc = selects();
    // Here the two selects most easily sent twice are counted: the members of the first group and
    // the table of groups.
    EXPECT_EQ(colloc.filter(QStringLiteral("from collocgroup where collocgroup_name='CG_FILES'")).size(), 1)
        << colloc.join(u'\n').toStdString();
    EXPECT_EQ(colloc.filter(QStringLiteral("group by collocgroup_name")).size(), 1);
}

// Goes through the life of one group, from taking in members to its deletion. Each step uses what
// the one before left on the server.
TEST_F(NodeLists, NodeGroupMembersTickedInAndOut)
{
    const QStringList all = nodes(0);
    const QString a = all.at(2), b = all.at(3); // a is in NG_SECOND already
    auto *w = open<Tnodegroup2_f>(QStringLiteral("SRV1"));
    Theadgrid_f *groups = w->hg_group->hg;
    groups->selectrow(rowof(*groups, 0, QStringLiteral("NG_SPARE")));
    // This takes the highlighted row over as the group the buttons work on, and shows its members.
    w->groupClick();
    ASSERT_EQ(w->selgroup, QStringLiteral("NG_SPARE"));
    EXPECT_EQ(w->hg_memb->hg->rowcount(), 0);

    Theadgrid_f *hg = w->hg_node->hg;
    ASSERT_GE(rowof(*hg, 1, a), 0);
    ASSERT_GE(rowof(*hg, 1, b), 0);
    // Writing "1" into column 0 is the same as ticking the box. The row is looked up by name, as
    // its position is not fixed.
    hg->setcellat(0, rowof(*hg, 1, a), QStringLiteral("1"));
    hg->setcellat(0, rowof(*hg, 1, b), QStringLiteral("1"));
    rec->clear();
    w->addbut->click();
    // Both nodes go out in one command, separated by a comma.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("def nodegroupm NG_SPARE %1,%2").arg(a, b)});
    EXPECT_EQ(column(*w->hg_memb->hg, 1), (QStringList{a, b}));
    // The node list has followed the command: the node keeps NG_SECOND and gains NG_SPARE.
    EXPECT_EQ(hg->cellat(3, rowof(*hg, 1, a)), QStringLiteral("NG_SECOND, NG_SPARE"));
    EXPECT_EQ(hg->cellat(3, rowof(*hg, 1, b)), QStringLiteral("NG_SPARE"));

    w->hg_memb->hg->setcellat(0, 0, QStringLiteral("1"));
    rec->clear();
    w->rembut->click();
    // The tick in the member list decides, so one node leaves and the other stays.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del nodegroupm NG_SPARE %1").arg(a)});
    EXPECT_EQ(column(*w->hg_memb->hg, 1), QStringList{b});
    EXPECT_EQ(hg->cellat(3, rowof(*hg, 1, a)), QStringLiteral("NG_SECOND"));
    EXPECT_EQ(hg->cellat(3, rowof(*hg, 1, b)), QStringLiteral("NG_SPARE"));
    w->uncheckClick();
    // Checks that uncheckClick() leaves no tick in the node list.
    EXPECT_TRUE(column(*hg, 0).filter(QStringLiteral("1")).isEmpty());

    // A description holding quotes reaches the server as typed.
    answertext(QStringLiteral("Bob's \"new\" nodes"));
    rec->clear();
    w->descriptionClick();
    ASSERT_EQ(sent().size(), 1);
    // Just the start is compared, which shows the doubled quote. That the double quotes arrive
    // whole is proved by the stored description below.
    EXPECT_TRUE(sent().first().startsWith(QStringLiteral("upd nodegroup NG_SPARE desc='Bob''s ")))
        << sent().first().toStdString();
    EXPECT_EQ(field(0, QStringLiteral("SELECT DESCRIPTION FROM NODEGROUP WHERE NODEGROUP_NAME='NG_SPARE'")),
              QStringLiteral("Bob's \"new\" nodes"));

    // A group with members loses them first; an empty group is deleted alone.
    groups->selectrow(rowof(*groups, 0, QStringLiteral("NG_SPARE")));
    // Chosen again, because the groups are read anew after the description and the first one
    // becomes current.
    w->groupClick();
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w->deleteClick();
    // One member is left from the steps above, so the members are removed with * before the group
    // is deleted.
    EXPECT_EQ(sent(), (QStringList{"del nodegroupm NG_SPARE *", "del nodeg NG_SPARE"}));
    answertext(QStringLiteral("NG_NEW"));
    w->defineClick();
    groups->selectrow(rowof(*groups, 0, QStringLiteral("NG_NEW")));
    w->groupClick();
    ASSERT_EQ(w->selgroup, QStringLiteral("NG_NEW"));
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w->deleteClick();
    // Nothing was added to this group, so the command for the members is left out.
    EXPECT_EQ(sent(), QStringList{"del nodeg NG_NEW"});
    EXPECT_EQ(column(*groups, 0), (QStringList{"NG_FIRST", "NG_SECOND"}));
}

namespace {

// The user presses button on the row of hg whose column 0 reads text. A right press asks for the
// popup as the desktop does, and the popup takes the release: the popup is returned.
QMenu *pressrow(Theadgrid_f *hg, const QString &text, Qt::MouseButton button)
{
    // EXPECT is used since ASSERT cannot stand in a function that returns a value; a missing row
    // is reported and the caller goes on.
    const int row = rowof(*hg, 0, text);
    EXPECT_GE(row, 0) << text.toStdString();
    // visualRect() gives viewport coordinates, and an item view takes its mouse events through the
    // viewport, so the events below go there too.
    const QPoint pos = hg->localgrid->visualRect(hg->localgrid->model()->index(row, 0)).center();
    QWidget *port = hg->localgrid->viewport();
    if (button == Qt::LeftButton) {
        QTest::mouseClick(port, button, {}, pos);
        return nullptr;
    }
    QTest::mousePress(port, button, {}, pos);
    // QTest hands the press to the widget alone. On a desktop the platform adds the request for
    // the menu, so it is sent here by hand.
    QContextMenuEvent ask(QContextMenuEvent::Mouse, pos, port->mapToGlobal(pos));
    QApplication::sendEvent(port, &ask);
    // Null if no popup opened, which choose() reports.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The entry name of the popup, chosen.
void choose(QMenu *menu, const char *name)
{
    ASSERT_NE(menu, nullptr);
    // Entries are found by object name, not by their text, so a changed caption does not matter.
    QAction *a = menu->findChild<QAction *>(QLatin1String(name));
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    // An open popup holds on to mouse and keyboard, so it is closed before the entry runs and
    // possibly opens a dialog.
    menu->close();
    a->trigger();
}

} // namespace

// The group a popup entry acts on is the row right-clicked; after the entry the groups are read
// again and the first is highlighted, shown and the one the buttons and keys go on from.
TEST_F(NodeLists, NodeGroupPopupActsOnTheRowRightClickedAndTheListFollows)
{
    // The cases run on the same server one after another: the first removes NG_SECOND, which the
    // others then do without, and the last adds NG_NEW.
    const struct
    {
        const char *entry;
        const char *target;
        const char *answer; // typed into the text question; null: Yes to the question
        QStringList sent;
    } cases[] = {
        {"delgroup", "NG_SECOND", nullptr, {"del nodegroupm NG_SECOND *", "del nodeg NG_SECOND"}},
        {"updgroup", "NG_SPARE", "Spare nodes", {"upd nodegroup NG_SPARE desc='Spare nodes'"}},
        {"defgroup", "NG_SPARE", "NG_NEW", {"def nodeg NG_NEW"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        auto *w = open<Tnodegroup2_f>(QStringLiteral("SRV1"));
        w->show();
        Theadgrid_f *groups = w->hg_group->hg;
        // Another group is made current first, so that the entry can get its target from the right
        // press alone.
        pressrow(groups, QStringLiteral("NG_FIRST"), Qt::LeftButton);
        QMenu *menu = pressrow(groups, QLatin1String(c.target), Qt::RightButton);
        // The right press already shows the members of its row, before any entry is chosen.
        EXPECT_EQ(w->membbox->title(), QStringLiteral("Members of ") + QLatin1String(c.target));
        if (c.answer)
            answertext(QLatin1String(c.answer));
        else
            ui->answer(plat::Answer::Yes);
        // Cleared after the presses and before the entry, so that the list holds the commands of
        // the entry alone.
        rec->clear();
        choose(menu, c.entry);
        EXPECT_EQ(sent(), c.sent);
        if (!c.answer) {
            EXPECT_EQ(ui->shown().back().text,
                      QStringLiteral("Are you sure you want to delete %1 ?").arg(QLatin1String(c.target)));
        }

        ASSERT_GE(groups->rowcount(), 2);
        EXPECT_EQ(groups->sel1, 0);
        EXPECT_EQ(w->membbox->title(), QStringLiteral("Members of NG_FIRST"));
        Theadgrid_f *hg = w->hg_node->hg;
        // An empty group column marks a node in no group. The search is made anew for each case,
        // since each one puts its node into NG_FIRST.
        const int free = rowof(*hg, 3, QString());
        ASSERT_GE(free, 0);
        hg->setcellat(0, free, QStringLiteral("1"));
        rec->clear();
        w->addbut->click();
        // The button has to work on NG_FIRST, the group now shown, not on the one right-clicked
        // before. The node keeps its row after the command, so the cell still gives its name.
        EXPECT_EQ(sent(), QStringList{QStringLiteral("def nodegroupm NG_FIRST ") + hg->cellat(1, free)});

        groups->localgrid->setFocus();
        // The key starts from the highlighted first row, so it must land on the second, whichever
        // group that is by now.
        QTest::keyClick(groups->localgrid, Qt::Key_Down);
        EXPECT_EQ(w->membbox->title(), QStringLiteral("Members of ") + groups->cellat(0, 1));
        // The next case starts with a window of its own; the guarded pointer in windows turns
        // null.
        delete w;
    }

    // The collocation window: the first group after an entry decides which box applies.
    auto *w = open<Tcolgroup71_f>(QStringLiteral("SRV1"));
    w->show();
    Theadgrid_f *groups = w->hg_group->hg;
    // The test needs a first group of type FILESPACE, as it differs from the empty CG_SPARE in
    // which box is open.
    ASSERT_EQ(groups->cellat(2, 0), QStringLiteral("FILESPACE"));
    QMenu *menu = pressrow(groups, QStringLiteral("CG_SPARE"), Qt::RightButton);
    EXPECT_TRUE(w->mbgroup->title().startsWith(QStringLiteral("Members of CG_SPARE (")));
    // CG_SPARE has no members and therefore no type yet, so nodes may be added.
    EXPECT_TRUE(w->nogroup->isEnabled());
    answertext(QStringLiteral("spare"));
    rec->clear();
    choose(menu, "updgroup");
    EXPECT_EQ(sent(), QStringList{"upd collocgr CG_SPARE desc='spare'"});
    EXPECT_TRUE(w->mbgroup->title().startsWith(QStringLiteral("Members of CG_FILES (")))
        << w->mbgroup->title().toStdString();
    // Back on CG_FILES: the node box has to close again, or a node could be added to a group of
    // file spaces.
    EXPECT_FALSE(w->nogroup->isEnabled());
    EXPECT_TRUE(w->figroup->isEnabled());
}

// The group windows print and save nothing: no popup offers it. Each list's filter mask has room
// for a mask, and a node is ticked from the keyboard.
TEST_F(NodeLists, GroupWindowsOfferNoPrintAndTheirListsWorkByKeyboard)
{
    // The makers return the common base, so both kinds of window go through the same checks.
    const std::function<Tjform *()> windows[] = {
        [this] { return open<Tnodegroup2_f>(QStringLiteral("SRV1")); },
        [this] { return open<Tcolgroup71_f>(QStringLiteral("SRV1")); }};
    for (const auto &make : windows) {
        Tjform *w = make();
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        // Lets the layout settle, as widths measured before that would not be those on the screen.
        QCoreApplication::processEvents();
        for (const QMenu *m : w->findChildren<QMenu *>())
            for (const QAction *a : m->actions())
                EXPECT_FALSE(a->text() == u"Print" || a->text() == u"Save to file")
                    << m->objectName().toStdString() << ": " << a->text().toStdString();
        for (const QLineEdit *mask : w->findChildren<QLineEdit *>(QStringLiteral("filtermask")))
            if (mask->isVisible()) {
                // Eight average characters are the least that counts as room. If it fails, the
                // lambda climbs from the field to the list around it and names that one, since all
                // masks share one object name.
                EXPECT_GE(mask->width(), 8 * mask->fontMetrics().averageCharWidth()) << [mask] {
                    const QWidget *p = mask;
                    while (p && !qobject_cast<const Theadgrid_f *>(p))
                        p = p->parentWidget();
                    return p ? p->objectName().toStdString() : std::string();
                }();
            }
    }

    auto *w = open<Tnodegroup2_f>(QStringLiteral("SRV1"));
    w->show();
    Theadgrid_f *hg = w->hg_node->hg;
    // A node in no group is not a member of NG_FIRST yet, so adding it has to give a command.
    const int free = rowof(*hg, 3, QString());
    ASSERT_GE(free, 0);
    hg->selectrow(free);
    // Keys go to the widget with the focus, so the grid needs it before the space bar can tick the
    // row.
    hg->localgrid->setFocus();
    QTest::keyClick(hg->localgrid, Qt::Key_Space);
    rec->clear();
    w->addbut->click();
    // The command proves that the tick set by the key is the one the button reads.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("def nodegroupm NG_FIRST ") + hg->cellat(1, free)});
}

// Both buttons are pressed in two situations: a group but no tick, and no group at all. Each time
// there is one message and no command.
TEST_F(NodeLists, NodeGroupMemberButtonsSayWhyNothingWasSent)
{
    auto *w = open<Tnodegroup2_f>(QStringLiteral("SRV1"));
    ASSERT_EQ(w->selgroup, QStringLiteral("NG_FIRST"));
    // The order matters: the second case empties the table of groups, after which the first could
    // no longer be tried.
    const struct
    {
        bool groups, tick;
        const char *message;
    } cases[] = {{true, false, "You must select at least one node"}, {false, true, "You must select a group"}};
    for (const auto &c : cases) {
        if (!c.groups) {
            // Removed behind the window's back, then read again, as a window with groups always
            // has one of them current.
            db(0, QStringLiteral("DELETE FROM NODEGROUP"));
            w->updatecontent();
            ASSERT_TRUE(w->selgroup.isEmpty());
        }
        for (korv::ListBlock *from : {w->hg_node, w->hg_memb}) {
            SCOPED_TRACE(std::string(c.message) + (from == w->hg_node ? " add" : " remove"));
            Theadgrid_f *hg = from->hg;
            // Every row is written, not just the first, so that no tick from the round before is
            // left. Without groups the member list has no row to tick, yet the message asks for a
            // group: that check comes before the one for ticks.
            for (int r = 0; r < hg->rowcount(); ++r)
                hg->setcellat(0, r, c.tick && r == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            rec->clear();
            const int shown = ui->count();
            ui->answer(plat::Answer::Ok);
            (from == w->hg_node ? w->addbut : w->rembut)->click();
            EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
            // Exactly one box more than before, so a second message for the same press would fail.
            ASSERT_EQ(ui->count(), shown + 1);
            EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
            EXPECT_EQ(ui->shown().back().text, QLatin1String(c.message));
        }
    }
}

// One select of the window failing alone: the groups of each node are not shown as none, and
// the members of a group that were not read decide nothing: "Delete group" deletes nothing
// until they are read, then the members first.
TEST_F(NodeLists, NodeGroupReadsThatFailAreToldAndDecideNothing)
{
    // Clears the fault before it, so that one select fails at a time. The text after S: picks the
    // select, and 12 is the return code the window has to name.
    const auto fail = [this](const char *select) {
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:") + QLatin1String(select)));
    };
    // Gathers the messages of all top bars in the window, so the check does not depend on which
    // list reports the failure.
    const auto toptext = [](const Tjform &w) {
        QStringList out;
        for (const Ttopbar_f *tb : w.findChildren<Ttopbar_f *>())
            out << tb->msglabel->text();
        return out.join(u' ');
    };
    fail("select nodegroup_name,node_name from nodegroup");
    auto *w = open<Tnodegroup2_f>(QStringLiteral("SRV1"));
    Theadgrid_f *hg = w->hg_node->hg;
    ASSERT_GT(hg->rowcount(), 0);
    for (int r = 0; r < hg->rowcount(); ++r)
        EXPECT_EQ(hg->cellat(3, r), QStringLiteral("(not read)")) << r;
    EXPECT_TRUE(toptext(*w).contains(QStringLiteral("return code 12"))) << toptext(*w).toStdString();

    const QString members = QStringLiteral("SELECT COUNT(*) FROM NODEGROUP WHERE NODEGROUP_NAME='NG_FIRST'");
    ASSERT_EQ(field(0, members), QStringLiteral("1")); // one row: the members as one list
    // The other select works again from here on, which is why the groups of each node are expected
    // to be back after the update.
    fail("select node_name from nodegroup where nodegroup_name='NG_FIRST'");
    w->hg_group->tb->updatebut->click();
    ASSERT_EQ(w->selgroup, QStringLiteral("NG_FIRST"));
    // The title carries the warning, because the empty list below it looks just like that of a
    // group without members.
    EXPECT_EQ(w->membbox->title(), QStringLiteral("Members of NG_FIRST (not read)"));
    EXPECT_EQ(w->hg_memb->hg->rowcount(), 0);
    EXPECT_TRUE(toptext(*w).contains(QStringLiteral("return code 12"))) << toptext(*w).toStdString();
    EXPECT_NE(hg->cellat(3, 0), QStringLiteral("(not read)"));

    rec->clear();
    // Meant for the refusal. No question is asked, as there is nothing to confirm.
    ui->answer(plat::Answer::Ok);
    // Kept in a variable, since the same entry is used again once the server answers.
    QAction *del = w->hg_group->action(QStringLiteral("delgroup"));
    ASSERT_NE(del, nullptr);
    del->trigger();
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The members of NG_FIRST could not be read. Nothing was deleted."));
    // The member row is still on the server, so nothing was deleted on the way to the message.
    EXPECT_EQ(field(0, members), QStringLiteral("1"));

    // Read again once the server answers: the members go first, then the group.
    svc->clearFaults();
    ui->answer(plat::Answer::Yes);
    // Nothing is selected or updated in between: the deletion itself reads the missing members
    // before it decides.
    del->trigger();
    EXPECT_EQ(sent(), (QStringList{"del nodegroupm NG_FIRST *", "del nodeg NG_FIRST"}));
    EXPECT_EQ(field(0, members), QStringLiteral("0"));
}

// The members of a collocation group that were not read decide nothing, in both collocation
// windows: "Delete group" deletes nothing and says why, the group keeps its members on the
// server; once they are read, the members go first, then the group.
TEST_F(NodeLists, CollocationGroupWithUnreadMembersIsNotDeleted)
{
    // Brings SRV2 to a level that belongs to the older of the two windows.
    setversion(1, 640);
    const QString members = QStringLiteral("SELECT count(*) FROM NODES WHERE COLLOCGROUP_NAME='GROUP1'");
    // Each window words its select in its own way, so the fault has to be given the text of the
    // window under test.
    struct
    {
        const char *server;
        int slot;
        const char *members; // the window's select of the members
    } const cases[] = {
        {"SRV2", 1, "select distinct node_name from nodes where collocgroup_name='GROUP1'"},
        {"SRV1", 0, "select node_name,node_name from nodes where collocgroup_name='GROUP1'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server);
        const QString before = field(c.slot, members);
        // The group must have members, or there would be nothing to lose by deleting it.
        ASSERT_NE(before, QStringLiteral("0"));
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:") + QLatin1String(c.members)));
        // Hides which window is open, so that everything after the selection is written once for
        // both.
        std::function<void()> remove;
        if (c.slot == 1) {
            auto *w = open<Tcolgroup_f>(QLatin1String(c.server));
            const QList<QListWidgetItem *> found =
                w->grouplist->findItems(QStringLiteral("GROUP1"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            w->grouplist->setCurrentItem(found.first());
            ASSERT_EQ(w->group(), QStringLiteral("GROUP1"));
            // The list is empty although the group has members. This is the state that must not be
            // taken for an empty group.
            EXPECT_EQ(w->memberlist->count(), 0);
            remove = [w] { w->deleteClick(); };
        } else {
            auto *w = open<Tcolgroup71_f>(QLatin1String(c.server));
            Theadgrid_f *groups = w->hg_group->hg;
            groups->selectrow(rowof(*groups, 0, QStringLiteral("GROUP1")));
            w->groupClick();
            ASSERT_EQ(w->selgroup, QStringLiteral("GROUP1"));
            // The newer window's grid keeps the failed read as a state of its own, apart from
            // having no rows.
            EXPECT_TRUE(w->hg_memb->hg->notread());
            remove = [w] { w->deleteClick(); };
        }
        rec->clear();
        ui->answer(plat::Answer::Ok);
        remove();
        EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
        EXPECT_EQ(ui->shown().back().text,
                  QStringLiteral("The members of GROUP1 could not be read. Nothing was deleted."));
        // Compared with the count from before, straight on the server.
        EXPECT_EQ(field(c.slot, members), before);

        svc->clearFaults();
        ui->answer(plat::Answer::Yes);
        // The second attempt reads the members first, finds them, and so removes them before the
        // group.
        remove();
        EXPECT_EQ(sent(), (QStringList{"del collocm GROUP1 *", "del collocg GROUP1"}));
    }
}

// A slow collector (every reply takes 10 s of the console's clock) and one "Cancel the wait" on
// the first request a window sends while it opens: no further request of that opening goes
// out, wherever the window sends it (its preparation before it is shown or its first build),
// and the window opens at once. An update afterwards asks again.
TEST_F(NodeLists, OneCancelStopsEveryRequestOfTheOpening)
{
    // Moves when the test moves it, so the ten seconds of a reply cost no real time.
    korv::ManualClock clock;
    // The log is called from the service's side while the test reads the counter, so both go
    // through this lock.
    std::mutex mutex;
    int arrived = 0;
    auto arrivals = [&] {
        std::lock_guard lock(mutex);
        return arrived;
    };
    // Straight to the collector, which logs each request as it takes it: the recording front
    // serves one request at a time and would hold back the rest behind the slow one.
    svc->stop();
    // Clock and log are changed while the service is stopped, so no request sees half of the
    // change.
    svc->setClock(&clock);
    svc->setLog([&](const QString &) {
        std::lock_guard lock(mutex);
        ++arrived;
    });
    ASSERT_TRUE(svc->start());
    // The windows, the service and the console let go of the clock before it goes.
    QList<QPointer<Tjform>> opened;
    // Its destructor also runs when an ASSERT leaves the test early. It is declared after the
    // clock and is therefore destroyed before it.
    struct Restore
    {
        sim::CollectorService &svc;
        QList<QPointer<Tjform>> &windows;
        ~Restore()
        {
            // The windows go first, while the service they talk to and the clock they wait on are
            // still there.
            for (const QPointer<Tjform> &w : windows)
                delete w.data();
            svc.stop();
            svc.setClock(nullptr);
            korv::setClock(nullptr);
        }
    } restore{*svc, opened};
    // Points the console at the restarted service itself instead of the recording front.
    colarr[0].setPort(svc->port());
    korv::setClock(&clock);

    // The cancel is the user's own: no error box follows it. A settings window still says
    // that what it could not read cannot be saved.
    const struct
    {
        const char *name;
        std::function<Tjform *()> make;
        // Empty for the windows that say nothing after a cancel; the backup-set settings are the
        // one case with a message.
        QStringList messages; // after the broken-off request
    } openings[] = {
        {"node groups", [] { return new Tnodegroup2_f(nullptr); }, {}},
        {"365-day schedule", [] { return new Tsched365_F(nullptr); }, {}},
        {"backup-set generation", [] { return new Tbackupsetset_f(nullptr); },
         {QStringLiteral("The backupset generation settings could not be read from the collector. They "
                         "cannot be saved now, so that the collector's settings are not overwritten.")}},
        {"audit list", [] { return new Tauditlist_f(nullptr); }, {}},
        {"global settings", [] { return new Tglobsettings_f(nullptr); }, {}},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.name);
        // Without a selector behind it the delay applies to every request, so whichever the window
        // sends first is the slow one.
        svc->addFault(*sim::parseFault(QStringLiteral("delay=10000")));
        Tjform *w = o.make();
        // Noted at once, so that Restore deletes it however the test ends.
        opened.append(w);
        const int before = arrivals();
        // The messages are counted from here, as shown() also holds those of the windows before.
        const int shown = ui->count();
        for (qsizetype i = 0; i < o.messages.size(); ++i)
            ui->answer(plat::Answer::Ok);
        bool done = false;
        // Runs the opening and cancels each request that arrives. One cancel means that no second
        // request came to be cancelled.
        EXPECT_EQ(testsupport::cancelEachArrival(*w, clock, arrivals,
                                                 [&] { done = w->settarget(QStringLiteral("SRV1"), 0); }),
                  1);
        // settarget() still reports success: a cancelled read leaves the window empty but open.
        ASSERT_TRUE(done);
        // The same fact seen from the collector, which counts requests as it takes them.
        EXPECT_EQ(arrivals() - before, 1);
        QStringList texts;
        for (size_t i = size_t(shown); i < ui->shown().size(); ++i)
            texts << ui->shown()[i].text;
        // Compared as a whole, so an error box about the cancelled request would fail just as a
        // missing warning would.
        EXPECT_EQ(texts.join(u'\n'), o.messages.join(u'\n'));
        // No wait may be left behind, or the window would stay blocked after the cancel.
        EXPECT_FALSE(w->busy());
        w->show();
        // Removed before the next round adds its own, so that delays do not pile up.
        svc->clearFaults();
    }

    // Window 168 opened empty. "Update" afterwards sends the four requests of its opening
    // (nodes, groups, the first group's members, the groups of each node), each once, and shows
    // the groups and the nodes (those that do not receive replication).
    auto *w = qobject_cast<Tnodegroup2_f *>(opened.first().data());
    ASSERT_NE(w, nullptr);
    // Shows that the cancelled opening brought no groups, so whatever appears below comes from the
    // update.
    EXPECT_EQ(w->hg_group->hg->rowcount(), 0);
    const int before = arrivals();
    w->hg_group->tb->updatebut->click();
    EXPECT_EQ(arrivals() - before, 4);
    EXPECT_EQ(column(*w->hg_group->hg, 0), (QStringList{"NG_FIRST", "NG_SECOND", "NG_SPARE"}));
    EXPECT_EQ(w->selgroup, QStringLiteral("NG_FIRST"));
    EXPECT_EQ(w->hg_node->hg->rowcount(),
              db(0, QStringLiteral("SELECT NODE_NAME FROM NODES WHERE REPL_MODE<>'RECEIVE'")).size());
    // A window that still waited for something could refuse to close.
    EXPECT_TRUE(w->close());
}

// The type of a group follows from its members. The test watches it appear with the first file
// spaces and uses it to tell which boxes are open.
TEST_F(NodeLists, CollocationGroupsByTypeAndFileSpaces)
{
    auto *w = open<Tcolgroup71_f>(QStringLiteral("SRV1"));
    Theadgrid_f *groups = w->hg_group->hg;
    ASSERT_EQ(column(*groups, 0), (QStringList{"CG_FILES", "CG_SPARE", "GROUP1"}));
    // CG_SPARE has no members and so an empty type.
    EXPECT_EQ(column(*groups, 2), (QStringList{"FILESPACE", "", "NODE"}));
    EXPECT_EQ(groups->cellat(1, 1), QStringLiteral("0")); // no members

    // An empty group takes either kind; otherwise the type decides.
    struct
    {
        const char *group;
        bool node, filespace;
    } const boxes[] = {{"CG_FILES", false, true}, {"CG_SPARE", true, true}, {"GROUP1", true, false}};
    for (const auto &b : boxes) {
        groups->selectrow(rowof(*groups, 0, QLatin1String(b.group)));
        w->groupClick();
        EXPECT_EQ(w->nogroup->isEnabled(), b.node) << b.group;
        EXPECT_EQ(w->figroup->isEnabled(), b.filespace) << b.group;
    }
    // GROUP1 is still current after the loop. Its members are whole nodes, for which a star stands
    // in place of a file space.
    EXPECT_EQ(column(*w->hg_memb->hg, 2).value(0), QStringLiteral("*"));
    EXPECT_TRUE(w->mbgroup->title().startsWith(QStringLiteral("Members of GROUP1 (")));

    // Two file spaces of one node go into the empty group by id and out again one by one.
    const QString node =
        field(0, QStringLiteral("SELECT NODE_NAME FROM FILESPACES WHERE NODE_NAME NOT IN "
                                "(SELECT NODE_NAME FROM COLLOCGROUP WHERE NODE_NAME IS NOT NULL) "
                                "GROUP BY NODE_NAME HAVING count(*)>=2 ORDER BY NODE_NAME"));
    // The select looks for a node with at least two file spaces that is in no collocation group;
    // without one the steps below have nothing to add.
    ASSERT_FALSE(node.isEmpty());
    const QStringList fs =
        db(0,
           QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME=? ORDER BY "
                          "FILESPACE_ID"),
           {node});
    groups->selectrow(rowof(*groups, 0, QStringLiteral("CG_SPARE")));
    w->groupClick();
    w->nodecombo->setCurrentIndex(w->nodecombo->findText(node));
    // Setting the index is not enough for the test: this call brings up the file spaces of the
    // chosen node.
    w->nodecomboClick();
    ASSERT_GE(w->hg_fisp->hg->rowcount(), 2);
    w->hg_fisp->hg->setcellat(0, 0, QStringLiteral("1"));
    w->hg_fisp->hg->setcellat(0, 1, QStringLiteral("1"));
    rec->clear();
    w->fiaddbut->click();
    // The two ticked file spaces go out as ids in one command; nametype tells the server that fi=
    // holds ids and not names.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("def collocm CG_SPARE %1 nametype=fsid fi=1,2").arg(node)});
    groups->selectrow(rowof(*groups, 0, QStringLiteral("CG_SPARE")));
    w->groupClick();
    // The group had no type before. Its first members made it a FILESPACE group, which closes the
    // box for nodes.
    EXPECT_EQ(w->seltype, QStringLiteral("FILESPACE"));
    ASSERT_EQ(w->hg_memb->hg->rowcount(), 2);
    EXPECT_FALSE(w->nogroup->isEnabled());
    w->hg_memb->hg->setcellat(0, 0, QStringLiteral("1"));
    w->hg_memb->hg->setcellat(0, 1, QStringLiteral("1"));
    rec->clear();
    w->rembut->click();
    const QStringList removed = sent();
    // Adding took one command for both, removing takes one for each file space.
    ASSERT_EQ(removed.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(removed.at(i).startsWith(QStringLiteral("del collocm CG_SPARE %1 fi='").arg(node)))
            << removed.at(i).toStdString();
    EXPECT_EQ(w->hg_memb->hg->rowcount(), 0);
    EXPECT_EQ(
        field(0, QStringLiteral("SELECT count(*) FROM COLLOCGROUP WHERE COLLOCGROUP_NAME='CG_SPARE' AND "
                                "NODE_NAME IS NOT NULL")),
        QStringLiteral("0"));
    (void)fs;

    // A node goes in by name.
    groups->selectrow(rowof(*groups, 0, QStringLiteral("GROUP1")));
    w->groupClick();
    ASSERT_GT(w->hg_node->hg->rowcount(), 0);
    // Noted before the command, as the node leaves this list afterwards.
    const QString free = w->hg_node->hg->cellat(1, 0);
    w->hg_node->hg->setcellat(0, 0, QStringLiteral("1"));
    rec->clear();
    w->nodeaddbut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("def collocm GROUP1 %1").arg(free)});
    // The list offers nodes without a group, so the added one must be gone from it.
    EXPECT_EQ(rowof(*w->hg_node->hg, 1, free), -1);
}

// The first part works through the older window on SRV2, the second lets the navigator pick
// between the older and the newer one.
TEST_F(NodeLists, OlderCollocationWindowAndTheNavigatorsChoice)
{
    setversion(1, 640);
    auto *w = open<Tcolgroup_f>(QStringLiteral("SRV2"));
    QStringList groups;
    for (int i = 0; i < w->grouplist->count(); ++i)
        groups << w->grouplist->item(i)->text();
    EXPECT_EQ(groups, (QStringList{"CG_FILES", "CG_SPARE", "GROUP1"}));
    EXPECT_EQ(w->group(), QStringLiteral("CG_FILES"));
    // Changing the current row is enough in this window: description and members follow without a
    // click.
    w->grouplist->setCurrentRow(1);
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("No members yet"));
    EXPECT_EQ(w->memberlist->count(), 0);
    ASSERT_GT(w->nodelist->count(), 0);
    // Its text is read before adding, while the item is certain to be in the list.
    const QString node = w->nodelist->item(0)->text();
    w->nodelist->item(0)->setSelected(true);
    rec->clear();
    w->addbut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("def collocm CG_SPARE %1").arg(node)});
    ASSERT_EQ(w->memberlist->count(), 1);
    w->memberlist->item(0)->setSelected(true);
    rec->clear();
    w->rembut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del collocm CG_SPARE %1").arg(node)});

    // The empty group goes alone; a new one is defined and described.
    const auto itemrow = [w](const char *group) {
        const QList<QListWidgetItem *> found =
            w->grouplist->findItems(QLatin1String(group), Qt::MatchExactly);
        return found.isEmpty() ? -1 : w->grouplist->row(found.first());
    };
    w->grouplist->setCurrentRow(itemrow("CG_SPARE"));
    // The member added above was removed again, so the deletion has no members to take out first.
    ASSERT_EQ(w->memberlist->count(), 0);
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w->deleteClick();
    EXPECT_EQ(sent(), QStringList{"del collocg CG_SPARE"});
    EXPECT_EQ(itemrow("CG_SPARE"), -1);
    answertext(QStringLiteral("CG_NEW"));
    w->defineClick();
    ASSERT_GE(itemrow("CG_NEW"), 0);
    w->grouplist->setCurrentRow(itemrow("CG_NEW"));
    // Set up before the call that opens the question. Its quote is doubled in the command and
    // shown single again in the window.
    answertext(QStringLiteral("Jo's nodes"));
    rec->clear();
    w->descriptionClick();
    EXPECT_EQ(sent(), QStringList{"upd collocgr CG_NEW desc='Jo''s nodes'"});
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("Jo's nodes"));

    // The navigator opens the window that fits each server's level, on that server.
    korv::logonstate().loggedon = true;
    korv::logonstate().systempriv = true;
    setversion(2, 710);
    Tnavigator_f nav;
    // Number 111 is asked for each time. SRV2 at 640 gets that window, SRV1 and SRV3 get 204
    // instead.
    struct
    {
        const char *server;
        int win;
        const char *cls;
    } const levels[] = {
        {"SRV1", 204, "Tcolgroup71_f"}, {"SRV2", 111, "Tcolgroup_f"}, {"SRV3", 204, "Tcolgroup71_f"}};
    for (const auto &l : levels) {
        SCOPED_TRACE(l.server);
        const int slot = nav.startwindow(111, QLatin1String(l.server), QString(), 0);
        // An opened window has a slot of 1 or more, so anything below means that none was opened.
        ASSERT_GE(slot, 1);
        Tjform *opened = nav.openwindows[size_t(slot)].window;
        // Added to the list, so that it is deleted together with the others.
        windows.append(opened);
        EXPECT_EQ(opened->winnum(), l.win);
        EXPECT_STREQ(opened->metaObject()->className(), l.cls);
        EXPECT_EQ(opened->mytserv(), QLatin1String(l.server));
    }
    // Done here and not left to TearDown(), because the navigator is local to the test and its
    // windows should go before it does.
    for (const QPointer<Tjform> &w : windows)
        delete w.data();
    windows.clear();
}

// The window runs across servers here, so a row is known by server and node together, and every
// command has to reach the row's own server.
TEST_F(NodeLists, NodeStatusFiltersLocksAndPasswordPeriod)
{
    auto *w = open<Tnodestatus_f>(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    const QStringList all = nodes(1);
    Theadgrid_f *hg = w->list->hg;
    // Each node of SRV2 has its row; the other servers' rows stand in the same list.
    EXPECT_EQ(column(*hg, 0).filter(QStringLiteral("SRV2")).size(), all.size());
    EXPECT_EQ(column(*hg, 3).filter(QStringLiteral("New")).size(), hg->rowcount());
    rec->clear();
    // The choice is not applied to the rows at hand: it reads the nodes again with a filter in the
    // select.
    w->decomrad->click();
    QStringList servers;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S" && r.p1.endsWith(QStringLiteral(" from nodes where decomm_state='YES'")))
            servers << r.server;
    // The order in which the servers are asked is not part of the check.
    servers.sort();
    EXPECT_EQ(servers, (QStringList{"SRV2", "SRV3"}));
    ASSERT_GT(hg->rowcount(), 0);
    EXPECT_EQ(column(*hg, 8).filter(QStringLiteral("YES")).size(), hg->rowcount());
    w->lockedrad->click();
    EXPECT_GE(rowof(*hg, 1, all.at(2)), 0);
    EXPECT_EQ(column(*hg, 7).filter(QStringLiteral("YES")).size(), hg->rowcount());

    // Lock two rows of two servers, each on its own server, then unlock them.
    w->allrad->click();
    // Looks for two neighbouring rows of different servers, neither of them locked. A selection
    // can then cover both, and locking has something to change.
    int boundary = -1;
    for (int r = 0; r + 1 < hg->rowcount() && boundary < 0; ++r)
        if (hg->cellat(0, r) != hg->cellat(0, r + 1) && hg->cellat(7, r) != u"YES" &&
            hg->cellat(7, r + 1) != u"YES")
            boundary = r;
    ASSERT_GE(boundary, 0);
    // Names are noted now, as the rows are read again once the commands are through.
    const QString s1 = hg->cellat(0, boundary), n1 = hg->cellat(1, boundary);
    const QString s2 = hg->cellat(0, boundary + 1), n2 = hg->cellat(1, boundary + 1);
    // Turns the server name of a row into the index of its database.
    auto lockof = [this](const QString &server, const QString &node) {
        const int i = server == u"SRV1" ? 0 : server == u"SRV2" ? 1 : 2;
        return field(i, QStringLiteral("SELECT LOCKED FROM NODES WHERE NODE_NAME=?"), {node});
    };
    for (const char *action : {"locknode", "unlocknode"}) {
        hg->selectrow(boundary);
        // sel1 and sel2 are the ends of the selection, so both rows are marked without mouse or
        // shift key.
        hg->sel1 = boundary;
        hg->sel2 = boundary + 1;
        // The selection was set directly, so the actions are brought in line with it before one is
        // tested.
        w->list->adjustactions();
        QAction *a = w->list->action(QLatin1String(action));
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
        ASSERT_TRUE(rowcommandsdone());
        const QString want =
            QLatin1String(action) == u"locknode" ? QStringLiteral("YES") : QStringLiteral("NO");
        // Each node is looked up on its own server; a command sent to the wrong one would leave
        // one of the two unchanged.
        EXPECT_EQ(lockof(s1, n1), want) << action;
        EXPECT_EQ(lockof(s2, n2), want) << action;
    }

    // The password period takes whole days only.
    const int own = [&] {
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(0, r) == u"SRV2" && hg->cellat(1, r) == all.at(3))
                return r;
        return -1;
    }();
    ASSERT_GE(own, 0);
    hg->selectrow(own);
    // celledit() does not return before the editor is closed, so a timer started beforehand finds
    // it, types the text and presses OK. The timer stops itself first and so acts once.
    auto editpassexp = [&](const QString &text) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, w, [&poll, text, w] {
            auto *p = w->findChild<Toptions_ed_f *>();
            if (!p || !p->isVisible())
                return;
            poll.stop();
            p->Memo->setPlainText(text);
            p->okbut->click();
        });
        poll.start(0);
        // Column 6 is the password period.
        hg->celledit(6, own);
    };
    // For the error about 12x; the valid value after it asks nothing.
    ui->answer(plat::Answer::Ok);
    rec->clear();
    editpassexp(QStringLiteral("12x"));
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u'|').toStdString();
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    rec->clear();
    editpassexp(QStringLiteral("45"));
    const QStringList cmds = sent();
    ASSERT_EQ(cmds.size(), 1);
    // The node's name now stands where the command builder left its mark.
    EXPECT_EQ(cmds.first(), QStringLiteral("set passexp 45 node=") + all.at(3));
    EXPECT_EQ(field(1, QStringLiteral("SELECT PASSEXP FROM NODES WHERE NODE_NAME=?"), {all.at(3)}),
              QStringLiteral("45"));
}

// Follows a proxy authority from an empty choice through the grant of two agents to the removal of
// one.
TEST_F(NodeLists, ProxyPairsGrantWithTheSelectorAndRevoke)
{
    const QStringList all = nodes(0);
    auto *w = open<Tproxy_f>(QStringLiteral("SRV1"));
    Theadgrid_f *hg = w->list->hg;
    // Written as target>agent, the order of columns 1 and 2.
    QStringList pairs;
    for (int r = 0; r < hg->rowcount(); ++r)
        pairs << hg->cellat(1, r) + u'>' + hg->cellat(2, r);
    EXPECT_TRUE(pairs.contains(all.at(0) + u'>' + all.at(1)));
    EXPECT_TRUE(pairs.contains(all.at(0) + u'>' + all.at(2)));

    // Nothing ticked: the selector gives nothing.
    QString picked = QStringLiteral("unchanged");
    driving->drive(QStringLiteral("Select one or more nodes"), [](QDialog *d) { d->accept(); });
    EXPECT_FALSE(korv::selectnodes(w, QStringLiteral("SRV1"), 0, QString(), picked));
    EXPECT_EQ(picked, QStringLiteral("unchanged"));

    // Two agents ticked in the selector of the grant dialog.
    driving->drive(QString(), [&](QDialog *d) {
        auto *g = qobject_cast<Tgrantproxy_f *>(d);
        // The dialog can be found before its form is filled. Declining until formshown() keeps the
        // choice below from meeting an empty list.
        if (!g || !g->formshown())
            return false;
        g->combo("target")->setCurrentIndex(g->combo("target")->findText(all.at(3)));
        // Opens the node selector inside this handler, so the selector's own handler has to be in
        // place before grantClick() starts it all.
        g->agentbutClick();
        g->okbut->click();
        return true;
    });
    driving->drive(QStringLiteral("Select one or more nodes"), [&](QDialog *d) {
        auto *l = d->findChild<QListWidget *>(QStringLiteral("nodelist"));
        // Items 4 and 5 are used below, so the list has to be that long.
        if (!l || l->count() < 6)
            return false;
        l->item(4)->setCheckState(Qt::Checked);
        l->item(5)->setCheckState(Qt::Checked);
        d->accept();
        return true;
    });
    rec->clear();
    w->grantClick();
    // Both agents travel in one quoted list, in the order of the node list.
    EXPECT_EQ(sent().join(u'|').toStdString(), QStringLiteral("grant prox target=%1 agent='%2,%3'")
                                                   .arg(all.at(3), all.at(4), all.at(5))
                                                   .toStdString());
    // The list shows one row per agent, so the second agent is enough to find the new pair.
    const int granted = rowof(*hg, 2, all.at(5));
    ASSERT_GE(granted, 0);
    EXPECT_EQ(hg->cellat(1, granted), all.at(3));

    hg->selectrow(granted);
    rec->clear();
    w->revokeClick();
    ASSERT_TRUE(rowcommandsdone());
    // One row is one pair: the other agent stays out of the command.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("revoke prox ta='%1' ag='%2'").arg(all.at(3), all.at(5))});
    // The list is read again after the command. The wait ends when the window is idle and the row
    // has gone.
    EXPECT_TRUE(spinUntil([&] { return !w->busy() && rowof(*hg, 2, all.at(5)) < 0; }));
    // The first agent keeps its authority, so revoking took away one pair and not the whole
    // target.
    EXPECT_GE(rowof(*hg, 2, all.at(4)), 0);
}

// The length is the point: the complete list has to arrive, down to its last name.
TEST_F(NodeLists, GrantSendsEveryPickedAgentWhateverTheLengthOfTheList)
{
    // Enough agents with long names that their list runs well past 60 characters.
    for (const char *name : {"AGENT_WITH_A_LONG_NAME_1", "AGENT_WITH_A_LONG_NAME_2", "AGENT_WITH_A_LONG_NAME_3"})
        EXPECT_EQ(svc->collector()
                      .withIsp(slots[0],
                               [name](sim::IspServer &srv) {
                                   // Runs directly on the simulated server, before the window
                                   // opens, so these registrations do not count as sent.
                                   return srv.runCommand(
                                       QStringLiteral("reg node %1 secret dom=standard").arg(QLatin1String(name)),
                                       QStringLiteral("ADMIN"));
                               })
                      ->rc,
                  0);
    // Read after the registrations, so the new names are among them.
    const QStringList all = nodes(0);
    auto *w = open<Tproxy_f>(QStringLiteral("SRV1"));
    driving->drive(QString(), [&](QDialog *d) {
        auto *g = qobject_cast<Tgrantproxy_f *>(d);
        if (!g || !g->formshown())
            return false;
        g->combo("target")->setCurrentIndex(g->combo("target")->findText(all.at(0)));
        g->agentbutClick();
        g->okbut->click();
        return true;
    });
    driving->drive(QStringLiteral("Select one or more nodes"), [&](QDialog *d) {
        auto *l = d->findChild<QListWidget *>(QStringLiteral("nodelist"));
        // Waits for the complete list, since every item is going to be ticked.
        if (!l || l->count() < all.size())
            return false;
        // Starts at 1 because item 0 is the target itself.
        for (int i = 1; i < l->count(); ++i)
            l->item(i)->setCheckState(Qt::Checked);
        d->accept();
        return true;
    });
    // The expected list is built from the table and not from the window, so a shortened one cannot
    // agree with itself.
    const QString agents = all.mid(1).join(u',');
    ASSERT_GT(agents.size(), 60); // longer than the field once held
    rec->clear();
    w->grantClick();
    EXPECT_EQ(sent().join(u'|'), QStringLiteral("grant prox target=%1 agent='%2'").arg(all.at(0), agents));
    // The last agent of the list, the one a cut list would lose or shorten, has the authority.
    EXPECT_TRUE(field(0, QStringLiteral("SELECT PROXY_TARGET FROM NODES WHERE NODE_NAME=?"), {all.last()})
                    .split(u',')
                    .contains(all.at(0)));
}

// Covers three things at once: equal names on two servers, a node with very many schedules, and
// nodes without any.
TEST_F(NodeLists, SchedulesPerServerAndNodeAndNodesWithout)
{
    const QStringList all = nodes(1), other = nodes(2);
    // The same node name on both servers.
    for (const char *table : {"NODES", "ASSOCIATIONS"})
        db(2, QStringLiteral("UPDATE %1 SET NODE_NAME=? WHERE NODE_NAME=?").arg(QLatin1String(table)),
           {all.at(0), other.at(0)});
    auto *w = open<Tnodesched_f>(QStringLiteral("All servers"), -2);
    Theadgrid_f *hg = w->list->hg;
    // Gathers the servers that have a row for the shared name; one row each shows that they were
    // not merged.
    QStringList servers;
    for (int r = 0; r < hg->rowcount(); ++r)
        if (hg->cellat(1, r) == all.at(0))
            servers << hg->cellat(0, r);
    servers.sort();
    EXPECT_EQ(servers, (QStringList{"SRV2", "SRV3"}));
    // The last node but one carries the most schedules. It is searched on SRV2, whose table gave
    // the name.
    int busy = -1;
    for (int r = 0; r < hg->rowcount(); ++r)
        if (hg->cellat(0, r) == u"SRV2" && hg->cellat(1, r) == all.at(all.size() - 2))
            busy = r;
    ASSERT_GE(busy, 0);
    // Every schedule of the busiest node (DAILY_INCR, 50 more and those of the demo's other
    // schedules), and one free column.
    const qsizetype scheds = db(1, QStringLiteral("SELECT SCHEDULE_NAME FROM ASSOCIATIONS WHERE NODE_NAME=?"),
                                {all.at(all.size() - 2)})
                                 .size();
    // Makes sure that the width check below really deals with a wide row.
    ASSERT_GE(scheds, 51);
    // Three fixed columns, one for each schedule and one free: 51 schedules would make 55.
    EXPECT_EQ(hg->columncount(), 3 + scheds + 1);
    // With 51 schedules the last one stands in column 53 and column 54 is the free one.
    EXPECT_FALSE(hg->cellat(3 + int(scheds) - 1, busy).isEmpty());
    EXPECT_TRUE(hg->cellat(3 + int(scheds), busy).isEmpty());
    QStringList none;
    for (int i = 0; i < w->list1->count(); ++i)
        none << w->list1->item(i)->text();
    // Nodes without a schedule stand in a list of their own, with the server in front, as the same
    // name may occur on several.
    EXPECT_TRUE(none.contains(QStringLiteral("SRV2 - ") + all.last())) << none.join(u'|').toStdString();
    EXPECT_TRUE(none.contains(QStringLiteral("SRV3 - ") + other.last())) << none.join(u'|').toStdString();
}

// The comments lie on two servers, and deleting one must go to the server of its row.
TEST_F(NodeLists, CommentsOverviewDeletesOnTheRowsServer)
{
    const QStringList all = nodes(1);
    for (int i : {1, 2})
        ASSERT_TRUE(svc->collector()
                        .files(sim::Area::Comments, slots[i])
                        .write(QStringLiteral("nc_%1.txt").arg(all.at(i)), "needs a new disk"));
    auto *w = open<Tnodecoms_f>(QStringLiteral("All servers"), -2);
    Theadgrid_f *hg = w->list->hg;
    // Both comments are listed, each with the text that was stored for it.
    ASSERT_EQ(hg->rowcount(), 2);
    const int r = rowof(*hg, 1, all.at(2));
    ASSERT_GE(r, 0);
    EXPECT_EQ(hg->cellat(2, r), QStringLiteral("needs a new disk"));
    hg->selectrow(r);
    // For the question before the deletion.
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w->deleteClick();
    bool deleted = false;
    // The deletion is not a server command, so it is looked for among all requests: its key, the
    // server of the row and the name of the comment's file have to match.
    for (const sim::RecordedRequest &q : rec->requests())
        deleted |=
            q.key == u"Y/C" && q.server == u"SRV3" && q.p3 == QStringLiteral("nc_%1.txt").arg(all.at(2));
    EXPECT_TRUE(deleted);
    // The comment on the other server is still listed.
    EXPECT_EQ(column(*hg, 1), QStringList{all.at(1)});
}

// A comment the collector does not store or delete is told, naming it; the box keeps the text and
// the overview keeps the row.
TEST_F(NodeLists, CommentNotStoredOrDeletedIsTold)
{
    const QString node = nodes(0).first();
    ASSERT_TRUE(svc->collector()
                    .files(sim::Area::Comments, slots[0])
                    .write(QStringLiteral("nc_%1.txt").arg(node), "needs a new disk"));
    // A bare return code without data, given by the recording front in place of the collector.
    const auto failwith12 = [](const sim::RecordedRequest &) { return sim::LocalReply{12, {}}; };
    rec->answer(QStringLiteral("P/N"), failwith12);
    // Saving and deleting are separate requests, and both fail until the end of the test, in
    // either window.
    rec->answer(QStringLiteral("Y/C"), failwith12);

    auto *sum = open<Tnodesum_f>(QStringLiteral("SRV1"));
    sum->nodecombo->setCurrentIndex(sum->nodecombo->findText(node));
    sum->updatecontent();
    // The comment is saved for this node, so the window must have taken it over before anything is
    // typed.
    ASSERT_EQ(sum->node, node);
    // An empty text is not stored as such: saving it deletes the comment, which is why the second
    // message speaks of deleting.
    const struct
    {
        const char *typed;
        const char *told;
    } saves[] = {{"moved to rack 5", "The comment for %1 was not saved: return code 12"},
                 {"", "The comment for %1 was not deleted: return code 12"}};
    for (const auto &c : saves) {
        SCOPED_TRACE(c.typed);
        sum->comment->setPlainText(QLatin1String(c.typed));
        ui->answer(plat::Answer::Ok);
        // False tells the caller that the text is still unsaved.
        EXPECT_FALSE(sum->savecommentClick());
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui->shown().back().text, QString::fromLatin1(c.told).arg(node));
        // What the user typed remains in the box, so it can be saved again.
        EXPECT_EQ(sum->comment->toPlainText(), QLatin1String(c.typed));
    }

    auto *coms = open<Tnodecoms_f>(QStringLiteral("SRV1"));
    ASSERT_EQ(coms->list->hg->rowcount(), 1);
    coms->list->hg->selectrow(0);
    // Two answers: Yes to the question, then OK to the error that follows.
    ui->answer(plat::Answer::Yes);
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(coms->deleteClick());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The comment for %1 was not deleted: return code 12").arg(node));
    // The row stays because the comment is still on the collector.
    EXPECT_EQ(column(*coms->list->hg, 1), QStringList{node});
}
