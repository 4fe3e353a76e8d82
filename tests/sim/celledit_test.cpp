// Cell edits of the list windows against the simulated server: the command a rule builds from a
// row the server gives is accepted, and the row reads the new value afterwards.
#include "simfixture.h"

#include "display/cmdrules.h"
#include "display/detrules.h"
#include "sim/collector/ispcmd.h"

#include <gtest/gtest.h>

namespace {

// One line of a table test. The three numbers find the rule, row supplies the cells the rule draws
// on and value fills in the new content. A loop that compares afterwards needs after and want as
// well. Tests that only look at the return code leave those two null, which works because edit()
// never reads them.
struct EditCase
{
    int ptag, gtag, gcol;
    const char *row;   // select giving the clicked row, column n for "#n&"
    const char *value; // what the user picked or typed
    const char *after; // select giving the edited field of the same object afterwards
    const char *want;
};

// Googletest builds a new fixture for each test, so one test's edits are not seen by the next.
// Within a test all cases share one server and each sees what the earlier ones changed.
class CellEdits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = testsupport::makeSimServer();
        // A fatal failure here keeps the test body from running, so the bodies use server without
        // checking it.
        ASSERT_TRUE(server);
    }
    // Gives the first row only. A select without rows yields an empty list, and value(n) on that
    // yields an empty string, so a missing row shows up as a failed comparison and not as a crash.
    // Where a table holds several rows, the select needs an order or a condition to name the same
    // object each time.
    QStringList row(const char *sql)
    {
        return server->runSelect(QString::fromLatin1(sql), QStringLiteral("ADMIN")).rows.value(0);
    }
    // Goes the way of a cell edit: find the rule, read the clicked row, expand the rule with the
    // new value, run the command. The checks are EXPECT because ASSERT can only be used in a
    // function returning void. That is why a missing rule needs its own return before it is
    // dereferenced.
    sim::IspResult edit(const EditCase &c)
    {
        const korv::tcmdrec *rule = korv::findcmdrule(c.ptag, c.gtag, c.gcol);
        EXPECT_NE(rule, nullptr);
        if (!rule)
            return {sim::rc::error, {}};
        const QStringList cells = row(c.row);
        EXPECT_FALSE(cells.isEmpty()) << c.row;
        const korv::Expansion e = korv::editcommand(*rule, {}, cells, QString::fromLatin1(c.value));
        EXPECT_TRUE(e.ok()) << qPrintable(e.error);
        return server->runCommand(e.text, QStringLiteral("ADMIN"));
    }
    std::unique_ptr<sim::IspServer> server;
};

TEST_F(CellEdits, EachRuleIsAcceptedAndChangesTheRow)
{
    // Cells are counted from 0, and the empty first column of most selects only fills place 0. For
    // 95/4 the cells are "", set, node, so "#1&" is the set and "#2&" the node. The select in
    // after must reach the object that row picked. Filespaces are therefore ordered by id and not
    // by name, since the rename would move the row in a name order.
    const EditCase cases[] = {
        // Backup sets: column 1 the set, column 2 its node.
        {95, 0, 4, "select '', backupset_name, node_name from backupsets", "30",
         "select retention from backupsets where backupset_name like '%_SET.100'", "30"},
        // Filespaces renamed by id: column 1 the node, column 3 the id.
        {150, 0, 2,
         "select node_name, node_name, filespace_name, filespace_id from filespaces order by node_name, "
         "filespace_id",
         "/new space", "select filespace_name from filespaces order by node_name, filespace_id",
         "/new space"},
        // Storage pool directories: column 1 the pool, column 2 the directory.
        {207, 0, 4, "select '', stgpool_name, directory from stgpool_dirs order by directory", "Readonly",
         "select access from stgpool_dirs order by directory", "READONLY"},
        {207, 0, 4, "select '', stgpool_name, directory from stgpool_dirs order by directory", "Destroyed",
         "select access from stgpool_dirs order by directory", "DESTROYED"},
        // Storage subrules: column 1 the parent rule, column 2 the subrule.
        {220, 0, 3, "select '', parent_rule, subrule_name from subrules", "TierByState",
         "select actiontype from subrules", "TierByState"},
        {220, 0, 7, "select '', parent_rule, subrule_name from subrules", "14",
         "select tierdelay from subrules", "14"},
        {220, 0, 8, "select '', parent_rule, subrule_name from subrules", "2",
         "select maxprocess from subrules", "2"},
        // Retention rules: column 1 the rule.
        {221, 0, 2, "select '', name from retrules", "Kept a year, monthly",
         "select description from retrules", "Kept a year, monthly"},
        {221, 0, 3, "select '', name from retrules", "No", "select active from retrules", "No"},
        {221, 0, 4, "select '', name from retrules", "400", "select retention from retrules", "400"},
        {221, 0, 1, "select '', name from retrules", "YEARLY", "select name from retrules", "YEARLY"},
        // Retention sets: column 1 the set's id.
        {222, 0, 7, "select '', id from retsets order by id", "First month",
         "select description from retsets order by id", "First month"},
    };
    for (const EditCase &c : cases) {
        // The value is part of the trace because 207/4 occurs twice, with Readonly and then
        // Destroyed on the same directory.
        SCOPED_TRACE(testing::Message() << c.ptag << "/" << c.gcol << " " << c.value);
        const sim::IspResult r = edit(c);
        EXPECT_EQ(r.rc, 0) << r.lines().join(u'\n').toStdString();
        EXPECT_EQ(row(c.after).value(0), QString::fromLatin1(c.want));
    }
}

// The rename must reach the tables that repeat the filespace name, or their rows would still point
// at a name that is gone.
TEST_F(CellEdits, RenamedFilespacesTakeTheirOccupancyAlong)
{
    // The exists clause picks a filespace that has occupancy rows. Without them the check for the
    // new name at the end could not succeed.
    const QStringList fs = row("select node_name, filespace_name, filespace_id from filespaces f "
                               "where exists (select 1 from occupancy o where o.node_name=f.node_name "
                               "and o.filespace_name=f.filespace_name)");
    // The cells are indexed below, so an empty result has to stop the test here.
    ASSERT_EQ(fs.size(), 3);
    // The cells are laid out as the rule reads them: node at 1, old name at 2, id at 3. Place 0 is
    // only filled.
    const korv::Expansion e = korv::editcommand(*korv::findcmdrule(150, 0, 2), {}, {fs[0], fs[0], fs[1], fs[2]},
                                                QStringLiteral("/renamed"));
    // Fatal, because the counts below mean nothing unless the rename went through.
    ASSERT_EQ(server->runCommand(e.text, QStringLiteral("ADMIN")).rc, 0);
    // The three arguments go in with one arg() call, which replaces them in a single pass. A
    // percent sign in a name is then not taken for a placeholder.
    const QString count = QStringLiteral("select count(*) from %1 where node_name='%2' and filespace_name='%3'");
    for (const char *table : {"occupancy", "volumeusage"})
        EXPECT_EQ(row(qPrintable(count.arg(QLatin1String(table), fs[0], fs[1]))).value(0), QStringLiteral("0"));
    // Only occupancy is asked for the new name: the select above guarantees rows there and says
    // nothing about volumeusage.
    EXPECT_NE(row(qPrintable(count.arg(QStringLiteral("occupancy"), fs[0], QStringLiteral("/renamed")))).value(0),
              QStringLiteral("0"));
}

// Two kinds of refusal are covered: an object that does not exist gives notFound, and a value
// outside the allowed words gives syntax. In the literals, three backslashes and a quote become a
// backslash and a quote in the command text.
TEST_F(CellEdits, BadEditsAreRefusedAndChangeNothing)
{
    const struct
    {
        const char *cmd;
        int rc;
    } cases[] = {
        {"upd backupset NOSUCHNODE NOSUCHSET ret=5", sim::rc::notFound},
        {"upd stgpooldir DIRPOOL /no/such/dir acc=readonly", sim::rc::notFound},
        {"upd stgpooldir DIRPOOL /tsmdir/dir01 acc=sideways", sim::rc::syntax},
        {"upd subrule TIERDIR KEEPNODE1 act=\\\"Shred\\\"", sim::rc::syntax},
        {"upd retrule MONTHLY act=\\\"Maybe\\\"", sim::rc::syntax},
        {"upd retset 99 desc=\\\"x\\\"", sim::rc::notFound},
        {"ren retrule NOSUCHRULE \\\"X\\\"", sim::rc::notFound},
        {"ren fi NOSUCHNODE 1 \\\"/x\\\" namet=fsid", sim::rc::notFound},
    };
    // Taken before the loop so that the count can be compared once all the refused commands have
    // run.
    const QString before = row("select count(*) from retrules where active='Yes'").value(0);
    for (const auto &c : cases) {
        const sim::IspResult r = server->runCommand(QString::fromLatin1(c.cmd), QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, c.rc) << c.cmd;
        // A code alone is not enough; the refusal must also come with at least one line of text.
        EXPECT_FALSE(r.lines().isEmpty()) << c.cmd;
    }
    // This is the directory the "sideways" case named, so its access must still be the one it
    // started with.
    EXPECT_EQ(row("select access from stgpool_dirs where directory='/tsmdir/dir01'").value(0),
              QStringLiteral("READWRITE"));
    EXPECT_EQ(row("select count(*) from retrules where active='Yes'").value(0), before);
}

// Values that try to add a parameter, split a value or redirect output.
const char16_t *const kHostile[] = {
    u"x' sessionsec='STRICT", u"x\" desc=\"evil", u"k=v",   u"two  blanks here",
    u"it's \"both\"",         u"a >/tmp/out",     u"-dash", u"back\\slash\\",
    u"line\nbreak",           u"omega \u03a9",    u"''",
};

// A value must come back exactly as typed or be refused before a command exists. The first half
// checks this through the stored description, the second through the words the command is parsed
// into.
TEST_F(CellEdits, HostileValuesAreOneValueOrRefused)
{
    // Descriptions typed into a cell: stored as typed, or refused with a message.
    const EditCase rules[] = {
        {221, 0, 2, "select '', name from retrules", "", "select description from retrules", ""},
        {222, 0, 7, "select '', id from retsets order by id", "",
         "select description from retsets order by id", ""},
    };
    // The number of active rules is a side effect to watch: a description that broke out of its
    // quotes could set another parameter of the rule.
    const QString params = QStringLiteral("select count(*) from retrules where active='Yes'");
    const QString active = row(qPrintable(params)).value(0);
    for (const EditCase &rule : rules) {
        for (const char16_t *h : kHostile) {
            const QString value = QString::fromUtf16(h);
            SCOPED_TRACE(testing::Message() << rule.ptag << " " << value.toStdString());
            const korv::Expansion e = korv::editcommand(*korv::findcmdrule(rule.ptag, rule.gtag, rule.gcol),
                                                        {}, row(rule.row), value);
            // Refusal counts as a pass only with the expected message and an empty text, so that
            // no half-built command is left to run.
            if (!e.ok()) {
                EXPECT_TRUE(e.error.startsWith(QStringLiteral("The value of Value ")))
                    << e.error.toStdString();
                EXPECT_TRUE(e.text.isEmpty());
                continue;
            }
            const sim::IspResult r = server->runCommand(e.text, QStringLiteral("ADMIN"));
            EXPECT_EQ(r.rc, 0) << e.text.toStdString() << ": " << r.lines().join(u'\n').toStdString();
            // The comparison is exact: "two  blanks here" must keep both blanks, and the value of
            // two single quotes must not turn into an empty description.
            EXPECT_EQ(row(rule.after).value(0), value) << e.text.toStdString();
        }
    }
    EXPECT_EQ(row(qPrintable(params)).value(0), active);

    // Row commands: a row's cell is one word of the command, whatever it holds.
    for (const char16_t *h : kHostile) {
        const QString cell = QString::fromUtf16(h);
        // The placeholder comes bare, in quotes and in quotes preceded by a backslash. The cell
        // has to end up as one word in all three.
        for (const char16_t *tmpl : {u"lock node %s", u"lock node \"%s\"", u"lock node \\\"%s\\\""}) {
            SCOPED_TRACE(testing::Message()
                         << QString::fromUtf16(tmpl).toStdString() << " " << cell.toStdString());
            const korv::Expansion e = korv::formatrowcmd(tmpl, cell, {}, false);
            if (!e.ok()) {
                EXPECT_TRUE(e.error.startsWith(QStringLiteral("The value of Row value ")))
                    << e.error.toStdString();
                continue;
            }
            // Unescaped first and then parsed, to look at the words themselves. "two  blanks here"
            // must give three words, the last with both blanks, and not five.
            const sim::ParsedCommand pc = sim::ParsedCommand::parse(sim::unescapeCommand(e.text));
            EXPECT_EQ(pc.words, (QStringList{QStringLiteral("lock"), QStringLiteral("node"), cell}))
                << e.text.toStdString();
            // A cell such as "k=v" must remain a word and not become a parameter.
            EXPECT_TRUE(pc.params.isEmpty()) << e.text.toStdString();
            // The expected notFound shows that the server got as far as looking up the node. A
            // syntax error would mean the cell had changed the shape of the command.
            EXPECT_EQ(server->runCommand(e.text, QStringLiteral("ADMIN")).rc, sim::rc::notFound)
                << e.text.toStdString();
        }
    }
}

} // namespace

namespace {

// A detail rule's command for the values a select gives (%1, %2 from its columns 0 and 1).
QString detailcommand(sim::IspServer &server, int ptag, int gtag, int gcol, const char *values)
{
    const korv::tdetrec *rule = korv::finddetrule(ptag, gtag, gcol, false);
    EXPECT_NE(rule, nullptr) << ptag << "/" << gcol;
    if (!rule)
        return {};
    const QStringList cells =
        server.runSelect(QString::fromLatin1(values), QStringLiteral("ADMIN")).rows.value(0);
    EXPECT_FALSE(cells.isEmpty()) << values;
    // A select with one column leaves the second value empty, and the third is always empty.
    const QString v[3] = {cells.value(0), cells.value(1), QString()};
    const korv::DetailExpansion e = korv::expanddetail(QString::fromLatin1(rule->sel), v, korv::DetailText::Command);
    EXPECT_TRUE(e.ok()) << e.error.toStdString();
    return e.text;
}

} // namespace

// Each command is built from a row the server itself gave, so the object exists and the reply must
// show its name or one of its field labels.
TEST_F(CellEdits, DetailRulesAreAnsweredWithTheObject)
{
    const struct
    {
        int ptag, gtag, gcol;
        const char *values; // select giving %1 and %2
        const char *shows;  // a line of the reply holds it
    } cases[] = {
        {50, 0, 5, "select profile_name from profiles", "ADMIN_PROF"},
        {95, 0, 1, "select backupset_name, node_name from backupsets", "Retention Period"},
        {220, 0, 2, "select parent_rule, subrule_name from subrules", "KEEPNODE1"},
        {221, 0, 1, "select name from retrules", "Retention Rule Name"},
    };
    for (const auto &c : cases) {
        const QString cmd = detailcommand(*server, c.ptag, c.gtag, c.gcol, c.values);
        SCOPED_TRACE(cmd.toStdString());
        const sim::IspResult r = server->runCommand(cmd, QStringLiteral("ADMIN"), sim::OutputForm::List);
        EXPECT_EQ(r.rc, 0) << r.lines().join(u'\n').toStdString();
        EXPECT_TRUE(r.lines().join(u'\n').contains(QLatin1String(c.shows))) << r.lines().join(u'\n').toStdString();
    }
    // Objects that are not there are refused as the server refuses them.
    for (const char *cmd : {"q profile NOSUCHPROF f=d", "q backupset NOSUCHNODE NOSUCHSET f=d",
                            "q subrule TIERDIR NOSUCHSUB f=d", "q retrule NOSUCHRULE f=d"}) {
        const sim::IspResult r = server->runCommand(QString::fromLatin1(cmd), QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, sim::rc::notFound) << cmd;
        // The message number is checked along with the code, on the first line of the reply.
        EXPECT_TRUE(r.lines().value(0).startsWith(QStringLiteral("ANR2034E"))) << cmd;
    }
}

// Uses TEST and not the fixture, because it needs servers of particular versions, which it builds
// itself.
TEST(OlderServers, DatabaseAndLogVolumesAreQueriedByAnyCopy)
{
    // The clock and the generated data get the same anchor, so dates in the tables fit the
    // server's idea of now. The open is checked with EXPECT because the lambda returns the server.
    auto open = [](int version, int release) {
        sim::ServerFacts facts;
        facts.name = QStringLiteral("OLDSRV");
        facts.version = version;
        facts.release = release;
        facts.level = 0;
        auto server = std::make_unique<sim::IspServer>(facts);
        server->setNow(testsupport::simAnchor());
        sim::GenParams params;
        params.anchor = testsupport::simAnchor();
        EXPECT_TRUE(server->open(QStringLiteral(":memory:"), params));
        return server;
    };
    auto old = open(5, 5);
    // gtag 1 asks for database volumes and gtag 2 for log volumes. Each select has one column, so
    // only %1 is filled.
    const struct
    {
        int gtag, gcol;
        const char *values;
        const char *shows;
    } cases[] = {
        {1, 0, "select copy1_name from dbvolumes", "/tsm/db/db01.dsm"},
        // The second copy names the same volume.
        {1, 2, "select copy2_name from dbvolumes where copy2_status='Stale'", "/tsm/db/db02.dsm"},
        {2, 2, "select copy2_name from logvolumes", "/tsm/log/log01.dsm"},
    };
    for (const auto &c : cases) {
        const QString cmd = detailcommand(*old, 86, c.gtag, c.gcol, c.values);
        SCOPED_TRACE(cmd.toStdString());
        const sim::IspResult r = old->runCommand(cmd, QStringLiteral("ADMIN"), sim::OutputForm::List);
        EXPECT_EQ(r.rc, 0);
        EXPECT_TRUE(r.lines().join(u'\n').contains(QLatin1String(c.shows))) << r.lines().join(u'\n').toStdString();
    }
    EXPECT_EQ(old->runCommand(QStringLiteral("q dbvol /no/such.dsm f=d"), QStringLiteral("ADMIN")).rc,
              sim::rc::notFound);
    // From 6.1 on there are no volumes to ask for.
    auto current = open(6, 1);
    const sim::IspResult r = current->runCommand(QStringLiteral("q logvol f=d"), QStringLiteral("ADMIN"));
    // The code is unknownCommand and not notFound: the command as such is not recognised, whatever
    // it would ask for.
    EXPECT_EQ(r.rc, sim::rc::unknownCommand);
    EXPECT_TRUE(r.lines().value(0).startsWith(QStringLiteral("ANR2000E"))) << r.lines().value(0).toStdString();
}

// A list is refused as a whole when one of its names is missing, even though ADMIN in it exists.
TEST_F(CellEdits, PasswordExpirationNeedsAnObjectThatExists)
{
    const struct
    {
        const char *cmd;
        int rc;
    } cases[] = {
        {"set passexp 5 node=NOSUCH1", sim::rc::notFound},
        {"set passexp 5 admin=NOSUCHADM", sim::rc::notFound},
        {"set passexp 5 admin=ADMIN,NOSUCHADM", sim::rc::notFound},
        {"set passexp 7 admin=ADMIN", 0},
        {"set passexp 8 node=*", 0},
    };
    for (const auto &c : cases) {
        const sim::IspResult r = server->runCommand(QString::fromLatin1(c.cmd), QStringLiteral("ADMIN"));
        EXPECT_EQ(r.rc, c.rc) << c.cmd << ": " << r.lines().join(u'\n').toStdString();
    }
    // The refused list changed nothing, the accepted ones what they named.
    EXPECT_EQ(row("select passexp from admins where admin_name='ADMIN'").value(0), QStringLiteral("7"));
    EXPECT_EQ(row("select count(*) from nodes where passexp<>8").value(0), QStringLiteral("0"));
}

// Only acceptance is checked, so after and want are null. Each select gives a single cell, which
// the rule finds at place 0.
TEST_F(CellEdits, MonitorRulesAreAccepted)
{
    const EditCase cases[] = {
        {117, 0, 2, "select name from tsm_mon_thresholds", "GT", nullptr, nullptr},
        {117, 0, 3, "select name from tsm_mon_thresholds", "90", nullptr, nullptr},
        {117, 0, 4, "select name from tsm_mon_thresholds", "Warning", nullptr, nullptr},
        {119, 0, 7, "select alertid from tsm_mon_alert", "Closed", nullptr, nullptr},
        {119, 0, 11, "select alertid from tsm_mon_alert", "ADMIN", nullptr, nullptr},
        {119, 0, 13, "select alertid from tsm_mon_alert", "Looked at, \"fine\"", nullptr, nullptr},
        {197, 0, 1, "select msgname from tsm_mon_alerttrig", "Server", nullptr, nullptr},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ptag << "/" << c.gcol << " " << c.value);
        const sim::IspResult r = edit(c);
        EXPECT_EQ(r.rc, 0) << r.lines().join(u'\n').toStdString();
    }
}
