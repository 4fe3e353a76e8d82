// The pick-list fillers against the simulated collector: every select of the table runs there,
// the head rule, a failed request adds nothing (not even the error row), proxy agents, node
// types, virtual machines and the multi-select picker.
#include "core/getsellist.h"
#include "core/picklists.h"
#include "core/picklisttable.h"
#include "tests/support/dialogsim.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

// Runs the pick-list fillers through the simulated collector and compares the lists they build
// with what the same selects return when isp() runs them directly, so the expected names follow
// the simulated database. rec holds the requests that were sent and is cleared before a test
// counts them. ui plays the user: an answer has to be queued before the call that opens a dialog.
// Most lists start with a leftover item, which shows whether a filler clears or keeps what was
// there.
struct PickLists : testsupport::DialogSim
{
    // row.value(0) gives an empty string for a row without cells, so such a row still counts as an
    // item.
    QStringList column(const QString &select)
    {
        QStringList out;
        for (const QStringList &row : isp(select).rows)
            out.append(row.value(0));
        return out;
    }
};

TEST_F(PickLists, EverySelectOfTheTableRunsOnTheServer)
{
    for (const korv::PickListDef &d : korv::picklisttable()) {
        // Without this the request count below would include the requests of the table entries
        // before this one.
        rec->clear();
        QStringList list;
        listnamed(QLatin1String(d.name), list, QString(), -1, QString(), QStringLiteral("BACKUPPOOL"));
        const QList<sim::RecordedRequest> sent = rec->requests();
        ASSERT_EQ(sent.size(), 1) << d.name;
        EXPECT_EQ(sent[0].key, QStringLiteral("S")) << d.name;
        // Return code 11 passes as well as 0: it is the server's answer when a select finds no
        // rows, as for a filter value that matches nothing.
        EXPECT_TRUE(sent[0].rc == 0 || sent[0].rc == 11) << d.name << " rc " << sent[0].rc;
        // Server messages begin with ANR. One among the items would mean that message text was
        // taken for a choice.
        for (const QString &item : list)
            EXPECT_FALSE(item.startsWith(QStringLiteral("ANR"))) << d.name;
    }
}

TEST_F(PickLists, HeadRule)
{
    const QStringList domains = column(QStringLiteral("select domain_name from domains"));
    ASSERT_FALSE(domains.isEmpty());
    QStringList list{QStringLiteral("old")};
    // The return value counts the rows and leaves out the head: with 4 domains it is 4, while the
    // list holds 5 items.
    EXPECT_EQ(listdomains(list, QStringLiteral(" ")), domains.size());
    EXPECT_EQ(list, QStringList{QStringLiteral(" ")} + domains);
    listdomains(list, QString());
    EXPECT_EQ(list, domains);
    // "append" is an instruction here and not an item: the list keeps the domains of the call
    // before, gets them a second time, and the word itself is not added.
    listdomains(list, QStringLiteral("append"));
    EXPECT_EQ(list, domains + domains);

    // The appending fillers append whatever head says.
    const QStringList containers = column(QStringLiteral("select container_name from containers"));
    list = QStringList{QStringLiteral("x")};
    // For this filler "*" neither clears the list nor becomes an item, so two calls leave x
    // followed by the containers twice.
    listcontainers(list, QStringLiteral("*"));
    listcontainers(list, QStringLiteral("*"));
    EXPECT_EQ(list, QStringList{QStringLiteral("x")} + containers + containers);

    // Domain schedules always clear and put any head first, "append" too.
    list = QStringList{QStringLiteral("x")};
    // n counts the schedules only, hence the n + 1 items once the head is in front.
    const int n = listdomainschedules(list, QStringLiteral("append"));
    ASSERT_GT(n, 0);
    EXPECT_EQ(list.size(), n + 1);
    EXPECT_EQ(list[0], QStringLiteral("append"));
    EXPECT_TRUE(list[1].contains(QStringLiteral("   ")));
}

TEST_F(PickLists, AFailedRequestAddsNothing)
{
    QStringList list{QStringLiteral("old")};
    // No node in this domain: the server answers rc 11 and no rows.
    EXPECT_EQ(listnodes(list, QStringLiteral(" "), QStringLiteral("NOSUCHDOMAIN")), 0);
    // An empty answer still clears the old items and leaves the head, so the user doesn't see the
    // choices of an earlier filter.
    EXPECT_EQ(list, QStringList{QStringLiteral(" ")});
    EXPECT_EQ(rec->requests().last().rc, 11);

    // A select the server refuses: nothing added, and the user is told.
    list = QStringList{QStringLiteral("old")};
    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(listanything(QStringLiteral("select nothing from nowhere"), list, QStringLiteral("All"), -1, {}), 0);
    EXPECT_EQ(list, QStringList{QStringLiteral("All")});
    // One dialog after two calls: the refused select opened it, and the empty answer with rc 11
    // before it opened none.
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The choices of a list could not be read from SRV1: return code 3"));

    // A filter that cannot be put into a select sends nothing.
    rec->clear();
    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(listnodes(list, QStringLiteral(" "), QStringLiteral("A\"B")), 0);
    // The list is started over even though the select could not be built: "All" from the call
    // before is gone and the new head is there.
    EXPECT_EQ(list, QStringList{QStringLiteral(" ")});
    EXPECT_TRUE(rec->requests().isEmpty());
    // The second dialog in this test tells the user about the filter value, although no request
    // went out.
    EXPECT_EQ(ui->count(), 2);
}

TEST_F(PickLists, ProxyNodesAndTypedNodes)
{
    const QStringList nodes = column(QStringLiteral("select node_name from nodes order by node_name"));
    ASSERT_GE(nodes.size(), 2);
    isp(QStringLiteral("select 1")); // the server exists before its database is changed
    svc->collector().withIsp(slot, [&](sim::IspServer &s) {
        // All agents are removed first, so that only the node changed next adds items beyond its
        // own name.
        s.db().exec(QStringLiteral("UPDATE NODES SET PROXY_AGENT=NULL"));
        // The agent list mixes both forms the filler has to split: a plain name, and after a comma
        // and a blank a quoted name that contains a blank itself.
        s.db().exec(QStringLiteral("UPDATE NODES SET PROXY_AGENT='A, \"B C\"' WHERE NODE_NAME='%1'").arg(nodes[0]));
        return sim::IspResult{};
    });
    QStringList list;
    // The result is the number of nodes and not of items: with 3 nodes it is 3, while the list
    // holds 5, because the first node's two agents get an item each.
    EXPECT_EQ(listproxynodes(list, QString()), nodes.size());
    EXPECT_EQ(list.mid(0, 3), (QStringList{nodes[0], nodes[0] + QStringLiteral(" (A)"), nodes[0] + QStringLiteral(" (B C)")}));
    EXPECT_EQ(list.size(), nodes.size() + 2);

    QList<korv::tlistitem> typed{{QStringLiteral("old"), 5}};
    listtypednodes(typed, QStringLiteral("All nodes"));
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_EQ(typed[0], (korv::tlistitem{QStringLiteral("All nodes"), 0}));
    const sim::IspResult types = isp(QStringLiteral("select node_name,nodetype from nodes order by node_name"));
    QList<korv::tlistitem> expected{{QStringLiteral("All nodes"), 0}};
    for (const QStringList &row : types.rows) {
        // A tag of 0 means that the node type has no place in this list, so the node is left out.
        // The head carries 0 as well, but it is put in without this check.
        if (const int tag = korv::nodetypetag(row.value(1)))
            expected.append({row.value(0), tag});
    }
    EXPECT_EQ(typed, expected);
    EXPECT_EQ(rec->requests().last().key, QStringLiteral("S"));

    QComboBox combo;
    korv::fillcombo(&combo, [](QList<korv::tlistitem> &l) { return listtypednodes(l, QStringLiteral("All nodes")); });
    ASSERT_EQ(combo.count(), expected.size());
    // Item 0 is the head, so item 1 is the first node. Its tag has to arrive as the item data of
    // the combo box.
    EXPECT_EQ(combo.itemData(1).toInt(), expected[1].object);
}

TEST_F(PickLists, VirtualMachinesSkipTheHeading)
{
    // The scripted reply stands in for the simulator's own. Any server but SRV1 gets 9995, so a
    // request sent to the wrong server fails the test.
    rec->answer(QStringLiteral("N/B"), [](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
        if (r.server != u"SRV1")
            return sim::LocalReply{9995, {}};
        return sim::LocalReply{0, {{QStringLiteral("VM name")}, {QStringLiteral("vm-web1")}, {QStringLiteral("Vm-db2")}}};
    });
    QStringList list{QStringLiteral("old")};
    // The reply has three rows with its heading, and the list has three items with its head, so
    // the 3 fits both counts. The heading itself is not an item, and the names are turned to upper
    // case.
    EXPECT_EQ(listvms(list, QStringLiteral("*")), 3);
    EXPECT_EQ(list, (QStringList{QStringLiteral("*"), QStringLiteral("VM-WEB1"), QStringLiteral("VM-DB2")}));
    EXPECT_EQ(rec->requests().last().p1, QStringLiteral("B"));
}

TEST_F(PickLists, PickerJoinsTheTickedNames)
{
    const QStringList admins = column(QStringLiteral("select admin_name from admins order by admin_name"));
    EXPECT_EQ(korv::selectitemlist(1, QStringLiteral("*"), {}, -1), QStringList{QStringLiteral("*")} + admins);

    QString result = QStringLiteral("old");
    ui->answer(plat::Answer::Ok);
    // OK with nothing ticked is a valid choice: the call returns true and empties result. Callers
    // tell it from Cancel by the return value, since Cancel returns false and leaves result as it
    // was.
    EXPECT_TRUE(korv::selectitems(nullptr, 1, QStringLiteral("*"), result, {}, -1));
    EXPECT_EQ(result, QString()); // nothing ticked
    result = QStringLiteral("old");
    ui->answer(plat::Answer::Cancel);
    EXPECT_FALSE(korv::selectitems(nullptr, 2, QStringLiteral("*"), result, {}, -1));
    EXPECT_EQ(result, QStringLiteral("old"));

    Tgetsellist_f dlg;
    dlg.setitems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    dlg.list->item(0)->setCheckState(Qt::Checked);
    dlg.list->item(2)->setCheckState(Qt::Checked);
    // The names are joined in list order by a comma without a blank, and the unticked B leaves no
    // gap.
    EXPECT_EQ(dlg.tickeditems(), QStringLiteral("A,C"));
}
