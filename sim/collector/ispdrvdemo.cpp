/*
 * Fills the summary and the activity log with thirty days of tape activity, walking from the
 * oldest day up to the day of the anchor. One loop derives the node, tapes, session and process
 * numbers from the day index, so the same database and anchor give the same rows. Summary rows go
 * through one SummaryWriter and log lines through direct inserts; a mount and its requester are
 * linked just by the number in the log message. The nodes and the private volumes of LIB1 must
 * exist beforehand, since they supply the names.
 */
#include "ispdrvdemo.h"

#include "ispdb.h"
#include "ispsummary.h"
#include "platform/tdatetime.h"

#include <QStringList>

namespace sim {

namespace {

// A failed query is not reported here, so the caller tests the list for emptiness instead of
// looking for an error.
QStringList column(IspDb &db, const QString &sql)
{
    QList<QVariantList> rows;
    db.query(sql, {}, &rows);
    QStringList out;
    for (const QVariantList &r : rows)
        out << r.value(0).toString();
    return out;
}

// Once error holds a text nothing more is inserted, so the first failure stays the one reported.
// The session number is bound twice, for SESSID and SESSION; callers pass an empty QVariant for
// whichever of session and process does not apply.
void actlog(IspDb &db, const QDateTime &when, int msgno, const QString &text, QVariant session,
            QVariant process, QString *error)
{
    if (error && !error->isEmpty())
        return;
    db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,SESSID,SESSION,"
                            "PROCESS) VALUES (?,?,'I',?,'SERVER',?,?,?)"),
             {ispTimestamp(when), msgno, text, session, session, process}, nullptr, error);
}

// The row carries no session or process number. Who asked for the mount can be found through the
// ANR8337I line with the same volume, drive and start time, so callers must give both the same
// values.
void mount(SummaryWriter &w, const QDateTime &start, const QDateTime &end, const QString &library,
           const QString &drive, const QString &volume)
{
    SummaryRow s;
    s.start = start;
    s.end = end;
    s.activity = QStringLiteral("TAPE MOUNT");
    s.volume = volume;
    s.drive = drive;
    s.library = library;
    s.processes = 0;
    s.idle = 0;
    s.mediaw = 0;
    s.activitytype = s.activity;
    w.add(s);
}

// The four texts are filled in one call, which leaves %5 as the marker for the number.
QString mounttext(const QString &volume, const QString &drive, const QString &device, const char *kind, int n)
{
    return QStringLiteral("ANR8337I LTO volume %1 mounted in drive %2 (%3). (%4: %5)")
        .arg(volume, drive, device, QLatin1String(kind))
        .arg(n);
}

} // namespace

void genDriveUsageDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    // Done ahead of the early return below, so an old server loses the view even when there are no
    // nodes or tapes to build rows from.
    if (facts.vrm() < 700)
        db.query(QStringLiteral("DROP VIEW IF EXISTS SUMMARY_EXTENDED"), {}, nullptr, error);
    const QStringList nodes = column(db, QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME"));
    QStringList tapes =
        column(db, QStringLiteral("SELECT VOLUME_NAME FROM LIBVOLUMES WHERE LIBRARY_NAME='LIB1' "
                                  "AND upper(STATUS)='PRIVATE' ORDER BY VOLUME_NAME"));
    if (nodes.isEmpty() || tapes.isEmpty())
        return;
    SummaryWriter w(db.handle());
    const QDate today = anchor.date();
    // The server restarted 15 days ago: session numbers start again from 100 after it.
    const int restart = 15;
    for (int day = 29; day >= 0; --day) {
        const QDate date = today.addDays(-day);
        // Day 29 gives 0 and day 15 gives 14, then day 14 starts at 0 again. With the step of
        // three below, sessions run from 100 to 142 twice, and session + 1 stays free for the
        // storage agent.
        const int seq = day >= restart ? 29 - day : restart - 1 - day;
        const int session = 100 + 3 * seq;
        const QString node = nodes.at((29 - day) % nodes.size());
        const QString tape1 = tapes.at(day % tapes.size());
        // The neighbouring entry, so a day's migration and backup use different tapes if LIB1 has
        // at least two private ones.
        const QString tape2 = tapes.at((day + 1) % tapes.size());

        // A migration at 02:00 mounts a tape in LIB1/DRIVE01.
        const QDateTime pstart = plat::localdatetime(date, QTime(2, 0)),
                        pend = plat::localdatetime(date, QTime(2, 50));
        // Runs from 500 to 529 without starting again at the restart, unlike the session numbers.
        const int process = 500 + (29 - day);
        // Work still running at the anchor is left out together with its mount and message: at an
        // anchor of 02:30 today's migration is missing.
        if (pend <= anchor) {
            SummaryRow p;
            p.start = pstart;
            p.end = pend;
            p.activity = QStringLiteral("MIGRATION");
            p.number = process;
            p.entity = QStringLiteral("BACKUPPOOL");
            p.examined = 1200 + day;
            p.affected = 1100 + day;
            p.bytes = qint64(3 + day % 5) * 1073741824;
            p.idle = 0;
            p.mediaw = 120;
            p.processes = 1;
            p.activitytype = p.activity;
            w.add(p);
            mount(w, plat::localdatetime(date, QTime(2, 5)), plat::localdatetime(date, QTime(2, 45)),
                  QStringLiteral("LIB1"), QStringLiteral("DRIVE01"), tape1);
            actlog(
                db, plat::localdatetime(date, QTime(2, 5)), 8337,
                mounttext(tape1, QStringLiteral("DRIVE01"), QStringLiteral("/dev/rmt0"), "PROCESS", process),
                {}, process, error);
        }

        // A storage agent shares the library at 14:00 (the shared library has no drives here).
        const QDateTime lstart = plat::localdatetime(date, QTime(14, 0)),
                        lend = plat::localdatetime(date, QTime(14, 30));
        if (lend <= anchor) {
            const int share = session + 1;
            // Logged 30 seconds ahead of the mount, so the session is known before ANR8337I names
            // it. This session gets no summary row.
            actlog(db, lstart.addSecs(-30), 408,
                   QStringLiteral(
                       "ANR0408I Session %1 started for server STA1 (Linux/x86_64) (Tcp/Ip) for library "
                       "sharing. (SESSION: %1)")
                       .arg(share),
                   share, {}, error);
            mount(w, lstart, lend, QStringLiteral("SHRLIB"), QStringLiteral("SHRDRV1"), tape2);
            actlog(db, lstart, 8337,
                   mounttext(tape2, QStringLiteral("SHRDRV1"), QStringLiteral("/dev/rmt4"), "SESSION", share),
                   share, {}, error);
        }

        // A node's backup from 23:30 to 01:10 writes to a tape in LIB1/DRIVE02.
        const QDateTime bstart = plat::localdatetime(date, QTime(23, 30)),
                        bend = plat::localdatetime(date.addDays(1), QTime(1, 10));
        // The end falls on the next day, so day 0 never qualifies, and day 1 does when the anchor
        // is at 01:10 or later.
        if (bend <= anchor) {
            actlog(db, bstart, 406,
                   QStringLiteral("ANR0406I Session %1 started for node %2 (Linux x86-64) (Tcp/Ip "
                                  "10.1.2.%3(51000)). (SESSION: %1)")
                       .arg(session)
                       .arg(node)
                       .arg(10 + day),
                   session, {}, error);
            SummaryRow b;
            b.start = bstart;
            b.end = bend;
            b.activity = QStringLiteral("BACKUP");
            b.number = session;
            b.entity = node;
            b.commmeth = QStringLiteral("Tcp/Ip");
            b.address = QStringLiteral("10.1.2.%1:51000").arg(10 + day);
            b.schedule = QStringLiteral("NIGHTLY");
            b.examined = 50000 + day * 100;
            b.affected = 2000 + day;
            b.failed = day % 7 == 0 ? 2 : 0;
            b.bytes = qint64(10 + day % 4) * 1073741824;
            b.idle = 300;
            b.mediaw = 600;
            b.processes = 1;
            b.successful = QStringLiteral("YES");
            b.activitytype = QStringLiteral("SESSION_END");
            b.details = QStringLiteral("Sessions: %1").arg(session);
            w.add(b);
            // From 23:35 to 00:50, inside the session's own times and across midnight.
            mount(w, bstart.addSecs(300), bend.addSecs(-1200), QStringLiteral("LIB1"),
                  QStringLiteral("DRIVE02"), tape2);
            actlog(
                db, bstart.addSecs(300), 8337,
                mounttext(tape2, QStringLiteral("DRIVE02"), QStringLiteral("/dev/rmt1"), "SESSION", session),
                session, {}, error);
        }

        // Every fifth day a mount that no message tells about.
        const QDateTime ustart = plat::localdatetime(date, QTime(9, 10)),
                        uend = plat::localdatetime(date, QTime(9, 25));
        if (day % 5 == 0 && uend <= anchor)
            mount(w, ustart, uend, QStringLiteral("LIB1"), QStringLiteral("DRIVE01"), tape1);
    }
    // A database error noted earlier wins over the writer's, which is read just once, after the
    // last row.
    if (error && error->isEmpty())
        *error = w.error();
}

} // namespace sim
