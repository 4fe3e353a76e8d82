// The retention and backup set commands of the simulated server: the rules' styles and
// clients, sets deleted with their contents, the contents query with the server's ID rule, and
// backup sets defined, given a table of contents and deleted.
#include "simfixture.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a new simulated server with its demo data, so changes made by one test
// can't reach another. Commands are judged first by their return code, then by what selects or the
// simulator's own contents table show afterwards. The command lists are sequences in which
// success, duplicate and not-found results depend on the commands before them.
class RetentionSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = testsupport::makeSimServer();
        // A fatal failure here keeps the test body from running, so the tests can use the server
        // pointer without checking it.
        ASSERT_TRUE(server);
    }
    sim::IspResult run(const char *cmd)
    {
        return server->runCommand(QString::fromLatin1(cmd), QStringLiteral("ADMIN"));
    }
    // With no rows this is an empty list, and value(0) on that gives an empty string, so a missing
    // row fails a comparison instead of crashing the test.
    QStringList row(const char *sql)
    {
        return server->runSelect(QString::fromLatin1(sql), QStringLiteral("ADMIN")).rows.value(0);
    }
    // The simulator's own table of set contents, which selects do not reach.
    int contents(const char *where = "")
    {
        QList<QVariantList> rows;
        server->db().query(QStringLiteral("SELECT count(*) FROM SIM_RETSETCONTENTS ") + QLatin1String(where),
                           {}, &rows);
        return rows.value(0).value(0).toInt();
    }
    std::unique_ptr<sim::IspServer> server;
};

TEST_F(RetentionSim, DemoHoldsBothStylesSeveralStatesAndJobs)
{
    EXPECT_EQ(row("select count(*) from retrules where schedstyle='Classic'").value(0), QStringLiteral("1"));
    EXPECT_EQ(row("select count(*) from retrules where schedstyle='Enhanced'").value(0), QStringLiteral("2"));
    // Counts the different states, not the sets, so that at least three kinds of set are there to
    // be shown.
    EXPECT_GE(row("select count(distinct state) from retsets").value(0).toInt(), 3);
    EXPECT_GT(row("select count(*) from jobs").value(0).toInt(), 0);
    // The window's own columns answer.
    EXPECT_EQ(server
                  ->runSelect(QStringLiteral(
                                  "select name,descr,isactive,retdays,start,nextstart,schedstyle,frequency,"
                                  "day_of_week,month,day_of_month,week_of_month from retrules"),
                              QStringLiteral("ADMIN"))
                  .rc,
              0);
    EXPECT_EQ(
        server
            ->runSelect(QStringLiteral("select ID,Rulename,PITdate,Expdate,State,Size_mb,Descr from retsets"),
                        QStringLiteral("ADMIN"))
            .rc,
        0);
    // One demo backup set carries a date with the year 0000, so code that reads these dates has
    // such a value to deal with.
    EXPECT_EQ(row("select count(*) from backupsets where date_time like '0000%'").value(0),
              QStringLiteral("1"));
}

TEST_F(RetentionSim, ContentsQueryNeedsAnIdOrStar)
{
    // Serves as the expected row count for the star query. It must be above 5, or count=5 would
    // have nothing to cut off.
    const int all = contents();
    ASSERT_GT(all, 5);
    const struct
    {
        const char *cmd;
        // A refused command still answers with one row, which is why the error cases expect 1 and
        // not 0.
        int rc, rows; // rows -1: every row
    } cases[] = {
        {"q retsetcont f=d", sim::rc::syntax, 1},   {"q retsetcont * f=d", 0, -1},
        {"q retsetcont * count=5 f=d", 0, 5},       {"q retsetcont 99 f=d", sim::rc::notFound, 1},
        {"q retsetcont x f=d", sim::rc::syntax, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cmd);
        const sim::IspResult r = run(c.cmd);
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_EQ(r.rows.size(), c.rows < 0 ? all : c.rows);
    }
    const sim::IspResult one = run("q retsetcont 3 f=d");
    ASSERT_EQ(one.rc, 0);
    for (const QStringList &r : one.rows) {
        // A detailed row has eight fields with the set ID first, so a row from another set would
        // show up here.
        EXPECT_EQ(r.size(), 8);
        EXPECT_EQ(r.value(0), QStringLiteral("3"));
    }
}

TEST_F(RetentionSim, RulesAndSetsChange)
{
    // The order matters: R1 must exist before its duplicate is refused, NODEA can be removed only
    // once, and R1 is deleted before the second delete finds nothing. The two values of 12x check
    // that a retention with a stray letter is a syntax error.
    const struct
    {
        const char *cmd;
        int rc;
    } cases[] = {
        {"def retrule R1 NODEA,NODEB /home desc='' retention='30' startd='01/31/2026' startt='22:15' "
         "day=weeke,sa "
         "schedstyle=e",
         0},
        {"def retrule R1 NODEA /home", sim::rc::exists},
        {"def retrule R2 NODEA /home retention='12x'", sim::rc::syntax},
        {"upd retrule R1 add client NODEC /data", 0},
        {"upd retrule R1 rem client NODEA", 0},
        {"upd retrule R1 rem client NODEA", sim::rc::notFound},
        {"upd retrule R1 day=Weekend freq=Yearly schedstyle=c", 0},
        {"upd retset 1 ret=NOLIMIT", 0},
        {"upd retset 1 ret=12x", sim::rc::syntax},
        {"delete retset 2", 0},
        {"delete retrule R1", 0},
        {"delete retrule R1", sim::rc::notFound},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cmd);
        const sim::IspResult r = run(c.cmd);
        EXPECT_EQ(r.rc, c.rc) << r.lines().join(u'\n').toStdString();
        // The rule is read in the middle of the list because later rows delete it. NODEC was added
        // and NODEA removed, which leaves NODEB,NODEC. The new day, frequency and style are stored
        // in full, while the start from the definition, 01/31/2026 22:15, is kept.
        if (QByteArray(c.cmd).startsWith("upd retrule R1 day")) {
            EXPECT_EQ(
                row("select nodes||'|'||day_of_week||'|'||frequency||'|'||schedstyle||'|'||start from "
                    "retrules "
                    "where name='R1'"),
                QStringList{QStringLiteral("NODEB,NODEC|WEEKEND|YEARLY|Classic|2026-01-31 22:15:00.000000")});
        }
    }
    // The refused ret=12x came after NOLIMIT and must not have changed it.
    EXPECT_EQ(row("select retention from retsets where id=1").value(0), QStringLiteral("NOLIMIT"));
    // Deleting set 2 has to remove its contents as well, not just its row among the sets.
    EXPECT_EQ(contents("WHERE ID=2"), 0);
}

TEST_F(RetentionSim, BackupSetsDefinedTocAndDeleted)
{
    const QString node = row("select min(node_name) from nodes").value(0);
    // Puts the node name in place of %1, so every text passed in needs that marker.
    const auto cmd = [&](const char *text) {
        return server->runCommand(QString::fromLatin1(text).arg(node), QStringLiteral("ADMIN"));
    };
    EXPECT_EQ(cmd("def backupset %1 OLD.1 dev=LTOCLASS ret='365' vol='V1' desc='' wheredatat=All toc=Yes").rc,
              0);
    // The same name for the same node is refused while the set exists. OLD.1 must still be there
    // for the table of contents below, and after its deletion the last command finds nothing.
    EXPECT_EQ(cmd("def backupset %1 OLD.1 dev=LTOCLASS").rc, sim::rc::exists);
    EXPECT_EQ(cmd("def backupset %1 OLD.2 dev=NOSUCHCLASS").rc, sim::rc::notFound);
    EXPECT_EQ(cmd("gen backupsettoc %1 OLD.1").rc, 0);
    EXPECT_EQ(cmd("gen backupsettoc %1 NOSUCH.1").rc, sim::rc::notFound);
    EXPECT_EQ(cmd("del backupset %1 OLD.1").rc, 0);
    EXPECT_EQ(cmd("del backupset %1 OLD.1").rc, sim::rc::notFound);
}

} // namespace
