// The database, log and backup part of the simulated server, and the rows the operational
// status reads: selects as the console sends them, and a database backup that ends a minute
// later of the server's clock.
#include "simfixture.h"

#include "sim/collector/ispdbstat.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// The selects and commands of these tests are issued under this name; runSelect and runCommand
// both take the administrator as their last required argument.
QString admin()
{
    return QStringLiteral("ADMIN");
}

// Runs a select and hands back its rows. Both 0 and 11 pass, because 11 is the answer when nothing
// matches and several tests want an empty result. The check does not stop the caller: after
// another return code it still gets whatever rows there are, so callers test the size first or
// read through value(), which yields an empty string past the end.
QList<QStringList> rows(IspServer &s, const QString &select)
{
    const IspResult r = s.runSelect(select, admin());
    EXPECT_TRUE(r.rc == 0 || r.rc == 11)
        << qPrintable(select) << " rc " << r.rc << " " << qPrintable(r.lines().join(u'|'));
    return r.rows;
}

} // namespace

// Opens a server with default generation parameters on a database held in memory. The success of
// open is the one thing checked here; what the generated rows contain is the concern of the tests
// further down.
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
    // The texts are kept as the console sends them, mixed case, arithmetic in the column list,
    // joins with aliases and upper() included, since the simulated server has to take exactly
    // these forms.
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
    // rows() lets return code 11 pass, so the check for an empty result is what catches a select
    // that ran but matched nothing.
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
    // Column 2 of the select is the type. The sets are compared as a whole, so a further type
    // getting through the filter on backup_operation fails the test just as a lacking one does.
    QSet<QString> types;
    for (const QStringList &r : backups)
        types.insert(r.value(2));
    EXPECT_EQ(types, (QSet<QString>{QStringLiteral("BACKUPFULL"), QStringLiteral("BACKUPINCR"),
                                    QStringLiteral("DBSNAPSHOT")}));
    // The unordered select's last row is not the latest backup.
    QString latest;
    // The dates are compared as text, which gives the order in time as long as they are written
    // with the year first.
    for (const QStringList &r : backups)
        latest = qMax(latest, r.value(0));
    // Keeps the demo data in an awkward order on purpose of the check: a reader that takes the
    // last row for the latest backup must get a wrong date from it.
    EXPECT_NE(backups.last().value(0), latest);
    // "q mo": two tapes in two drives.
    const IspResult mounts = server->runCommand(QStringLiteral("q mo"), admin());
    EXPECT_EQ(mounts.lines().filter(QStringLiteral("is mounted")).size(), 2);
}

TEST(SimDbStatus, ABackupRunsAsAProcessAndEndsInTheVolumeHistory)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // Counts anew at each call, so the same lambda serves before the command, while the process
    // runs and after it has ended.
    const auto count = [&] {
        return rows(*server, QStringLiteral("select volume_name from volhistory where type='BACKUPFULL'"))
            .size();
    };
    const qsizetype before = count();
    // The clock of the server still stands at the anchor here. The command is to return at once
    // and leave a process behind, with two streams asked for by nums=2.
    const IspResult r = server->runCommand(
        QStringLiteral(
            "ba db dev=DBBACK typ=Full nums=2 scr=Yes compress=No protectkeys=Yes password=s3cret"),
        admin());
    ASSERT_EQ(r.rc, 0) << qPrintable(r.lines().join(u'|'));
    EXPECT_EQ(
        rows(*server, QStringLiteral("select process from processes where process='Database Backup'")).size(),
        1);
    // The volumes enter the history when the process ends, not when it starts, so the count has
    // not moved yet.
    EXPECT_EQ(count(), before);
    // Setting the clock forward is what brings the process to its end; the test does not wait in
    // real time. The selects after this line must see the finished state without any further
    // command.
    server->setNow(testsupport::simAnchor().addSecs(kDbBackupSeconds));
    EXPECT_EQ(count(), before + 2); // one volume per stream
    EXPECT_TRUE(rows(*server, QStringLiteral("select process from processes where process='Database Backup'"))
                    .isEmpty());
    const auto db = rows(*server, QStringLiteral("select last_backup_date,num_backup_incr from db"));
    // The recorded date is the minute in which the backup was started, although the clock has
    // moved on to its end. The comparison is a prefix up to the minute, so the seconds do not
    // matter.
    EXPECT_TRUE(db.value(0).value(0).startsWith(
        testsupport::simAnchor().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    // A full backup sets the count of incremental backups back to zero.
    EXPECT_EQ(db.value(0).value(1), QStringLiteral("0"));
    // The activity log keeps no password of the commands.
    EXPECT_TRUE(
        rows(*server, QStringLiteral("select message from actlog where message like '%s3cret%'")).isEmpty());
}

TEST(SimDbStatus, CommandsAndTheirRefusals)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // The rows run in order on one server and build on each other. The first "ext dbspace
    // /tsm/db3" adds the location, so the same command again answers 10. Each refused setting
    // comes after a successful one, so that the selects below can tell whether the refusal changed
    // anything.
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
    // The values are those of the command with numstreams=3; the refused one for NOSUCH after it
    // must not have touched them.
    const auto db = rows(*server, QStringLiteral("select num_backup_streams,compress_db_backups from db"));
    EXPECT_EQ(db.value(0), (QStringList{QStringLiteral("3"), QStringLiteral("YES")}));
    // The location /tsm/db3 counts once: the demo data brings two locations, the first extension
    // adds the third, and the repeated one adds none.
    EXPECT_EQ(rows(*server, QStringLiteral("select location from dbspace")).size(), 3);
    // The mode was given as "Full" and is stored in upper case. "Loud", sent afterwards, left it
    // alone.
    EXPECT_EQ(rows(*server, QStringLiteral("select dbrptmode from status")).value(0).value(0),
              QStringLiteral("FULL"));
}

// Servers before 6.1 keep their database and log in volumes with an assigned capacity: the
// tables, the catalog, QUERY DB/LOG and EXTEND/REDUCE follow that layout, and the commands of
// later levels are unknown there.
TEST(SimDbStatus, ServersBefore61KeepAnAssignedCapacity)
{
    // Version, release and level in the facts decide which layout the server generates, so they
    // have to be set before it is constructed and opened.
    sim::ServerFacts facts;
    facts.name = QStringLiteral("OLD55");
    facts.version = 5;
    facts.release = 5;
    facts.level = 0;
    sim::IspServer server(facts);
    // The clock and the anchor of the generated data are set to the same moment before open, so
    // that the rows are laid out around the time the server believes it is.
    server.setNow(testsupport::simAnchor());
    sim::GenParams params;
    params.anchor = testsupport::simAnchor();
    QString error;
    ASSERT_TRUE(server.open(QStringLiteral(":memory:"), params, &error)) << error.toStdString();

    const auto db = rows(server, QStringLiteral("select capacity_mb,max_extension_mb,max_reduction_mb,used_pages,"
                                                "usable_pages,pct_utilized,cache_hit_pct from db"));
    // The rows are indexed directly below, so the test has to stop here when there is not exactly
    // one.
    ASSERT_EQ(db.size(), 1);
    // These generated figures are the base of the expected values further down; nothing in the
    // test depends on their actual size.
    const qint64 capacity = db[0][0].toLongLong(), extension = db[0][1].toLongLong(),
                 reduction = db[0][2].toLongLong();
    // One MB holds 256 pages of 4 KB, so a capacity of 1000 MB would have to show 256000 usable
    // pages.
    EXPECT_EQ(db[0][4].toLongLong(), capacity * 256); // 4 KB pages
    EXPECT_GT(extension, 0);
    EXPECT_GT(reduction, 0);
    EXPECT_LT(db[0][3].toLongLong(), db[0][4].toLongLong());
    // The columns of 6.1 are not there; the catalog lists the old ones.
    EXPECT_EQ(server.runSelect(QStringLiteral("select tot_file_system_mb from db"), admin()).rc, 3);
    EXPECT_EQ(server.runSelect(QStringLiteral("select active_log_dir from log"), admin()).rc, 3);
    EXPECT_EQ(rows(server, QStringLiteral("select colname from columns where tabname='LOG' and colname='CAPACITY_MB'"))
                  .size(),
              1);
    EXPECT_TRUE(rows(server, QStringLiteral("select colname from columns where tabname='DB' and "
                                            "colname='TOT_FILE_SYSTEM_MB'"))
                    .isEmpty());
    // The text form is asked for because the label and the value are checked together in one line,
    // with the capacity that the select returned.
    const sim::IspResult q = server.runCommand(QStringLiteral("q db f=d"), admin(), sim::OutputForm::Text);
    ASSERT_EQ(q.rc, 0);
    EXPECT_TRUE(q.lines().join(u'\n').contains(QStringLiteral("Assigned Capacity (MB): %1").arg(capacity)))
        << q.lines().join(u'\n').toStdString();
    EXPECT_EQ(server.runCommand(QStringLiteral("q log"), admin()).rc, 0);

    // Each row starts from the capacity the row before it left. After 100 MB have been added,
    // extending by the whole former room asks for 100 MB too much and answers 4. Taking the 100 MB
    // off again restores the start, and reducing by 4 MB more than allowed answers 4 as well. A
    // size that is no number gives 3, and the commands of later levels give 2, as unknown ones do.
    const struct
    {
        QString command;
        int rc;
        qint64 capacity; // afterwards
    } cases[] = {
        {QStringLiteral("extend db 100"), 0, capacity + 100},
        {QStringLiteral("extend db %1").arg(extension), 4, capacity + 100}, // 100 MB less room now
        {QStringLiteral("reduce db 100"), 0, capacity},
        {QStringLiteral("reduce db %1").arg(reduction + 4), 4, capacity},
        {QStringLiteral("reduce db x"), 3, capacity},
        {QStringLiteral("ext dbspace /tsm/db3"), 2, capacity},
        {QStringLiteral("set dbrecovery DBBACK"), 2, capacity},
    };
    // The capacity is read after every row, refused ones included, because a refusal must leave it
    // as it was.
    for (const auto &c : cases) {
        EXPECT_EQ(server.runCommand(c.command, admin()).rc, c.rc) << c.command.toStdString();
        EXPECT_EQ(rows(server, QStringLiteral("select capacity_mb from db")).value(0).value(0).toLongLong(),
                  c.capacity)
            << c.command.toStdString();
    }
    EXPECT_EQ(server.runCommand(QStringLiteral("extend log 4"), admin()).rc, 0);
    const auto log = rows(server, QStringLiteral("select usable_pages,used_pages,pct_utilized from log"));
    ASSERT_EQ(log.size(), 1);
    // The percentage has to follow from the two page counts after the extension. The tolerance of
    // 0.05 is half a unit of the first decimal, which leaves room for a value rounded to one
    // place.
    EXPECT_NEAR(log[0][2].toDouble(), log[0][1].toDouble() * 100.0 / log[0][0].toDouble(), 0.05);

    // A regenerated server keeps its layout.
    ASSERT_TRUE(server.regenerate(params, &error)) << error.toStdString();
    // The column cache_hit_pct belongs to the old layout, so a return code of 0 shows that
    // regenerating did not switch to the later one.
    EXPECT_EQ(server.runSelect(QStringLiteral("select cache_hit_pct from db"), admin()).rc, 0);
}
