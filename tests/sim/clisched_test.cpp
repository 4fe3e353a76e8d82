// Client schedules on the simulated server: define, update, copy and delete of both styles, the
// one-time client action, and the demo schedules the client schedule windows read.
#include "simfixture.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with its own server, while the commands inside a test build on one another.
class ClientSchedules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = testsupport::makeSimServer();
        ASSERT_TRUE(server);
    }
    // Gives the first row, or an empty list when the select finds nothing.
    QStringList row(const QString &sql)
    {
        return server->runSelect(sql, QStringLiteral("ADMIN")).rows.value(0);
    }
    sim::IspResult run(const QString &cmd) { return server->runCommand(cmd, QStringLiteral("ADMIN")); }
    std::unique_ptr<sim::IspServer> server;
};

// The cases run in order on one server: EN1 is defined by the second and updated by the third, and
// the refused updates of CL1 must leave the row its definition made.
TEST_F(ClientSchedules, DefinesAndUpdatesKeepTheValuesAsTheServerShowsThem)
{
    struct Case
    {
        const char *command;
        int rc;
        // The quoted schedule name, appended to cols to complete its where clause.
        const char *select; // of the schedule afterwards
        // Fourteen cells, so thirteen bars. A schedule that does not exist gives an empty string.
        const char *want;   // its cells joined by "|"
    };
    const QString cols =
        QStringLiteral("select action,sched_style,startdate,starttime,period,perunits,dayofweek,"
                       "enh_month,dayofmonth,weekofmonth,options,objects,subaction,expiration "
                       "from client_schedules where domain_name='STANDARD' and schedule_name=");
    // Dates are entered month first: 12/01/2026 is shown as 2026-12-01, and 13/01/2026 is refused
    // because there is no month 13. An update changes only what it names, so EN1 gets new days and
    // an expiration while its options and objects stay.
    const Case cases[] = {
        {"def sch STANDARD CL1 act=SELECTIVE pri=5 startd='12/01/2026' startt='05:00' dur='1' duru=HOURS "
         "per='2' "
         "peru=WEEKS day=Monday schedstyle=c",
         0, "'CL1'", "Selective|Classic|2026-12-01|05:00|2|Weeks|Monday|||||||"},
        {"def sch STANDARD EN1 act=BACKUP subact=SYSTEMSTATE opt='-subdir=yes' obj='\"/my dir/\" /etc/' "
         "dayofm='-1' month='ANY' day=mo,fr schedstyle=e",
         0, "'EN1'",
         "Backup|Enhanced|now|now|||MON,FRI|ANY|-1|ANY|-subdir=yes|\"/my dir/\" /etc/|SYSTEMSTATE|"},
        {"upd sch STANDARD EN1 day=weekd exp='01/31/2027'", 0, "'EN1'",
         "Backup|Enhanced|now|now|||WD|ANY|-1|ANY|-subdir=yes|\"/my dir/\" /etc/|SYSTEMSTATE|2027-01-31"},
        {"upd sch STANDARD CL1 day=weekd,fr", 3, "'CL1'",
         "Selective|Classic|2026-12-01|05:00|2|Weeks|Monday|||||||"},
        {"upd sch STANDARD CL1 startd='13/01/2026'", 3, "'CL1'",
         "Selective|Classic|2026-12-01|05:00|2|Weeks|Monday|||||||"},
        {"upd sch STANDARD CL1 startt='25:00'", 3, "'CL1'",
         "Selective|Classic|2026-12-01|05:00|2|Weeks|Monday|||||||"},
        {"upd sch STANDARD CL1 opt='' obj='' subact=''", 0, "'CL1'",
         "Selective|Classic|2026-12-01|05:00|2|Weeks|Monday|||||||"},
        {"def sch NOSUCH X act=INCREMENTAL", 11, "'X'", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(QString::fromUtf8(c.command)).rc, c.rc) << c.command;
        QStringList got = row(cols + QLatin1String(c.select));
        // EN1 is defined without a start, so cells 2 and 3 depend on when it was defined and are
        // replaced by a fixed word. The test for an empty row comes first because the cells are
        // indexed.
        if (!got.isEmpty() && QLatin1String(c.select) == u"'EN1'") // defined now
            got[2] = got[3] = QStringLiteral("now");
        EXPECT_EQ(got.join(u'|').toStdString(), c.want) << c.command;
    }
}
// An administrative schedule keeps its days in the form of its style, as the server shows them.
TEST_F(ClientSchedules, AnAdministrativeScheduleKeepsItsDaysAsTheServerShowsThem)
{
    const QString days = QStringLiteral("select sched_style,dayofweek from admin_schedules where schedule_name=");
    // Turns the schedule to the enhanced style and gives it a list of days in one command. The
    // next update names no style and must find it still enhanced, with "weeke" shown as WE.
    EXPECT_EQ(run(QStringLiteral("upd sch AUDITLIC t=a day=mo,we,fr schedstyle=e")).rc, 0);
    EXPECT_EQ(row(days + QStringLiteral("'AUDITLIC'")).join(u'|'), QStringLiteral("Enhanced|MON,WED,FRI"));
    EXPECT_EQ(run(QStringLiteral("upd sch AUDITLIC t=a day=weeke")).rc, 0);
    EXPECT_EQ(row(days + QStringLiteral("'AUDITLIC'")).join(u'|'), QStringLiteral("Enhanced|WE"));
    // Defined without a style, the schedule shows its day as a full word, "Tuesday", where the
    // enhanced one shows short forms. A list of days is then refused with code 3.
    EXPECT_EQ(run(QStringLiteral("def sch ADM1 t=a cmd='q st' day=tu")).rc, 0);
    EXPECT_EQ(row(days + QStringLiteral("'ADM1'")).value(1), QStringLiteral("Tuesday"));
    EXPECT_EQ(run(QStringLiteral("upd sch ADM1 t=a day=mo,fr")).rc, 3);
}

TEST_F(ClientSchedules, CopyDeleteAndTheOneTimeActionChangeTheTables)
{
    // The argument is everything after "from", so it can carry a where clause.
    auto count = [this](const char *where) {
        return row(QStringLiteral("select count(*) from %1").arg(QLatin1String(where))).value(0);
    };
    // A copy keeps every value; a second copy needs rep=yes.
    EXPECT_EQ(run(QStringLiteral("copy sch A BC AB BC_new rep=No")).rc, 0);
    // The name was given as BC_new and is looked up as BC_NEW, since the server stores it in
    // capitals.
    EXPECT_EQ(row(QStringLiteral("select action,starttime from client_schedules where domain_name='AB' and "
                                 "schedule_name='BC_NEW'")),
              (QStringList{QStringLiteral("Incremental"), QStringLiteral("21:00:00")}));
    // Code 10 says the target exists already; code 11 below says the source does not.
    EXPECT_EQ(run(QStringLiteral("copy sch A BC AB BC_new rep=No")).rc, 10);
    EXPECT_EQ(run(QStringLiteral("copy sch A BC AB BC_new rep=Yes")).rc, 0);
    EXPECT_EQ(run(QStringLiteral("copy sch A NOSUCH AB X")).rc, 11);
    // The administrative copy still works.
    EXPECT_EQ(run(QStringLiteral("copy sch DBBACKUP DBBACKUP2 t=a")).rc, 0);

    // Deleting a schedule takes its associations along.
    const QString node =
        row(QStringLiteral("select node_name from nodes where domain_name='STANDARD'")).value(0);
    // The node name goes into the commands below, so the test cannot go on without one.
    ASSERT_FALSE(node.isEmpty());
    EXPECT_EQ(run(QStringLiteral("def assoc STANDARD RUN_MACRO ") + node).rc, 0);
    // The association has to be seen first, or the count of 0 after the delete would prove
    // nothing.
    EXPECT_EQ(count("associations where schedule_name='RUN_MACRO'"), u"1");
    EXPECT_EQ(run(QStringLiteral("del sch STANDARD RUN_MACRO")).rc, 0);
    EXPECT_EQ(count("associations where schedule_name='RUN_MACRO'"), u"0");
    EXPECT_EQ(run(QStringLiteral("del sch STANDARD RUN_MACRO")).rc, 11);

    // A one-time action: a schedule "@n" of its node's domain, run once, with the values as given.
    const sim::IspResult r = run(QStringLiteral("def clienta ") + node +
                                 QStringLiteral(" do=STANDARD act=SELECTIVE opt='-desc=\"O''Brien\"' "
                                                "obj='C:\\my dir\\'"));
    EXPECT_EQ(r.rc, 0) << r.lines().join(u'\n').toStdString();
    // Finding the schedule through the node's associations checks both tables at once. In the
    // options the doubled single quote stands for one, so O''Brien is stored as O'Brien. The
    // backslash at the end of the object does not swallow the closing quote.
    EXPECT_EQ(
        row(QStringLiteral("select schedule_name,action,perunits,options,objects from client_schedules "
                           "where schedule_name like '@%' and schedule_name in (select schedule_name from "
                           "associations where node_name='") +
            node + QStringLiteral("')")),
        (QStringList{QStringLiteral("@1"), QStringLiteral("Selective"), QStringLiteral("Onetime"),
                     QStringLiteral("-desc=\"O'Brien\""), QStringLiteral("C:\\my dir\\")}));
    // The node belongs to STANDARD, so naming domain A gives code 4. An unknown node gives 11 and
    // an unknown action 3.
    EXPECT_EQ(run(QStringLiteral("def clienta ") + node + QStringLiteral(" do=A act=SELECTIVE")).rc, 4);
    EXPECT_EQ(run(QStringLiteral("def clienta NOSUCHNODE act=SELECTIVE")).rc, 11);
    EXPECT_EQ(run(QStringLiteral("def clienta ") + node + QStringLiteral(" act=DANCE")).rc, 3);
}

} // namespace
