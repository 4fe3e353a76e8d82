// The file space, session and restore rows of the simulated server and the commands that
// change or count them.
#include "simfixture.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own freshly generated server, so what one test deletes or cancels is still
// there for the other. The helpers issue everything as ADMIN; cell() reduces a select to the first
// field of its first row, and an error or an empty result both come back as an empty string.
class FilespaceSessionDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = testsupport::makeSimServer();
        ASSERT_TRUE(server);
    }
    QString cell(const QString &sql)
    {
        return server->runSelect(sql, QStringLiteral("ADMIN")).rows.value(0).value(0);
    }
    sim::IspResult run(const QString &cmd) { return server->runCommand(cmd, QStringLiteral("ADMIN")); }
    std::unique_ptr<sim::IspServer> server;
};

} // namespace

TEST_F(FilespaceSessionDemo, DeleteByTypeKeepsTheFilespaceAndCountsFollow)
{
    // The node is found through its file space 888, but the test then works on file space 101 of
    // the same node.
    const QString node = cell(QStringLiteral("select node_name from filespaces where filespace_id=888"));
    ASSERT_FALSE(node.isEmpty());
    const QString occ =
        QStringLiteral("select count(*) from occupancy where node_name='%1' and filespace_id=101 "
                       "and type='%2'");
    // The selects streamed after the check only feed the failure message; they show whether the
    // node has other rows when the two expected ones are lacking.
    ASSERT_EQ(cell(occ.arg(node, QStringLiteral("Bkup"))), QStringLiteral("2"))
        << cell(QStringLiteral("select count(*) from occupancy where node_name='%1'").arg(node)).toStdString()
        << " "
        << cell(QStringLiteral("select count(*) from filespaces where node_name='%1'").arg(node))
               .toStdString()
        << " "
        << cell(QStringLiteral("select min(filespace_name) from occupancy where filespace_id=101"))
               .toStdString();
    // With nametype=fsid the 101 is read as the number of a file space and not as its name.
    const sim::IspResult counts = run(QStringLiteral("q fscounts %1 101 nametype=fsid").arg(node));
    ASSERT_EQ(counts.rc, 0);
    ASSERT_EQ(counts.rows.size(), 1);
    // Only the first six columns are compared, so columns behind them may change without breaking
    // this test.
    EXPECT_EQ(counts.rows.first().mid(0, 6),
              (QStringList{node, QStringLiteral("/data/project files"), QStringLiteral("101"),
                           QStringLiteral("1920"), QStringLiteral("480"), QStringLiteral("0")}));

    // With t=ba the backup data goes and the file space itself stays, so the occupancy drops to 0
    // while the row in FILESPACES remains.
    EXPECT_EQ(run(QStringLiteral("del fi %1 101 t=ba namet=fsid").arg(node)).rc, 0);
    EXPECT_EQ(cell(occ.arg(node, QStringLiteral("Bkup"))), QStringLiteral("0"));
    EXPECT_EQ(cell(QStringLiteral("select count(*) from filespaces where node_name='%1' and filespace_id=101")
                       .arg(node)),
              QStringLiteral("1"));
    // The two refusals come before the last delete because that one, having no type, removes the
    // file space as well.
    EXPECT_EQ(run(QStringLiteral("del fi %1 101 t=xx namet=fsid").arg(node)).rc, 3);
    EXPECT_EQ(run(QStringLiteral("del fi %1 999 t=ar namet=fsid").arg(node)).rc, 11);
    EXPECT_EQ(run(QStringLiteral("del fi %1 101 namet=fsid").arg(node)).rc, 0);
    EXPECT_EQ(cell(QStringLiteral("select count(*) from filespaces where node_name='%1' and filespace_id=101")
                       .arg(node)),
              QStringLiteral("0"));
}

TEST_F(FilespaceSessionDemo, RestoresAndSessionAccessByLevel)
{
    EXPECT_EQ(run(QStringLiteral("cancel restore 19870")).rc, 0);
    EXPECT_EQ(cell(QStringLiteral("select count(*) from restores where session=19870")), QStringLiteral("0"));
    // The first cancel removed the row, so the same number now matches nothing.
    EXPECT_EQ(run(QStringLiteral("cancel restore 19870")).rc, 11);

    // Each row gets a server of its own, so the availability always starts out as "Enabled". The
    // two levels differ: 5.3 refuses the keyword "server" with 3 and does not know "q fscounts" at
    // all, which gives 2. Disabling administrative sessions succeeds and yet leaves the
    // availability unchanged.
    struct
    {
        int version, release;
        const char *command;
        int rc;
        const char *availability;
    } const cases[] = {
        {8, 1, "disable sessions", 0, "Disabled"},       {8, 1, "enable sessions all", 0, "Enabled"},
        {8, 1, "disable sessions admin", 0, "Enabled"},  {8, 1, "disa sess bogus", 3, "Enabled"},
        {5, 3, "disable sessions server", 3, "Enabled"}, {5, 3, "disable sessions client", 0, "Disabled"},
        {5, 3, "q fscounts AIX0003", 2, "Enabled"},
    };
    for (const auto &c : cases) {
        sim::ServerFacts facts;
        facts.version = c.version;
        facts.release = c.release;
        facts.level = 0;
        sim::IspServer s(facts);
        s.setNow(testsupport::simAnchor());
        sim::GenParams params;
        params.anchor = testsupport::simAnchor();
        QString error;
        ASSERT_TRUE(s.open(QStringLiteral(":memory:"), params, &error)) << error.toStdString();
        EXPECT_EQ(s.runCommand(QString::fromLatin1(c.command), QStringLiteral("ADMIN")).rc, c.rc)
            << c.command;
        EXPECT_EQ(s.runSelect(QStringLiteral("select availability from status"), QStringLiteral("ADMIN"))
                      .rows.value(0)
                      .value(0),
                  QLatin1String(c.availability))
            << c.command;
    }
}
