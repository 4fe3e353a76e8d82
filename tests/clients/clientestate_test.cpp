// The simulated client estate: the node columns the client windows read, ISP's SQL dialect, the
// query commands in table form and the node verbs that change the tables.
#include "sim/collector/ispserver.h"
#include "tests/sim/simfixture.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a fresh fixture for each test, so the server made in this initializer and the
// changes a test makes to its tables end with that test. The helpers use the pointer unchecked,
// which is why each test starts with ASSERT_TRUE(isp).
struct Estate : ::testing::Test
{
    std::unique_ptr<sim::IspServer> isp = testsupport::makeSimServer(7, 4);

    // Sends one command or select as ADMIN and returns the result with its return code. The table
    // form is the default because the tests compare cells by their index; the list form has to be
    // asked for.
    sim::IspResult run(const QString &text, sim::OutputForm form = sim::OutputForm::Table)
    {
        return isp->runCommand(text, QStringLiteral("ADMIN"), form);
    }
    // Column 0 of every row of a select.
    QStringList column(const QString &select)
    {
        QStringList out;
        // value(0) gives an empty string for a row without cells, so a malformed row turns up as
        // an empty entry instead of an access out of range.
        for (const QStringList &row : run(select).rows)
            out << row.value(0);
        return out;
    }
    // A select that finds nothing gives an empty string, just like a first cell that is empty.
    // Where the difference matters, a test has to look at the return code or the row count of
    // run().
    QString one(const QString &select) { return column(select).value(0); }
};

} // namespace

TEST_F(Estate, NodesOfEveryKindWithTheirEnvironment)
{
    ASSERT_TRUE(isp);
    // Virtual machines with their hypervisor, NAS nodes, two server-type nodes (a data mover and the
    // source server of the recovery plans kept here), a decommissioned one.
    EXPECT_EQ(one(QStringLiteral(
                  "select hypervisor from nodes where node_name like 'VM%' fetch first 1 rows only")),
              QStringLiteral("VMware ESXi 7.0.3"));
    EXPECT_FALSE(column(QStringLiteral("select node_name from nodes where nodetype='NAS'")).isEmpty());
    EXPECT_EQ(column(QStringLiteral("select node_name from nodes where nodetype='SERVER'")).size(), 2);
    EXPECT_EQ(column(QStringLiteral("select node_name from nodes where decomm_state='YES'")).size(), 1);
    EXPECT_FALSE(column(QStringLiteral("select node_name from nodes where repl_mode='SYNCSEND'")).isEmpty());
    // Values in the server's SQL case; application levels only for application clients.
    const sim::IspResult r = run(QStringLiteral(
        "select role_o,ssl_required,authentication,split_large_objects,application_version from nodes "
        "where node_name like 'SQL%' fetch first 1 rows only"));
    // This must stop the test, since the next check takes rows[0]. The expected cells there follow
    // the order of the select list.
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0], (QStringList{"USEREPORTED", "DEFAULT", "LOCAL", "YES", "8"}));
    // The rest of the estate each node stands on.
    for (const char *table : {"filespaces", "occupancy", "sessions", "domains", "policysets", "mgmtclasses",
                              "bu_copygroups", "client_schedules", "associations", "events", "actlog"})
        EXPECT_NE(one(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
}

TEST_F(Estate, TheSqlDialectOfTheServer)
{
    ASSERT_TRUE(isp);
    // Nothing found: return code 11 without rows.
    const sim::IspResult none = run(QStringLiteral("select node_name from nodes where node_name='NOSUCH'"));
    EXPECT_EQ(none.rc, 11);
    EXPECT_TRUE(none.rows.isEmpty());
    // LIKE tells the case apart: Windows file spaces end in a small "c$".
    EXPECT_FALSE(
        column(QStringLiteral("select filespace_name from filespaces where filespace_name like '%c$'"))
            .isEmpty());
    // The pattern differs from the one above only in the case of one letter. That one finds rows
    // and this one must end in 11, so a LIKE that ignores case fails here.
    EXPECT_EQ(run(QStringLiteral("select filespace_name from filespaces where filespace_name like '%C$'")).rc,
              11);
    // DB2 date arithmetic, written with and without blanks.
    for (const char *where :
         {"scheduled_start>current_timestamp-1 day", "scheduled_start > current_timestamp - 1 days"}) {
        const sim::IspResult r =
            run(QStringLiteral("select count(*) from events where %1").arg(QLatin1String(where)));
        // Only the return code is checked: count(*) gives a row even when no event matches, so the
        // test shows that both spellings are understood, not how many events there are.
        EXPECT_EQ(r.rc, 0) << where << " " << r.lines().join(u' ').toStdString();
    }
}

TEST_F(Estate, QueryCommandsComeBackAsTables)
{
    ASSERT_TRUE(isp);
    // The smallest name picks a node that surely exists, and the same one each time, without tying
    // the test to a name of the generated estate.
    const QString node = one(QStringLiteral("select min(node_name) from nodes"));
    const sim::IspResult q = run(QStringLiteral("q no %1 f=d").arg(node));
    ASSERT_EQ(q.rc, 0);
    ASSERT_EQ(q.rows.size(), 1);
    EXPECT_EQ(q.rows[0].value(0), node);
    // The detailed format is checked by a lower bound, so further columns can be added without
    // touching this test. The first cell must still be the node name.
    EXPECT_GT(q.rows[0].size(), 20);
    const sim::IspResult ev = run(QStringLiteral("q ev * * begind=-3 endd=today f=d"));
    ASSERT_EQ(ev.rc, 0);
    EXPECT_GT(ev.rows.size(), 1);
    EXPECT_GT(ev.rows[0].size(), 4);
    const sim::IspResult act = run(QStringLiteral("q act begind=-1"));
    ASSERT_EQ(act.rc, 0);
    // rows.value(0) is an empty list when there are no rows, so an empty activity log fails the
    // check with size 0 rather than reading past the end.
    EXPECT_GE(act.rows.value(0).size(), 2);
    // -displ=list: "Label: value" lines.
    const QStringList list =
        run(QStringLiteral("-displ=list q no %1 f=d").arg(node), sim::OutputForm::List).lines();
    // filter() keeps the lines that contain the text, so a size of 1 demands both that the label
    // and value stand together on a line and that they come only once.
    EXPECT_TRUE(list.filter(QStringLiteral("Node Name: ") + node).size() == 1)
        << list.join(u'|').toStdString();
}

// The steps share one set of tables and build on each other: the first registers NEWNODE, later
// ones change it, the rename turns it into NODE2 and the removal takes that name. A step moved or
// dropped breaks those after it.
TEST_F(Estate, NodeVerbsChangeTheTables)
{
    ASSERT_TRUE(isp);
    const QString domain = one(QStringLiteral("select min(domain_name) from domains"));
    // The schedule is taken from the domain just chosen, because the association steps below name
    // the two together.
    const QString sched = one(
        QStringLiteral("select min(schedule_name) from client_schedules where domain_name='%1'").arg(domain));
    struct Step
    {
        QString command;
        int rc;
        // Left empty for the commands that must be refused; for those only the return code counts.
        QString check; // a select whose first cell must be expect
        QString expect;
    };
    // The first step packs the awkward values into one command: a password with a blank and a
    // single quote inside double quotes, and a contact with a comma. The name typed as newnode is
    // looked up as NEWNODE. Its check joins four columns with slashes because one() reads a single
    // cell, giving "Ops, 2nd/30/NO/Client".
    const Step steps[] = {
        {QStringLiteral(
             "reg no newnode \"pa ss'1\" type=Client domain=%1 contact='Ops, 2nd' passexp='30' keepmp=NO "
             "roleoverride=Client userid=newnode forcep=NO")
             .arg(domain),
         0,
         QStringLiteral(
             "select contact||'/'||passexp||'/'||keep_mp||'/'||role_o from nodes where node_name='NEWNODE'"),
         QStringLiteral("Ops, 2nd/30/NO/Client")},
        {QStringLiteral("reg no NEWNODE other"), 10, {}, {}},
        {QStringLiteral("upd no NEWNODE maxnummp='4' emailaddress='ops@example.net'"), 0,
         QStringLiteral("select max_mp_allowed||email_address from nodes where node_name='NEWNODE'"),
         QStringLiteral("4ops@example.net")},
        {QStringLiteral("lock node \"NEWNODE\""), 0,
         QStringLiteral("select upper(locked) from nodes where node_name='NEWNODE'"), QStringLiteral("YES")},
        {QStringLiteral("unlock node \"NEWNODE\""), 0,
         QStringLiteral("select upper(locked) from nodes where node_name='NEWNODE'"), QStringLiteral("NO")},
        {QStringLiteral("def assoc %1 %2 NEWNODE").arg(domain, sched), 0,
         QStringLiteral("select count(*) from associations where node_name='NEWNODE'"), QStringLiteral("1")},
        {QStringLiteral("del assoc %1 %2 NEWNODE").arg(domain, sched), 0,
         QStringLiteral("select count(*) from associations where node_name='NEWNODE'"), QStringLiteral("0")},
        {QStringLiteral("decommission node \"NEWNODE\""), 0,
         QStringLiteral("select decomm_state from nodes where node_name='NEWNODE'"), QStringLiteral("YES")},
        {QStringLiteral("ren node NEWNODE NODE2 sync=y"), 0,
         QStringLiteral("select count(*) from nodes where node_name='NODE2'"), QStringLiteral("1")},
        {QStringLiteral("rem node \"NODE2\" sync=yes"), 0,
         QStringLiteral("select count(*) from nodes where node_name='NODE2'"), QStringLiteral("0")},
        {QStringLiteral("rem node NOSUCH"), 11, {}, {}},
    };
    for (const Step &s : steps) {
        const sim::IspResult r = run(s.command);
        // EXPECT lets the remaining steps run after a failure. As they depend on each other, the
        // first failure reported is the one to look at.
        EXPECT_EQ(r.rc, s.rc) << s.command.toStdString() << ": " << r.lines().join(u' ').toStdString();
        if (!s.check.isEmpty()) {
            EXPECT_EQ(one(s.check), s.expect) << s.command.toStdString();
        }
    }

    // A node with data goes only after its file spaces (and its replication).
    const QString full = one(QStringLiteral("select min(node_name) from filespaces"));
    EXPECT_EQ(run(QStringLiteral("rem node %1").arg(full)).rc, 4);
    EXPECT_EQ(run(QStringLiteral("rem replnode %1").arg(full)).rc, 0);
    // column() has copied the ids into a list before the first deletion, so the loop does not read
    // a table it is changing. namet=fsid goes with the numeric id used in place of the file space
    // name.
    for (const QString &id :
         column(QStringLiteral("select filespace_id from filespaces where node_name='%1'").arg(full)))
        EXPECT_EQ(run(QStringLiteral("del fi %1 %2 wait=yes namet=fsid").arg(full, id)).rc, 0);
    EXPECT_EQ(one(QStringLiteral("select count(*) from occupancy where node_name='%1'").arg(full)),
              QStringLiteral("0"));
    // The same command returned 4 above. Only the replication and the file spaces were removed in
    // between, so these were what held it back.
    EXPECT_EQ(run(QStringLiteral("rem node %1").arg(full)).rc, 0);
}
