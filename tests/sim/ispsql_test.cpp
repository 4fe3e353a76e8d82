/*
 * Covers the SQL side of the simulated server, from the text rewrite to the answers a client sees.
 * One test feeds rewriteIspSql() alone and compares strings; the others run statements through
 * runSelect() or runCommand() on a generated server, so rewrite, execution, error mapping and cell
 * formatting are checked together. Expected values are literal and depend on the fixture's fixed
 * clock and generated rows. Changing the generator can therefore break tests here without any
 * change to the SQL code.
 */
#include "simfixture.h"

#include "sim/collector/ispsql.h"

#include <gtest/gtest.h>

using namespace sim;

TEST(IspSqlRewrite, IdiomsBecomeSqliteAndLiteralsStayAsTheyAre)
{
    // The output is compared character by character. Chained durations nest from the left: minus 1
    // day becomes the inner isp_tsadd() and minus 2 hours wraps it. Of decimal(18,2) only the
    // scale 2 is kept. A closing semicolon is dropped. Some inputs must pass unchanged: text
    // inside quotes even when it looks like a duration, a quoted "hours", which is a name and not
    // a unit, a chain such as a-b-c, and x - 5, where the right side is a number and not a
    // timestamp.
    const struct { const char *in, *out;
    } cases[] = {
        {"select * from actlog where date_time>current_timestamp - 24 hours",
         "select * from actlog where date_time>isp_tsadd(isp_now(), -(24), 'hour')"},
        {"select * from events where scheduled_start>current timestamp-7 days",
         "select * from events where scheduled_start>isp_tsadd(isp_now(), -(7), 'day')"},
        {"select current_timestamp - 1 day - 2 hours from status",
         "select isp_tsadd(isp_tsadd(isp_now(), -(1), 'day'), -(2), 'hour') from status"},
        {"select date(s.end_time) + (3) minutes from summary s",
         "select isp_tsadd(date(s.end_time), (3), 'minute') from summary s"},
        {"select * from actlog where message like '%24 hours%' and date_time>'2024-01-01 - 2 days'",
         "select * from actlog where message like '%24 hours%' and date_time>'2024-01-01 - 2 days'"},
        {"select node_name from nodes where current_date > date(lastacc_time)",
         "select node_name from nodes where isp_today() > date(lastacc_time)"},
        {"select node_name from nodes fetch first 5 rows only", "select node_name from nodes limit 5"},
        {"select cast(sum(physical_mb)/1024 as decimal(18,2)) from occupancy",
         "select isp_dec(sum(physical_mb)/1024,2) from occupancy"},
        {"select cast(node_name as char(3)), cast(pct_util as integer) from filespaces",
         "select isp_char(node_name,3), isp_int(pct_util) from filespaces"},
        {"select days(current_timestamp)-days(lastacc_time) as days from nodes;",
         "select days(isp_now())-days(lastacc_time) as days from nodes"},
        {"select x - 3 \"hours\" from t", "select x - 3 \"hours\" from t"},
        {"select sum(minute(end_time-start_time)),hour(s.end_time - s.start_time) from summary s",
         "select sum(minute(isp_tsdiff(end_time, start_time))),hour(isp_tsdiff(s.end_time, s.start_time)) "
         "from summary s"},
        {"select hour(a-b-c), minute(x - 5) from t", "select hour(a-b-c), minute(x - 5) from t"},
    };
    // Converted to std::string so that a failure prints readable text; the input is streamed as
    // well, to tell which case it was.
    for (const auto &c : cases)
        EXPECT_EQ(rewriteIspSql(QString::fromLatin1(c.in)).toStdString(), c.out) << c.in;
}

TEST(IspSqlRun, IspFunctionsComputeFromTheServerClock)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // The clock stands at 2024-03-14 15:30, so 24 hours back is 15:30 on the 13th, and hour()
    // reads 15. From 1 to 14 March days() differs by 13. A date alone becomes a timestamp at
    // midnight. 10/4.0 is 2.5, shown with the one decimal that was asked for. 17 March 2024 is a
    // Sunday, and dayofweek() counts from Sunday as 1.
    const IspResult r = server->runSelect(
        QStringLiteral("select current_timestamp - 24 hours, current_date, days(current_date) - days('2024-03-01'), "
                       "hour(current_timestamp), timestamp('2024-03-14'), cast(10/4.0 as decimal(5,1)), "
                       "'A' || 'B', upper('x'), dayofweek('2024-03-17 10:00:00.000000') from status"),
        QStringLiteral("ADMIN"));
    // The lines are printed on failure because an error arrives as message text in the result, not
    // as a separate field.
    ASSERT_EQ(r.rc, 0) << qPrintable(r.lines().join(u'\n'));
    EXPECT_EQ(r.rows.first(),
              (QStringList{QStringLiteral("2024-03-13 15:30:00.000000"), QStringLiteral("2024-03-14"),
                           QStringLiteral("13"), QStringLiteral("15"), QStringLiteral("2024-03-14 00:00:00.000000"),
                           QStringLiteral("2.5"), QStringLiteral("AB"), QStringLiteral("X"), QStringLiteral("1")}));
}

TEST(IspSqlRun, DatePartsOfATimestampDifferenceReadTheDuration)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // The first four read one duration: from 08:02:00 on the 13th to 10:07:09 on the 14th is 1
    // day, 2 hours, 5 minutes and 9 seconds, and each function picks its own part, so hour() gives
    // 2 and not 26. The last runs backwards, from 10:32 to 08:02, which is minus 2 hours 30; the
    // answer -2 keeps the sign and cuts toward zero, where rounding down would give -3. ts( is
    // only a short form, replaced before the statement is sent.
    const IspResult r = server->runSelect(
        QStringLiteral("select day(ts('2024-03-14 10:07:09')-ts('2024-03-13 08:02:00')), "
                       "hour(ts('2024-03-14 10:07:09')-ts('2024-03-13 08:02:00')), "
                       "minute(ts('2024-03-14 10:07:09') - ts('2024-03-13 08:02:00')), "
                       "second(ts('2024-03-14 10:07:09')-ts('2024-03-13 08:02:00')), "
                       "hour(ts('2024-03-13 08:02:00')-ts('2024-03-13 10:32:00')) from status")
            .replace(QStringLiteral("ts("), QStringLiteral("timestamp(")),
        QStringLiteral("ADMIN"));
    ASSERT_EQ(r.rc, 0) << qPrintable(r.lines().join(u'\n'));
    EXPECT_EQ(r.rows.first(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
                                           QStringLiteral("9"), QStringLiteral("-2")}));
}

// Return codes tell the kinds of answer apart: 11 for nothing found, 3 for a select that fails, 2
// for a text that is no select and is refused as an unknown command. A delete hidden in a subquery
// or after a semicolon belongs to a select and so gets 3. The simulator's own password table and a
// password column must answer with the same message numbers as names that do not exist, ANR2905E
// and ANR2940E, so the reply does not reveal them.
TEST(IspSqlRun, AnswersAsAnIspServer)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const QString admin = QStringLiteral("ADMIN");
    // firstCell null: the table holds no row.
    const struct { const char *sql; int rc; const char *firstCell; } cases[] = {
        {"select node_name from nodes where node_name='NOSUCHNODE'", 11, nullptr},
        {"select * fromm nodes", 3, "ANR2904E"},
        {"select * from nodez", 3, "ANR2905E Unexpected SQL identifier token - 'NODEZ'."},
        {"select nodename from nodes", 3, "ANR2940E The reference 'NODENAME'"},
        {"select * from sim_admin_pw", 3, "ANR2905E"},
        {"select password from admins", 3, "ANR2940E"},
        {"delete from nodes", 2, "ANR2000E Unknown command - DELETE FROM."},
        {"select * from nodes where node_name in (delete from nodes)", 3, "ANR2904E"},
        {"select 1 from status; delete from nodes", 3, "ANR2904E"},
        // LIKE compares case-sensitively, as on ISP.
        {"select node_name from nodes where node_name like 'win%'", 11, nullptr},
    };
    for (const auto &c : cases) {
        const IspResult r = server->runSelect(QString::fromLatin1(c.sql), admin);
        EXPECT_EQ(r.rc, c.rc) << c.sql;
        // Nothing found leaves the rows empty, so this case must leave the loop before first() is
        // called on them.
        if (!c.firstCell) {
            EXPECT_TRUE(r.rows.isEmpty()) << c.sql << " -> " << qPrintable(r.rows.value(0).value(0));
            continue;
        }
        // An error is one row whose first cell holds the message. The size is asserted because
        // first() on an empty list is not allowed; firstCell needs to match only the beginning of
        // the message.
        ASSERT_EQ(r.rows.size(), 1) << c.sql;
        EXPECT_TRUE(r.rows.first().first().startsWith(QLatin1String(c.firstCell)))
            << c.sql << " -> " << qPrintable(r.rows.first().first());
    }
    // Nothing was deleted by the refused statements.
    EXPECT_EQ(server->runSelect(QStringLiteral("select count(*) from nodes"), admin).rows.value(0).value(0),
              QStringLiteral("10"));
}

// Nothing found is no row of a table, but a line of text output: an administrative session's
// screen (text and list forms) and a script's output show ANR2034E.
TEST(IspSqlRun, NothingFoundIsALineOnlyInTextOutput)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const QString admin = QStringLiteral("ADMIN");
    const QString none = QStringLiteral("select node_name from nodes where node_name='NOSUCHNODE'");
    const QString line = QStringLiteral("ANR2034E SELECT: No match found using this criteria.");

    // The return code tells a table client that nothing was found; a message in the rows would be
    // taken for data.
    const IspResult table = server->runCommand(none, admin, OutputForm::Table);
    EXPECT_EQ(table.rc, 11);
    EXPECT_TRUE(table.rows.isEmpty());

    // Two routes to text output: the form passed by the caller, and the -displ=list prefix inside
    // the command, where the form argument is left at its default.
    for (const IspResult &r : {server->runCommand(none, admin, OutputForm::Text),
                               server->runCommand(QStringLiteral("-displ=list ") + none, admin)}) {
        EXPECT_EQ(r.rc, 11);
        EXPECT_TRUE(r.lines().contains(line)) << qPrintable(r.lines().join(u'|'));
    }

    // The script body stands in double quotes because the select contains single quotes of its
    // own.
    const QString define = QStringLiteral("def script NOROWS \"") + none + QStringLiteral("\"");
    ASSERT_EQ(server->runCommand(define, admin).rc, 0);
    const IspResult script = server->runCommand(QStringLiteral("run NOROWS"), admin, OutputForm::Text);
    // The select inside finds nothing, yet the script itself ends with 0: the 11 of that line does
    // not become the result of run.
    EXPECT_EQ(script.rc, 0);
    EXPECT_TRUE(script.lines().contains(line)) << qPrintable(script.lines().join(u'|'));
}

TEST(IspSqlRun, DecimalColumnsKeepTheirScale)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const IspResult r = server->runSelect(
        QStringLiteral("select est_capacity_mb, pct_utilized from volumes where devclass_name='DISK'"),
        QStringLiteral("ADMIN"));
    // rc 0 also means there is at least one row, since an empty result would give 11; the first()
    // calls below need it.
    ASSERT_EQ(r.rc, 0);
    // The pattern fixes the number of decimals, not the value: a capacity of 100 must read 100.00,
    // and a plain number conversion that drops the zeros would fail. The utilization below has one
    // decimal in the same way.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(r.rows.first().at(0)).hasMatch())
        << qPrintable(r.rows.first().at(0));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d$")).match(r.rows.first().at(1)).hasMatch())
        << qPrintable(r.rows.first().at(1));
}

// Every select the console's framework sends, with the column count it reads.
TEST(IspSqlRun, ConsoleSelectsRunOnAGeneratedServer)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const QString admin = QStringLiteral("ADMIN");
    // Gives the first cell of the first row, or an empty string when there is no row.
    auto first = [&](const char *sql) {
        return server->runSelect(QString::fromLatin1(sql), admin).rows.value(0).value(0);
    };
    // The names filled into the cases are read from the server instead of written here, so they
    // follow the generated data. Ordering by node_name makes the choice repeatable.
    const QString node = first("select node_name from nodes order by node_name");
    const QString nas = first("select node_name from nodes where nodetype='NAS'");
    const QString domain = first("select domain_name from nodes where collocgroup_name='GROUP1'");
    const QString platform = first("select platform_name from nodes order by node_name");
    // One case below puts this id, the node and the pool into a single where clause, so the three
    // must belong together in a row of volumeusage, or that case finds nothing.
    const QString fsid = first("select filespace_id from volumeusage order by node_name");
    const QString vuNode = first("select node_name from volumeusage order by node_name");
    const QString vuPool = first("select stgpool_name from volumeusage order by node_name");
    // An empty value would turn a condition into a comparison with '' and show up later as an
    // empty result of some case; stopping here points at the cause.
    ASSERT_FALSE(node.isEmpty() || nas.isEmpty() || domain.isEmpty() || fsid.isEmpty());

    // Each select must find rows, so a new entry also needs generated data that matches it. The
    // texts are kept as they are sent, oddities included: '%1'group has no blank after the quote,
    // and one select names schedule_name twice and still has to return 8 cells. In '%1%' and '%%1'
    // only %1 is replaced and the other percent sign stays as the LIKE wildcard: for a node named
    // ABCDEF they become 'ABC%' and '%CDEF'. filespace_id is compared without quotes, as a number.
    const struct { QString sql; int columns; } cases[] = {
        {QStringLiteral("select system_priv from admins where admin_name='ADMIN'"), 1},
        {QStringLiteral("select container_name from containers"), 1},
        {QStringLiteral("select domain_name from domains"), 1},
        {QStringLiteral("select filespace_name from filespaces where node_name='%1' order by filespace_name").arg(node), 1},
        {QStringLiteral("select node_name from nodes where upper(nodetype)='NAS' order by node_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where devclass<>'DISK' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where pooltype='COPY' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where stg_type='CLOUD' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where stg_type='DIRECTORY' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where stg_type='DIRECTORY' or stg_type='CLOUD' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools where pooltype='ACTIVEDATA' order by stgpool_name"), 1},
        {QStringLiteral("select stgpool_name from stgpools st,devclasses r where st.devclass=r.devclass_name and (st.devclass='DISK' or r.devtype='FILE') order by stgpool_name"), 1},
        {QStringLiteral("select dir_name from stgpool_dirs where stgpool_name='DIRPOOL'"), 1},
        {QStringLiteral("select rulename from stgrules"), 1},
        {QStringLiteral("select optionset_name from cloptsets order by optionset_name"), 1},
        {QStringLiteral("select devclass_name from devclasses order by devclass_name"), 1},
        {QStringLiteral("select devclass_name from devclasses where devtype='FILE' order by devclass_name"), 1},
        {QStringLiteral("select devclass_name from devclasses where devtype<>'FILE' and upper(access_strategy)='SEQUENTIAL' order by devclass_name"), 1},
        {QStringLiteral("select devclass_name from devclasses where devtype='SERVER' order by devclass_name"), 1},
        {QStringLiteral("select library_name from libraries order by library_name"), 1},
        {QStringLiteral("select library_name from libraries"), 1},
        {QStringLiteral("select distinct owner from libvolumes order by owner"), 1},
        {QStringLiteral("select server_name from servers order by server_name"), 1},
        {QStringLiteral("select server_name from servers"), 1},
        {QStringLiteral("select distinct drive_name from drives order by drive_name"), 1},
        {QStringLiteral("select admin_name from admins order by admin_name"), 1},
        {QStringLiteral("select schedule_name from admin_schedules order by schedule_name"), 1},
        {QStringLiteral("select name from script_names order by name"), 1},
        {QStringLiteral("select distinct collocgroup_name from collocgroup order by collocgroup_name"), 1},
        {QStringLiteral("select distinct group_name from server_group order by group_name"), 1},
        {QStringLiteral("select distinct platform_name from nodes order by platform_name"), 1},
        {QStringLiteral("select distinct id from retsets order by id"), 1},
        {QStringLiteral("select distinct name from retrules order by name"), 1},
        {QStringLiteral("select node_name from nodes order by node_name"), 1},
        {QStringLiteral("select node_name from nodes where domain_name='%1' order by node_name").arg(domain), 1},
        {QStringLiteral("select distinct set_name from policysets where domain_name='%1' and set_name<>'ACTIVE'").arg(domain), 1},
        {QStringLiteral("select distinct set_name from policysets where set_name<>'ACTIVE'"), 1},
        {QStringLiteral("select class_name from mgmtclasses"), 1},
        {QStringLiteral("select class_name from mgmtclasses where domain_name='%1' and set_name='ACTIVE'").arg(domain), 1},
        {QStringLiteral("select class_name from mgmtclasses where set_name='ACTIVE' and domain_name='%1'").arg(domain), 1},
        {QStringLiteral("select class_name from mgmtclasses where domain_name='%1' and set_name='STANDARD' order by class_name").arg(domain), 1},
        {QStringLiteral("select schedule_name from client_schedules where domain_name='%1'").arg(domain), 1},
        {QStringLiteral("select virtual_fs_name from vfsmappings where node_name='%1'").arg(nas), 1},
        {QStringLiteral("select filespace_name from filespaces where node_name='%1'").arg(nas), 1},
        {QStringLiteral("select mover_name from datamovers order by mover_name"), 1},
        {QStringLiteral("select domain_name,schedule_name from client_schedules"), 2},
        {QStringLiteral("select node_name,proxy_agent from nodes order by node_name"), 2},
        {QStringLiteral("select node_name,nodetype from nodes order by node_name"), 2},
        {QStringLiteral("select node_name,filespace_name from filespaces order by node_name,filespace_name"), 2},
        {QStringLiteral("select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name and n.collocgroup_name='GROUP1' order by n.node_name,filespace_name"), 2},
        {QStringLiteral("select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name and n.domain_name='%1' order by n.node_name,filespace_name").arg(domain), 2},
        {QStringLiteral("select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name and n.platform_name='%1' order by n.node_name,filespace_name").arg(platform), 2},
        {QStringLiteral("select node_name,filespace_name from filespaces where node_name like '%1%' order by node_name,filespace_name").arg(node.left(3)), 2},
        {QStringLiteral("select node_name,filespace_name from filespaces where node_name like '%%1' order by node_name,filespace_name").arg(node.right(4)), 2},
        {QStringLiteral("select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name and n.node_name in ('%1','%2') order by n.node_name,filespace_name").arg(node, nas), 2},
        {QStringLiteral("select schedule_name,schedule_name,action,objects,starttime,period,perunits,dayofweek from client_schedules where domain_name='%1'").arg(domain), 8},
        {QStringLiteral("select schedule_name,count(*) from associations where domain_name='%1'group by schedule_name").arg(domain), 2},
        {QStringLiteral("select node_name from associations where domain_name='%1' and schedule_name='DAILY_INCR'").arg(domain), 1},
        {QStringLiteral("select node_name from nodes where domain_name='%1'").arg(domain), 1},
        {QStringLiteral("select stgpool_name from stgpools where devclass='LTOCLASS'"), 1},
        {QStringLiteral("select volume_name from volumes where stgpool_name='TAPEPOOL'"), 1},
        {QStringLiteral("select volume_name from volumeusage where node_name='%1' and filespace_id=%2").arg(vuNode, fsid), 1},
        {QStringLiteral("select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3").arg(vuPool, vuNode, fsid), 1},
        {QStringLiteral("select tabname from tables where tabschema='ADSM' or tabschema='TSMDB1' order by tabname"), 1},
        {QStringLiteral("select distinct colname,typename from columns where tabname='NODES' order by colname"), 2},
    };
    for (const auto &c : cases) {
        const IspResult r = server->runSelect(c.sql, admin);
        // A wrong code is only recorded, with the first line of the answer, which holds the
        // message if the select failed.
        EXPECT_EQ(r.rc, 0) << qPrintable(c.sql) << " -> " << qPrintable(r.lines().value(0));
        // Without this check an empty result would pass the loop below untested. Being fatal, it
        // ends the whole test at the first select without rows, so later cases are not reached.
        ASSERT_FALSE(r.rows.isEmpty()) << qPrintable(c.sql);
        // The width is checked on each row, because a reader that takes cells by position would go
        // wrong on a single short one.
        for (const QStringList &row : r.rows)
            EXPECT_EQ(row.size(), c.columns) << qPrintable(c.sql);
    }
}
