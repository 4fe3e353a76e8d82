/*
 * Generates the SUMMARY records behind the timing window and, for one server, enough extra nodes
 * to reach fifty. Both generators round the anchor down to its hour and count back from there, so
 * the same anchor and tables give the same rows. They read drives, volumes, nodes and pools that
 * must already be in the database, and add their records through a SummaryWriter, whose first
 * error is passed on if none was set before.
 */
#include "isptiming.h"

#include "ispdb.h"
#include "ispsummary.h"
#include "platform/tdatetime.h"

#include <QVariantList>

namespace sim {

namespace {

// The first column of the result as strings; a query that fails looks like one without rows.
QStringList column0(IspDb &db, const QString &sql)
{
    QList<QVariantList> rows;
    db.query(sql, {}, &rows);
    QStringList out;
    for (const QVariantList &r : rows)
        out.append(r.value(0).toString());
    return out;
}

// A 64-bit constant, so products with it are computed in 64 bits: 250000 * kMb is 262144000000.
constexpr qint64 kMb = 1048576;

} // namespace

void genTimingDemo(IspDb &db, const QDateTime &anchor, QString *error)
{
    QList<QVariantList> drives;
    db.query(QStringLiteral("SELECT LIBRARY_NAME,DRIVE_NAME FROM DRIVES ORDER BY LIBRARY_NAME,DRIVE_NAME"),
             {}, &drives);
    QStringList volumes =
        column0(db, QStringLiteral("SELECT VOLUME_NAME FROM VOLUMES WHERE DEVCLASS_NAME<>'DISK' "
                                   "ORDER BY VOLUME_NAME LIMIT 6"));
    // The mounts pick a tape by a remainder of the list size, so the list must not be empty.
    if (volumes.isEmpty())
        volumes = {QStringLiteral("T00001L8")};
    const QStringList nodes =
        column0(db, QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME LIMIT 4"));
    const QDateTime base = plat::localdatetime(anchor.date(), QTime(anchor.time().hour(), 0));

    SummaryWriter w(db.handle());
    // One counter for processes and client sessions over the whole period, the first being 9001;
    // tape mounts leave the number NULL.
    int number = 9000;
    // Day 0 is the anchor's own, day 13 the oldest.
    for (int day = 0; day < 14; ++day) {
        const QDateTime d0 = base.addDays(-day);
        // Mounts: two or three a day on every drive, the drive named with its device on odd days.
        for (qsizetype i = 0; i < drives.size(); ++i) {
            const QString library = drives[i].value(0).toString();
            const QString drive = drives[i].value(1).toString();
            // Day plus drive index decides: an even sum gives two mounts, an odd one three.
            for (int m = 0; m < 2 + (day + int(i)) % 2; ++m) {
                SummaryRow r;
                // Mounts of a drive lie seven hours apart, each further drive an hour earlier, and
                // the day shifts them by 0 to 45 minutes. Day 3, first drive, second mount: 2 + 7
                // = 9 hours and 15 minutes before the base.
                r.start = d0.addSecs(-3600 * (2 + 7 * m + int(i)) - 60 * (5 * day % 50));
                // Between 20 and 60 minutes, in steps of ten.
                r.end = r.start.addSecs(1200 + 600 * ((day + m) % 5));
                r.activity = QStringLiteral("TAPE MOUNT");
                r.drive = day % 2
                              ? drive + QStringLiteral(" (/dev/rmt") + QString::number(i) + QLatin1Char(')')
                              : drive;
                r.library = library;
                // The sum moves through the tapes from mount to mount, and the remainder keeps the
                // index inside a short list.
                r.volume = volumes[(day + m + int(i)) % volumes.size()];
                r.lastuse = m % 2 ? QStringLiteral("Data") : QStringLiteral("Storage pool backup");
                r.successful = QStringLiteral("YES");
                w.add(r);
            }
        }
        // Processes: a migration, a storage pool backup that fails every third day, their ends,
        // and an expiration without an entity (the one with an entity is left out by the window).
        const struct
        {
            const char *activity, *entity;
            int hour, minutes;
            qint64 mb;
            bool ok;
        } procs[] = {
            {"MIGRATION", "BACKUPPOOL", 3, 95, 36000, true},
            {"STGPOOL BACKUP", "BACKUPPOOL", 5, 40, 12000, day % 3 != 0},
            {"EXPIRATION", nullptr, 7, 25, 0, true},
            {"EXPIRATION", "NODE", 7, 5, 0, true},
        };
        for (const auto &p : procs) {
            SummaryRow r;
            r.start = d0.addSecs(-3600 * p.hour);
            r.end = r.start.addSecs(60 * p.minutes);
            r.activity = QString::fromLatin1(p.activity);
            r.entity = p.entity ? QString::fromLatin1(p.entity) : QString();
            r.number = ++number;
            r.examined = 4000 + day;
            r.affected = 3900 + day;
            r.failed = p.ok ? 0 : 12;
            // The extra half megabyte keeps the size from being a whole number of MB; an
            // expiration has just these 524288 bytes.
            r.bytes = p.mb * kMb + kMb / 2;
            r.mediaw = p.ok ? 0 : 300;
            r.processes = 2;
            r.successful = p.ok ? QStringLiteral("YES") : QStringLiteral("NO");
            w.add(r);
            // The end record copies the process, number included, and begins where the process
            // ended, so its length is zero. Expirations get none.
            if (p.entity && QLatin1String(p.activity) != QLatin1String("EXPIRATION")) {
                SummaryRow e = r;
                e.activity = QStringLiteral("PROCESS_END");
                e.start = r.end;
                w.add(e);
            }
        }
        // Client sessions: the first node runs two overlapping sessions a night, idle and
        // waiting for media, one of them with two parallel sessions.
        for (qsizetype n = 0; n < nodes.size(); ++n) {
            for (int s = 0; s < (n == 0 ? 2 : 1); ++s) {
                SummaryRow r;
                // The first node's second session starts 10 minutes after the first and lasts 45
                // minutes against 30, so the two overlap for 20 minutes.
                r.start = d0.addSecs(-3600 * (9 + int(n)) + 600 * s);
                r.end = r.start.addSecs(1800 + 900 * s + 300 * int(n));
                r.activity = QStringLiteral("BACKUP");
                r.entity = nodes[n];
                r.commmeth = QStringLiteral("Tcp/Ip");
                r.number = ++number;
                // Only the first session of a node belongs to a schedule; the second leaves the
                // column NULL.
                r.schedule = s == 0 ? QVariant(QStringLiteral("DAILY_INCR")) : QVariant();
                r.examined = 20000;
                r.affected = 800;
                r.failed = s;
                r.bytes = (300 + 100 * qint64(n)) * kMb;
                r.idle = 120;
                r.mediaw = 60 * s;
                r.processes = s + 1;
                w.add(r);
            }
        }
    }
    // A session of the second node that lasted longer than a day.
    if (nodes.size() > 1) {
        SummaryRow r;
        // Starts four days and two hours before the base and, 26 hours later, ends exactly three
        // days before it.
        r.start = base.addDays(-4).addSecs(-3600 * 2);
        r.end = r.start.addSecs(26 * 3600);
        r.activity = QStringLiteral("ARCHIVE");
        r.entity = nodes[1];
        r.commmeth = QStringLiteral("Tcp/Ip");
        r.number = ++number;
        r.bytes = 250000 * kMb;
        r.idle = 3600;
        r.mediaw = 1800;
        r.processes = 1;
        w.add(r);
    }
    if (error && error->isEmpty())
        *error = w.error();
}

void genTimingManyNodesDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    // Other servers are left alone, and nothing is added on top of an error that is already set.
    if (facts.name != u"FINANCE02" || (error && !error->isEmpty()))
        return;
    constexpr int kNodes = 50;
    QList<QVariantList> count;
    db.query(QStringLiteral("SELECT COUNT(*) FROM NODES"), {}, &count);
    const int have = count.isEmpty() ? 0 : count.first().value(0).toInt();
    QStringList added;
    // Counts the existing nodes in: with 12 present, 38 names from WRKST001 to WRKST038 are made;
    // with 50 or more the list stays empty.
    for (int i = 1; have + added.size() < kNodes; ++i)
        added.append(QStringLiteral("WRKST%1").arg(i, 3, 10, QLatin1Char('0')));

    // Each workstation and the pool are copies of a generated row, so that every column other
    // windows read has a value.
    const QString nodecols = db.storedColumns(QStringLiteral("NODES"));
    // The script keeps one client row in a temporary table, renames it for each workstation and
    // inserts a copy. Lock, group and proxy columns are reset first, so the copies don't inherit
    // the relations of the node they came from.
    QString sql =
        QStringLiteral("CREATE TEMP TABLE TIMINGNODE AS SELECT %1 FROM NODES WHERE NODETYPE='CLIENT' "
                       "ORDER BY NODE_NAME LIMIT 1;"
                       "UPDATE TIMINGNODE SET PLATFORM_NAME='WinNT', LOCKED='No', "
                       "COLLOCGROUP_NAME=NULL, PROXY_TARGET=NULL, PROXY_AGENT=NULL, "
                       "CONTACT='Finance workstation';")
            .arg(nodecols);
    // Using one column list for both INSERT and SELECT keeps the columns matched whatever their
    // order in the table.
    for (const QString &n : added)
        sql += QStringLiteral("UPDATE TIMINGNODE SET NODE_NAME='%1', TCP_NAME='%2';"
                              "INSERT INTO NODES (%3) SELECT %3 FROM TIMINGNODE;")
                   .arg(n, n.toLower(), nodecols);
    // The copies join the domain of the copied node, so the stored node counts have to be taken
    // again after the inserts.
    sql += QStringLiteral("DROP TABLE TIMINGNODE;"
                          "UPDATE DOMAINS SET NUM_NODES=(SELECT count(*) FROM NODES "
                          "WHERE NODES.DOMAIN_NAME=DOMAINS.DOMAIN_NAME);");
    const QString poolcols = db.storedColumns(QStringLiteral("STGPOOLS"));
    sql += QStringLiteral("CREATE TEMP TABLE TIMINGPOOL AS SELECT %1 FROM STGPOOLS WHERE DEVCLASS='DISK' "
                          "ORDER BY STGPOOL_NAME LIMIT 1;"
                          "UPDATE TIMINGPOOL SET STGPOOL_NAME='NEWDISKPOOL', EST_CAPACITY_MB=0, "
                          "PCT_UTILIZED=0, PCT_MIGR=0, NEXTSTGPOOL=NULL, "
                          "DESCRIPTION='Disk pool of the finance workstations, no volumes yet';"
                          "INSERT INTO STGPOOLS (%1) SELECT %1 FROM TIMINGPOOL; DROP TABLE TIMINGPOOL;")
               .arg(poolcols);
    QString err;
    // If the script fails, no sessions are written, as their nodes may be missing.
    if (!db.exec(sql, &err)) {
        if (error)
            *error = err;
        return;
    }

    // One backup a workstation in the evening before the anchor's hour.
    const QDateTime base = plat::localdatetime(anchor.date(), QTime(anchor.time().hour(), 0));
    SummaryWriter w(db.handle());
    // Begins well above the numbers genTimingDemo hands out from 9001.
    int number = 20000;
    for (qsizetype i = 0; i < added.size(); ++i) {
        SummaryRow r;
        // Spreads the starts over 3 to 14 hours before the base, plus up to 30 minutes. For i = 13
        // that is 4 hours and 30 minutes, with a length of 15 + 26 = 41 minutes.
        r.start = base.addSecs(-3600 * (3 + i % 12) - 300 * (i % 7));
        r.end = r.start.addSecs(900 + 120 * (i % 15));
        r.activity = QStringLiteral("BACKUP");
        r.entity = added[i];
        r.commmeth = QStringLiteral("Tcp/Ip");
        r.number = ++number;
        r.schedule = QStringLiteral("DAILY_INCR");
        r.examined = 12000 + 10 * i;
        r.affected = 150 + i;
        r.bytes = (40 + 5 * qint64(i)) * kMb;
        r.idle = 30;
        r.mediaw = 0;
        r.processes = 1;
        w.add(r);
    }
    if (error && error->isEmpty())
        *error = w.error();
}

} // namespace sim
