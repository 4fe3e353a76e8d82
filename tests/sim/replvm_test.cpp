// Node replication and the virtual machine data of a simulated server: the replication verbs
// change the tables, the replication history answers as rows, the last day's unfinished
// replications come through the date arithmetic, and the 30-day VM grid has its 30 dates.
#include "sim/collector/ispdb.h"
#include "sim/collector/ispreplvm.h"
#include "tests/sim/simfixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each test gets its own simulated server, drives it with commands issued as ADMIN and reads the
// effect back from the tables with selects. Return codes and table contents are checked together,
// so a refused command must also leave the old value in place. Within a test the steps build on
// one another: a later check relies on the state left by the earlier commands. Two checks go
// further than tables: one calls the grid function directly on the server's database, the other
// matches the lines of a command's text output.
struct ReplVm : ::testing::Test
{
    std::unique_ptr<sim::IspServer> isp = testsupport::makeSimServer();
    sim::IspResult run(const QString &cmd) { return isp->runCommand(cmd, QStringLiteral("ADMIN")); }
    // Gives the first column of the first row, or an empty string when there are no rows. The
    // select's return code is dropped, so a failed select looks like an empty answer; callers that
    // need a real value check for that themselves.
    QString first(const QString &sql)
    {
        const sim::IspResult r = isp->runSelect(sql, QStringLiteral("ADMIN"));
        return r.rows.isEmpty() ? QString() : r.rows.first().value(0);
    }
};

TEST_F(ReplVm, VerbsChangeTheTables)
{
    // All rows run in order on one server, so a refused command is checked against what an earlier
    // row stored. For example, NOSUCH gives 11 and the target stays STA1, and 7d gives 3 and the
    // retention stays 45. Moving a row can change the value expected further down.
    const struct
    {
        const char *command;
        int rc;
        const char *select; // empty: no check
        const char *value;
    } table[] = {
        {"set replserver STA1", 0, "select target_repl_server_name from status", "STA1"},
        {"set replserver NOSUCH", 11, "select target_repl_server_name from status", "STA1"},
        {"set replretention 45", 0, "select repl_retention from status", "45"},
        {"set replretention 7d", 3, "select repl_retention from status", "45"},
        {"set bkreplruledefault ACTIVE_DATA", 0, "select default_repl_rule_backup from status",
         "ACTIVE_DATA"},
        {"set arreplruledefault ACTIVE_DATA", 3, "select default_repl_rule_archive from status", "ALL_DATA"},
        {"disable replication", 0, "select outbound_repl from status", "Disabled"},
        {"enable replication", 0, "select outbound_repl from status", "Enabled"},
        {"upd fi NOSUCH 1 nametype=fsid datatype=back replrule=NONE", 11, "", ""},
        {"upd fi NAS0009 1 nametype=fsid datatype=nothing replrule=NONE", 3, "", ""},
        {"decommission vm NAS0009 999 namet=fsid", 11, "", ""},
        {"repl no NOSUCH *", 11, "", ""},
    };
    for (const auto &row : table) {
        EXPECT_EQ(run(QLatin1String(row.command)).rc, row.rc) << row.command;
        // Looks at the first character of the select: for "" that is the terminating zero, so only
        // the return code is checked.
        if (*row.select) {
            EXPECT_EQ(first(QLatin1String(row.select)), QLatin1String(row.value)) << row.command;
        }
    }
}

TEST_F(ReplVm, ReplicationsAreStartedListedAndOnlyRecentUnfinishedOnesRun)
{
    // Takes the node of the latest replication, so the commands below name a node that really has
    // replication rows.
    const QString node =
        first(QStringLiteral("select node_name from replicationview order by start_time desc"));
    ASSERT_FALSE(node.isEmpty());
    // The last day's unfinished ones: the demo has one; the one running since the day before
    // and the finished ones stay out.
    const QString running = QStringLiteral(
        "select node_name,totbytes_to_replicate-totbytes_replicated from replicationview where "
        "start_time>(current_timestamp-1 day) and (totbytes_to_replicate-totbytes_replicated)>0");
    const sim::IspResult before = isp->runSelect(running, QStringLiteral("ADMIN"));
    ASSERT_EQ(before.rows.size(), 1);
    // 4294967296 bytes are 4 x 1024 x 1024 x 1024, the 4 GiB still to be sent by the one
    // unfinished replication.
    EXPECT_EQ(before.rows.first().value(1), QStringLiteral("4294967296"));

    // The query below filters by node, file space ID and process together, so fsid and proc have
    // to belong to the same replication for one row to come back.
    const QString fsid =
        first(QStringLiteral("select fsid from replicationview where node_name='%1'").arg(node));
    const QString proc =
        first(QStringLiteral("select proc_id from replicationview where node_name='%1'").arg(node));
    const sim::IspResult q =
        run(QStringLiteral("q repli %1 %2 namet=fsid display=999 proc=%3 f=d").arg(node, fsid, proc));
    ASSERT_EQ(q.rc, 0);
    ASSERT_EQ(q.rows.size(), 1);
    // Field 7 of the detailed answer holds the process number and shows that the proc= filter
    // picked the right row.
    EXPECT_EQ(q.rows.first().value(7), proc);

    // The count before any start is the baseline: preview=YES must answer 0 without adding rows,
    // and the same command with preview=NO must then add at least one.
    const int count = first(QStringLiteral("select count(*) from replicationview")).toInt();
    EXPECT_EQ(
        run(QStringLiteral("repl no %1 * maxsess='10' datat=All preview=YES priority=All list=NO").arg(node))
            .rc,
        0);
    EXPECT_EQ(first(QStringLiteral("select count(*) from replicationview")).toInt(), count);
    EXPECT_EQ(run(QStringLiteral("repl no %1 * maxsess='10' datat=All preview=NO priority=All").arg(node)).rc,
              0);
    EXPECT_GT(first(QStringLiteral("select count(*) from replicationview")).toInt(), count);
    // The cancel comes after the start, so there is something to end. Afterwards no row may lack
    // an end time, which also covers replications that were open in the demo data.
    EXPECT_EQ(run(QStringLiteral("cancel replication")).rc, 0);
    EXPECT_EQ(first(QStringLiteral("select count(*) from replicationview where end_time is null")),
              QStringLiteral("0"));
}

TEST_F(ReplVm, VmGridHasThirtyDatesAndGoodDaysOnly)
{
    // The first row of the grid is the header, with one label and 30 dates, which makes 31 cells.
    // The last cell, index 30, is the day before the anchor date; the anchor day itself has no
    // column.
    const QList<QStringList> grid = sim::vmGrid30(isp->db(), testsupport::simAnchor().date());
    ASSERT_GT(grid.size(), 1);
    EXPECT_EQ(grid.first().size(), 31);
    EXPECT_EQ(grid.first().value(30),
              testsupport::simAnchor().date().addDays(-1).toString(QStringLiteral("MM/dd")));
    for (const QStringList &row : grid.mid(1)) {
        EXPECT_FALSE(row.first().isEmpty());
        // Skips the node or machine label in the first cell; the remaining cells may hold nothing
        // but 1 or 0, so an empty cell fails too.
        for (const QString &cell : row.mid(1))
            EXPECT_TRUE(cell == u"1" || cell == u"0");
    }
}

} // namespace

// DECOMMISSION VM marks the VM's file space decommissioned from then on; a second one keeps the
// first date, and the detailed file-space query tells which one it is.
TEST_F(ReplVm, ADecommissionedVmStaysMarked)
{
    // Without file spaces value(0) gives an empty list, and the size check below stops the test
    // before at() would be used on it.
    const QStringList fs = isp->runSelect(QStringLiteral("select node_name,filespace_id,filespace_name from filespaces "
                                                         "order by node_name,filespace_id"),
                                          QStringLiteral("ADMIN"))
                               .rows.value(0);
    ASSERT_EQ(fs.size(), 3);
    const QString where =
        QStringLiteral(" from filespaces where node_name='%1' and filespace_id=%2").arg(fs.at(0), fs.at(1));
    // The state may be null before the first decommission; coalesce turns that into NO, so null
    // and any value but YES both pass.
    EXPECT_NE(first(QStringLiteral("select coalesce(decomm_state,'NO')") + where), QStringLiteral("YES"));
    // The server's own clock is read before the command. The stored date is compared with it as a
    // prefix down to the minute, so seconds and fractions play no part.
    const QDateTime then = isp->now();
    ASSERT_EQ(run(QStringLiteral("decommission vm %1 %2 namet=fsid").arg(fs.at(0), fs.at(1))).rc, 0);
    EXPECT_EQ(first(QStringLiteral("select decomm_state") + where), QStringLiteral("YES"));
    const QString date = first(QStringLiteral("select decomm_date") + where);
    EXPECT_TRUE(date.startsWith(then.toString(QStringLiteral("yyyy-MM-dd HH:mm")))) << date.toStdString();
    // Another file space of the node is left alone.
    EXPECT_EQ(first(QStringLiteral("select count(*) from filespaces where decomm_state='YES'")), QStringLiteral("1"));

    // With the clock two days on, a second command that wrote the date again would leave a
    // different one. It must still return 0 and keep the date read above.
    isp->setNow(then.addDays(2));
    ASSERT_EQ(run(QStringLiteral("decommission vm %1 %2 namet=fsid").arg(fs.at(0), fs.at(1))).rc, 0);
    EXPECT_EQ(first(QStringLiteral("select decomm_date") + where), date);

    const sim::IspResult q =
        isp->runCommand(QStringLiteral("q fi * * f=d"), QStringLiteral("ADMIN"), sim::OutputForm::Text);
    ASSERT_EQ(q.rc, 0);
    const QStringList lines = q.lines();
    // The pattern allows leading blanks because the titles are padded in the text form. Just one
    // Yes is expected, in line with the count of decommissioned file spaces above.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ *Decommissioned: Yes$"))).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_GE(lines.filter(QRegularExpression(QStringLiteral("^ *Decommissioned: No$"))).size(), 1);
}
