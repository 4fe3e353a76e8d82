/*
 * Writes the demo rows of the activity windows into SUMMARY, ACTLOG and OCCUPANCY, with their
 * times counted back from one anchor. generateActivityDemo opens one SummaryWriter on the
 * database's own connection and hands it to the generators that write SUMMARY rows; log lines and
 * occupancy go through IspDb::query instead. The generators look up node names in tables that must
 * already be filled, and one that finds no suitable node writes nothing. Query errors go straight
 * to the caller's error string, while the writer keeps its own first error until the end, when it
 * is copied out if that string is still empty.
 */
#include "ispsummary.h"

#include "ispdb.h"

#include <QStringList>

#include <sqlite3.h>

namespace sim {

namespace {

// The order here is the binding order: the value list in SummaryWriter::add must name the same 24
// columns in the same sequence, or values land in the wrong columns without an SQL error. The
// constructor splits this text at the commas, so it must hold no spaces.
const char kColumns[] = "START_TIME,END_TIME,ACTIVITY,NUMBER,ENTITY,COMMMETH,ADDRESS,SCHEDULE_NAME,EXAMINED,"
                        "AFFECTED,FAILED,BYTES,IDLE,MEDIAW,PROCESSES,SUCCESSFUL,VOLUME_NAME,DRIVE_NAME,"
                        "LIBRARY_NAME,LAST_USE,COMM_WAIT,NUM_OFFSITE_VOLS,ACTIVITY_TYPE,ACTIVITY_DETAILS";

// Binds one value at the 1-based position i. Integers and strings are the types handled; a
// QVariant of another type, a double or a bool for example, is stored as NULL without a message,
// so a new kind of field needs its own case here.
void bind(sqlite3_stmt *st, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::QString: {
        const QByteArray b = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The array b is gone when this case
        // ends, long before the statement is stepped, so a static binding would leave a dangling
        // pointer.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_null(st, i);
    }
}

// Runs the query and returns the first column of the row counted from 0. Too few rows and a query
// that failed both give an empty string, which callers take as "no such node".
QString column0(IspDb &db, const QString &sql, int row = 0)
{
    QList<QVariantList> rows;
    db.query(sql, {}, &rows);
    return row < rows.size() ? rows.at(row).value(0).toString() : QString();
}

// Adds one activity-log line. A line without a node counts as the server's own, one with a node as
// the client's, and the session number is written to both SESSID and SESSION.
void actlog(IspDb &db, const QDateTime &when, int msgno, const char *sev, const QString &text,
            const QString &node, QVariant sessid, QVariant process, QString *error)
{
    // The nine values follow the column list of the statement, so a column added there needs a
    // mark and a value at the same place.
    db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,NODENAME,SESSID,"
                            "SESSION,PROCESS) VALUES (?,?,?,?,?,?,?,?,?)"),
             {ispTimestamp(when), msgno, QLatin1String(sev), text,
              node.isEmpty() ? QStringLiteral("SERVER") : QStringLiteral("CLIENT"), node, sessid, sessid,
              process},
             nullptr, error);
}

// The server processes of the last day, one of every family, and a move of more than a day;
// each with activity-log lines carrying its process number.
void processes(IspDb &db, SummaryWriter &w, const QDateTime &anchor, QString *error)
{
    // Times are minutes before the anchor, so the start is the larger number: 600 and 540 describe
    // an hour that began ten hours before the anchor.
    const struct
    {
        int startmin, endmin, number;
        const char *activity, *entity;
        qint64 mb;
        int mediaw;
        const char *ok;
    } rows[] = {
        {600, 540, 801, "MOVE DATA", "A00007L6", 2048, 120, "YES"},
        {700, 655, 802, "FULL_DBBACKUP", "", 8192, 0, "YES"},
        {520, 470, 803, "STGPOOL PROTECTION", "DIRPOOL", 1024, 0, "YES"},
        {460, 400, 804, "STGPOOL BACKUP", "TAPEPOOL", 3072, 300, "YES"},
        {380, 330, 805, "MIGRATION", "BACKUPPOOL", 4096, 60, "YES"},
        {320, 260, 806, "OFFSITE RECLAMATION", "COPYPOOL", 512, 600, "NO"},
        {250, 190, 807, "RECLAMATION", "TAPEPOOL", 768, 200, "YES"},
        {180, 180, 808, "EXPIRATION", "", 0, 0, "YES"},
        // 1 day 2 hours 5 minutes.
        {30 * 60 + 5, 4 * 60, 809, "MOVE DATA", "A00009L6", 65536, 1800, "YES"},
    };
    for (const auto &r : rows) {
        SummaryRow s;
        // For the long move the minutes are 30 * 60 + 5 = 1805 and 4 * 60 = 240, a run of 1565
        // minutes, or 26 hours and 5 minutes.
        s.start = anchor.addSecs(-60 * r.startmin);
        s.end = anchor.addSecs(-60 * r.endmin);
        s.activity = QLatin1String(r.activity);
        s.number = r.number;
        s.entity = QLatin1String(r.entity);
        // The object counts are derived from the size, so that a bigger process also handles more
        // objects: 2048 MB gives 81920 examined, 40960 affected and 2147483648 bytes. The size is
        // 64 bits wide because the byte product passes the int range.
        s.examined = r.mb * 40;
        s.affected = r.mb * 20;
        // The failed count follows the success text, which keeps the two columns consistent: the
        // offsite reclamation gets 3, the others 0.
        s.failed = qstrcmp(r.ok, "NO") == 0 ? 3 : 0;
        s.bytes = r.mb * 1048576;
        s.idle = 0;
        s.mediaw = r.mediaw;
        s.processes = 1;
        s.successful = QLatin1String(r.ok);
        // For a process the type repeats the activity; the NAS runs put the kind of backup here
        // instead.
        s.activitytype = s.activity;
        w.add(s);
    }
    // Lines for processes 801, 802 and 806. Their minutes lie inside the run of the process with
    // the same number in the table above, for example 599 to 541 within 600 to 540, so a change of
    // number or time there has to be repeated here.
    const struct
    {
        int minago, process, msgno;
        const char *sev, *text;
    } lines[] = {
        {599, 801, 1140, "I", "ANR1140I Move data process started for volume A00007L6 (process ID 801)."},
        {580, 801, 1157, "W", "ANR1157W Removable volume A00007L6 is required for move process."},
        {560, 801, 8341, "E", "ANR8341E End-of-volume reached for LTO volume A00007L6."},
        {541, 801, 1141, "I", "ANR1141I Move data process ended for volume A00007L6 (process ID 801)."},
        {699, 802, 4550, "I", "ANR4550I Full database backup (process 802) started."},
        {656, 802, 4551, "I", "ANR4551I Full database backup (process 802) completed."},
        {319, 806, 4936, "S", "ANR4936S Offsite reclamation of volume C00002L6 failed (process 806)."},
    };
    for (const auto &l : lines)
        actlog(db, anchor.addSecs(-60 * l.minago), l.msgno, l.sev, QLatin1String(l.text), QString(),
               QVariant(), l.process, error);
}

// NAS backup, SnapMirror and restore runs of the NAS node, one of zero length.
void nasruns(IspDb &db, SummaryWriter &w, const QDateTime &anchor)
{
    // The first NAS node by name owns all the runs below; without one the function ends before
    // writing.
    const QString nas =
        column0(db, QStringLiteral("SELECT NODE_NAME FROM NODES WHERE NODETYPE='NAS' ORDER BY NODE_NAME"));
    if (nas.isEmpty())
        return;
    const struct
    {
        int startmin, endmin;
        const char *activity, *type, *details;
        qint64 mb;
        int mediaw;
        const char *ok;
    } rows[] = {
        {900, 780, "NAS Backup", "Full", "/vol/vol0", 51200, 600, "YES"},
        {700, 640, "NAS Backup", "Differential", "/vol/vol1", 4096, 0, "YES"},
        {500, 500, "NAS Backup", "Differential", "/vol/vol0", 0, 0, "NO"},
        {400, 310, "NAS SnapMirror", "SnapMirror", "/vol/vol0", 20480, 1200, "YES"},
        {200, 170, "NAS Restore", "Full", "/vol/vol1", 1024, 300, "YES"},
    };
    for (const auto &r : rows) {
        SummaryRow s;
        s.start = anchor.addSecs(-60 * r.startmin);
        s.end = anchor.addSecs(-60 * r.endmin);
        s.activity = QLatin1String(r.activity);
        // NAS runs carry the number 0, so they can't be told apart by it, only by time, type and
        // details.
        s.number = 0;
        s.entity = nas;
        s.commmeth = QStringLiteral("Tcp/Ip");
        // Ten objects for each MB, all of them affected. The unsuccessful run has 0 MB, so its
        // counts and bytes are 0, and its failed count keeps the default 0.
        s.examined = r.mb * 10;
        s.affected = r.mb * 10;
        s.bytes = r.mb * 1048576;
        s.idle = 0;
        s.mediaw = r.mediaw;
        s.processes = 1;
        s.successful = QLatin1String(r.ok);
        s.activitytype = QLatin1String(r.type);
        s.details = QLatin1String(r.details);
        w.add(s);
    }
}

// Application clients (API file spaces): restores and archives besides their daily backups, and
// their messages of every severity. The last of them logs short messages only.
void tdpclients(IspDb &db, SummaryWriter &w, const QDateTime &anchor, QString *error)
{
    // DISTINCT matters because a node may own several API file spaces and would otherwise take
    // more than one of the three places.
    QList<QVariantList> rows;
    db.query(QStringLiteral("SELECT DISTINCT NODE_NAME FROM FILESPACES WHERE FILESPACE_TYPE LIKE '%API%' "
                            "ORDER BY NODE_NAME"),
             {}, &rows);
    // At most three nodes are used, and the index decides the shape: 0 is a restore with a warning
    // and a severe message, 1 an archive with an error message, 2 a restore with the short
    // messages. With fewer nodes the later shapes are missing.
    for (int i = 0; i < rows.size() && i < 3; ++i) {
        const QString node = rows.at(i).value(0).toString();
        SummaryRow s;
        s.start = anchor.addSecs(-3600 * (5 + i));
        // The sessions last 85, 110 and 135 minutes: one hour plus 25 minutes for each place in
        // the list.
        s.end = s.start.addSecs(3600 + 60 * 25 * (i + 1));
        s.activity = i == 1 ? QStringLiteral("ARCHIVE") : QStringLiteral("RESTORE");
        s.number = 2000 + i;
        s.entity = node;
        s.commmeth = QStringLiteral("Tcp/Ip");
        s.examined = 120;
        s.affected = 110 + i;
        s.failed = i;
        // The cast keeps the product in 64 bits; 3 * 1073741824 = 3221225472 no longer fits an
        // int.
        s.bytes = qint64(3 + i) * 1073741824;
        s.idle = 0;
        s.mediaw = 30 * i;
        s.processes = 1;
        w.add(s);
        const QDateTime t = anchor.addSecs(-3600 * (6 + i));
        // The same number as the SUMMARY record above, 2000 for the first node, which ties the log
        // lines to that session.
        const int ses = 2000 + i;
        // The third node logs "OK" and an empty text, with neither message number nor session
        // head, so a reader of MESSAGE can't count on finding them.
        if (i == 2) {
            actlog(db, t, 4991, "I", QStringLiteral("OK"), node, ses, QVariant(), error);
            actlog(db, t.addSecs(60), 4991, "I", QString(), node, ses, QVariant(), error);
            continue;
        }
        // The node name is filled in last, so a percent sign in it is not taken for a marker by a
        // further arg call.
        const QString head = QStringLiteral("(Session: %1, Node: %2)  ").arg(ses).arg(node);
        actlog(db, t, 4991, "I",
               QStringLiteral("ANE4991I ") + head + QStringLiteral("TDP backup of the database started."),
               node, ses, QVariant(), error);
        if (i == 0) {
            actlog(db, t.addSecs(120), 4993, "W",
                   QStringLiteral("ANE4993W ") + head +
                       QStringLiteral("TDP backup of a log skipped an object."),
                   node, ses, QVariant(), error);
            actlog(db, t.addSecs(180), 4994, "S",
                   QStringLiteral("ANE4994S ") + head + QStringLiteral("TDP application client statistics."),
                   node, ses, QVariant(), error);
        } else {
            actlog(db, t.addSecs(120), 4992, "E",
                   QStringLiteral("ANE4992E ") + head + QStringLiteral("TDP backup of the database failed."),
                   node, ses, QVariant(), error);
        }
    }
}

// Client end-of-session statistics: a backup, an archive, a restore and a retrieve session, a
// backup session never placed (no 4954) and a session number that comes again after a restart.
void clientstatistics(IspDb &db, const QDateTime &anchor, QString *error)
{
    // Two nodes of ordinary client platforms, the first and the second by name. Only the first is
    // required; if there is no second, b is empty and the first node takes over its sessions.
    const QString a = column0(db, QStringLiteral("SELECT NODE_NAME FROM NODES WHERE PLATFORM_NAME IN "
                                                 "('WinNT','Linux x86-64','AIX') ORDER BY NODE_NAME"));
    const QString b = column0(db,
                              QStringLiteral("SELECT NODE_NAME FROM NODES WHERE PLATFORM_NAME IN "
                                             "('WinNT','Linux x86-64','AIX') ORDER BY NODE_NAME"),
                              1);
    if (a.isEmpty())
        return;
    // The lines of one session share time, number and node. Session 101 appears at 120 and again
    // at 1200 minutes before the anchor, so grouping by number alone would merge two sessions.
    const struct
    {
        int minago, sessid, msgno;
        bool second;
        const char *what, *value;
    } lines[] = {
        {120, 101, 4952, false, "Total number of objects inspected", "12,345"},
        {120, 101, 4954, false, "Total number of objects backed up", "1,234"},
        {120, 101, 4957, false, "Total number of objects deleted", "5"},
        {120, 101, 4958, false, "Total number of objects updated", "7"},
        {120, 101, 4959, false, "Total number of objects failed", "2"},
        {120, 101, 4960, false, "Total number of objects rebound", "1"},
        {120, 101, 4961, false, "Total number of bytes transferred", "1.23 GB"},
        {120, 101, 4964, false, "Elapsed processing time", "00:12:34"},
        {120, 101, 4966, false, "Network data transfer rate", "12,345.67 KB/sec"},
        {120, 101, 4967, false, "Aggregate data transfer rate", "2,345.10 KB/sec"},
        {120, 101, 4968, false, "Objects compressed by", "23%"},
        {120, 101, 4970, false, "Total number of objects expired", "3"},
        {180, 102, 4952, false, "Total number of objects inspected", "800"},
        {180, 102, 4953, false, "Total number of objects archived", "640"},
        {180, 102, 4961, false, "Total number of bytes transferred", "512.00 MB"},
        {180, 102, 4964, false, "Elapsed processing time", "00:03:10"},
        {240, 103, 4955, true, "Total number of objects restored", "45"},
        {240, 103, 4957, true, "Total number of objects deleted", "4"},
        {240, 103, 4959, true, "Total number of objects failed", "0"},
        {240, 103, 4961, true, "Total number of bytes transferred", "845.50 KB"},
        {240, 103, 4964, true, "Elapsed processing time", "00:00:40"},
        {300, 104, 4956, true, "Total number of objects retrieved", "9"},
        {300, 104, 4961, true, "Total number of bytes transferred", "2.00 GB"},
        {360, 105, 4952, false, "Total number of objects inspected", "77"},
        {360, 105, 4961, false, "Total number of bytes transferred", "10.00 MB"},
        // The server restarted; session numbers begin anew.
        {1200, 101, 4952, false, "Total number of objects inspected", "500"},
        {1200, 101, 4954, false, "Total number of objects backed up", "50"},
        {1200, 101, 4961, false, "Total number of bytes transferred", "20.00 MB"},
    };
    for (const auto &l : lines) {
        const QString node = l.second && !b.isEmpty() ? b : a;
        // The marker %2 stands twice and both places get the session number. The last three texts
        // are replaced in one call, so the percent sign in a value such as "23%" is not read as a
        // marker. Session 102 yields "ANE4953I (Session: 102, Node: ...)  Total number of objects
        // archived: 640 (SESSION: 102)".
        const QString text = QStringLiteral("ANE%1I (Session: %2, Node: %3)  %4: %5 (SESSION: %2)")
                                 .arg(l.msgno)
                                 .arg(l.sessid)
                                 .arg(node, QLatin1String(l.what), QLatin1String(l.value));
        actlog(db, anchor.addSecs(-60 * l.minago), l.msgno, "I", text, node, l.sessid, QVariant(), error);
    }
    // Files that could not be backed up, in the two message forms.
    actlog(db, anchor.addSecs(-60 * 125), 4987, "E",
           QStringLiteral(
               "ANE4987E (Session: 101, Node: %1)  Error processing '/data/db/lock file.dat': the object "
               "is in use by another process (SESSION: 101)")
               .arg(a),
           a, 101, QVariant(), error);
    // This form names the node but no session in its text, and the path holds an apostrophe, so
    // the first quote after the opening one does not end the file name. Text and NODENAME must use
    // the same fallback from b to a.
    actlog(db, anchor.addSecs(-60 * 126), 4007, "E",
           QStringLiteral(
               "ANR4007E The file '/home/o'brien/notes.txt' of client (Node: %1) could not be backed up: "
               "access denied.")
               .arg(b.isEmpty() ? a : b),
           b.isEmpty() ? a : b, 106, QVariant(), error);
}

// Space-managed and archive data of one node in one pool.
void spacemanaged(IspDb &db, QString *error)
{
    // The occupancy rows refer to the file space '/', so a node that owns one is looked up first.
    const QString node =
        column0(db, QStringLiteral("SELECT NODE_NAME FROM FILESPACES WHERE FILESPACE_NAME='/' "
                                   "ORDER BY NODE_NAME"));
    if (node.isEmpty())
        return;
    // File space, pool and file space number are fixed in the statement; the two calls supply
    // node, type, file count and the physical, logical and reporting sizes.
    const QString sql =
        QStringLiteral("INSERT INTO OCCUPANCY (NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,"
                       "PHYSICAL_MB,LOGICAL_MB,REPORTING_MB,FILESPACE_ID) VALUES (?,?,'/','HSMPOOL',"
                       "?,?,?,?,1)");
    db.query(sql, {node, QStringLiteral("Arch"), 1200, 2048.5, 2100.25, 2100.25}, nullptr, error);
    db.query(sql, {node, QStringLiteral("SpMg"), 300, 512.0, 530.75, 530.75}, nullptr, error);
}

} // namespace

// Builds the INSERT from the column list and prepares it once. If that fails, the statement stays
// null, the message is kept for error(), and later calls of add do nothing.
SummaryWriter::SummaryWriter(sqlite3 *db)
{
    const QStringList cols = QString::fromLatin1(kColumns).split(u',');
    QStringList marks;
    // One mark for each column, so the statement follows the column list by itself; the value list
    // in add does not.
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QByteArray sql = QStringLiteral("INSERT INTO SUMMARY (%1) VALUES (%2)")
                               .arg(cols.join(u','), marks.join(u','))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK)
        m_error = QString::fromUtf8(sqlite3_errmsg(db));
}

SummaryWriter::~SummaryWriter()
{
    // Finalizing a null statement is harmless, so a failed constructor needs no special case. The
    // writer must be destroyed before its connection is closed, since an open statement keeps
    // SQLite from closing it.
    sqlite3_finalize(m_st);
}

void SummaryWriter::add(const SummaryRow &r)
{
    if (!m_st)
        return;
    // Same order as kColumns. An empty communication method is turned into a null QVariant,
    // because an empty string would be stored as text and not as NULL.
    const QVariant values[] = {ispTimestamp(r.start),
                               ispTimestamp(r.end),
                               r.activity,
                               r.number,
                               r.entity,
                               r.commmeth.isEmpty() ? QVariant() : QVariant(r.commmeth),
                               r.address,
                               r.schedule,
                               r.examined,
                               r.affected,
                               r.failed,
                               r.bytes,
                               r.idle,
                               r.mediaw,
                               r.processes,
                               r.successful,
                               r.volume,
                               r.drive,
                               r.library,
                               r.lastuse,
                               r.commwait,
                               r.offsite,
                               r.activitytype,
                               r.details};
    int i = 0;
    // Parameters count from 1, hence the increment before use. The whole list is bound on every
    // call, which matters because a reset keeps old bindings and a skipped one would repeat the
    // previous record's value.
    for (const QVariant &v : values)
        bind(m_st, ++i, v);
    // Only the first failure is remembered, and later records are still tried. The message is read
    // before the reset, while it still belongs to this step.
    if (sqlite3_step(m_st) != SQLITE_DONE && m_error.isEmpty())
        m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_st)));
    // Without the reset the next bind on the stepped statement would be refused.
    sqlite3_reset(m_st);
}

void generateActivityDemo(IspDb &db, const QDateTime &anchor, QString *error)
{
    // Lives to the end of the function, so its error can still be read after the generators have
    // run.
    SummaryWriter w(db.handle());
    processes(db, w, anchor, error);
    nasruns(db, w, anchor);
    tdpclients(db, w, anchor, error);
    clientstatistics(db, anchor, error);
    spacemanaged(db, error);
    // An earlier query error has precedence over the writer's. With a null pointer the writer's
    // error goes unreported.
    if (error && error->isEmpty())
        *error = w.error();
}

} // namespace sim
