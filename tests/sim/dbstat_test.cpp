// The database, log and backup part of the simulated server, and the rows the operational
// status reads: selects as the console sends them, and a database backup that ends a minute
// later of the server's clock.
#include "simfixture.h"

#include "sim/collector/ispdbstat.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

QString admin()
{
    return QStringLiteral("ADMIN");
}

QList<QStringList> rows(IspServer &s, const QString &select)
{
    const IspResult r = s.runSelect(select, admin());
    EXPECT_TRUE(r.rc == 0 || r.rc == 11)
        << qPrintable(select) << " rc " << r.rc << " " << qPrintable(r.lines().join(u'|'));
    return r.rows;
}

} // namespace

TEST(SimDbStatus, TheDemoRowsAreGenerated)
{
    sim::ServerFacts facts;
    facts.name = QStringLiteral("PROD01");
    sim::IspServer server(facts);
    QString error;
    EXPECT_TRUE(server.open(QStringLiteral(":memory:"), sim::GenParams(), &error)) << error.toStdString();
}

TEST(SimDbStatus, TheConsolesSelectsAnswer)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const QString selects[] = {
        QStringLiteral(
            "select database_name,tot_file_system_mb,used_db_space_mb,free_space_mb,total_pages,usable_pages,"
            "used_pages,free_pages,buff_hit_ratio,total_buff_req,sort_overflow,pkg_hit_ratio,last_reorg,"
            "full_dev_class,num_backup_incr,last_backup_date,num_backup_streams from db"),
        QStringLiteral(
            "select total_Space_mb,used_space_mb,free_space_mb,active_log_dir,arch_log_dir,mirror_log_dir,"
            "afailover_log_dir,archlog_tol_fs_mb,archlog_used_fs_mb,mirlog_tol_fs_mb,mirlog_used_fs_mb,"
            "afailover_tol_fs_mb,afailover_used_fs_mb from log"),
        QStringLiteral("select location,total_fs_size_mb,used_fs_size_mb,free_space_mb from dbspace"),
        QStringLiteral("select tot_file_system_mb/100,used_db_space_mb,free_space_mb from db"),
        QStringLiteral(
            "select pct_migr,highmig,lowmig,migr_running,recl_running,stgpool_name,reclaim,devclass,"
            "pct_utilized,cache from stgpools"),
        QStringLiteral("select library_name,destination_name,device from paths pa, status st where "
                       "pa.source_name=st.server_name"),
        QStringLiteral("select session_type,count(*) from sessions group by session_type"),
        QStringLiteral("select library_name,mediatype,count(*) from libvolumes where library_name='LIB1' and "
                       "upper(status)='SCRATCH' group by library_name,mediatype"),
    };
    for (const QString &sel : selects)
        EXPECT_FALSE(rows(*server, sel).isEmpty()) << qPrintable(sel);
    // Paths of drives only where the source is this server; LIB1 has three drives, one without a
    // tape.
    EXPECT_EQ(
        rows(*server, QStringLiteral("select library_name,destination_name,device from paths pa, status st "
                                     "where pa.source_name=st.server_name and destination_type='DRIVE' "
                                     "and pa.library_name='LIB1'"))
            .size(),
        3);
    // Only database backups have a backup operation: full, incremental and snapshot ones.
    const auto backups =
        rows(*server, QStringLiteral("select date_time,volume_name,type,backup_series,volume_seq,devclass,"
                                     "location from volhistory where backup_operation<>99"));
    QSet<QString> types;
    for (const QStringList &r : backups)
        types.insert(r.value(2));
    EXPECT_EQ(types, (QSet<QString>{QStringLiteral("BACKUPFULL"), QStringLiteral("BACKUPINCR"),
                                    QStringLiteral("DBSNAPSHOT")}));
    // The unordered select's last row is not the latest backup.
    QString latest;
    for (const QStringList &r : backups)
        latest = qMax(latest, r.value(0));
    EXPECT_NE(backups.last().value(0), latest);
    // "q mo": two tapes in two drives.
    const IspResult mounts = server->runCommand(QStringLiteral("q mo"), admin());
    EXPECT_EQ(mounts.lines().filter(QStringLiteral("is mounted")).size(), 2);
}

TEST(SimDbStatus, ABackupRunsAsAProcessAndEndsInTheVolumeHistory)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const auto count = [&] {
        return rows(*server, QStringLiteral("select volume_name from volhistory where type='BACKUPFULL'"))
            .size();
    };
    const qsizetype before = count();
    const IspResult r = server->runCommand(
        QStringLiteral(
            "ba db dev=DBBACK typ=Full nums=2 scr=Yes compress=No protectkeys=Yes password=s3cret"),
        admin());
    ASSERT_EQ(r.rc, 0) << qPrintable(r.lines().join(u'|'));
    EXPECT_EQ(
        rows(*server, QStringLiteral("select process from processes where process='Database Backup'")).size(),
        1);
    EXPECT_EQ(count(), before);
    server->setNow(testsupport::simAnchor().addSecs(kDbBackupSeconds));
    EXPECT_EQ(count(), before + 2); // one volume per stream
    EXPECT_TRUE(rows(*server, QStringLiteral("select process from processes where process='Database Backup'"))
                    .isEmpty());
    const auto db = rows(*server, QStringLiteral("select last_backup_date,num_backup_incr from db"));
    EXPECT_TRUE(db.value(0).value(0).startsWith(
        testsupport::simAnchor().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    EXPECT_EQ(db.value(0).value(1), QStringLiteral("0"));
    // The activity log keeps no password of the commands.
    EXPECT_TRUE(
        rows(*server, QStringLiteral("select message from actlog where message like '%s3cret%'")).isEmpty());
}

TEST(SimDbStatus, CommandsAndTheirRefusals)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const struct
    {
        const char *command;
        int rc;
    } cases[] = {
        {"ba db dev=NOSUCH typ=Full", 11},
        {"ba db dev=DBBACK typ=Weekly", 3},
        {"ba db dev=DBBACK protectkeys=Yes", 3},
        {"ext dbspace /tsm/db3 reclaimsto=Yes", 0},
        {"ext dbspace /tsm/db3", 10},
        {"set dbrecovery DBBACK numstreams=3 compress=Yes", 0},
        {"set dbrecovery NOSUCH", 11},
        {"set dbreportmode Full", 0},
        {"set dbreportmode Loud", 3},
        {"extend db 100", 2}, // a server from 6.1 has no assigned capacity
    };
    for (const auto &c : cases)
        EXPECT_EQ(server->runCommand(QLatin1String(c.command), admin()).rc, c.rc) << c.command;
    const auto db = rows(*server, QStringLiteral("select num_backup_streams,compress_db_backups from db"));
    EXPECT_EQ(db.value(0), (QStringList{QStringLiteral("3"), QStringLiteral("YES")}));
    EXPECT_EQ(rows(*server, QStringLiteral("select location from dbspace")).size(), 3);
    EXPECT_EQ(rows(*server, QStringLiteral("select dbrptmode from status")).value(0).value(0),
              QStringLiteral("FULL"));
}
