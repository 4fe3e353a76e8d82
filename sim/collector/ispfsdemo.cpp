/*
 * Adds file spaces, occupancy, sessions and restores for one client node, and answers the commands
 * that work on such rows. The generator picks the node first and hangs everything else on it, with
 * file spaces written before the restores that look up their ids. The commands then read or change
 * the same tables: cancelling a restore deletes its row, enabling or disabling sessions updates
 * the server status, and the object counts are computed from the occupancy. Handlers check
 * authority or server version before looking at their parameters.
 */
#include "ispfsdemo.h"

#include "ispcmd.h"
#include "ispdb.h"

#include <QList>
#include <QVariant>

namespace sim {
namespace {

// Returns a null string when the query fails or finds nothing, and an SQL NULL also reads as
// empty. A caller can thus use isEmpty() even for min(), which yields a row holding NULL when
// nothing matches.
QString firstcell(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    if (!db.query(sql, args, &rows) || rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().first().toString();
}

// The fraction is a fixed run of zeros, so milliseconds are dropped. The fixed width lets these
// texts sort in time order.
QString stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.000000"));
}

// CANcel RESTore session: a restartable restore is forgotten.
IspResult cancelRestore(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("CANCEL RESTORE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    bool ok = false;
    // The whole word must be a number; something like "12x" is refused before the delete runs.
    const qlonglong id = cmd.words.at(2).toLongLong(&ok);
    if (!ok)
        return invalidParameter(title, cmd.words.at(2));
    env.db.query(QStringLiteral("DELETE FROM RESTORES WHERE SESSION=?"), {id}, nullptr);
    // Must directly follow the delete, because the count of changed rows belongs to the latest
    // statement. Zero means that no restore has this session number.
    if (env.db.changes() == 0)
        return message(rc::notFound,
                       QStringLiteral("ANR1794E %1: Restartable restore session %2 was not found.")
                           .arg(title, cmd.words.at(2)));
    return message(rc::ok, QStringLiteral("ANR1793I %1: Restartable restore session %2 was cancelled.")
                               .arg(title, cmd.words.at(2)));
}

// DISAble or ENAble SESSions [CLIent|ADmin|SERVer|ALL]: the kinds other than client sessions
// exist from 5.4.0. The server's availability follows its client sessions.
IspResult sessionAccess(CommandEnv &env, const ParsedCommand &cmd, bool enable)
{
    // The command without a kind means client sessions. That case is tested ahead of the version,
    // so it works on old servers, while before 5.4.0 even ALL is answered as an invalid parameter.
    const QString title = enable ? QStringLiteral("ENABLE SESSIONS") : QStringLiteral("DISABLE SESSIONS");
    if (!env.system)
        return noAuthority(title);
    const QString kind = cmd.words.value(2);
    const char *shown = "client";
    if (kind.isEmpty() || abbrevMatches(QStringLiteral("CLIent"), kind))
        shown = "client";
    else if (env.facts.vrm() < 540)
        return invalidParameter(title, kind);
    else if (abbrevMatches(QStringLiteral("ADmin"), kind))
        shown = "administrative";
    else if (abbrevMatches(QStringLiteral("SERVer"), kind))
        shown = "server";
    else if (abbrevMatches(QStringLiteral("ALL"), kind))
        shown = "all";
    else
        return invalidParameter(title, kind);
    const QLatin1String what(shown);
    // Administrative and server access have no stored state here: those commands just return their
    // message. Disabling ALL and then enabling client sessions therefore leaves the availability
    // at Enabled.
    if (what == u"client" || what == u"all")
        env.db.query(QStringLiteral("UPDATE STATUS SET AVAILABILITY=?"),
                     {enable ? QStringLiteral("Enabled") : QStringLiteral("Disabled")}, nullptr);
    return message(rc::ok, enable ? QStringLiteral("ANR2096I Server now enabled for %1 access.").arg(what)
                                  : QStringLiteral("ANR2097I Server now disabled for %1 access.").arg(what));
}

IspResult disableSessions(CommandEnv &env, const ParsedCommand &cmd)
{
    return sessionAccess(env, cmd, false);
}

IspResult enableSessions(CommandEnv &env, const ParsedCommand &cmd)
{
    return sessionAccess(env, cmd, true);
}

// Query FSCounts node fs [NAMEType=FSID], from 8.1.5: the active and inactive objects of the
// node's file spaces (all of them for a node without a file space), one row per file space.
IspResult queryFscounts(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY FSCOUNTS");
    // An older server answers as if the command did not exist, and does so before the parameters
    // are checked.
    if (env.facts.vrm() < 815)
        return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - QUERY FSCOUNTS."));
    if (cmd.words.size() < 3)
        return missingParameter(title);
    // Without NAMEType=FSID the fourth word is compared with the file space name exactly as typed,
    // whereas the node name is converted to upper case first.
    const bool byid =
        cmd.param(QStringLiteral("NAMEType")).compare(QStringLiteral("fsid"), Qt::CaseInsensitive) == 0;
    QString where = QStringLiteral("f.NODE_NAME=?");
    QVariantList args{cmd.words.at(2).toUpper()};
    // The condition and its argument are added together, so the number of placeholders stays equal
    // to the number of bound values.
    if (cmd.words.size() > 3) {
        where += byid ? QStringLiteral(" AND f.FILESPACE_ID=?") : QStringLiteral(" AND f.FILESPACE_NAME=?");
        args.append(byid ? QVariant(cmd.words.at(3).toInt()) : QVariant(cmd.words.at(3)));
    }
    QList<QVariantList> rows;
    // Active and inactive objects are not stored apart, so the backup count is split four to one.
    // Two pools with 1200 files each sum to 2400, shown as 1920 active and 480 inactive. With
    // whole numbers both parts round down: 7 files become 5 and 1. A file space without occupancy
    // rows counts 0 through coalesce.
    env.db.query(
        QStringLiteral("SELECT f.NODE_NAME, f.FILESPACE_NAME, f.FILESPACE_ID, "
                       "(SELECT coalesce(sum(NUM_FILES),0) FROM OCCUPANCY o WHERE o.NODE_NAME=f.NODE_NAME "
                       "AND o.FILESPACE_ID=f.FILESPACE_ID AND o.TYPE='Bkup') * 4 / 5, "
                       "(SELECT coalesce(sum(NUM_FILES),0) FROM OCCUPANCY o WHERE o.NODE_NAME=f.NODE_NAME "
                       "AND o.FILESPACE_ID=f.FILESPACE_ID AND o.TYPE='Bkup') / 5, "
                       "(SELECT coalesce(sum(NUM_FILES),0) FROM OCCUPANCY o WHERE o.NODE_NAME=f.NODE_NAME "
                       "AND o.FILESPACE_ID=f.FILESPACE_ID AND o.TYPE='Arch') "
                       "FROM FILESPACES f WHERE ") +
            where + QStringLiteral(" ORDER BY f.FILESPACE_ID"),
        args, &rows);
    if (rows.isEmpty())
        return noMatch(title);
    // The order must follow the columns of the SELECT above, since the labels are matched by
    // position.
    static const char *const labels[] = {
        "Node Name",      "Filespace Name", "FSID", "Active Backup Objects", "Inactive Backup Objects",
        "Archive Objects"};
    IspResult r;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells.append(v.toString());
        // Table form returns one row of six cells for a file space; the other form returns six
        // single-cell lines followed by an empty one as separator.
        if (env.form == OutputForm::Table) {
            r.rows.append(cells);
            continue;
        }
        for (qsizetype c = 0; c < cells.size(); ++c)
            r.rows.append({QLatin1String(labels[c]) + QStringLiteral(": ") + cells.at(c)});
        r.rows.append({QString()});
    }
    return r;
}

} // namespace

bool genFilespaceSessionDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    (void)facts;
    QList<QVariantList> none;
    // Archive and replication times of every file space, a little before its last backup.
    if (!db.query(QStringLiteral("UPDATE FILESPACES SET LAST_ARCHIVE_COMPLETE=BACKUP_START, "
                                 "LAST_REPL_COMP=CASE WHEN FILESPACE_ID % 2 = 1 THEN BACKUP_END END"),
                  {}, &none, error))
        return false;
    // The alphabetically first client node that already owns a file space, so repeated runs on the
    // same data choose the same one. Having none is not an error: the function ends with success
    // and the rest is skipped.
    const QString node = firstcell(
        db, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODETYPE='CLIENT' AND NODE_NAME IN "
                           "(SELECT NODE_NAME FROM FILESPACES)"));
    if (node.isEmpty())
        return true;
    const QString domain =
        firstcell(db, QStringLiteral("SELECT DOMAIN_NAME FROM NODES WHERE NODE_NAME=?"), {node});
    const QString backup = stamp(anchor.addSecs(-5 * 3600));
    // The server's own file space (id 888), a name with blanks and names with quotes; the one
    // with blanks spread over two pools.
    const struct
    {
        int id;
        const char *name;
    } spaces[] = {
        {888, "/tsm888"}, {101, "/data/project files"}, {102, "/home/o'neil"}, {103, "/srv/\"old\" data"}};
    for (const auto &f : spaces) {
        const QString name = QString::fromLatin1(f.name);
        // The names are bound as values, so their quotes need no escaping. The hex name is the
        // UTF-8 form of the name, two digits per byte: /tsm888 becomes 2f74736d383838.
        if (!db.query(
                QStringLiteral("INSERT INTO FILESPACES (NODE_NAME,FILESPACE_NAME,FILESPACE_ID,"
                               "FILESPACE_TYPE,CAPACITY,PCT_UTIL,BACKUP_START,BACKUP_END,"
                               "UNICODE_FILESPACE,FILESPACE_HEXNAME,LAST_ARCHIVE_COMPLETE,LAST_REPL_COMP) "
                               "VALUES (?,?,?,'EXT4',51200.00,42.5,?,?,'Yes',?,?,?)"),
                {node, name, f.id, backup, backup, QString::fromLatin1(name.toUtf8().toHex()), backup,
                 backup},
                &none, error))
            return false;
    }
    for (const char *pool : {"BACKUPPOOL", "TAPEPOOL"})
        if (!db.query(
                QStringLiteral("INSERT INTO OCCUPANCY (NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,"
                               "PHYSICAL_MB,LOGICAL_MB,REPORTING_MB,FILESPACE_ID) "
                               "VALUES (?,'Bkup','/data/project files',?,1200,300.50,310.25,310.25,101)"),
                {node, QLatin1String(pool)}, &none, error))
            return false;
    // A second schedule for the node, and the definition text of a data mover acting for many
    // virtual machines: over 8 KB.
    db.query(QStringLiteral("INSERT INTO ASSOCIATIONS VALUES (?,'WEEKLY_FULL',?,?,'ADMIN')"),
             {domain, node, backup}, &none);
    QStringList targets;
    // The number is padded to four digits, VMGUEST0001 to VMGUEST0800. Names of 11 characters and
    // 799 commas make 9599 characters, which is what puts the text over 8 KB.
    for (int i = 1; i <= 800; ++i)
        targets << QStringLiteral("VMGUEST%1").arg(i, 4, 10, QLatin1Char('0'));
    db.query(QStringLiteral("UPDATE NODES SET PROXY_TARGET=? WHERE NODE_NAME=?"), {targets.join(u','), node},
             &none);

    // Sessions of every type and state, one of them a running restore.
    const struct
    {
        int id;
        const char *state, *type, *client;
    } sessions[] = {{21001, "Run", "Node", nullptr},    {21002, "Start", "Admin", "ADMIN"},
                    {21003, "MediaW", "Node", nullptr}, {21004, "IdleW", "Server", "REMOTE1"},
                    {21005, "End", "Node", nullptr},    {21006, "SendW", "Admin", "OPERATOR"}};
    for (const auto &s : sessions)
        if (!db.query(
                QStringLiteral("INSERT INTO SESSIONS (SESSION_ID,START_TIME,COMMMETHOD,STATE,WAIT_SECONDS,"
                               "BYTES_SENT,BYTES_RECEIVED,SESSION_TYPE,CLIENT_PLATFORM,CLIENT_NAME,"
                               "LAST_VERB,VERB_STATE) VALUES (?,?,'Tcp/Ip',?,?,?,?,?,'Linux x86-64',?,"
                               "'ObjectSet','Sent')"),
                {s.id, stamp(anchor.addSecs(-600 - s.id % 100 * 60)), QLatin1String(s.state), s.id % 7 * 10,
                 qint64(s.id) * 1000, qint64(s.id) * 20, QLatin1String(s.type),
                 s.client ? QString::fromLatin1(s.client) : node},
                &none, error))
            return false;
    // Session 21001 is also in the session list above, which makes it the running restore; the two
    // restartable ones have no session there. The specifications must lie directly in one of the
    // added file spaces for the lookup below to find an id.
    const struct
    {
        int session, minutes;
        const char *state, *spec;
    } restores[] = {{21001, 12, "Active", "/data/project files/*"},
                    {19870, 240, "Restartable", "/home/o'neil/*"},
                    {19871, 1500, "Restartable", "/tsm888/*"}};
    for (const auto &r : restores) {
        const QString spec = QString::fromLatin1(r.spec);
        const QString fs = spec.section(u'/', 0, -2);
        const QString id =
            firstcell(db,
                      QStringLiteral("SELECT FILESPACE_ID FROM FILESPACES WHERE NODE_NAME=? AND "
                                     "FILESPACE_NAME=?"),
                      {node, fs});
        // No column list is given, so the seven values must stay in the order of the table's
        // columns.
        if (!db.query(QStringLiteral("INSERT INTO RESTORES VALUES (?,?,?,?,?,?,?)"),
                      {r.session, QLatin1String(r.state), r.minutes, node, id.toInt(), fs, spec}, &none,
                      error))
            return false;
    }
    return true;
}

void addFilespaceSessionCommands(CommandTable &t)
{
    t.add(QStringLiteral("CANcel"), QStringLiteral("RESTore"), cancelRestore);
    t.add(QStringLiteral("DISAble"), QStringLiteral("SESSions"), disableSessions);
    t.add(QStringLiteral("ENAble"), QStringLiteral("SESSions"), enableSessions);
    t.add(QStringLiteral("Query"), QStringLiteral("FSCounts"), queryFscounts);
}

} // namespace sim
