/*
 * Builds and administers the storage half of a simulated ISP server: storage pools, their
 * directories and containers, volumes, space triggers and deduplication statistics.
 * generateStorage widens the schema, fills it with demo rows that suit the server level and then
 * brings the volume rows into the server's spelling, in that order, because the later steps name
 * columns the first one adds. addStorageCommands ties command words to handlers, and a handler
 * checks the words and parameters of its command before its first write to the database. Most of
 * the variety sits in two tables: kPoolParams maps pool keywords to columns and checks, and
 * kActions describes commands that are only validated and answered with a process number. Handlers
 * share no state beyond the database and that process counter.
 */
#include "ispstorage.h"

#include "ispdb.h"
#include "ispdrm.h"

#include <QRegularExpression>

#include <atomic>
#include <optional>

namespace sim {

namespace {

// Gives a literal as a QString, so that both arms of a conditional have one type and the result
// fits a QVariant list. The text is read as Latin-1, so literals passed here must stay within that
// character set.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// ---- schema -------------------------------------------------------------------------------

// Columns added to the base tables: "TABLE", "COLUMN TYPE".
const char *const kAddedColumns[][2] = {
    {"STGPOOLS", "TOTAL_CLOUD_SPACE_MB REAL"},
    {"STGPOOLS", "MIGR_RUNNING VARCHAR(8)"},
    {"STGPOOLS", "RECL_RUNNING VARCHAR(8)"},
    {"STGPOOLS", "DEDUP_SPACE_SAVED_MB REAL"},
    {"STGPOOLS", "COMP_SPACE_SAVED_MB REAL"},
    {"STGPOOLS", "COMPRESSED VARCHAR(8)"},
    {"STGPOOLS", "CRCDATA VARCHAR(8)"},
    {"STGPOOLS", "CACHE VARCHAR(8)"},
    {"STGPOOLS", "MIGDELAY INTEGER"},
    {"STGPOOLS", "MIGCONTINUE VARCHAR(8)"},
    {"STGPOOLS", "COPYSTGPOOLS VARCHAR(256)"},
    {"STGPOOLS", "COPYCONTINUE VARCHAR(8)"},
    {"STGPOOLS", "ACTIVEDATASTGPOOLS VARCHAR(256)"},
    {"STGPOOLS", "IDENTIFYPROCESS INTEGER"},
    {"STGPOOLS", "AUTOCOPY VARCHAR(16)"},
    {"STGPOOLS", "RECLAIMSTGPOOL VARCHAR(32)"},
    {"STGPOOLS", "OVFLOCATION VARCHAR(256)"},
    {"STGPOOLS", "SHRED_COUNT INTEGER"},
    {"STGPOOLS", "RECLAMATIONTYPE VARCHAR(16)"},
    {"STGPOOLS", "DATAFORMAT VARCHAR(16)"},
    {"STGPOOLS", "CLOUD_TYPE VARCHAR(16)"},
    {"STGPOOLS", "CLOUD_URL VARCHAR(256)"},
    {"STGPOOLS", "CLOUD_ID VARCHAR(256)"},
    {"STGPOOLS", "CLOUD_LOCATION VARCHAR(16)"},
    {"STGPOOLS", "MAX_WRITERS VARCHAR(16)"},
    {"STGPOOLS", "BUCKETNAME VARCHAR(256)"},
    {"STGPOOLS", "PROTECTSTGPOOL VARCHAR(32)"},
    {"STGPOOLS", "PROTECTLOCALSTGPOOLS VARCHAR(256)"},
    {"STGPOOLS", "PROTECTPROCESS INTEGER"},
    {"STGPOOLS", "OFFSITERCLMLIMIT VARCHAR(16)"},
    {"STGPOOL_DIRS", "DIRID INTEGER"},
    {"STGPOOL_DIRS", "ABS_PATH VARCHAR(256)"},
    {"CONTAINERS", "STGPOOLDIR_NAME VARCHAR(256)"},
    {"CONTAINERS", "DIRID INTEGER"},
    {"CONTAINERS", "FILE_NAME VARCHAR(256)"},
    {"CONTAINERS", "LASTWR_DATE TIMESTAMP"},
    {"CONTAINERS", "CLOUD_TYPE VARCHAR(16)"},
    {"CONTAINERS", "CLOUD_URL VARCHAR(256)"},
    {"CONTAINERS", "USED_SPACE_MB REAL"},
    {"CONTAINERS", "OBJECT_COUNT INTEGER"},
    {"VOLUMES", "VOL_ENCR_KEYMGR VARCHAR(32)"},
    {"STGPOOLS", "MIGR_MB REAL"},
};

// IF NOT EXISTS lets addSchema run again on a database that already has these tables. Their old
// rows then survive, which is why generateTriggersAndStats deletes them before it inserts.
const char *const kNewTables[] = {
    "CREATE TABLE IF NOT EXISTS STGSPACETRIGGER (STGPOOL VARCHAR(32), FULLPCT INTEGER, "
    "EXPANSIONPCT INTEGER, EXPANSION_PREFIX VARCHAR(256), CHG_TIME TIMESTAMP, CHG_ADMIN VARCHAR(64))",
    "CREATE TABLE IF NOT EXISTS DEDUPSTATS (DATE_TIME TIMESTAMP, STGPOOL_NAME VARCHAR(32), "
    "NODE_NAME VARCHAR(64), FILESPACE_NAME VARCHAR(256), FILESPACE_ID INTEGER, DEDUP_PCT REAL, "
    "PROTECTED_MB REAL, PHYSICAL_MB REAL, TOTAL_SAVED_MB REAL, TOTAL_SAVED_PCT REAL, "
    "NON_DEDUP_COUNT INTEGER, NON_DEDUP_SIZE REAL, UNIQUE_COUNT INTEGER, UNIQUE_SIZE REAL, "
    "SHARED_COUNT INTEGER, SHARED_LOGSIZE REAL, SHARED_PHYSIZE REAL)",
};

// Must run before the row generators and normaliseVolumes, which write to columns and tables that
// appear here, such as MIGR_RUNNING, OBJECT_COUNT or VOL_ENCR_KEYMGR. The base tables have to
// exist already, since the first loop only adds columns to them.
void addSchema(IspDb &db)
{
    for (const auto &c : kAddedColumns)
        db.addColumn(QLatin1String(c[0]), QLatin1String(c[1]));
    for (const char *t : kNewTables)
        db.exec(QLatin1String(t));
}

// Inserts one row with every value bound to a mark. The table and column names go into the SQL
// text itself, so they must be fixed strings of the program and never something an administrator
// typed. The values must follow the order of the column list and match it in number.
void insert(IspDb &db, const char *table, const char *columns, const QVariantList &values)
{
    // One mark for each value: three values give "VALUES (?,?,?)". The count comes from the values
    // and not from the column text, so SQLite refuses a row whose two lists have got out of step.
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks.append(QStringLiteral("?"));
    // The three-argument form of arg fills all the places in one pass, so a percent sign inside
    // one of the texts cannot be taken for a further place.
    db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(table), QLatin1String(columns), marks.join(u',')),
             values, nullptr);
}

// ---- demo rows --------------------------------------------------------------------------------

struct DemoPool
{
    // An empty devclass becomes a null column, as for the pools that keep their data in
    // containers. The stgtype, not the pooltype, decides in generatePools whether a pool counts as
    // a container pool.
    const char *name, *pooltype, *devclass, *stgtype;
    // Compared with ServerFacts::vrm(). With the rows below, level 712 gets neither container
    // pools nor CONTCOPY, 713 adds DIRPOOL and CLOUDPOOL, and 717 adds CONTCOPY.
    int minvers;                  // lowest server level that has the pool
    // The capacity is in megabytes, the other two are percentages. Zero is a real value here, and
    // only a negative number stands for a missing one.
    double cap, util, migr;       // migr < 0: no migratable percentage
    // dedupsaved fills two columns, SPACE_SAVED_MB and DEDUP_SPACE_SAVED_MB, so the two cannot
    // drift apart in the demo rows.
    double dedupsaved, compsaved; // < 0: none
    int maxscratch, scratchused;  // < 0: none
    // An empty next or collocate becomes a null column. The migrating and reclaiming texts are
    // stored as they stand, so they have to be YES or NO in every row.
    const char *next, *description, *collocate, *migrating, *reclaiming;
    // Must be the plain number of bytes that parseMaxsize would produce, because it is stored
    // without a conversion: 53687091200 is what MAXSIZE=50G gives (50 * 1024 * 1024 * 1024).
    const char *maxsize; // bytes, empty: no limit
};

// clang-format off
const DemoPool kPools[] = {
    {"BACKUPPOOL", "PRIMARY", "DISK", "DEVCLASS", 0, 512000, 45.3, 45.3, -1, -1, -1, -1,
     "TAPEPOOL", "Disk pool of the nightly backups", "NO", "NO", "NO", "1610612736"},
    {"TAPEPOOL", "PRIMARY", "LTOCLASS", "DEVCLASS", 0, 24000000, 72.4, 70.1, -1, -1, 200, 41,
     "", "LTO-8 primary tape pool", "GROUP", "NO", "YES", ""},
    {"FILEPOOL", "PRIMARY", "FILECLASS", "DEVCLASS", 0, 3200000, 91.2, 88.0, 410000, 95000, 500, 230,
     "TAPEPOOL", "Deduplicated file pool", "GROUP", "YES", "NO", "53687091200"},
    {"COPYPOOL", "COPY", "LTOCLASS", "DEVCLASS", 0, 18000000, 64.0, -1, -1, -1, 300, 112,
     "", "Off-site copies", "NO", "NO", "NO", ""},
    {"ACTIVEPOOL", "ACTIVEDATA", "FILECLASS", "DEVCLASS", 0, 800000, 33.5, -1, -1, -1, 100, 12,
     "", "Active data for fast restores", "NO", "NO", "NO", ""},
    {"NDMPPOOL", "PRIMARY", "LTOCLASS", "DEVCLASS", 0, 4000000, 12.0, -1, -1, -1, 50, 1,
     "", "NAS dumps", "NO", "NO", "NO", ""},
    {"DIRPOOL", "PRIMARY", "", "DIRECTORY", 713, 8000000, 63.0, -1, 2900000, 610000, -1, -1,
     "", "Directory-container pool", "", "NO", "NO", ""},
    {"CLOUDPOOL", "PRIMARY", "", "CLOUD", 713, 0, 0, -1, 150000, 40000, -1, -1,
     "", "Cloud-container pool", "", "NO", "NO", ""},
    {"CONTCOPY", "COPYCONTAINER", "LTOCLASS", "DEVCLASS", 717, 6000000, 22.0, -1, -1, -1, 100, 5,
     "", "Container copies on tape", "NO", "NO", "NO", ""},
};
// clang-format on

QVariant num(double v)
{
    // Turns the negative markers of DemoPool into a null value and lets zero through. So -1 for
    // migr leaves PCT_MIGR empty, while 0 would show as a pool with nothing to migrate.
    return v < 0 ? QVariant() : QVariant(v);
}

// Replaces the whole of STGPOOLS with the demo pools this server level knows. Times are counted
// back from the anchor, so one anchor gives the same rows each time.
void generatePools(IspDb &db, const ServerFacts &facts, const QDateTime &anchor)
{
    const int vers = facts.vrm();
    // Without this a second run would add every pool again, and pools defined by commands would
    // stay beside the demo ones.
    db.exec(QStringLiteral("DELETE FROM STGPOOLS"));
    for (const DemoPool &p : kPools) {
        // The rest of the row relies on this filter. A pool that refers to another one by name
        // must do so only at levels where the other exists, see PROTECTSTGPOOL near the end of the
        // row.
        if (vers < p.minvers)
            continue;
        const QString type = QLatin1String(p.pooltype);
        const QString stg = QLatin1String(p.stgtype);
        // True for DIRPOOL and CLOUDPOOL. CONTCOPY has the pool type COPYCONTAINER but the storage
        // type DEVCLASS, so it does not count as a container pool here and gets tape-like values
        // such as a reclamation threshold of 60.
        const bool container = stg != u"DEVCLASS";
        const bool disk = QLatin1String(p.devclass) == u"DISK";
        const bool cloud = stg == u"CLOUD";
        // The column list and the value list below run in parallel, and a new column needs its
        // value at the same position. Migration thresholds (90 and 70) go only to primary pools
        // with a device class, and disk and container pools have no RECLAIM. The type test for
        // NOLIMIT is an exact match with COPY, so COPYCONTAINER is not included. DIRPOOL names
        // CONTCOPY as its PROTECTSTGPOOL only from 717 on, the level at which that pool appears.
        insert(db, "STGPOOLS",
               "STGPOOL_NAME,POOLTYPE,DEVCLASS,STG_TYPE,EST_CAPACITY_MB,PCT_UTILIZED,PCT_MIGR,"
               "PCT_LOGICAL,HIGHMIG,LOWMIG,MIGPROCESS,NEXTSTGPOOL,MAXSIZE,ACCESS,DESCRIPTION,"
               "COLLOCATE,RECLAIM,MAXSCRATCH,NUMSCRATCHUSED,REUSEDELAY,RECLAIMPROCESS,"
               "OFFSITERECLAIMLIMIT,DEDUPLICATE,COMPRESSION,ENCRYPTED,SPACE_SAVED_MB,CHG_TIME,"
               "CHG_ADMIN,TOTAL_CLOUD_SPACE_MB,MIGR_RUNNING,RECL_RUNNING,DEDUP_SPACE_SAVED_MB,"
               "COMP_SPACE_SAVED_MB,COMPRESSED,CRCDATA,CACHE,MIGDELAY,MIGCONTINUE,COPYCONTINUE,"
               "IDENTIFYPROCESS,AUTOCOPY,SHRED_COUNT,RECLAMATIONTYPE,DATAFORMAT,CLOUD_TYPE,OFFSITERCLMLIMIT,"
               "CLOUD_URL,CLOUD_ID,CLOUD_LOCATION,MAX_WRITERS,BUCKETNAME,PROTECTSTGPOOL,"
               "PROTECTPROCESS",
               {QLatin1String(p.name),
                type,
                *p.devclass ? QVariant(QLatin1String(p.devclass)) : QVariant(),
                stg,
                p.cap,
                p.util,
                num(p.migr),
                100.0,
                type == u"PRIMARY" && !container ? QVariant(90) : QVariant(),
                type == u"PRIMARY" && !container ? QVariant(70) : QVariant(),
                1,
                *p.next ? QVariant(QLatin1String(p.next)) : QVariant(),
                *p.maxsize ? QVariant(QLatin1String(p.maxsize)) : QVariant(),
                s("READWRITE"),
                QLatin1String(p.description),
                *p.collocate ? QVariant(QLatin1String(p.collocate)) : QVariant(),
                disk || container ? QVariant() : QVariant(60),
                p.maxscratch < 0 ? QVariant() : QVariant(p.maxscratch),
                p.scratchused < 0 ? QVariant() : QVariant(p.scratchused),
                0,
                1,
                type == u"COPY" ? QVariant(s("NOLIMIT")) : QVariant(),
                QLatin1String(p.name) == u"FILEPOOL" || container ? s("YES") : s("NO"),
                container ? s("YES") : s("NO"),
                s("NO"),
                num(p.dedupsaved),
                ispTimestamp(anchor.addDays(-40)),
                s("ADMIN"),
                cloud ? QVariant(1234567.0) : QVariant(),
                QLatin1String(p.migrating),
                QLatin1String(p.reclaiming),
                num(p.dedupsaved),
                num(p.compsaved),
                container ? s("YES") : s("NO"),
                s("NO"),
                disk ? QVariant(s("NO")) : QVariant(),
                0,
                s("YES"),
                s("YES"),
                1,
                disk ? QVariant(s("CLIENT")) : QVariant(),
                0,
                s("THRESHOLD"),
                QLatin1String(p.name) == u"NDMPPOOL" ? s("NDMPDUMP") : s("NATIVE"),
                cloud ? QVariant(s("S3")) : QVariant(),
                type == u"COPY" ? QVariant(s("NOLIMIT")) : QVariant(),
                cloud ? QVariant(s("https://s3.example.net")) : QVariant(),
                cloud ? QVariant(s("backupkey")) : QVariant(),
                cloud ? QVariant(s("OFFPREMISE")) : QVariant(),
                container ? QVariant(s("NOLIMIT")) : QVariant(),
                cloud ? QVariant(s("isp-cloudpool")) : QVariant(),
                QLatin1String(p.name) == u"DIRPOOL" && vers >= 717 ? QVariant(s("CONTCOPY")) : QVariant(),
                QLatin1String(p.pooltype) == u"COPYCONTAINER" ? QVariant(1) : QVariant()});
    }
}

// Makes three directories for DIRPOOL with three container files in each, and two cloud containers
// for CLOUDPOOL. The numbers are computed from the loop counters, so the rows differ from each
// other but come out the same on every run.
void generateDirsAndContainers(IspDb &db, const ServerFacts &facts, const QDateTime &anchor)
{
    // Both tables are emptied before the level is tested. A database filled for a newer server and
    // then generated again for one below 713 therefore ends with no directories and no containers,
    // in step with generatePools, which leaves out the two pools.
    db.exec(QStringLiteral("DELETE FROM STGPOOL_DIRS"));
    db.exec(QStringLiteral("DELETE FROM CONTAINERS"));
    if (facts.vrm() < 713)
        return;
    // The third directory has a blank in its name.
    const char *const dirs[] = {"/tsmdir/dir01", "/tsmdir/dir02", "/tsm data/dir03"};
    // Indexed together with dirs, so the two arrays must keep the same length as the loop over d.
    const qint64 free[] = {120000, 310000, 45000};
    // Runs on across the directories, from 1 to 9, and is not reset for each. That keeps the file
    // numbers, object counts and write times different from one container to the next.
    int container = 0;
    for (int d = 0; d < 3; ++d) {
        const QString dir = QLatin1String(dirs[d]);
        // The file system is the first part of the path: section from 0 to 1 turns "/tsmdir/dir01"
        // into "/tsmdir" and "/tsm data/dir03" into "/tsm data", blank included. The third
        // directory is read-only, so that a listing has both access values.
        insert(
            db, "STGPOOL_DIRS",
            "STGPOOL_NAME,DIR_NAME,DIRECTORY,ACCESS,FREE_SPACE_MB,TOTAL_SPACE_MB,FILE_SYSTEM,DIRID,ABS_PATH",
            {s("DIRPOOL"), dir, dir, d == 2 ? s("READONLY") : s("READWRITE"), free[d], qint64(1000000),
             dir.section(u'/', 0, 1), d + 1, dir});
        for (int c = 0; c < 3; ++c) {
            // A subdirectory of two digits, then sixteen hexadecimal digits. The first pass gives
            // "/tsmdir/dir01/00/0000000000001001.dcf", as 0x1000 + 1 is 0x1001. The counter is
            // raised in this statement, and the insert below uses the raised value.
            const QString file = QStringLiteral("%1/%2/%3.dcf")
                                     .arg(dir)
                                     .arg(c, 2, 10, QLatin1Char('0'))
                                     .arg(qulonglong(0x1000 + ++container), 16, 16, QLatin1Char('0'));
            // Free and used space add up to the total: with c = 2 they are 500 and 9740 of 10240.
            // The first container was last written three hours before the anchor and the ninth
            // eleven hours before. The fifth container (d = 1, c = 1) is the one that is
            // read-only.
            insert(
                db, "CONTAINERS",
                "CONTAINER_NAME,STGPOOL_NAME,TYPE,STATE,FREE_SPACE_MB,TOTAL_SPACE_MB,STGPOOLDIR_NAME,DIRID,"
                "FILE_NAME,LASTWR_DATE,USED_SPACE_MB,OBJECT_COUNT",
                {file, s("DIRPOOL"), c == 2 ? s("NONDEDUP") : s("DEDUP"),
                 c == 1 && d == 1 ? s("READONLY") : s("AVAILABLE"), 250.0 * c, 10240.0, dir, d + 1,
                 file.section(u'/', -1), ispTimestamp(anchor.addSecs(-3600 * (container + 2))),
                 10240.0 - 250.0 * c, 1200 + 37 * container});
        }
    }
    // Cloud containers lie in no directory, so STGPOOLDIR_NAME and DIRID are left out. The name
    // begins with the bucket name that generatePools gives CLOUDPOOL, as in
    // "isp-cloudpool/0001.ncf", and FILE_NAME holds the part after the last slash.
    for (int c = 1; c <= 2; ++c) {
        const QString name = QStringLiteral("isp-cloudpool/%1.ncf").arg(c, 4, 10, QLatin1Char('0'));
        insert(db, "CONTAINERS",
               "CONTAINER_NAME,STGPOOL_NAME,TYPE,STATE,FREE_SPACE_MB,TOTAL_SPACE_MB,FILE_NAME,LASTWR_DATE,"
               "CLOUD_TYPE,CLOUD_URL,USED_SPACE_MB,OBJECT_COUNT",
               {name, s("CLOUDPOOL"), s("CLOUD"), s("AVAILABLE"), 0.0, 0.0, name.section(u'/', -1),
                ispTimestamp(anchor.addDays(-c)), s("S3"), s("https://s3.example.net"), 8000.0 * c, 420 * c});
    }
}

// Fills the two tables that addSchema creates. The trigger for FILEPOOL is written at every level,
// because that pool has no minimum level.
void generateTriggersAndStats(IspDb &db, const ServerFacts &facts, const QDateTime &anchor)
{
    db.exec(QStringLiteral("DELETE FROM STGSPACETRIGGER"));
    db.exec(QStringLiteral("DELETE FROM DEDUPSTATS"));
    insert(db, "STGSPACETRIGGER", "STGPOOL,FULLPCT,EXPANSIONPCT,EXPANSION_PREFIX,CHG_TIME,CHG_ADMIN",
           {s("FILEPOOL"), 90, 20, s("/tsmfile/"), ispTimestamp(anchor.addDays(-30)), s("ADMIN")});
    // The statistics below belong to DIRPOOL, which does not exist before 713. The deletes come
    // earlier, so nothing is left over from a newer level.
    if (facts.vrm() < 713)
        return;
    // Statistics of three generations for each file space; one file space name has blanks.
    struct Fs
    {
        // The fs texts are C literals, so the first one is stored as \\filesrv01\c$, with two
        // backslashes in front and a single one before the share.
        const char *node, *fs;
        int fsid;
    };
    // File space numbers count within a node, which is why 1 occurs for both nodes. NODE_NAME and
    // FILESPACE_ID are needed together to tell the file spaces apart.
    const Fs fss[] = {{"FILESRV01", "\\\\filesrv01\\c$", 1},
                      {"FILESRV01", "\\\\filesrv01\\d$ data", 2},
                      {"DBSRV02", "/db2", 1}};
    for (const Fs &f : fss)
        for (int g = 0; g < 3; ++g) {
            // Generation 0 is the newest and each further one is seven days older. For file space
            // 1 it gives 50100 MB protected and 17535 MB physical (35 percent), so 32565 MB or 65
            // percent is saved. Generation 2 gives 52100 and 23445 MB, so the saving is 55
            // percent.
            const double prot = 50000.0 + 1000 * g + 100 * f.fsid;
            const double phys = prot * (0.35 + 0.05 * g);
            // The saved figures are derived from prot and phys and not typed in, so they agree
            // with each other in every row. The physical space is split 60 to 40 into unique and
            // shared data.
            insert(db, "DEDUPSTATS",
                   "DATE_TIME,STGPOOL_NAME,NODE_NAME,FILESPACE_NAME,FILESPACE_ID,DEDUP_PCT,PROTECTED_MB,"
                   "PHYSICAL_MB,"
                   "TOTAL_SAVED_MB,TOTAL_SAVED_PCT,NON_DEDUP_COUNT,NON_DEDUP_SIZE,UNIQUE_COUNT,UNIQUE_SIZE,"
                   "SHARED_COUNT,SHARED_LOGSIZE,SHARED_PHYSIZE",
                   {ispTimestamp(anchor.addDays(-7 * g)), s("DIRPOOL"), QLatin1String(f.node),
                    QLatin1String(f.fs), f.fsid, 60.0 - 5 * g, prot, phys, prot - phys,
                    100.0 * (prot - phys) / prot, 120 + g, 512.0, 30000 + g, phys * 0.6, 12000, prot * 0.3,
                    phys * 0.4});
        }
}

// Volumes as the server's SQL shows them: upper-case keywords, disk volumes online.
void normaliseVolumes(IspDb &db)
{
    // A text that is in neither WHEN arm is only put in upper case, so a second run leaves
    // READWRITE and READONLY as they are. The special cases that follow need this to come first,
    // since it rewrites STATUS in every row.
    db.exec(QStringLiteral(
        "UPDATE VOLUMES SET ACCESS=CASE ACCESS WHEN 'Read/Write' THEN 'READWRITE' WHEN 'Read-Only' THEN "
        "'READONLY' ELSE upper(ACCESS) END, STATUS=upper(STATUS), SCRATCH=upper(SCRATCH), "
        "ERROR_STATE=upper(ERROR_STATE)"));
    // Applies to all disk volumes, so it has to stand before the next statement. In the other
    // order the one volume meant to be offline would be put online again.
    db.exec(QStringLiteral("UPDATE VOLUMES SET STATUS='ONLINE' WHERE DEVCLASS_NAME='DISK'"));
    db.exec(QStringLiteral("UPDATE VOLUMES SET STATUS='OFFLINE' WHERE VOLUME_NAME LIKE '%vol02.dsm'"));
    // PENDING_DATE takes the last write date of the same row, which gives the pending volume a
    // plausible date. Utilisation goes to 0 together with the status, and to 100 for the full
    // volume below, so that status and percentage tell the same story.
    db.exec(
        QStringLiteral("UPDATE VOLUMES SET STATUS='PENDING', PCT_UTILIZED=0, PENDING_DATE=LAST_WRITE_DATE "
                       "WHERE VOLUME_NAME='A00002L8'"));
    db.exec(
        QStringLiteral("UPDATE VOLUMES SET STATUS='FULL', PCT_UTILIZED=100 WHERE VOLUME_NAME='A00001L8'"));
    // The column comes from addSchema. Volumes of other device classes keep it unset.
    db.exec(QStringLiteral("UPDATE VOLUMES SET VOL_ENCR_KEYMGR='NONE' WHERE DEVCLASS_NAME='LTOCLASS'"));
    // Works on directories, not volumes: an access text with a slash, such as Read/Write, becomes
    // READWRITE. Rows already in that form have no slash and are not touched.
    db.exec(QStringLiteral(
        "UPDATE STGPOOL_DIRS SET ACCESS=upper(replace(ACCESS,'/','')) WHERE ACCESS LIKE '%/%'"));
}

// ---- commands ---------------------------------------------------------------------------------

std::atomic<int> g_process{300};

// The reply of commands that would start a background process. The number is taken and raised in
// one atomic step, so two commands running at once cannot get the same one; the first is 300. No
// process row is written here, so the reply is the whole effect.
IspResult started(const QString &title)
{
    return message(rc::ok, QStringLiteral("ANR2110I %1 started as process %2.").arg(title).arg(g_process++));
}

// Answers by whether any row came back. The result of the query call is not looked at, so the SQL
// passed in should be a fixed text with bound arguments.
bool exists(CommandEnv &env, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    env.db.query(sql, args, &rows);
    return !rows.isEmpty();
}

// Pool names are stored in upper case by defineStgpool and the demo rows, so the name is raised
// here and callers may pass it as typed.
bool poolExists(CommandEnv &env, const QString &pool)
{
    return exists(env, QStringLiteral("SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME=?"), {pool.toUpper()});
}

// Unlike pool names, volume names are compared as given, because a volume can be a file path in
// which case matters.
bool volumeExists(CommandEnv &env, const QString &vol)
{
    return exists(env, QStringLiteral("SELECT 1 FROM VOLUMES WHERE VOLUME_NAME=?"), {vol});
}

// A pool that is not there is answered with the general no-match reply for the command. The second
// argument has no name because the reply does not use the pool.
IspResult poolNotDefined(const QString &title, const QString &)
{
    return noMatch(title);
}

// How a parameter's value is checked and stored.
enum class Kind { Text, Number, Choice, Pool, PoolList, Size, Secret };

// One keyword of DEFINE or UPDATE STGPOOL. To support another, add a row to kPoolParams and make
// sure the column exists; poolSets, updateStgpool and defineStgpool then take it without a change.
struct PoolParam
{
    const char *abbrev;
    // This text is pasted into the SQL, so it may only come from the table. With an empty column
    // the value is still checked by poolValue and then dropped, which is how a password is
    // accepted without being kept.
    const char *column; // empty: accepted, not kept
    Kind kind;
    // In a number range both ends are included and the minus sign separates them, so negative
    // limits cannot be written.
    const char *values; // Choice: "ABBREV=STORED,..."; Number: "min-max"
};

// The pairs have the form that choice expects. deleteVolume and checkoutLibvolume use the same
// text for their own yes and no values.
const char *const kYesNo = "Yes=YES,No=NO";

// clang-format off
const PoolParam kPoolParams[] = {
    {"DESCription", "DESCRIPTION", Kind::Text, ""},
    {"ACCess", "ACCESS", Kind::Choice, "READWrite=READWRITE,READOnly=READONLY,UNAVailable=UNAVAILABLE,DEStroyed=DESTROYED"},
    {"MAXSIze", "MAXSIZE", Kind::Size, ""},
    {"CRCData", "CRCDATA", Kind::Choice, kYesNo},
    {"NEXTstgpool", "NEXTSTGPOOL", Kind::Pool, ""},
    {"HIghmig", "HIGHMIG", Kind::Number, "0-100"},
    {"LOwmig", "LOWMIG", Kind::Number, "0-99"},
    {"REClaim", "RECLAIM", Kind::Number, "1-100"},
    {"RECLAIMPRocess", "RECLAIMPROCESS", Kind::Number, "1-999"},
    {"RECLAIMSTGpool", "RECLAIMSTGPOOL", Kind::Pool, ""},
    {"RECLAMATIONType", "RECLAMATIONTYPE", Kind::Choice, "THRESHold=THRESHOLD,SNAPlock=SNAPLOCK"},
    {"COLlocate", "COLLOCATE", Kind::Choice, "No=NO,Yes=NODE,GRoup=GROUP,NODe=NODE,FIlespace=FILESPACE"},
    {"MAXSCRatch", "MAXSCRATCH", Kind::Number, "0-100000000"},
    {"REUsedelay", "REUSEDELAY", Kind::Number, "0-9999"},
    {"OVFLOcation", "OVFLOCATION", Kind::Text, ""},
    {"MIGDelay", "MIGDELAY", Kind::Number, "0-9999"},
    {"MIGContinue", "MIGCONTINUE", Kind::Choice, kYesNo},
    {"MIGPRocess", "MIGPROCESS", Kind::Number, "1-999"},
    {"COPYSTGpools", "COPYSTGPOOLS", Kind::PoolList, ""},
    {"COPYContinue", "COPYCONTINUE", Kind::Choice, kYesNo},
    {"ACTIVEDATApools", "ACTIVEDATASTGPOOLS", Kind::PoolList, ""},
    {"DEDUPlicate", "DEDUPLICATE", Kind::Choice, kYesNo},
    {"IDENTIFYPRocess", "IDENTIFYPROCESS", Kind::Number, "0-50"},
    {"AUTOCopy", "AUTOCOPY", Kind::Choice, "NONe=NONE,CLient=CLIENT,MIGRation=MIGRATION,ALl=ALL"},
    {"CAChe", "CACHE", Kind::Choice, kYesNo},
    {"SHRED", "SHRED_COUNT", Kind::Number, "0-10"},
    {"OFFSITERECLAIMLimit", "OFFSITERCLMLIMIT", Kind::Text, ""},
    {"DATAFormat", "DATAFORMAT", Kind::Choice,
     "NATive=NATIVE,NONblock=NONBLOCK,NETAPPDump=NETAPPDUMP,CELERRADump=CELERRADUMP,NDMPDump=NDMPDUMP"},
    {"COMPRession", "COMPRESSED", Kind::Choice, kYesNo},
    {"ENCRypt", "ENCRYPTED", Kind::Choice, kYesNo},
    {"CLOUDType", "CLOUD_TYPE", Kind::Choice, "AZure=AZURE,S3=S3,SOFTlayer=SOFTLAYER,SWift=SWIFT,V1SWift=V1SWIFT"},
    {"CLOUDUrl", "CLOUD_URL", Kind::Text, ""},
    {"IDentity", "CLOUD_ID", Kind::Text, ""},
    {"PAssword", "", Kind::Secret, ""},
    {"CLOUDLocation", "CLOUD_LOCATION", Kind::Choice, "OFFPremise=OFFPREMISE,ONPremise=ONPREMISE"},
    {"MAXWRiters", "MAX_WRITERS", Kind::Text, ""},
    {"BUCKETName", "BUCKETNAME", Kind::Text, ""},
    {"PROTECTstgpool", "PROTECTSTGPOOL", Kind::Pool, ""},
    {"PROTECTLOCalstgpools", "PROTECTLOCALSTGPOOLS", Kind::PoolList, ""},
    {"PROTECTPRocess", "PROTECTPROCESS", Kind::Number, "1-20"},
    {"POoltype", "POOLTYPE", Kind::Choice, "PRimary=PRIMARY,COpy=COPY,ACTIVEdata=ACTIVEDATA,COPYCONtainer=COPYCONTAINER"},
    {"STGType", "STG_TYPE", Kind::Choice, "DEVclass=DEVCLASS,DIRectory=DIRECTORY,CLoud=CLOUD"},
};
// clang-format on

const PoolParam *findPoolParam(const QString &keyword)
{
    // The first row that matches wins. When adding a keyword that shares its beginning with
    // another, check that their shortest forms cannot both match one typed word.
    for (const PoolParam &p : kPoolParams)
        if (abbrevMatches(QLatin1String(p.abbrev), keyword))
            return &p;
    return nullptr;
}

// Looks up a typed value in a list of "ABBREV=STORED" pairs and gives the stored spelling. The two
// sides may differ: COLLOCATE=YES is stored as NODE. When nothing matches, out keeps what it had,
// so a caller's default is not lost.
bool choice(const char *values, const QString &value, QString *out)
{
    for (const QString &pair : QString::fromLatin1(values).split(u',')) {
        // The stored part may be empty, as in "ANY=" of queryContent. The match is then reported
        // as found with an empty text, so callers must go by the return value and not by out.
        if (abbrevMatches(pair.section(u'=', 0, 0), value)) {
            *out = pair.section(u'=', 1);
            return true;
        }
    }
    return false;
}

// The stored value of one parameter; nothing when the value is invalid.
std::optional<QVariant> poolValue(CommandEnv &env, const PoolParam &p, const QString &value)
{
    // Two kinds of nothing must be kept apart here. An empty optional means the value is wrong and
    // ends the command, while an optional holding a null QVariant is a valid value that clears the
    // column, for example NEXTSTGPOOL with an empty text.
    const QString v = value.trimmed();
    switch (p.kind) {
    case Kind::Text:
    case Kind::Secret:
        return v.isEmpty() ? QVariant() : QVariant(v);
    case Kind::Number: {
        // NOLIMIT is understood for MAXSCRATCH alone and becomes 100000000, the upper end of its
        // range in kPoolParams. If that range is changed, this number has to follow. For other
        // numbers the word fails the conversion below and is refused.
        if (v.compare(u"nolimit", Qt::CaseInsensitive) == 0 && QLatin1String(p.column) == u"MAXSCRATCH")
            return QVariant(100000000);
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        const QString range = QLatin1String(p.values);
        // "0-99" is split at the minus sign into 0 and 99, so LOWMIG=99 passes and 100 is refused.
        // Text that is not a whole number clears ok and is refused in the same way.
        if (!ok || n < range.section(u'-', 0, 0).toLongLong() || n > range.section(u'-', 1).toLongLong())
            return std::nullopt;
        return QVariant(n);
    }
    case Kind::Choice: {
        QString out;
        if (!choice(p.values, v, &out))
            return std::nullopt;
        return QVariant(out);
    }
    case Kind::Pool:
        if (v.isEmpty())
            return QVariant();
        // The pool referred to must exist already, so pools that point to each other have to be
        // defined in order, or linked afterwards with UPDATE STGPOOL.
        if (!poolExists(env, v))
            return std::nullopt;
        return QVariant(v.toUpper());
    case Kind::PoolList: {
        if (v.isEmpty())
            return QVariant();
        // Each name is looked up without its surrounding blanks, and one unknown pool refuses the
        // whole list. What is stored is the list as typed, in upper case, not the separate names.
        for (const QString &pool : v.split(u',', Qt::SkipEmptyParts))
            if (!poolExists(env, pool.trimmed()))
                return std::nullopt;
        return QVariant(v.toUpper());
    }
    case Kind::Size: {
        QString bytes;
        // parseMaxsize leaves bytes empty for NOLIMIT and for an empty value. That turns into null
        // below, the same form the demo pools use for no limit.
        if (!parseMaxsize(v, &bytes))
            return std::nullopt;
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    }
    return std::nullopt;
}

// The SET clauses of the parameters; an error result for an unknown keyword or a bad value.
std::optional<IspResult> poolSets(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                  QStringList *sets, QVariantList *args)
{
    // Builds two lists in step: the clause at position i belongs to the argument at position i.
    // updateStgpool joins the clauses directly, while defineStgpool takes the column names back
    // out of them. The lists may be partly filled when an error is returned, so callers must not
    // use them then.
    for (const auto &[keyword, value] : cmd.params) {
        const PoolParam *p = findPoolParam(keyword);
        if (!p)
            return invalidParameter(title, keyword);
        const std::optional<QVariant> v = poolValue(env, *p, value);
        if (!v)
            return invalidParameter(title, value);
        // Skipped only after the value was checked, so a bad value is still reported for a keyword
        // that has no column.
        if (!*p->column)
            continue;
        sets->append(QLatin1String(p->column) + QStringLiteral("=?"));
        args->append(*v);
    }
    return std::nullopt;
}

// Changes the columns named by the parameters and stamps the pool with the time and the
// administrator. A wrong keyword or value is reported before a missing pool, as poolSets runs
// before the look-up.
IspResult updateStgpool(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE STGPOOL");
    if (!env.system)
        return noAuthority(title);
    // Word 0 is the verb, word 1 the object and word 2 the pool. value() gives an empty text when
    // the word is absent, where at() would not allow it.
    const QString pool = cmd.words.value(2).toUpper();
    if (pool.isEmpty() || cmd.words.size() > 3)
        return missingParameter(title);
    QStringList sets;
    QVariantList args;
    if (auto err = poolSets(env, cmd, title, &sets, &args))
        return *err;
    if (sets.isEmpty())
        return missingParameter(title);
    // An UPDATE that matches no row is not an error in SQL, so without this test an unknown pool
    // would be reported as updated.
    if (!poolExists(env, pool))
        return poolNotDefined(title, pool);
    // The marks are filled from left to right, so the order is fixed: the values from poolSets,
    // then time and administrator, and last the pool for the WHERE clause.
    sets << QStringLiteral("CHG_TIME=?") << QStringLiteral("CHG_ADMIN=?");
    args << ispTimestamp(env.now) << env.admin;
    args << pool;
    QString error;
    if (!env.db.query(QStringLiteral("UPDATE STGPOOLS SET %1 WHERE STGPOOL_NAME=?").arg(sets.join(u',')),
                      args, nullptr, &error))
        return message(rc::error,
                       QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
    return message(rc::ok, QStringLiteral("ANR2202I Storage pool %1 updated.").arg(pool));
}

// Has no lower-case letters in its set, so the name must be raised before the call, as
// defineStgpool does. Allows 1 to 30 characters. The pattern is static and thus compiled only
// once.
bool validName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9_.\\-+&$#@]{1,30}$"));
    return re.match(name).hasMatch();
}

// Starts from a set of default columns, lays the given parameters over them and inserts the result
// as one row. Pool type and storage type are ordinary parameters here, so they replace the
// defaults PRIMARY and DEVCLASS in the same way as any other.
IspResult defineStgpool(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE STGPOOL");
    if (!env.system)
        return noAuthority(title);
    const QString pool = cmd.words.value(2).toUpper();
    const QString stgtype = cmd.param(QStringLiteral("STGType"));
    const QString devclass = cmd.words.value(3).toUpper();
    // The device class may be left out only when STGTYPE is given, since a directory or cloud pool
    // has none. Four words are the most: verb, object, pool and device class.
    if (pool.isEmpty() || (devclass.isEmpty() && stgtype.isNull()) || cmd.words.size() > 4)
        return missingParameter(title);
    if (!validName(pool))
        return invalidParameter(title, pool);
    if (poolExists(env, pool))
        return message(rc::exists,
                       QStringLiteral("ANR2147E %1: Storage pool %2 is already defined.").arg(title, pool));
    // DISK is accepted without a look-up. Any other class must have a row in DEVCLASSES.
    if (!devclass.isEmpty() && devclass != u"DISK" &&
        !exists(env, QStringLiteral("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {devclass}))
        return message(rc::notFound,
                       QStringLiteral("ANR2102E %1: Device class %2 is not defined.").arg(title, devclass));
    QStringList sets;
    QVariantList args;
    if (auto err = poolSets(env, cmd, title, &sets, &args))
        return *err;
    // The positions count: the test after the merge reads POOLTYPE at 2 and STG_TYPE at 3. New
    // default columns belong at the end, with their values at the same place in the list below.
    QStringList cols = {s("STGPOOL_NAME"), s("DEVCLASS"), s("POOLTYPE"), s("STG_TYPE"), s("EST_CAPACITY_MB"),
                        s("PCT_UTILIZED"), s("ACCESS"),   s("CHG_TIME"), s("CHG_ADMIN")};
    QVariantList values = {pool,
                           devclass.isEmpty() ? QVariant() : QVariant(devclass),
                           s("PRIMARY"),
                           s("DEVCLASS"),
                           0.0,
                           0.0,
                           s("READWRITE"),
                           ispTimestamp(env.now),
                           env.admin};
    // Lays the parameters over the defaults so that a column is listed only once. "POOLTYPE=?" is
    // cut to POOLTYPE, found at position 2, and its value replaces PRIMARY; HIGHMIG is not found
    // and is appended. A keyword given twice finds its own earlier entry, so the last value
    // counts.
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const QString col = sets.at(i).section(u'=', 0, 0);
        const qsizetype at = cols.indexOf(col);
        if (at >= 0)
            values[at] = args.at(i);
        else {
            cols.append(col);
            values.append(args.at(i));
        }
    }
    // Tested after the merge, because POOLTYPE or STGTYPE may have replaced the defaults. Only a
    // primary pool with a device class gets the migration and reclamation state. None of the three
    // columns can be set through kPoolParams, so they cannot be in the list already.
    if (values.at(2).toString() == u"PRIMARY" && values.at(3).toString() == u"DEVCLASS") {
        cols << s("PCT_MIGR") << s("MIGR_RUNNING") << s("RECL_RUNNING");
        values << 0.0 << s("NO") << s("NO");
    }
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks.append(QStringLiteral("?"));
    QString error;
    if (!env.db.query(
            QStringLiteral("INSERT INTO STGPOOLS (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
            values, nullptr, &error))
        return message(rc::error,
                       QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
    return message(rc::ok, QStringLiteral("ANR2200I Storage pool %1 defined.").arg(pool));
}

// Removes a pool that holds no volumes, along with its space trigger and its directories. DELETE
// STGPOOL takes no parameters, so the first one found is reported as invalid.
IspResult deleteStgpool(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE STGPOOL");
    if (!env.system)
        return noAuthority(title);
    const QString pool = cmd.words.value(2).toUpper();
    if (pool.isEmpty())
        return missingParameter(title);
    if (!cmd.params.isEmpty())
        return invalidParameter(title, cmd.params.first().first);
    if (!poolExists(env, pool))
        return poolNotDefined(title, pool);
    // Volume rows name their pool by text, so deleting the pool first would leave volumes that
    // belong to nothing. They have to be deleted before it.
    if (exists(env, QStringLiteral("SELECT 1 FROM VOLUMES WHERE STGPOOL_NAME=?"), {pool}))
        return message(
            rc::error,
            QStringLiteral("ANR2215E %1: Storage pool %2 still contains volumes.").arg(title, pool));
    env.db.query(QStringLiteral("DELETE FROM STGPOOLS WHERE STGPOOL_NAME=?"), {pool}, nullptr);
    // The trigger and the directories also refer to the pool by name. Left behind, they would turn
    // up again under a new pool defined with the same name.
    env.db.query(QStringLiteral("DELETE FROM STGSPACETRIGGER WHERE STGPOOL=?"), {pool}, nullptr);
    env.db.query(QStringLiteral("DELETE FROM STGPOOL_DIRS WHERE STGPOOL_NAME=?"), {pool}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2201I Storage pool %1 deleted.").arg(pool));
}

// ---- volumes ----------------------------------------------------------------------------------

const char *const kVolumeAccess =
    "READWrite=READWRITE,READOnly=READONLY,UNAVailable=UNAVAILABLE,OFfsite=OFFSITE,DEStroyed=DESTROYED";

// Collects the changes first and writes them in one statement. ACCESS is checked and stored in the
// spelling of kVolumeAccess, while LOCATION is free text and is taken as typed.
IspResult updateVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE VOLUME");
    if (!env.system)
        return noAuthority(title);
    const QString vol = cmd.words.value(2);
    if (vol.isEmpty() || cmd.params.isEmpty())
        return missingParameter(title);
    QStringList sets;
    QVariantList args;
    for (const auto &[keyword, value] : cmd.params) {
        QString out;
        if (abbrevMatches(s("ACCess"), keyword)) {
            if (!choice(kVolumeAccess, value, &out))
                return invalidParameter(title, value);
            sets << s("ACCESS=?");
            args << out;
        } else if (abbrevMatches(s("LOcation"), keyword)) {
            sets << s("LOCATION=?");
            args << value;
        } else if (!abbrevMatches(s("WHERESTGpool"), keyword) && !abbrevMatches(s("WHEREACCess"), keyword)) {
            return invalidParameter(title, keyword);
        }
    }
    // Checked beforehand, because an UPDATE for an unknown volume would change no row and still
    // succeed.
    if (!volumeExists(env, vol))
        return message(rc::notFound,
                       QStringLiteral("ANR2406E %1: Volume %2 is not defined.").arg(title, vol));
    // The volume belongs to the last mark, that of the WHERE clause, and so must be added after
    // the values of the SET clauses.
    args << vol;
    env.db.query(QStringLiteral("UPDATE VOLUMES SET %1 WHERE VOLUME_NAME=?").arg(sets.join(u',')), args,
                 nullptr);
    return message(rc::ok, QStringLiteral("ANR2207I Volume %1 updated.").arg(vol));
}

// Defines one volume or a numbered series in a pool. The words are the pool and then the volume;
// the pool is raised to upper case and the volume keeps its case.
IspResult defineVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE VOLUME");
    if (!env.system)
        return noAuthority(title);
    const QString pool = cmd.words.value(2).toUpper();
    const QString vol = cmd.words.value(3);
    if (pool.isEmpty() || vol.isEmpty())
        return missingParameter(title);
    QString access = s("READWRITE");
    // Zero stands for a size that was not given and is stored as such, so a typed FORMATSIZE has
    // to be greater than zero.
    double size = 0;
    QString location;
    int count = 1;
    for (const auto &[keyword, value] : cmd.params) {
        if (abbrevMatches(s("ACCess"), keyword)) {
            if (!choice(kVolumeAccess, value, &access))
                return invalidParameter(title, keyword + u'=' + value);
        } else if (abbrevMatches(s("Formatsize"), keyword)) {
            bool ok = false;
            size = value.toDouble(&ok);
            if (!ok || size <= 0)
                return invalidParameter(title, keyword + u'=' + value);
        } else if (abbrevMatches(s("LOcation"), keyword)) {
            location = value;
        } else if (abbrevMatches(s("NUMberofvolumes"), keyword)) {
            bool ok = false;
            count = value.toInt(&ok);
            // The upper limit of 256 bounds the number of rows one command can add. Text that is
            // no number is refused through ok.
            if (!ok || count < 1 || count > 256)
                return invalidParameter(title, keyword + u'=' + value);
        } else {
            return invalidParameter(title, keyword);
        }
    }
    QList<QVariantList> rows;
    // One query serves twice: no row means the pool does not exist, and otherwise the row gives
    // the device class, which is copied to the volumes and decides their first status.
    env.db.query(QStringLiteral("SELECT DEVCLASS FROM STGPOOLS WHERE STGPOOL_NAME=?"), {pool}, &rows);
    if (rows.isEmpty())
        return poolNotDefined(title, pool);
    const QString devclass = rows.first().value(0).toString();
    for (int i = 0; i < count; ++i) {
        // A single volume keeps its name as typed, and a series gets a number from 1 on: VOL with
        // NUMBEROFVOLUMES=3 gives VOL1, VOL2 and VOL3. NUMBEROFVOLUMES=1 adds no number.
        const QString name = count == 1 ? vol : vol + QString::number(i + 1);
        if (volumeExists(env, name))
            return message(rc::exists,
                           QStringLiteral("ANR2417E %1: Volume %2 is already defined.").arg(title, name));
        // Disk volumes are ONLINE at once, others start as EMPTY. This agrees with
        // normaliseVolumes, which gives the generated disk volumes the same status.
        insert(
            env.db, "VOLUMES",
            "VOLUME_NAME,STGPOOL_NAME,DEVCLASS_NAME,EST_CAPACITY_MB,PCT_UTILIZED,STATUS,ACCESS,PCT_RECLAIM,"
            "SCRATCH,ERROR_STATE,TIMES_MOUNTED,WRITE_PASS,WRITE_ERRORS,READ_ERRORS,LOCATION,CHG_TIME,CHG_"
            "ADMIN",
            {name, pool, devclass, size, 0.0, devclass == u"DISK" ? s("ONLINE") : s("EMPTY"), access, 0.0,
             s("NO"), s("NO"), 0, 1, 0, 0, location, ispTimestamp(env.now), env.admin});
    }
    return message(rc::ok, QStringLiteral("ANR2206I Volume %1 defined in storage pool %2.").arg(vol, pool));
}

// Deletes a volume, but refuses one with data unless DISCARDDATA=YES is given. DISCARDDATA=NO is
// valid and means the same as leaving the parameter out.
IspResult deleteVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE VOLUME");
    if (!env.system)
        return noAuthority(title);
    const QString vol = cmd.words.value(2);
    if (vol.isEmpty())
        return missingParameter(title);
    bool discard = false;
    for (const auto &[keyword, value] : cmd.params) {
        QString out;
        // Tests keyword and value in one condition. choice runs only when the keyword matched, so
        // out is filled whenever the line after the test is reached.
        if (!abbrevMatches(s("DISCARDdata"), keyword) || !choice(kYesNo, value, &out))
            return invalidParameter(title, keyword);
        discard = out == u"YES";
    }
    QList<QVariantList> rows;
    // The utilisation shows whether the volume is in use. A volume at 72.4 percent is refused with
    // ANR2410E unless discard is set, while one at 0 goes through either way.
    env.db.query(QStringLiteral("SELECT PCT_UTILIZED FROM VOLUMES WHERE VOLUME_NAME=?"), {vol}, &rows);
    if (rows.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR2406E %1: Volume %2 is not defined.").arg(title, vol));
    if (!discard && rows.first().value(0).toDouble() > 0)
        return message(rc::error,
                       QStringLiteral("ANR2410E %1: Volume %2 still contains data.").arg(title, vol));
    env.db.query(QStringLiteral("DELETE FROM VOLUMES WHERE VOLUME_NAME=?"), {vol}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2208I Volume %1 deleted from storage pool.").arg(vol));
}

// Takes a volume out of a library's inventory and answers with a process number. The library name
// is raised to upper case and the volume name is used as typed.
IspResult checkoutLibvolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("CHECKOUT LIBVOLUME");
    const QString lib = cmd.words.value(2).toUpper();
    const QString vol = cmd.words.value(3);
    if (lib.isEmpty() || vol.isEmpty())
        return missingParameter(title);
    // Where the volume goes and whether its label is read first: each takes only its own values.
    for (const auto &p : cmd.params) {
        // Only receives the result of choice. The options are checked but do not change what
        // follows: the row is deleted in any case.
        QString value;
        if (abbrevMatches(s("REMove"), p.first)) {
            if (!choice("Yes=YES,No=NO,Bulk=BULK,UNTILEFull=UNTILEFULL,UNTILEEject=UNTILEEJECT", p.second, &value))
                return invalidParameter(title, p.second);
        } else if (abbrevMatches(s("CHECKLabel"), p.first)) {
            if (!choice(kYesNo, p.second, &value))
                return invalidParameter(title, p.second);
        } else {
            return invalidParameter(title, p.first);
        }
    }
    // Library and volume are matched together, so a volume that sits in another library is refused
    // too.
    if (!exists(env, QStringLiteral("SELECT 1 FROM LIBVOLUMES WHERE LIBRARY_NAME=? AND VOLUME_NAME=?"),
                {lib, vol}))
        return message(rc::notFound,
                       QStringLiteral("ANR8443E %1: Volume %2 in library %3 cannot be assigned a status of "
                                      "checked out.")
                           .arg(title, vol, lib));
    // Checked out, the volume is no longer in the library's inventory, whether it went to the
    // I/O station or was left in its slot.
    env.db.query(QStringLiteral("DELETE FROM LIBVOLUMES WHERE LIBRARY_NAME=? AND VOLUME_NAME=?"), {lib, vol},
                 nullptr);
    return started(title);
}

// QUERY CONTENT: five cells per file, generated from the volume's usage rows.
IspResult queryContent(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY CONTENT");
    const QString vol = cmd.words.value(2);
    if (vol.isEmpty())
        return missingParameter(title);
    QString node, type;
    // Zero means that COUNT was not given, which is why COUNT=0 is refused below. A positive
    // number asks for files from the front of the list and a negative one for files from its end.
    int count = 0;
    for (const auto &[keyword, value] : cmd.params) {
        if (abbrevMatches(s("NOde"), keyword))
            node = value.toUpper();
        else if (abbrevMatches(s("Type"), keyword)) {
            // TYPE=ANY is stored as an empty text, the same as no type at all, so the filter below
            // is then off.
            if (!choice("ANY=,Backup=Bkup,Archive=Arch,SPacemanaged=SpMg", value, &type))
                return invalidParameter(title, keyword + u'=' + value);
        } else if (abbrevMatches(s("COUnt"), keyword)) {
            bool ok = false;
            count = value.toInt(&ok);
            if (!ok || count == 0)
                return invalidParameter(title, keyword + u'=' + value);
        } else if (!abbrevMatches(s("DAmaged"), keyword) && !abbrevMatches(s("FOLLOWLinks"), keyword) &&
                   !abbrevMatches(s("Format"), keyword) && !abbrevMatches(s("COPied"), keyword)) {
            return invalidParameter(title, keyword);
        }
    }
    if (!volumeExists(env, vol))
        return message(rc::notFound,
                       QStringLiteral("ANR2406E %1: Volume %2 is not defined.").arg(title, vol));
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT NODE_NAME,COPY_TYPE,FILESPACE_NAME,FILESPACE_ID FROM VOLUMEUSAGE "
                                "WHERE VOLUME_NAME=? ORDER BY NODE_NAME,FILESPACE_ID"),
                 {vol}, &rows);
    if (rows.isEmpty()) // a volume of no node still holds the server's own files
        rows.append({s("SERVER1"), s("Bkup"), s("/"), 1});
    QList<QStringList> files;
    // Turns each usage row into forty made-up files. The substitute row for a volume without usage
    // passes the same filters, so asking for another node than SERVER1 on such a volume ends in
    // the no-match reply.
    for (const QVariantList &r : rows) {
        // A copy type that starts with Arch in any case becomes Arch and everything else becomes
        // Bkup. The filter compares with these short forms and not with the text in the table.
        const QString t =
            r.value(1).toString().startsWith(u"Arch", Qt::CaseInsensitive) ? s("Arch") : s("Bkup");
        // The node asked for was raised to upper case when it was read, so the stored name is
        // raised as well before they are compared.
        if ((!node.isEmpty() && r.value(0).toString().toUpper() != node) || (!type.isEmpty() && t != type))
            continue;
        // The directory repeats every seven files while the file number runs on: file 8 is
        // "/data/dir1/file008.dat". The same volume therefore lists the same names on each query,
        // which COUNT relies on for a steady first or last part.
        for (int f = 1; f <= 40; ++f)
            files.append(
                {r.value(0).toString(), t, r.value(2).toString(), r.value(3).toString(),
                 QStringLiteral("/data/dir%1/file%2.dat").arg(f % 7).arg(f, 3, 10, QLatin1Char('0'))});
    }
    // With 80 files, COUNT=5 keeps the first five and COUNT=-5 starts at 75 and keeps the last
    // five. COUNT=-100 would start at -20, so the start is held at 0 and all files are kept.
    if (count > 0)
        files = files.mid(0, count);
    else if (count < 0)
        files = files.mid(qMax<qsizetype>(0, files.size() + count));
    if (files.isEmpty())
        return noMatch(title);
    // A table gets the five cells of a file as separate columns. Any other form gets one text line
    // with the cells joined by blanks.
    IspResult r;
    for (const QStringList &f : files)
        r.rows.append(env.form == OutputForm::Table ? f : QStringList{f.join(u' ')});
    return r;
}

// ---- processes and the other storage commands ---------------------------------------------

enum class Pos { None, Pool, Volume, Name };

// One command that is checked and answered but changes no rows. The table has two uses:
// addStorageCommands registers a command for each row, and runAction finds the row again to check
// the words. A new row is therefore all that another command of this kind needs.
struct Action
{
    const char *verb, *object, *title;
    // Decides which look-up the first word gets in runAction: Pool and Volume must exist, Name
    // must only be present, and None asks for no word.
    Pos first;          // the first positional word after the object
    // Verb and object are included in the count. So 3 leaves room for one name, and the 4 of COPY
    // ACTIVEDATA for the pool and a second pool.
    int maxwords;       // positional words in all
    const char *params; // the keywords the command takes, as abbreviation patterns
};

// clang-format off
const Action kActions[] = {
    {"RESTORE", "STGpool", "RESTORE STGPOOL", Pos::Pool, 3, "COPYstgpool,ACTIVEDATAOnly,ACTIVEDATAPool,NEWstgpool,MAXPRocess,Preview,Wait"},
    {"RESTORE", "Volume", "RESTORE VOLUME", Pos::Volume, 3, "COPYstgpool,ACTIVEDATAOnly,ACTIVEDATAPool,NEWstgpool,MAXPRocess,Preview,Wait"},
    {"COPY", "ACTIVEdata", "COPY ACTIVEDATA", Pos::Pool, 4, "MAXPRocess,Preview,SHREDTONOshred,Wait"},
    {"SHRED", "DAta", "SHRED DATA", Pos::None, 2, "DUration,IOERROR,Wait"},
    {"IDentify", "DUPlicates", "IDENTIFY DUPLICATES", Pos::Name, 3, "DURation,NUMprocess"},
    {"AUDit", "CONTainer", "AUDIT CONTAINER", Pos::Name, 3, "STGpool,STGPOOLDIRectory,ACTion,MAXPRocess,Wait"},
    {"AUDit", "Volume", "AUDIT VOLUME", Pos::Volume, 3, "Fix,SKIPPartial,Quiet"},
    {"PROTect", "STGpool", "PROTECT STGPOOL", Pos::Pool, 3, "Type,FORCEREConcile,PURGEdata,MAXSESSions,Preview,Wait"},
    {"REPair", "STGpool", "REPAIR STGPOOL", Pos::Pool, 3, "MAXSESSions,Preview,Wait"},
    {"GENerate", "DEDUPSTats", "GENERATE DEDUPSTATS", Pos::Pool, 5, "NAMEType,CODEType,MAXPRocess"},
    {"DELete", "DEDUPSTats", "DELETE DEDUPSTATS", Pos::Pool, 5, "NAMEType,CODEType,TODate,TOTime"},
    {"ENCrypt", "STGpool", "ENCRYPT STGPOOL", Pos::Pool, 3, "MAXPRocess,Preview,Wait"},
    {"MOVe", "DAta", "MOVE DATA", Pos::Volume, 3, "STGpool,SHREDTONOshred,RECONStruct,Wait"},
    {"MOVe", "CONTainer", "MOVE CONTAINER", Pos::Name, 3, "STGPOOLDIRectory,Wait"},
    {"VARy", "ONline", "VARY", Pos::Volume, 3, "Wait"},
    {"VARy", "OFfline", "VARY", Pos::Volume, 3, "Wait"},
    {"RECONcile", "Volumes", "RECONCILE VOLUMES", Pos::Name, 3, "Fix"},
};
// clang-format on

bool takes(const char *params, const QString &keyword)
{
    // Only the keyword is checked against the list. The values of these parameters are not
    // examined, apart from the pool in STGPOOL, which runAction looks up.
    for (const QString &p : QString::fromLatin1(params).split(u','))
        if (abbrevMatches(p, keyword))
            return true;
    return false;
}

// The shared handler for all rows of kActions. It applies the checks in a fixed order (authority,
// keywords, number of words, missing name, existence) and the first that fails gives the reply.
IspResult runAction(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString verb = cmd.words.value(0), object = cmd.words.value(1);
    // The handler is given the command but not the row it was registered for, so the row is found
    // again from the first two words. The first match wins, so no two rows should accept the same
    // abbreviations.
    for (const Action &a : kActions) {
        if (!abbrevMatches(QLatin1String(a.verb), verb) || !abbrevMatches(QLatin1String(a.object), object))
            continue;
        const QString title = QLatin1String(a.title);
        if (!env.system)
            return noAuthority(title);
        for (const auto &p : cmd.params)
            if (!takes(a.params, p.first))
                return invalidParameter(title, p.first);
        // Reports the first word too many. The index is valid because the size was just found to
        // be greater than maxwords.
        if (cmd.words.size() > a.maxwords)
            return invalidParameter(title, cmd.words.at(a.maxwords));
        const QString first = cmd.words.value(2);
        const QString poolparam = cmd.param(QStringLiteral("STGpool"));
        // The STGPOOL parameter can take the place of the name, so AUDIT CONTAINER STGPOOL=DIRPOOL
        // passes although it names no container.
        if (a.first != Pos::None && first.isEmpty() && poolparam.isNull())
            return missingParameter(title);
        if (a.first == Pos::Pool && !poolExists(env, first))
            return poolNotDefined(title, first);
        // Servers before 6.1 also vary the copies of their database and log volumes.
        if (title == u"VARY" && !volumeExists(env, first))
            if (auto r = varyDbLogVolume(env, cmd))
                return *r;
        // VARY gets here as well, when the volume is unknown and varyDbLogVolume returned no reply
        // of its own. It then ends with the ordinary message for an unknown volume.
        if (a.first == Pos::Volume && !volumeExists(env, first))
            return message(rc::notFound,
                           QStringLiteral("ANR2406E %1: Volume %2 is not defined.").arg(title, first));
        // A pool named by parameter, such as the target of MOVE DATA, must exist too.
        if (!poolparam.isNull() && !poolExists(env, poolparam))
            return poolNotDefined(title, poolparam);
        // The second pool of a backup or a copy of active data.
        if ((title == u"BACKUP STGPOOL" || title == u"COPY ACTIVEDATA") &&
            !poolExists(env, cmd.words.value(3)))
            return poolNotDefined(title, cmd.words.value(3));
        // Nothing is moved, copied or restored: after the checks the command only takes a process
        // number.
        return started(title);
    }
    return message(rc::unknownCommand,
                   QStringLiteral("ANR2000E Unknown command - %1 %2.").arg(verb.toUpper(), object.toUpper()));
}

// DEFINE, UPDATE and DELETE SPACETRIGGER STG.
IspResult spaceTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    // The handler is registered for three verbs, so what is neither DEFINE nor UPDATE must be
    // DELETE. The title is also used further down to choose the branch, and its first word must
    // therefore stay as it is.
    const QString verb = cmd.words.value(0).toUpper();
    const QString title = (abbrevMatches(s("DEFine"), verb)   ? s("DEFINE")
                           : abbrevMatches(s("UPDate"), verb) ? s("UPDATE")
                                                              : s("DELETE")) +
                          QStringLiteral(" SPACETRIGGER");
    // The database and the log of servers before 6.1 have space triggers of their own.
    if (abbrevMatches(s("DB"), cmd.words.value(2)) || abbrevMatches(s("LOG"), cmd.words.value(2)))
        return dbLogSpaceTrigger(env, cmd);
    // Comes after the database and log triggers have been passed on, so this test covers only
    // triggers of storage pools.
    if (!env.system)
        return noAuthority(title);
    if (!abbrevMatches(s("STG"), cmd.words.value(2)))
        return invalidParameter(title, cmd.words.value(2));
    QString pool;
    // An invalid QVariant means the parameter was not given. This keeps FULLPCT=0 apart from no
    // FULLPCT, which matters for the defaults of DEFINE and for the list of changes of UPDATE.
    QVariant full, space, prefix;
    for (const auto &[keyword, value] : cmd.params) {
        // Starts as true, so the text parameters pass; only the two conversions to a number can
        // clear it.
        bool ok = true;
        if (abbrevMatches(s("STGPOOL"), keyword))
            pool = value.toUpper();
        else if (abbrevMatches(s("Fullpct"), keyword))
            full = value.toInt(&ok);
        else if (abbrevMatches(s("SPACEexpansion"), keyword))
            space = value.toInt(&ok);
        else if (abbrevMatches(s("EXPansionprefix"), keyword))
            prefix = value;
        else
            return invalidParameter(title, keyword);
        // FULLPCT must be from 0 to 99. Until it has been given, full is invalid and the range is
        // not tested.
        if (!ok || (full.isValid() && (full.toInt() < 0 || full.toInt() > 99)))
            return invalidParameter(title, keyword + u'=' + value);
    }
    if (pool.isEmpty())
        return missingParameter(title);
    if (!poolExists(env, pool))
        return poolNotDefined(title, pool);
    // Read once for the three branches: DEFINE needs it to be false, UPDATE and DELETE need it to
    // be true. This keeps a pool to a single trigger.
    const bool has = exists(env, QStringLiteral("SELECT 1 FROM STGSPACETRIGGER WHERE STGPOOL=?"), {pool});
    if (title.startsWith(u"DEFINE")) {
        if (has)
            return message(
                rc::exists,
                QStringLiteral("ANR2147E %1: Space trigger for %2 is already defined.").arg(title, pool));
        // Values that were not given become 80 percent full and 20 percent expansion.
        insert(env.db, "STGSPACETRIGGER", "STGPOOL,FULLPCT,EXPANSIONPCT,EXPANSION_PREFIX,CHG_TIME,CHG_ADMIN",
               {pool, full.isValid() ? full : QVariant(80), space.isValid() ? space : QVariant(20), prefix,
                ispTimestamp(env.now), env.admin});
        return message(rc::ok, QStringLiteral("ANR2284I Storage pool space trigger defined and enabled."));
    }
    if (!has)
        return message(rc::notFound,
                       QStringLiteral("ANR2285E %1: Space trigger for %2 is not defined.").arg(title, pool));
    if (title.startsWith(u"DELETE")) {
        env.db.query(QStringLiteral("DELETE FROM STGSPACETRIGGER WHERE STGPOOL=?"), {pool}, nullptr);
        return message(rc::ok, QStringLiteral("ANR2289I Storage pool space trigger deleted."));
    }
    QStringList sets;
    QVariantList args;
    // Pairs each clause with its value, so that clauses and arguments are added together and
    // cannot get out of step. Parameters that were not given leave their columns alone.
    const std::pair<const char *, QVariant> given[] = {
        {"FULLPCT=?", full}, {"EXPANSIONPCT=?", space}, {"EXPANSION_PREFIX=?", prefix}};
    for (const auto &[set, value] : given) {
        if (value.isValid()) {
            sets << QLatin1String(set);
            args << value;
        }
    }
    if (sets.isEmpty())
        return missingParameter(title);
    args << pool;
    env.db.query(QStringLiteral("UPDATE STGSPACETRIGGER SET %1 WHERE STGPOOL=?").arg(sets.join(u',')), args,
                 nullptr);
    return message(rc::ok, QStringLiteral("ANR2286I Storage pool space trigger updated."));
}

// QUERY SPACETRIGGER STG [STGPOOL=pool]: one object per trigger.
IspResult querySpaceTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY SPACETRIGGER");
    const QString pool = cmd.param(QStringLiteral("STGPOOL")).toUpper();
    QList<QVariantList> rows;
    // The condition and its argument depend on the same test and must change together, since a
    // mark without a value or a value without a mark would not fit. Without a pool all triggers
    // are listed.
    env.db.query(QStringLiteral("SELECT STGPOOL,FULLPCT,EXPANSIONPCT,EXPANSION_PREFIX FROM STGSPACETRIGGER") +
                     (pool.isEmpty() ? QString() : QStringLiteral(" WHERE STGPOOL=?")),
                 pool.isEmpty() ? QVariantList() : QVariantList{pool}, &rows);
    if (rows.isEmpty())
        return noMatch(title);
    // In the order of the selected columns, because the loop below uses one index for both.
    const char *const labels[] = {"Storage Pool Name", "Storage Pool Full Percentage",
                                  "Storage Pool Expansion Percentage", "Storage Pool Expansion Prefix"};
    IspResult r;
    for (const QVariantList &row : rows) {
        // A table gets one row of four cells for each trigger. Other forms get four rows for each,
        // every one a single "label: value" text such as "Storage Pool Name: FILEPOOL".
        if (env.form == OutputForm::Table) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            r.rows.append(cells);
            continue;
        }
        for (int i = 0; i < 4; ++i)
            r.rows.append({QLatin1String(labels[i]) + QStringLiteral(": ") + row.value(i).toString()});
    }
    return r;
}

// DEFINE, UPDATE and DELETE STGPOOLDIRECTORY: pool and directory as typed (directories keep
// their case).
IspResult stgpoolDirectory(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString verb = cmd.words.value(0);
    // The verbs registered for this handler are three, so a command that is neither DEFINE nor
    // UPDATE is a DELETE. The code after the two branches relies on it.
    const bool def = abbrevMatches(s("DEFine"), verb), upd = abbrevMatches(s("UPDate"), verb);
    const QString title = (def   ? s("DEFINE")
                           : upd ? s("UPDATE")
                                 : s("DELETE")) +
                          QStringLiteral(" STGPOOLDIRECTORY");
    if (!env.system)
        return noAuthority(title);
    const QString pool = cmd.words.value(2).toUpper(), dir = cmd.words.value(3);
    if (pool.isEmpty() || dir.isEmpty())
        return missingParameter(title);
    if (cmd.words.size() > 4)
        return invalidParameter(title, cmd.words.at(4));
    QString access;
    // The order of the tests matters. For DEFINE and DELETE the first one already refuses any
    // parameter; for UPDATE the keyword must be ACCESS and its value a known one, and only then
    // does choice fill access.
    for (const auto &[keyword, value] : cmd.params)
        if (!upd || !abbrevMatches(s("ACCess"), keyword) || !choice(kVolumeAccess, value, &access))
            return invalidParameter(title, keyword);
    if (!poolExists(env, pool))
        return poolNotDefined(title, pool);
    // Pool and directory are looked up together, so the same path may be defined in two pools.
    const bool has = exists(
        env, QStringLiteral("SELECT 1 FROM STGPOOL_DIRS WHERE STGPOOL_NAME=? AND DIR_NAME=?"), {pool, dir});
    if (def) {
        if (has)
            return message(rc::exists,
                           QStringLiteral("ANR2147E %1: Directory %2 is already defined.").arg(title, dir));
        // Starts with free space equal to the total, that is, as an empty directory. The file
        // system is cut from the path as in generateDirsAndContainers, so "/tsmdir/dir04" gives
        // "/tsmdir".
        insert(
            env.db, "STGPOOL_DIRS",
            "STGPOOL_NAME,DIR_NAME,DIRECTORY,ACCESS,FREE_SPACE_MB,TOTAL_SPACE_MB,FILE_SYSTEM,DIRID,ABS_PATH",
            {pool, dir, dir, s("READWRITE"), qint64(500000), qint64(500000), dir.section(u'/', 0, 1), 99,
             dir});
        return message(rc::ok,
                       QStringLiteral("ANR3251I Storage pool directory %1 was defined in storage pool %2.")
                           .arg(dir, pool));
    }
    if (!has)
        return message(rc::notFound,
                       QStringLiteral("ANR3252E %1: Directory %2 is not defined in storage pool %3.")
                           .arg(title, dir, pool));
    if (upd) {
        // Still empty when no parameter was given. An UPDATE without ACCESS has nothing to change
        // and is refused.
        if (access.isEmpty())
            return missingParameter(title);
        env.db.query(QStringLiteral("UPDATE STGPOOL_DIRS SET ACCESS=? WHERE STGPOOL_NAME=? AND DIR_NAME=?"),
                     {access, pool, dir}, nullptr);
        // The numbers in the text decide the order, not the position: %2 is the directory and
        // comes first in the message although it is the second argument.
        return message(
            rc::ok,
            QStringLiteral("ANR3254I Storage pool directory %2 in storage pool %1 updated.").arg(pool, dir));
    }
    env.db.query(QStringLiteral("DELETE FROM STGPOOL_DIRS WHERE STGPOOL_NAME=? AND DIR_NAME=?"), {pool, dir},
                 nullptr);
    return message(rc::ok, QStringLiteral("ANR3253I Storage pool directory %1 was deleted.").arg(dir));
}

} // namespace

// Turns a MAXSIZE value into bytes. An empty result with true means no limit, and false means the
// text is not a valid size, in which case bytes is left as it was. "1536M" gives 1610612736.
bool parseMaxsize(const QString &text, QString *bytes)
{
    const QString t = text.trimmed().toUpper();
    // startsWith accepts shortened forms of NOLIMIT, and the test inside asks for at least three
    // letters: NOL passes, NO is refused. An empty text also counts as no limit, and has to be let
    // through that length test on its own.
    if (t.isEmpty() || QStringLiteral("NOLIMIT").startsWith(t)) {
        if (t.size() < 3 && !t.isEmpty())
            return false;
        bytes->clear();
        return true;
    }
    // At most fifteen digits, so the conversion to a 64-bit number cannot overflow. Signs,
    // fractions and blanks before the unit do not match.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,15})([KMGTP]?)$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    qint64 v = m.captured(1).toLongLong();
    // The position in the text is the number of times to multiply by 1024: a blank stands for no
    // unit and gives 0, K gives 1, G gives 3 and P gives 5.
    const int shift =
        QStringLiteral(" KMGTP").indexOf(m.captured(2).isEmpty() ? QStringLiteral(" ") : m.captured(2));
    for (int i = 0; i < shift; ++i) {
        // Tested before each multiplication: a value of at most 2^52 becomes at most 2^62 and
        // still fits, so the product cannot overflow. Larger sizes are refused and not cut down.
        if (v > (qint64(1) << 52))
            return false;
        v *= 1024;
    }
    // Refuses zero, with or without a unit; a pool without a limit is written as NOLIMIT.
    if (v <= 0)
        return false;
    *bytes = QString::number(v);
    return true;
}

// Can be repeated with another server level or anchor, because the generators empty their tables
// first. VOLUMES is not filled here but only adjusted, so its rows must be in place before the
// call.
void generateStorage(IspDb &db, const ServerFacts &facts, const QDateTime &anchor)
{
    addSchema(db);
    generatePools(db, facts, anchor);
    generateDirsAndContainers(db, facts, anchor);
    generateTriggersAndStats(db, facts, anchor);
    normaliseVolumes(db);
}

// Registers each handler under the patterns of its verb and object. The handlers keep no reference
// to the command table, and the strings from kActions stay valid as that array lives as long as
// the program.
void addStorageCommands(CommandTable &t)
{
    t.add(QStringLiteral("UPDate"), QStringLiteral("STGpool"), updateStgpool);
    t.add(QStringLiteral("DEFine"), QStringLiteral("STGpool"), defineStgpool);
    t.add(QStringLiteral("DELete"), QStringLiteral("STGpool"), deleteStgpool);
    t.add(QStringLiteral("UPDate"), QStringLiteral("Volume"), updateVolume);
    t.add(QStringLiteral("DEFine"), QStringLiteral("Volume"), defineVolume);
    t.add(QStringLiteral("DELete"), QStringLiteral("Volume"), deleteVolume);
    t.add(QStringLiteral("CHECKOut"), QStringLiteral("LIBVolume"), checkoutLibvolume);
    t.add(QStringLiteral("Query"), QStringLiteral("CONtent"), queryContent);
    t.add(QStringLiteral("Query"), QStringLiteral("SPACETrigger"), querySpaceTrigger);
    // Both handlers work out from the verb which of the three commands they serve. Registering
    // another verb here would make them treat it as DELETE.
    for (const char *verb : {"DEFine", "UPDate", "DELete"}) {
        t.add(QLatin1String(verb), QStringLiteral("SPACETrigger"), spaceTrigger);
        t.add(QLatin1String(verb), QStringLiteral("STGPOOLDIRectory"), stgpoolDirectory);
    }
    // The rows share one handler, which finds its row again from the words of the command. A row
    // added to kActions is registered here without further work.
    for (const Action &a : kActions)
        t.add(QLatin1String(a.verb), QLatin1String(a.object), runAction);
}

} // namespace sim
