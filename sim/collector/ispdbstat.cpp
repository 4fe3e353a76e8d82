/*
 * Fills in the database, recovery log, tape drive and backup history figures of a simulated
 * server, and answers the console commands that change them. Generation comes first: genDbStatus
 * works on the DB and LOG tables in their newer layout, and genDbLogBefore61 then rebuilds both
 * for servers below 6.1, reading the last backup from the old rows before it drops them. At run
 * time a BACKUP DB command only queues a row in SIM_DBBACKUPS and PROCESSES. settleDbBackups later
 * turns due rows into volume history, so a background backup shows up there only once that
 * function runs with a time at or past its end. State is shared through the SQLite tables alone.
 */
#include "ispdbstat.h"

#include "ispcmd.h"
#include "ispdb.h"
#include "platform/tdatetime.h"

#include <optional>

namespace sim {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// One value of a query's first row; an invalid variant when there is none.
QVariant value(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    // A failed statement and an empty result look alike to callers: both end as an invalid
    // variant, which toInt() reads as 0 and toString() as an empty text.
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

// Runs one statement whose rows nobody needs. The failing SQL is added to the message, and a
// message already in error stays, so the first failure of a generation is the one reported.
// Callers chain calls with "ok && run(...)", which skips the remaining statements after a failure.
bool run(IspDb &db, const QString &sql, const QVariantList &args, QString *error)
{
    QString why;
    if (db.query(sql, args, nullptr, &why))
        return true;
    if (error && error->isEmpty())
        *error = why + QStringLiteral(" in ") + sql;
    return false;
}

// The volume history: seven days of database backups (a full backup every third day,
// incremental ones between, a snapshot), new storage pool volumes and an export. The rows are
// stored newest backup first and the snapshot last, so that the order of a select without
// "order by" tells nothing of the time.
bool genVolhistory(IspDb &db, const QDateTime &anchor, QString *error)
{
    // UNIQUE is an SQL keyword, so the column name must stay in double quotes. The fixed values
    // are 0 for UNIQUE and 1 for VOLUME_SEQ; the other eight columns are bound in the order of the
    // list.
    const QString insert =
        QStringLiteral("INSERT INTO VOLHISTORY "
                       "(DATE_TIME,\"UNIQUE\",TYPE,BACKUP_SERIES,BACKUP_OPERATION,VOLUME_SEQ,DEVCLASS,"
                       "VOLUME_NAME,LOCATION,COMMAND) VALUES (?,0,?,?,?,1,?,?,?,?)");
    struct Backup
    {
        QDateTime when;
        QString type;
        int series, operation;
    };
    // Collected oldest first, because series and operation numbers grow with time, and written in
    // reverse further down. The last element is therefore the newest backup.
    QList<Backup> backups;
    // Day 6 is a full backup, so the series is raised to 41 before its first use. Days 6, 3 and 0
    // open series 41, 42 and 43 at operation 0; days 5 and 4 are operations 1 and 2 of series 41,
    // days 2 and 1 the same of series 42.
    int series = 40, operation = 0;
    for (int day = 6; day >= 0; --day) {
        // Backups run at 06:00 local time. Only today's can lie after the anchor: with an anchor
        // at 03:00 day 0 is left out and six backups remain, the newest being operation 2 of
        // series 42.
        const QDateTime when = plat::localdatetime(anchor.date().addDays(-day), QTime(6, 0));
        if (when > anchor)
            continue;
        const bool full = day % 3 == 0;
        if (full) {
            ++series;
            operation = 0;
        } else {
            ++operation;
        }
        backups.append({when, full ? s("BACKUPFULL") : s("BACKUPINCR"), series, operation});
    }
    int volume = 91000;
    bool ok = true;
    // Volume numbers follow the order of writing, not of time: the newest backup gets
    // 00091000.DBV, the one before it 00091001.DBV. With all seven backups present the snapshot
    // below continues at 00091007.DBS.
    for (auto b = backups.crbegin(); b != backups.crend() && ok; ++b)
        ok = run(db, insert,
                 {ispTimestamp(b->when), b->type, b->series, b->operation, s("DBBACK"),
                  QStringLiteral("/tsmdbback/%1.DBV").arg(volume++, 8, 10, QLatin1Char('0')), QString(),
                  QString()},
                 error);
    // The snapshot lies between the full backup of day 3 and the incremental of day 2, and carries
    // its own series number 7, apart from the series of full and incremental backups.
    const QDateTime snap = plat::localdatetime(anchor.date().addDays(-3), QTime(12, 30));
    ok = ok && run(db, insert,
                   {ispTimestamp(snap), s("DBSNAPSHOT"), 7, 0, s("DBBACK"),
                    QStringLiteral("/tsmdbback/%1.DBS").arg(volume++, 8, 10, QLatin1Char('0')), QString(),
                    QString()},
                   error);
    // Volume history entries that are not database backups.
    for (int i = 0; i < 2 && ok; ++i)
        ok = run(db,
                 QStringLiteral(
                     "INSERT INTO VOLHISTORY (DATE_TIME,\"UNIQUE\",TYPE,VOLUME_SEQ,DEVCLASS,VOLUME_NAME) "
                     "VALUES (?,0,'STGNEW',1,'LTOCLASS',?)"),
                 {ispTimestamp(anchor.addDays(-10 - i)),
                  QStringLiteral("A%1L8").arg(i + 1, 5, 10, QLatin1Char('0'))},
                 error);
    ok = ok &&
         run(db,
             QStringLiteral(
                 "INSERT INTO VOLHISTORY (DATE_TIME,\"UNIQUE\",TYPE,VOLUME_SEQ,DEVCLASS,VOLUME_NAME,COMMAND) "
                 "VALUES (?,0,'EXPORT',1,'LTOCLASS','EXP001L6','EXPORT ADMIN * DEVCLASS=LTOCLASS')"),
             {ispTimestamp(anchor.addDays(-20))}, error);
    // last() below needs a list that is not empty.
    if (!ok || backups.isEmpty())
        return ok;
    // The operation number of the newest backup equals the count of incrementals since the last
    // full one, so it serves directly as NUM_BACKUP_INCR: 0 when today's 06:00 full backup exists,
    // 2 when the anchor lies before it.
    return run(db, QStringLiteral("UPDATE DB SET LAST_BACKUP_DATE=?, NUM_BACKUP_INCR=?"),
               {ispTimestamp(backups.last().when), backups.last().operation}, error);
}

// A deterministic number from the server's name, so that every demo server shows other figures.
int spread(const QString &name, int modulo)
{
    // A hash in unsigned arithmetic, where overflow wraps in a defined way, so the same name gives
    // the same number on each run. The result lies in 0 to modulo-1 and modulo must be above zero.
    // For the name "A" and modulo 50: 7*31+65 = 282, and 282 % 50 = 32.
    uint h = 7;
    for (const QChar c : name)
        h = h * 31 + c.unicode();
    return int(h % uint(modulo));
}

} // namespace

// Adjusts rows that must already exist in DB, LOG, STGPOOLS, LIBVOLUMES, DRIVES and SESSIONS, and
// adds history, trigger and library rows. It names columns of the newer DB and LOG layout, so it
// has to run before genDbLogBefore61 replaces these tables. Some server names get a problem of
// their own for the console to show.
bool genDbStatus(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    const QString name = facts.name;
    // The factor 100.0 makes SQLite divide in floating point; with whole numbers alone the
    // quotient would lose its decimals before ROUND sees it.
    bool ok = run(db,
                  QStringLiteral("UPDATE DB SET NUM_BACKUP_STREAMS=1, COMPRESS_DB_BACKUPS='NO', "
                                 "PROTECT_MASTER_KEY='NO', FULL_DEV_CLASS='DBBACK', "
                                 "PCT_UTILIZED=ROUND(USED_DB_SPACE_MB*100.0/TOT_FILE_SYSTEM_MB,1)"),
                  {}, error);
    // The database of ARCHIVE01 runs short of file system space.
    if (name == u"ARCHIVE01")
        ok = ok &&
             run(db,
                 QStringLiteral("UPDATE DB SET FREE_SPACE_MB=8000, USED_DB_SPACE_MB=TOT_FILE_SYSTEM_MB-8000"),
                 {}, error);
    // Mirror and failover directories on PROD01 (the failover file system nearly full); the
    // active log of DR01 nearly full.
    if (name == u"PROD01")
        ok = ok &&
             run(db,
                 QStringLiteral("UPDATE LOG SET MIRROR_LOG_DIR='/tsm/mirrorlog', MIRLOG_TOL_FS_MB=262144, "
                                "MIRLOG_USED_FS_MB=131072, AFAILOVER_LOG_DIR='/tsm/archfailover', "
                                "AFAILOVER_TOL_FS_MB=100000, AFAILOVER_USED_FS_MB=95000"),
                 {}, error);
    if (name == u"DR01")
        ok = ok &&
             run(db, QStringLiteral("UPDATE LOG SET USED_SPACE_MB=TOTAL_SPACE_MB-800, FREE_SPACE_MB=800"), {},
                 error);
    // Computed after the special case of DR01, so that its percentage reflects the nearly full
    // log: with 16000 MB in total, 15200 MB are used and 95.0 is stored.
    ok = ok &&
         run(db, QStringLiteral("UPDATE LOG SET PCT_UTILIZED=ROUND(USED_SPACE_MB*100.0/TOTAL_SPACE_MB,1)"),
             {}, error);
    // Also sets LAST_BACKUP_DATE and NUM_BACKUP_INCR in DB, which genDbLogBefore61 reads again
    // later.
    ok = ok && genVolhistory(db, anchor, error);
    ok = ok &&
         run(db,
             QStringLiteral(
                 "INSERT INTO DBBACKUPTRIGGER (DEVCLASS,LOGFULLPCT,NUMINCREMENTAL,MININTERVAL,MINLOGFREE,"
                 "INCRDEVCLASS,CHG_TIME,CHG_ADMIN) VALUES ('DBBACK',50,6,240,0,'DBBACK',?,'ADMIN')"),
             {ispTimestamp(anchor.addDays(-200))}, error);

    // Pools: the disk pool caches and is migrating (process 101).
    ok = ok &&
         run(db,
             QStringLiteral(
                 "UPDATE STGPOOLS SET CACHE=CASE WHEN STGPOOL_NAME='BACKUPPOOL' THEN 'YES' ELSE 'NO' END, "
                 "MIGR_RUNNING=CASE WHEN STGPOOL_NAME='BACKUPPOOL' THEN 'YES' ELSE MIGR_RUNNING END"),
             {}, error);
    ok = ok &&
         run(db,
             QStringLiteral("UPDATE STGPOOLS SET PCT_MIGR=ROUND(PCT_UTILIZED*0.6,1) WHERE DEVCLASS='DISK'"),
             {}, error);
    // A second tape sits in DRIVE02 and a client session writes to it; both drives online.
    const QString tape2 =
        value(db, QStringLiteral("SELECT VOLUME_NAME FROM LIBVOLUMES WHERE upper(STATUS)='PRIVATE' "
                                 "ORDER BY VOLUME_NAME LIMIT 1 OFFSET 1"))
            .toString();
    // The order of these updates matters. Both drives are first marked empty, then each drive that
    // has a volume becomes loaded again, and last DRIVE02 receives the second tape. The same tape
    // name goes into the first node session, so that the drive and the session agree about who
    // uses it.
    ok = ok &&
         run(db,
             QStringLiteral("UPDATE DRIVES SET ONLINE='YES', DRIVE_STATE='EMPTY' WHERE DRIVE_NAME IN "
                            "('DRIVE01','DRIVE02')"),
             {}, error) &&
         run(db,
             QStringLiteral(
                 "UPDATE DRIVES SET DRIVE_STATE='LOADED' WHERE VOLUME_NAME IS NOT NULL AND VOLUME_NAME<>''"),
             {}, error) &&
         run(db,
             QStringLiteral(
                 "UPDATE DRIVES SET VOLUME_NAME=?, DRIVE_STATE='LOADED' WHERE DRIVE_NAME='DRIVE02'"),
             {tape2}, error) &&
         run(db,
             QStringLiteral("UPDATE SESSIONS SET OUTPUT_VOL_ACCESS=?, STATE='Run' WHERE SESSION_ID="
                            "(SELECT MIN(SESSION_ID) FROM SESSIONS WHERE SESSION_TYPE='Node')"),
             {tape2}, error);
    // A third drive, offline; a library without scratch tapes and a shared one.
    if (value(db, QStringLiteral("SELECT COUNT(*) FROM DRIVES WHERE DRIVE_NAME='DRIVE03'")).toInt() == 0)
        ok =
            ok &&
            run(db,
                QStringLiteral(
                    "INSERT INTO DRIVES (LIBRARY_NAME,DRIVE_NAME,DEVICE_TYPE,ONLINE,ELEMENT,DRIVE_STATE) "
                    "VALUES ('LIB1','DRIVE03','LTO','NO',259,'UNAVAILABLE')"),
                {}, error) &&
            run(db,
                QStringLiteral("INSERT INTO PATHS (SOURCE_NAME,SOURCE_TYPE,DESTINATION_NAME,DESTINATION_TYPE,"
                               "LIBRARY_NAME,DEVICE,ONLINE) VALUES "
                               "(?,'SERVER','DRIVE03','DRIVE','LIB1','/dev/rmt9','NO')"),
                {name}, error);
    ok = ok && run(db,
                   QStringLiteral(
                       "INSERT INTO LIBRARIES (LIBRARY_NAME,LIBRARY_TYPE,SHARED,CHG_TIME,CHG_ADMIN) VALUES "
                       "('LIB2','SCSI','NO',?,'ADMIN'), ('SHRLIB','SHARED','YES',?,'ADMIN')"),
                   {ispTimestamp(anchor.addDays(-100 - spread(name, 50))), ispTimestamp(anchor.addDays(-90))},
                   error);
    return ok;
}

// Replaces DB and LOG by the layout with assigned capacity and pages, and brings the catalog in
// line. It needs the results of genDbStatus and the filled DBVOLUMES and LOGVOLUMES tables, whose
// rows it counts.
bool genDbLogBefore61(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    // Version 5.5.7 gives 557 and goes on; 6.1.0 gives exactly 610 and keeps the tables as they
    // are.
    if (facts.vrm() >= 610)
        return true;
    const bool stopped = facts.name == u"HISTORY01";
    // Both values must be read here, since recreateTable() below drops the DB table that holds
    // them.
    QDateTime last = parseIspTimestamp(value(db, s("SELECT LAST_BACKUP_DATE FROM DB")).toString());
    int incrementals = value(db, s("SELECT NUM_BACKUP_INCR FROM DB")).toInt();
    bool ok = true;
    const QString dbBackups = s("TYPE IN ('BACKUPFULL','BACKUPINCR','DBSNAPSHOT')");
    if (stopped) {
        // The full backup of three days ago is the last one.
        last = plat::localdatetime(anchor.date().addDays(-3), QTime(6, 0));
        incrementals = 0;
        // Timestamps have a fixed width with the year first, so comparing them as text compares
        // them in time. The snapshot of 12:30 on that day goes too, being later than 06:00; new
        // pool volumes and the export have other types and stay.
        ok = run(db, QStringLiteral("DELETE FROM VOLHISTORY WHERE %1 AND DATE_TIME>?").arg(dbBackups),
                 {ispTimestamp(last)}, error);
    } else if (!last.isValid() || last < anchor.addSecs(-5 * 3600)) {
        // An incremental backup five hours ago, whatever the time of day.
        last = anchor.addSecs(-5 * 3600);
        // The history from genVolhistory can end up to a day before the anchor. With an anchor at
        // 14:00 the last backup (06:00, full, series 43) is eight hours old, so operation 1 of
        // series 43 is added at 09:00 and the count goes from 0 to 1. At 10:00 the backup is four
        // hours old and nothing is added.
        ++incrementals;
        // Series and operation are taken from the newest full or incremental backup, so the new
        // row continues its chain. On a history without such a backup the SELECT yields no row and
        // nothing is inserted.
        ok = run(
            db,
            QStringLiteral(
                "INSERT INTO VOLHISTORY (DATE_TIME,\"UNIQUE\",TYPE,BACKUP_SERIES,BACKUP_OPERATION,VOLUME_SEQ,"
                "DEVCLASS,VOLUME_NAME) SELECT ?,0,'BACKUPINCR',BACKUP_SERIES,BACKUP_OPERATION+1,1,'DBBACK',"
                "'/tsmdbback/00091100.DBV' FROM VOLHISTORY WHERE TYPE IN ('BACKUPFULL','BACKUPINCR') "
                "ORDER BY DATE_TIME DESC LIMIT 1"),
            {ispTimestamp(last)}, error);
    }
    for (const TableDef &t : ispSchemaBefore61())
        ok = ok && db.recreateTable(t, error);

    // Usage in percent of the database, its cache hits and the log's usage.
    const double dbPct = stopped ? 90.4 : 62.5;
    const double cacheHit = stopped ? 93.6 : 98.7;
    const double logPct = stopped ? 86.2 : 35.5;
    // Both tables begin with the assigned capacity and its pages, peak and volumes.
    constexpr qint64 kPagesPerMb = 256; // 4 KB pages
    // Builds the ten leading values in the column order that insert() names below; the order must
    // be changed in both places together. Page counts are derived from the assigned megabytes, and
    // the percentage from the page counts, so that the columns agree with each other.
    const auto capacity = [&](qint64 avail, qint64 assigned, double pct, double peak, const char *volumes) {
        // For the log, 1020 MB are 261120 pages and 35.5 percent of them 92697.6, rounded to 92698
        // pages in use.
        const qint64 usable = assigned * kPagesPerMb, used = qint64(double(usable) * pct / 100.0 + 0.5);
        // Whole-number division cuts the figure to one decimal: 92698*1000/261120 is 355, stored
        // as 35.5.
        const double util = double(used * 1000 / usable) / 10.0;
        // The possible reduction is the free space in whole megabytes, cut down to a multiple of
        // 4: 168422 free pages are 657 MB, which gives 656. The peak is capped at 99.9 so that it
        // cannot reach 100 percent.
        return QVariantList{avail,
                            assigned,
                            avail - assigned,
                            (usable - used) / kPagesPerMb / 4 * 4,
                            qint64(4096),
                            usable,
                            used,
                            util,
                            qMin(99.9, util + peak),
                            value(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(volumes)))};
    };
    // The number of placeholders comes from the values, so the ten leading values plus those the
    // caller appends must match the ten leading columns plus the names in columns, one for one.
    const auto insert = [&](const char *table, const char *columns, const QVariantList &values) {
        return run(
            db,
            QStringLiteral("INSERT INTO %1 (AVAIL_SPACE_MB,CAPACITY_MB,MAX_EXTENSION_MB,MAX_REDUCTION_MB,"
                           "PAGE_SIZE,USABLE_PAGES,USED_PAGES,PCT_UTILIZED,MAX_PCT_UTILIZED,"
                           "PHYSICAL_VOLUMES,%2) VALUES (%3)")
                .arg(QLatin1String(table), QLatin1String(columns),
                     QStringList(values.size(), QStringLiteral("?")).join(u',')),
            values, error);
    };
    QVariantList dbRow = capacity(8192, 6144, dbPct, 2.1, "DBVOLUMES");
    // Index 6 is the number of used pages from capacity(). The 312.4 MB changed since the last
    // backup are 79974.4 pages; of 983040 used pages that is 8.1 percent, rounded to one decimal.
    const double changedPct = double(qRound(312.4 * 1000.0 * kPagesPerMb / dbRow.at(6).toDouble())) / 10.0;
    // These ten values belong to the ten column names passed to insert() below, in the same order.
    dbRow << qint64(32768) << qint64(48213377) << cacheHit << 0.0 << s("No") << QString() << incrementals
          << 312.4 << changedPct << ispTimestamp(last);
    ok = ok &&
         insert("DB",
                "BUFF_POOL_PAGES,TOTAL_BUFFER_REQ,CACHE_HIT_PCT,CACHE_WAIT_PCT,BACKUP_RUNNING,BACKUP_TYPE,"
                "NUM_BACKUP_INCR,BACKUP_CHG_MB,BACKUP_CHG_PCT,LAST_BACKUP_DATE",
                dbRow);
    QVariantList logRow = capacity(2048, 1020, logPct, 7.3, "LOGVOLUMES");
    logRow << qint64(2048) << 4.8 << 0.0 << 185203.55 << ispTimestamp(anchor.addDays(-400));
    ok = ok &&
         insert("LOG",
                "LOG_POOL_PAGES,LOG_POOL_PCT_UTIL,LOG_POOL_PCT_WAIT,CUMULATIVE_CONSUMPTION,CONSUMPTION_DATE",
                logRow);

    // The catalog describes the tables as they are now.
    for (const TableDef &t : ispSchemaBefore61()) {
        // The old column rows must go first, or the catalog would list both layouts of the table
        // under one name.
        ok = ok && run(db, s("DELETE FROM COLUMNS WHERE TABNAME=?"), {t.name}, error) &&
             run(db, s("UPDATE TABLES SET COLCOUNT=? WHERE TABNAME=?"), {int(t.columns.size()), t.name},
                 error);
        // COLNO counts from 0. Columns that are only a second name of another one are listed and
        // counted as well.
        for (int i = 0; i < t.columns.size() && ok; ++i) {
            const ColumnDef &c = t.columns.at(i);
            ok = run(db,
                     s("INSERT INTO COLUMNS "
                       "(TABSCHEMA,TABNAME,COLNAME,COLNO,TYPESCHEMA,TYPENAME,LENGTH,SCALE,NULLS,"
                       "REMARKS) VALUES ('TSMDB1',?,?,?,'SYSIBM',?,?,?,'TRUE',NULL)"),
                     {t.name, c.name, i, c.typeName, c.length, c.scale}, error);
        }
    }
    return ok;
}

// ---- Commands ---------------------------------------------------------------------------------

namespace {

// The highest number present plus one, or 101 for an empty table. A number can come back once the
// process with the highest number has been removed.
int nextProcessNumber(IspDb &db)
{
    const QVariant v = value(db, QStringLiteral("SELECT COALESCE(MAX(PROCESS_NUM),100)+1 FROM PROCESSES"));
    // COALESCE yields a number even for an empty table, so the fallback only serves a statement
    // that gives no row at all.
    return v.isValid() ? v.toInt() : 101;
}

// YES or NO for a Yes/No parameter; nothing for another text.
std::optional<QString> yesno(const QString &text)
{
    if (abbrevMatches(QStringLiteral("Yes"), text))
        return s("YES");
    if (abbrevMatches(QStringLiteral("No"), text))
        return s("NO");
    return std::nullopt;
}

// Servers before 6.1 keep the database in volumes: they know no database space or recovery
// settings.
IspResult unknownBefore61(const QString &title)
{
    return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - %1.").arg(title));
}

// Device class names are looked up in upper case. The SELECT returns the constant 1 for a match,
// so a valid variant means the class exists.
bool devclassExists(CommandEnv &env, const QString &name)
{
    return value(env.db, QStringLiteral("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {name.toUpper()})
        .isValid();
}

// Checks come first and in a fixed order: authority, device class, then the options. Nothing is
// written until they have passed, so a rejected command leaves no process behind. The backup
// itself is only recorded here; settleDbBackups gives it its place in the history.
IspResult backupDb(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("BACKUP DB");
    if (!env.system)
        return noAuthority(title);
    const QString dev = cmd.param(QStringLiteral("DEVclass")).toUpper();
    if (dev.isEmpty())
        return missingParameter(title);
    if (!devclassExists(env, dev))
        return message(rc::notFound,
                       QStringLiteral("ANR1305E %1: Device class %2 is not defined.").arg(title, dev));
    // These exact spellings are stored in SIM_DBBACKUPS, and settleDbBackups compares them with
    // case, so a change here needs the same change there. Without a Type the backup is
    // incremental.
    QString type = s("Incremental");
    const QString typed = cmd.param(QStringLiteral("Type"));
    if (!typed.isNull()) {
        if (abbrevMatches(QStringLiteral("Full"), typed))
            type = s("Full");
        else if (abbrevMatches(QStringLiteral("DBSnapshot"), typed))
            type = s("DBSnapshot");
        else if (!abbrevMatches(QStringLiteral("Incremental"), typed))
            return invalidParameter(title, typed);
    }
    int streams = 1;
    const QString nums = cmd.param(QStringLiteral("NUMStreams"));
    if (!nums.isNull()) {
        bool number = false;
        streams = nums.toInt(&number);
        if (!number || streams < 1 || streams > 32)
            return invalidParameter(title, nums);
    }
    // These options are only checked to be Yes or No; their values are not stored with the backup.
    for (const char *p : {"SCRatch", "DEDUPDEVice", "COMPress", "PROTECTKeys"}) {
        const QString v = cmd.param(QLatin1String(p));
        if (!v.isNull() && !yesno(v))
            return invalidParameter(title, v);
    }
    // An empty optional compares unequal to YES, so the password is demanded only when PROTECTKeys
    // was given as Yes.
    if (yesno(cmd.param(QStringLiteral("PROTECTKeys"))) == s("YES") &&
        cmd.param(QStringLiteral("PASSword")).isEmpty())
        return message(
            rc::syntax,
            QStringLiteral("ANR1638E %1: A password is required to protect the master encryption key.")
                .arg(title));
    const int num = nextProcessNumber(env.db);
    env.db.query(
        QStringLiteral(
            "INSERT INTO PROCESSES (PROCESS_NUM,PROCESS,START_TIME,FILES_PROCESSED,BYTES_PROCESSED,"
            "STATUS) VALUES (?,'Database Backup',?,0,0,?)"),
        {num, ispTimestamp(env.now),
         QStringLiteral("%1 backup: 0 pages of 0 backed up. Current output volume(s): device class %2.")
             .arg(type, dev)},
        nullptr);
    // WAIT=YES (as scripts run it) ends the backup before the answer.
    const QString wait = cmd.param(QStringLiteral("Wait"));
    const bool foreground = !wait.isNull() && abbrevMatches(QStringLiteral("Yes"), wait);
    // The row holds what settleDbBackups needs to finish the backup. A foreground backup ends at
    // env.now and is due at once; a background one falls due kDbBackupSeconds later.
    env.db.query(
        QStringLiteral("INSERT INTO SIM_DBBACKUPS (PROCESS_NUM,TYPE,DEVCLASS,STREAMS,START_TIME,END_TIME) "
                       "VALUES (?,?,?,?,?,?)"),
        {num, type, dev, streams, ispTimestamp(env.now),
         ispTimestamp(foreground ? env.now : env.now.addSecs(kDbBackupSeconds))},
        nullptr);
    if (foreground) {
        // Must follow the insert above and use the same time: END_TIME equals env.now, and the
        // test there is "<=". Other backups that have fallen due are finished in the same call.
        settleDbBackups(env.db, env.now);
        return messages(
            rc::ok,
            {QStringLiteral("ANR2280I %1 database backup started as process %2.").arg(type).arg(num),
             QStringLiteral("ANR4550I %1 database backup (process %2) completed.").arg(type).arg(num),
             QStringLiteral("ANR0985I Process %1 for DATABASE BACKUP running in the FOREGROUND completed with "
                            "completion state SUCCESS at %2.")
                 .arg(num)
                 .arg(env.now.toString(QStringLiteral("HH:mm:ss")))});
    }
    return messages(
        rc::ok, {QStringLiteral("ANR2280I %1 database backup started as process %2.").arg(type).arg(num),
                 QStringLiteral("ANR0984I Process %1 for DATABASE BACKUP started in the BACKGROUND at %2.")
                     .arg(num)
                     .arg(env.now.toString(QStringLiteral("HH:mm:ss")))});
}

// Takes a list of directories separated by commas as the third word and adds each as a row of
// DBSPACE. The version is tested before the authority, so an older server calls the command
// unknown to every administrator.
IspResult extendDbspace(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("EXTEND DBSPACE");
    if (env.facts.vrm() < 610)
        return unknownBefore61(title);
    if (!env.system)
        return noAuthority(title);
    const QString dirs = cmd.words.value(2);
    if (dirs.isEmpty())
        return missingParameter(title);
    const QString reclaim = cmd.param(QStringLiteral("RECLAIMstorage"));
    if (!reclaim.isNull() && !yesno(reclaim))
        return invalidParameter(title, reclaim);
    QStringList lines;
    for (const QString &dir : dirs.split(u',', Qt::SkipEmptyParts)) {
        // Accepts an absolute Unix path or a path behind a drive letter: "D:\db" passes, while
        // "D:" alone and "db1" are refused.
        if (!dir.startsWith(u'/') && !(dir.size() > 2 && dir.at(1) == u':'))
            return invalidParameter(title, dir);
        if (value(env.db, QStringLiteral("SELECT 1 FROM DBSPACE WHERE LOCATION=?"), {dir}).isValid())
            return message(rc::exists,
                           QStringLiteral("ANR2774E %1: Directory %2 is already in use by the database.")
                               .arg(title, dir));
        // Each directory counts as an empty file system of 100000 MB. Total and free space of DB
        // grow by the same amount, so total minus free, the space in use, stays as it was.
        const qint64 size = 100000;
        env.db.query(
            QStringLiteral("INSERT INTO DBSPACE (LOCATION,TOTAL_FS_SIZE_MB,USED_FS_SIZE_MB,FREE_SPACE_MB) "
                           "VALUES (?,?,0,?)"),
            {dir, size, size}, nullptr);
        env.db.query(
            QStringLiteral(
                "UPDATE DB SET TOT_FILE_SYSTEM_MB=TOT_FILE_SYSTEM_MB+?, FREE_SPACE_MB=FREE_SPACE_MB+?"),
            {size, size}, nullptr);
        lines.append(QStringLiteral("ANR2806I %1: Directory %2 was added to the database.").arg(title, dir));
    }
    return messages(rc::ok, lines);
}

IspResult setDbrecovery(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET DBRECOVERY");
    if (env.facts.vrm() < 610)
        return unknownBefore61(title);
    if (!env.system)
        return noAuthority(title);
    const QString dev = cmd.words.value(2).toUpper();
    if (dev.isEmpty())
        return missingParameter(title);
    if (!devclassExists(env, dev))
        return message(rc::notFound,
                       QStringLiteral("ANR1305E %1: Device class %2 is not defined.").arg(title, dev));
    // The SET clause and the argument list grow together, and each "?" must have its value at the
    // same position. NUMStreams=4 with COMPress=Yes gives "FULL_DEV_CLASS=?, NUM_BACKUP_STREAMS=?,
    // COMPRESS_DB_BACKUPS=?" with the device class, 4 and YES. Column names come from this
    // function only; what the user typed is bound.
    QString sets = QStringLiteral("FULL_DEV_CLASS=?");
    QVariantList args{dev};
    const QString nums = cmd.param(QStringLiteral("NUMStreams"));
    if (!nums.isNull()) {
        bool number = false;
        const int n = nums.toInt(&number);
        if (!number || n < 1 || n > 32)
            return invalidParameter(title, nums);
        sets += QStringLiteral(", NUM_BACKUP_STREAMS=?");
        args.append(n);
    }
    for (const auto &[param, column] :
         {std::pair{"COMPress", "COMPRESS_DB_BACKUPS"}, std::pair{"PROTECTKeys", "PROTECT_MASTER_KEY"}}) {
        const QString v = cmd.param(QLatin1String(param));
        // An option that was not given keeps its stored value.
        if (v.isNull())
            continue;
        const std::optional<QString> yn = yesno(v);
        if (!yn)
            return invalidParameter(title, v);
        sets += QStringLiteral(", %1=?").arg(QLatin1String(column));
        args.append(*yn);
    }
    if (yesno(cmd.param(QStringLiteral("PROTECTKeys"))) == s("YES") &&
        cmd.param(QStringLiteral("PASSword")).isEmpty())
        return message(
            rc::syntax,
            QStringLiteral("ANR1638E %1: A password is required to protect the master encryption key.")
                .arg(title));
    // A single update after the last check, so a command with one wrong option changes nothing.
    env.db.query(QStringLiteral("UPDATE DB SET ") + sets, args, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR2782I SET DBRECOVERY completed successfully and device class for "
                                  "automatic DB backup is set to %1.")
                       .arg(dev));
}

IspResult setDbreportmode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET DBREPORTMODE");
    if (!env.system)
        return noAuthority(title);
    const QString mode = cmd.words.value(2);
    // Stays empty when no keyword matches; the answer below then depends on whether a word was
    // typed at all. A match is stored as the full keyword in upper case, whatever abbreviation was
    // used.
    QString stored;
    for (const char *m : {"Partial", "None", "Full"})
        if (abbrevMatches(QLatin1String(m), mode))
            stored = QString::fromLatin1(m).toUpper();
    if (stored.isEmpty())
        return mode.isEmpty() ? missingParameter(title) : invalidParameter(title, mode);
    env.db.query(QStringLiteral("UPDATE STATUS SET DBRPTMODE=?"), {stored}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR2119I The DBREPORTMODE option has been changed in the options file."));
}

// EXTEND/REDUCE DB and LOG: the assigned capacity of servers before 6.1, in megabytes.
IspResult resizeDbLog(CommandEnv &env, const ParsedCommand &cmd)
{
    // One handler serves four commands, and the first two words tell which one was typed.
    const bool extend = abbrevMatches(QStringLiteral("EXTend"), cmd.words.value(0));
    const bool log = abbrevMatches(QStringLiteral("LOG"), cmd.words.value(1));
    const QString title =
        QStringLiteral("%1 %2").arg(extend ? s("EXTEND") : s("REDUCE"), log ? s("LOG") : s("DB"));
    if (env.facts.vrm() >= 610)
        return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - %1.").arg(title));
    if (!env.system)
        return noAuthority(title);
    bool number = false;
    const qint64 mb = cmd.words.value(2).toLongLong(&number);
    // Zero and negative amounts are refused, because the direction comes from the command word
    // alone: a negative number would pass the space check below and turn an extension into a
    // reduction.
    if (!number || mb < 1)
        return cmd.words.value(2).isEmpty() ? missingParameter(title)
                                            : invalidParameter(title, cmd.words.value(2));
    const QString table = log ? s("LOG") : s("DB");
    // The limit for a reduction never exceeds the free pages, so the assigned capacity cannot fall
    // below the pages in use.
    const qint64 room = value(env.db, QStringLiteral("SELECT %1 FROM %2")
                                          .arg(extend ? s("MAX_EXTENSION_MB") : s("MAX_REDUCTION_MB"), table))
                            .toLongLong();
    if (room < mb)
        return message(
            rc::error,
            extend
                ? QStringLiteral("ANR2433E %1: Insufficient space available to extend by "
                                 "%2 MB.")
                      .arg(title)
                      .arg(mb)
                : QStringLiteral("ANR2434E %1: Insufficient space to reduce by %2 MB.").arg(title).arg(mb));
    // The assigned capacity moves in whole pages; the pages in use stay.
    const qint64 delta = extend ? mb : -mb;
    // The signed delta is bound once and used four times as ?1. Capacity and possible extension
    // move against each other, so their sum, the available space, stays the same. EXTEND DB 100 on
    // a fresh database takes CAPACITY_MB from 6144 to 6244, MAX_EXTENSION_MB from 2048 to 1948 and
    // adds 25600 pages.
    env.db.query(
        QStringLiteral("UPDATE %1 SET CAPACITY_MB=CAPACITY_MB+?1, MAX_EXTENSION_MB=MAX_EXTENSION_MB-?1, "
                       "MAX_REDUCTION_MB=MAX_REDUCTION_MB+?1, USABLE_PAGES=USABLE_PAGES+?1*256")
            .arg(table),
        {delta}, nullptr);
    // A statement of its own, because the expressions of an UPDATE see the values from before it.
    // With 983040 pages used of now 1598464, the share falls from 62.5 to 61.5 percent.
    env.db.query(
        QStringLiteral("UPDATE %1 SET PCT_UTILIZED=ROUND(USED_PAGES*100.0/USABLE_PAGES,1)").arg(table), {},
        nullptr);
    // A reduction shows a negative number, such as -100 MB.
    return message(rc::ok,
                   QStringLiteral("ANR2248I %1: Assigned capacity changed by %2 MB.").arg(title).arg(delta));
}

} // namespace

void addDbStatusCommands(CommandTable &table)
{
    table.add(QStringLiteral("BAckup"), QStringLiteral("DB"), backupDb);
    table.add(QStringLiteral("EXTend"), QStringLiteral("DBSpace"), extendDbspace);
    table.add(QStringLiteral("EXTend"), QStringLiteral("DB"), resizeDbLog);
    table.add(QStringLiteral("EXTend"), QStringLiteral("LOG"), resizeDbLog);
    table.add(QStringLiteral("REDuce"), QStringLiteral("DB"), resizeDbLog);
    table.add(QStringLiteral("REDuce"), QStringLiteral("LOG"), resizeDbLog);
    table.add(QStringLiteral("SET"), QStringLiteral("DBRECOVery"), setDbrecovery);
    table.add(QStringLiteral("SET"), QStringLiteral("DBREPortmode"), setDbreportmode);
}

// Finishes each queued backup whose end time has come: writes its volumes to the history, updates
// DB, removes the process and logs the end. The queue row is deleted as well, so a further call
// does not finish the same backup twice.
void settleDbBackups(IspDb &db, const QDateTime &now)
{
    QList<QVariantList> due;
    // The oldest end comes first, since each backup takes its numbers from the history written so
    // far. When a full backup and a later incremental are both due, the full one opens the new
    // series and the incremental becomes operation 1 of it.
    db.query(QStringLiteral("SELECT PROCESS_NUM,TYPE,DEVCLASS,STREAMS,START_TIME FROM SIM_DBBACKUPS "
                            "WHERE END_TIME<=? ORDER BY END_TIME"),
             {ispTimestamp(now)}, &due);
    for (const QVariantList &b : due) {
        const int num = b.at(0).toInt();
        const QString type = b.at(1).toString();
        const QString dev = b.at(2).toString();
        const QString start = b.at(4).toString();
        const bool snapshot = type == u"DBSnapshot";
        const bool full = type == u"Full";
        const QString kind = snapshot ? s("DBSNAPSHOT") : full ? s("BACKUPFULL") : s("BACKUPINCR");
        int series = 1, operation = 0;
        if (snapshot) {
            // Snapshots count their series on their own and keep operation 0, so they leave the
            // chain of full and incremental backups untouched. After the generated snapshot of
            // series 7 the next one gets 8.
            series =
                value(db,
                      QStringLiteral(
                          "SELECT COALESCE(MAX(BACKUP_SERIES),0)+1 FROM VOLHISTORY WHERE TYPE='DBSNAPSHOT'"))
                    .toInt();
        } else {
            const int last = value(db, QStringLiteral("SELECT COALESCE(MAX(BACKUP_SERIES),0) FROM VOLHISTORY "
                                                      "WHERE TYPE IN ('BACKUPFULL','BACKUPINCR')"))
                                 .toInt();
            // A full backup opens the next series; an incremental one stays in the latest. After
            // series 43, operation 0, an incremental becomes operation 1 of series 43 and a full
            // backup operation 0 of series 44. With no earlier backup even an incremental opens
            // series 1 at operation 0.
            series = full || last == 0 ? last + 1 : last;
            if (!full && last > 0)
                operation =
                    value(db,
                          QStringLiteral("SELECT COALESCE(MAX(BACKUP_OPERATION),0)+1 FROM VOLHISTORY "
                                         "WHERE BACKUP_SERIES=? AND TYPE IN ('BACKUPFULL','BACKUPINCR')"),
                          {series})
                        .toInt();
        }
        const QString dir =
            value(db, QStringLiteral("SELECT DIRECTORY FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {dev})
                .toString();
        const int streams = qMax(1, b.at(3).toInt());
        // Each stream writes one volume. The rows share date, series and operation and differ in
        // VOLUME_SEQ, which counts from 1, and in the volume name.
        for (int seq = 1; seq <= streams; ++seq) {
            // A device class without a directory gets a plain volume name, otherwise the first
            // directory of its list is used. Process 105, stream 2 gives "DB01052" or, in
            // /tsmdbback, "/tsmdbback/00010502.DBV".
            const QString vol = dir.isEmpty()
                                    ? QStringLiteral("DB%1%2").arg(num, 4, 10, QLatin1Char('0')).arg(seq)
                                    : QStringLiteral("%1/%2%3.DBV")
                                          .arg(dir.section(u',', 0, 0))
                                          .arg(num, 6, 10, QLatin1Char('0'))
                                          .arg(seq, 2, 10, QLatin1Char('0'));
            db.query(QStringLiteral(
                         "INSERT INTO VOLHISTORY (DATE_TIME,\"UNIQUE\",TYPE,BACKUP_SERIES,BACKUP_OPERATION,"
                         "VOLUME_SEQ,DEVCLASS,VOLUME_NAME,COMMAND) VALUES (?,0,?,?,?,?,?,?,?)"),
                     {start, kind, series, operation, seq, dev, vol,
                      QStringLiteral("BACKUP DB DEVCLASS=%1 TYPE=%2").arg(dev, type.toUpper())},
                     nullptr);
        }
        // A snapshot does not count as the last backup. The date is the start of the backup, the
        // same as in its history rows, while the activity log below carries the time of settling.
        // Both layouts of DB have these two columns, so the update serves older servers too.
        if (!snapshot)
            db.query(QStringLiteral("UPDATE DB SET LAST_BACKUP_DATE=?, NUM_BACKUP_INCR=?"),
                     {start, operation}, nullptr);
        db.query(QStringLiteral("DELETE FROM PROCESSES WHERE PROCESS_NUM=?"), {num}, nullptr);
        db.query(QStringLiteral("DELETE FROM SIM_DBBACKUPS WHERE PROCESS_NUM=?"), {num}, nullptr);
        db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,PROCESS) "
                                "VALUES (?,4550,'I',?,'SERVER',?)"),
                 {ispTimestamp(now),
                  QStringLiteral("ANR4550I %1 database backup (process %2) complete.").arg(type).arg(num),
                  num},
                 nullptr);
    }
}

} // namespace sim
