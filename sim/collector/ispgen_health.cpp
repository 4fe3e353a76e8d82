// Demo rows that the health checks of the warnings window find: each check has rows past the
// demo thresholds of the collector's settings record and rows short of them. Runs after the
// random tables are filled and sets fixed values on chosen rows, so that what each check finds
// does not depend on the seed.

#include "ispgen_health.h"

#include "ispdb.h"
#include "ispsummary.h"
#include "platform/tdatetime.h"

namespace sim {

namespace {

QString first(IspDb &db, const QString &sql, int offset = 0)
{
    QList<QVariantList> rows;
    db.query(sql + QStringLiteral(" LIMIT 1 OFFSET %1").arg(offset), {}, &rows);
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}

QString tapeVolume(IspDb &db, const char *pool, int index)
{
    return first(
        db,
        QStringLiteral("SELECT VOLUME_NAME FROM VOLUMES WHERE STGPOOL_NAME='%1' AND DEVCLASS_NAME='LTOCLASS' "
                       "ORDER BY VOLUME_NAME")
            .arg(QLatin1String(pool)),
        index);
}

// Stale nodes and file spaces (thresholds in hours and days).
void nodesAndFilespaces(IspDb &db, const QDateTime &anchor, QString *error)
{
    const QString clients =
        QStringLiteral("SELECT NODE_NAME FROM NODES WHERE NODETYPE='CLIENT' ORDER BY NODE_NAME");
    for (int i = 0; i < 2; ++i) {
        const QString node = first(db, clients, i);
        db.query(QStringLiteral("UPDATE NODES SET LASTACC_TIME=? WHERE NODE_NAME=?"),
                 {ispTimestamp(anchor.addDays(-5 - 4 * i)), node}, nullptr, error);
    }
    const QString node = first(db, clients);
    const QString fs = first(db, QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME='%1' "
                                                "ORDER BY FILESPACE_ID")
                                     .arg(node));
    db.query(QStringLiteral(
                 "UPDATE FILESPACES SET BACKUP_START=?, BACKUP_END=? WHERE NODE_NAME=? AND FILESPACE_NAME=?"),
             {ispTimestamp(anchor.addSecs(-12 * 86400 - 3600)), ispTimestamp(anchor.addDays(-12)), node, fs},
             nullptr, error);
}

// A reclamation that failed an hour ago; a failed tape mount and a completed expiration of the
// same hours that the check leaves out.
void failedProcesses(IspDb &db, const QDateTime &anchor, QString *error)
{
    const struct
    {
        int startMin, endMin, number;
        const char *activity, *entity, *ok;
    } rows[] = {{70, 50, 7, "RECLAMATION", "TAPEPOOL", "NO"},
                {100, 98, 8, "TAPE MOUNT", "DRIVE03", "NO"},
                {150, 120, 9, "EXPIRATION", "", "YES"}};
    SummaryWriter w(db.handle());
    for (const auto &r : rows) {
        SummaryRow s;
        s.start = anchor.addSecs(-60 * r.startMin);
        s.end = anchor.addSecs(-60 * r.endMin);
        s.activity = QLatin1String(r.activity);
        s.number = r.number;
        s.entity = QLatin1String(r.entity);
        s.idle = 0;
        s.mediaw = 0;
        s.processes = 1;
        s.successful = QLatin1String(r.ok);
        s.activitytype = QLatin1String(r.activity);
        w.add(s);
    }
    if (error && error->isEmpty())
        *error = w.error();
}

// Pools and volumes: a full disk pool, an unavailable tape, read and write errors on both
// sides of their thresholds, a full tape holding little data next to a full one, and a copy
// pool that used its maximum of scratch volumes.
void poolsAndVolumes(IspDb &db, QString *error)
{
    db.query(QStringLiteral(
                 "UPDATE STGPOOLS SET PCT_UTILIZED=86.4, PCT_MIGR=86.4 WHERE STGPOOL_NAME='BACKUPPOOL'"),
             {}, nullptr, error);
    const QString update = QStringLiteral("UPDATE VOLUMES SET %1 WHERE VOLUME_NAME=?");
    const struct
    {
        const char *set;
        QString volume;
    } volumes[] = {
        {"ACCESS='UNAVAILABLE'", tapeVolume(db, "TAPEPOOL", 1)},
        {"READ_ERRORS=5", tapeVolume(db, "TAPEPOOL", 1)},
        {"READ_ERRORS=1", tapeVolume(db, "TAPEPOOL", 3)},
        {"WRITE_ERRORS=3", tapeVolume(db, "COPYPOOL", 0)},
        {"WRITE_ERRORS=1", tapeVolume(db, "TAPEPOOL", 3)},
        {"STATUS='FULL', PCT_UTILIZED=18.2, PCT_RECLAIM=81.8", tapeVolume(db, "TAPEPOOL", 2)},
        {"STATUS='FULL', PCT_UTILIZED=99.8, PCT_RECLAIM=0.2", tapeVolume(db, "TAPEPOOL", 3)},
    };
    for (const auto &v : volumes)
        db.query(update.arg(QLatin1String(v.set)), {v.volume}, nullptr, error);
    db.query(QStringLiteral("UPDATE STGPOOLS SET MAXSCRATCH=(SELECT MAX(1, COUNT(*)) FROM VOLUMES WHERE "
                            "STGPOOL_NAME='COPYPOOL' AND SCRATCH='YES') WHERE STGPOOL_NAME='COPYPOOL'"),
             {}, nullptr, error);
    db.query(QStringLiteral("UPDATE STGPOOLS SET NUMSCRATCHUSED=MAXSCRATCH WHERE STGPOOL_NAME='COPYPOOL'"),
             {}, nullptr, error);
}

// DRIVE03 and its path are offline (its media error is in the demo's messages); the drives
// holding tapes are online.
void drivesAndPaths(IspDb &db, QString *error)
{
    db.query(QStringLiteral("UPDATE DRIVES SET ONLINE='YES' WHERE DRIVE_NAME IN ('DRIVE01','DRIVE02')"), {},
             nullptr, error);
    db.query(QStringLiteral("UPDATE DRIVES SET ONLINE='NO', DRIVE_STATE='UNAVAILABLE', VOLUME_NAME=NULL "
                            "WHERE DRIVE_NAME='DRIVE03'"),
             {}, nullptr, error);
    db.query(QStringLiteral("UPDATE PATHS SET ONLINE=CASE DESTINATION_NAME WHEN 'DRIVE03' THEN 'NO' ELSE 'YES' END "
                            "WHERE DESTINATION_NAME IN ('DRIVE01','DRIVE02','DRIVE03')"),
             {}, nullptr, error);
}

// The replication target was in contact minutes ago, the storage agent a day ago.
void servers(IspDb &db, const QDateTime &anchor, QString *error)
{
    const QString sql =
        QStringLiteral("UPDATE SERVERS SET LAST_ACCESS_TIME=?1, LASTACC_TIME=?1 WHERE SERVER_NAME=?2");
    db.query(sql, {ispTimestamp(anchor.addSecs(-600)), QStringLiteral("REMOTE1")}, nullptr, error);
    db.query(sql, {ispTimestamp(anchor.addSecs(-26 * 3600)), QStringLiteral("STA1")}, nullptr, error);
}

// An hourly log backup of one database client, failing every third hour, and an hourly copy of
// the disk pool among the administrative schedules (its occurrences fail at odd hours).
void hourlySchedules(IspDb &db, const QDateTime &anchor, QString *error)
{
    QList<QVariantList> rows;
    db.query(QStringLiteral("SELECT NODE_NAME, DOMAIN_NAME FROM NODES WHERE NODETYPE='CLIENT' "
                            "ORDER BY PLATFORM_NAME NOT IN ('DB2','TDP MSSQL Win64'), NODE_NAME LIMIT 1"),
             {}, &rows);
    if (!rows.isEmpty()) {
        const QString node = rows.first().value(0).toString(), domain = rows.first().value(1).toString();
        const QString start = ispTimestamp(anchor.addDays(-200));
        db.query(QStringLiteral(
                     "INSERT INTO CLIENT_SCHEDULES (DOMAIN_NAME,SCHEDULE_NAME,DESCRIPTION,ACTION,OPTIONS,"
                     "OBJECTS,PRIORITY,STARTDATE,STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,"
                     "CHG_TIME,CHG_ADMIN,SCHED_STYLE) VALUES (?,'HOURLY_LOG','Hourly log backup',"
                     "'Command',NULL,'logbackup.cmd',5,?,'00:00:00',10,'Minutes',1,'Hours','Any',?,"
                     "'ADMIN','Classic')"),
                 {domain, start.left(10), start}, nullptr, error);
        db.query(QStringLiteral(
                     "INSERT INTO ASSOCIATIONS (DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,CHG_TIME,CHG_ADMIN) "
                     "VALUES (?,'HOURLY_LOG',?,?,'ADMIN')"),
                 {domain, node, start}, nullptr, error);
        const QDateTime hour = plat::localdatetime(anchor.date(), QTime(anchor.time().hour(), 0));
        for (int h = -24; h <= 6; ++h) {
            const QDateTime sched = hour.addSecs(3600 * h);
            QVariantList row{ispTimestamp(sched), domain, node};
            if (sched > anchor)
                row << QVariant() << QStringLiteral("Future") << QVariant() << QVariant() << QVariant();
            else if (sched.time().hour() % 3 == 1)
                row << ispTimestamp(sched.addSecs(20)) << QStringLiteral("Failed") << 12
                    << QStringLiteral("The command returned 12.") << ispTimestamp(sched.addSecs(80));
            else
                row << ispTimestamp(sched.addSecs(20)) << QStringLiteral("Completed") << 0 << QVariant()
                    << ispTimestamp(sched.addSecs(140));
            db.query(
                QStringLiteral(
                    "INSERT INTO EVENTS (SCHEDULED_START,DOMAIN_NAME,NODE_NAME,SCHEDULE_NAME,"
                    "ACTUAL_START,STATUS,RESULT,REASON,COMPLETED) VALUES (?,?,?,'HOURLY_LOG',?,?,?,?,?)"),
                row, nullptr, error);
        }
    }
    const QString start = ispTimestamp(anchor.addDays(-200));
    db.query(
        QStringLiteral("INSERT INTO ADMIN_SCHEDULES (SCHEDULE_NAME,DESCRIPTION,COMMAND,PRIORITY,STARTDATE,"
                       "STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,ACTIVE,CHG_TIME,CHG_ADMIN,"
                       "SCHED_STYLE,MAXRUNTIME) VALUES ('HOURLY_COPY','Hourly copy of the disk pool',"
                       "'backup stgpool BACKUPPOOL COPYPOOL wait=no',5,?,'00:30:00',15,'Minutes',1,'Hours',"
                       "'Any','Yes',?,'ADMIN','Classic',0)"),
        {start.left(10), start}, nullptr, error);
}

} // namespace

bool genHealthDemo(IspDb &db, const QDateTime &anchor, QString *error)
{
    nodesAndFilespaces(db, anchor, error);
    failedProcesses(db, anchor, error);
    poolsAndVolumes(db, error);
    drivesAndPaths(db, error);
    servers(db, anchor, error);
    hourlySchedules(db, anchor, error);
    return error->isEmpty();
}

} // namespace sim
