/*
 * Fills a simulated server's database with demo volume data, then answers requests against the
 * same tables. genVolumeLists runs the generation steps in turn, and the first failing statement
 * ends the run with its text in error. Its last two steps create COLLECTOR_VOLSTATS and
 * OUTSTANDING_REQUESTS, which volumeStats, deleteVolumeStats, queryRequests and the REPLY and
 * CANCEL REQUEST handlers later read or trim, so generation has to come first. The handlers reach
 * the dispatcher through addVolumeListCommands. No state is kept here outside the database.
 */
#include "ispvolumes.h"

#include "ispcmd.h"
#include "ispdb.h"
#include "ispresult.h"
#include "platform/tdatetime.h"

namespace sim {

namespace {

// Runs one statement of the generation, binding args to its question marks in order. Only the
// first failure is recorded: a text already in error is kept, and a null error is allowed.
bool run(IspDb &db, const QString &sql, const QVariantList &args, QString *error)
{
    QString why;
    if (db.query(sql, args, nullptr, &why))
        return true;
    if (error && error->isEmpty())
        *error = why + QStringLiteral(" in ") + sql;
    return false;
}

// The outcome of the query is dropped, so callers see only the rows and cannot tell a failed
// SELECT from one that found nothing.
QList<QVariantList> rowsOf(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows;
}

// A third node of GROUP1, holding data on tape volumes of both tape pools.
bool genGroupNode(IspDb &db, QString *error)
{
    const auto members =
        rowsOf(db, QStringLiteral("SELECT NODE_NAME FROM COLLOCGROUP WHERE COLLOCGROUP_NAME='GROUP1'"));
    QStringList inGroup;
    for (const QVariantList &r : members)
        inGroup << r.value(0).toString();
    // The first node by name that is not yet a member is taken, which keeps the choice the same on
    // every run. If all nodes belong to the group, extra stays empty and nothing is added.
    const auto nodes = rowsOf(db, QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME"));
    QString extra;
    for (const QVariantList &r : nodes)
        if (!inGroup.contains(r.value(0).toString())) {
            extra = r.value(0).toString();
            break;
        }
    bool ok = true;
    if (!extra.isEmpty()) {
        // COLLOCGROUP holds one row per member, so the new row copies the group's description and
        // change data from an existing one. LIMIT 1 keeps this to a single row however many
        // members there are.
        ok = run(db,
                 QStringLiteral(
                     "INSERT INTO COLLOCGROUP (COLLOCGROUP_NAME,DESCRIPTION,NODE_NAME,CHG_TIME,CHG_ADMIN) "
                     "SELECT COLLOCGROUP_NAME,DESCRIPTION,?,CHG_TIME,CHG_ADMIN FROM COLLOCGROUP "
                     "WHERE COLLOCGROUP_NAME='GROUP1' LIMIT 1"),
                 {extra}, error);
        // Membership is stored twice, in COLLOCGROUP and in the node's own row, and both must
        // agree.
        ok = ok && run(db, QStringLiteral("UPDATE NODES SET COLLOCGROUP_NAME='GROUP1' WHERE NODE_NAME=?"),
                       {extra}, error);
        inGroup << extra;
    }
    // Every member keeps data on a tape of each tape pool.
    const auto tapes = rowsOf(db, QStringLiteral("SELECT VOLUME_NAME,STGPOOL_NAME FROM VOLUMES WHERE "
                                                 "DEVCLASS_NAME='LTOCLASS' ORDER BY VOLUME_NAME"));
    for (int i = 0; i < inGroup.size() && ok && !tapes.isEmpty(); ++i) {
        // Tapes are dealt out in turn, one per member: with three members and two tapes, they get
        // tapes 0, 1 and 0. Without tapes the loop is skipped, which also keeps the modulo from
        // dividing by zero.
        const QVariantList &t = tapes.at(i % tapes.size());
        ok = run(db,
                 QStringLiteral("INSERT INTO VOLUMEUSAGE (NODE_NAME,COPY_TYPE,FILESPACE_NAME,STGPOOL_NAME,"
                                "VOLUME_NAME,FILESPACE_ID) VALUES (?,'BACKUP','/data',?,?,1)"),
                 {inGroup.at(i), t.value(1), t.value(0)}, error);
    }
    return ok;
}

// Volume history entries of every type that is not a database backup, one of each type a month
// over two years, newest first.
bool genHistory(IspDb &db, const QDateTime &anchor, QString *error)
{
    // UNIQUE is an SQL keyword, so the column name has to be quoted. The eight question marks must
    // match the order of the argument list at the end of the loop.
    const QString insert =
        QStringLiteral("INSERT INTO VOLHISTORY (DATE_TIME,\"UNIQUE\",TYPE,BACKUP_SERIES,BACKUP_OPERATION,"
                       "VOLUME_SEQ,DEVCLASS,VOLUME_NAME,LOCATION,COMMAND) VALUES (?,0,?,?,NULL,?,?,?,?,?)");
    const char *const types[] = {"BACKUPSET", "DBDUMP",      "DBRPF",     "EXPORT", "REMOTE",
                                 "RPFILE",    "RPFSNAPSHOT", "STGDELETE", "STGNEW", "STGREUSE"};
    bool ok = true;
    for (int month = 0; month < 24 && ok; ++month) {
        // A month is a fixed 30 days here: month 0 falls one day before the anchor, month 23 falls
        // 691 days before it.
        const QDateTime base = plat::localdatetime(anchor.date().addDays(-30 * month - 1), QTime(3, 15));
        for (int t = 0; t < int(std::size(types)) && ok; ++t) {
            const QString type = QLatin1String(types[t]);
            // Month and type index make the name unique within the history: month 3 with type 7
            // gives H0307L8. Both are padded to two digits so that the names have equal length.
            const QString vol =
                QStringLiteral("H%1%2L8").arg(month, 2, 10, QLatin1Char('0')).arg(t, 2, 10, QLatin1Char('0'));
            QString command, devclass = QStringLiteral("LTOCLASS"), location;
            int series = 0, seq = 1;
            // Types without a branch here, such as STGREUSE, keep an empty command.
            if (type == u"STGNEW")
                command = QStringLiteral("DEFINE VOLUME TAPEPOOL ") + vol;
            else if (type == u"STGDELETE")
                command = QStringLiteral("DELETE VOLUME ") + vol + QStringLiteral(" DISCARDDATA=YES");
            else if (type == u"EXPORT")
                command = QStringLiteral("EXPORT NODE * FILEDATA=ALL DEVCLASS=LTOCLASS");
            else if (type == u"BACKUPSET")
                command = QStringLiteral("GENERATE BACKUPSET * SET%1 DEVCLASS=LTOCLASS").arg(month);
            // These four types go to another device class and carry a series number, which rises
            // as the entries get older: 100 for the newest month, 123 for the oldest.
            if (type == u"DBDUMP" || type == u"DBRPF" || type == u"RPFILE" || type == u"RPFSNAPSHOT") {
                devclass = QStringLiteral("DBBACK");
                series = 100 + month;
                location = QStringLiteral("VAULT");
            }
            if (type == u"REMOTE")
                location = QStringLiteral("REMOTE1");
            // Cycles through 1, 2 and 3, so month 4 gets sequence 2; the other types stay at 1.
            if (type == u"BACKUPSET")
                seq = 1 + month % 3;
            // Each type lies ten minutes before the previous one, so the last of a month is at
            // 01:45 and the entries run strictly backwards in time. A series of 0 means none and
            // is stored as NULL.
            ok = run(db, insert,
                     {ispTimestamp(base.addSecs(-600 * t)), type, series > 0 ? QVariant(series) : QVariant(),
                      seq, devclass, vol, location, command},
                     error);
        }
    }
    return ok;
}

// Migration and reclamation figures: the megabytes each primary pool migrated, and the filling
// and full tapes of TAPEPOOL reclaimable from 0 to 100 % in the order of their names, except the
// two full tapes whose figures the health checks' demo set (its third and fourth LTO tapes).
bool genReclaim(IspDb &db, QString *error)
{
    // Dividing by 1000 rather than 100 gives a tenth of the migratable data: 50000 MB at 40 %
    // yields 2000 MB. A pool with no HIGHMIG gets 0.
    bool ok = run(db,
                  QStringLiteral("UPDATE STGPOOLS SET MIGR_MB=CASE WHEN HIGHMIG IS NULL THEN 0 "
                                 "ELSE ROUND(EST_CAPACITY_MB*PCT_MIGR/1000.0,2) END"),
                  {}, error);
    // The inner SELECT counts tapes of any status, so the two skipped positions do not shift when
    // the outer status filter drops a volume.
    const auto vols = rowsOf(
        db, QStringLiteral("SELECT VOLUME_NAME FROM VOLUMES WHERE STGPOOL_NAME='TAPEPOOL' "
                           "AND STATUS IN ('FILLING','FULL') AND VOLUME_NAME NOT IN (SELECT VOLUME_NAME FROM "
                           "VOLUMES WHERE STGPOOL_NAME='TAPEPOOL' AND DEVCLASS_NAME='LTOCLASS' "
                           "ORDER BY VOLUME_NAME LIMIT 2 OFFSET 2) ORDER BY VOLUME_NAME"));
    const qsizetype n = vols.size();
    for (qsizetype i = 0; i < n && ok; ++i) {
        // The division is done in integers: four tapes get 0, 33, 66 and 100. A single tape gets
        // 100, since n - 1 would be zero.
        const double pct = n > 1 ? double(i * 100 / (n - 1)) : 100.0;
        ok = run(db, QStringLiteral("UPDATE VOLUMES SET PCT_RECLAIM=? WHERE VOLUME_NAME=?"),
                 {pct, vols.at(i).value(0)}, error);
    }
    return ok;
}

// The collector's own counts: every sequential volume's mounts, errors on some of them.
bool genStats(IspDb &db, QString *error)
{
    bool ok = run(db,
                  QStringLiteral("CREATE TABLE IF NOT EXISTS COLLECTOR_VOLSTATS (VOLUME_NAME VARCHAR(256), "
                                 "MOUNTS INTEGER, WRITE_ERRORS INTEGER, READ_ERRORS INTEGER)"),
                  {}, error);
    // Emptying a table that already exists lets the generation run again without doubling the
    // rows.
    ok = ok && run(db, QStringLiteral("DELETE FROM COLLECTOR_VOLSTATS"), {}, error);
    const auto vols = rowsOf(db, QStringLiteral("SELECT VOLUME_NAME,TIMES_MOUNTED FROM VOLUMES WHERE "
                                                "DEVCLASS_NAME<>'DISK' ORDER BY VOLUME_NAME"));
    for (qsizetype i = 0; i < vols.size() && ok; ++i) {
        const int mounts = vols.at(i).value(1).toInt() + 5;
        // Errors follow from the position in name order, so they are repeatable. Volume 1 gets 2
        // write errors, volume 2 gets 2 read errors, and volume 5 gets 3 of both.
        const int werr = i % 4 == 1 ? int(1 + i % 3) : 0;
        const int rerr = i % 3 == 2 ? int(2 + i % 2) : 0;
        ok = run(db, QStringLiteral("INSERT INTO COLLECTOR_VOLSTATS VALUES (?,?,?,?)"),
                 {vols.at(i).value(0), mounts, werr, rerr}, error);
    }
    return ok;
}

// The operator requests: a table of their own, one request on DR01.
bool genRequests(IspDb &db, const ServerFacts &facts, QString *error)
{
    bool ok = run(db,
                  QStringLiteral("CREATE TABLE IF NOT EXISTS OUTSTANDING_REQUESTS (REQUEST_NUM INTEGER, "
                                 "TEXT VARCHAR(256))"),
                  {}, error);
    // The table is created and emptied on every server, so that queries find it even where no
    // request is added.
    ok = ok && run(db, QStringLiteral("DELETE FROM OUTSTANDING_REQUESTS"), {}, error);
    if (ok && facts.name.compare(u"DR01", Qt::CaseInsensitive) == 0)
        ok = run(
            db,
            QStringLiteral("INSERT INTO OUTSTANDING_REQUESTS VALUES (1, 'LTO volume A00012L8 is required for "
                           "use in library LIB1; CHECKIN LIBVOLUME required within 58 minutes.')"),
            {}, error);
    return ok;
}

// The number of a REPLY or CANCEL REQUEST; -1 when it is none.
int requestNumber(const QString &word)
{
    // An empty word, text and negative numbers all give -1; 0 is accepted.
    bool ok = false;
    const int n = word.toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// Shared end of REPLY and CANCEL REQUEST: both simply remove the pending row, and title only
// shapes the messages. The empty word must be tested before the number, because it also parses to
// -1 and would otherwise be reported as invalid instead of missing.
IspResult endRequest(CommandEnv &env, const QString &title, const QString &word)
{
    const int n = requestNumber(word);
    if (word.isEmpty())
        return missingParameter(title);
    if (n < 0)
        return invalidParameter(title, word);
    if (rowsOf(env.db, QStringLiteral("SELECT 1 FROM OUTSTANDING_REQUESTS WHERE REQUEST_NUM=?"), {n})
            .isEmpty())
        return message(
            rc::notFound,
            QStringLiteral("ANR8313E %1: Request number %2 is not an identifier of a pending request.")
                .arg(title)
                .arg(n));
    env.db.query(QStringLiteral("DELETE FROM OUTSTANDING_REQUESTS WHERE REQUEST_NUM=?"), {n}, nullptr);
    return message(rc::ok, QStringLiteral("ANR8499I Command accepted."));
}

// The verb is a single word, so the number is at index 1. Any words after it are ignored.
IspResult reply(CommandEnv &env, const ParsedCommand &cmd)
{
    return endRequest(env, QStringLiteral("REPLY"), cmd.words.value(1));
}

// The command has two words, which moves the number to index 2.
IspResult cancelRequest(CommandEnv &env, const ParsedCommand &cmd)
{
    return endRequest(env, QStringLiteral("CANCEL REQUEST"), cmd.words.value(2));
}

IspResult dismountVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DISMOUNT VOLUME");
    QString vol = cmd.words.value(2);
    // Strips one pair of matching quotes. The size test keeps a lone quote character from counting
    // as both ends.
    if (vol.size() >= 2 && (vol.startsWith(u'\'') || vol.startsWith(u'"')) && vol.endsWith(vol.front()))
        vol = vol.mid(1, vol.size() - 2);
    if (vol.isEmpty())
        return missingParameter(title);
    // The lookup compares exactly, so a00012l8 has to become A00012L8 first.
    vol = vol.toUpper();
    if (rowsOf(env.db, QStringLiteral("SELECT 1 FROM DRIVES WHERE VOLUME_NAME=?"), {vol}).isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR8326E DISMOUNT VOLUME: Volume %1 is not mounted.").arg(vol));
    // The drive's row stays; only its volume is cleared, so a second dismount of the same volume
    // answers that it is not mounted.
    env.db.query(QStringLiteral("UPDATE DRIVES SET VOLUME_NAME=NULL WHERE VOLUME_NAME=?"), {vol}, nullptr);
    return message(rc::ok, QStringLiteral("ANR8499I Command accepted."));
}

} // namespace

// The platform text decides: 390 may stand anywhere in it, and z/OS matches in any case.
bool isOs390(const ServerFacts &facts)
{
    return facts.platform.contains(u"390") || facts.platform.contains(u"z/OS", Qt::CaseInsensitive);
}

// An empty list is answered with the notFound code, not with ok and no lines. Numbers are padded
// to three digits, so request 1 is shown as 001.
IspResult queryRequests(CommandEnv &env)
{
    const auto rows = rowsOf(env.db, QStringLiteral("SELECT REQUEST_NUM,TEXT FROM OUTSTANDING_REQUESTS "
                                                    "ORDER BY REQUEST_NUM"));
    if (rows.isEmpty())
        return message(rc::notFound, QStringLiteral("ANR8346I QUERY REQUEST: No requests are outstanding."));
    QStringList lines{QStringLiteral("ANR8352I Requests outstanding:")};
    for (const QVariantList &r : rows)
        lines << QStringLiteral("ANR8308I %1: %2")
                     .arg(r.value(0).toInt(), 3, 10, QLatin1Char('0'))
                     .arg(r.value(1).toString());
    return messages(rc::ok, lines);
}

void addVolumeListCommands(CommandTable &t)
{
    // REPLY has no second keyword, hence the empty string.
    t.add(QStringLiteral("REPly"), QString(), reply);
    t.add(QStringLiteral("CANcel"), QStringLiteral("REQuest"), cancelRequest);
    t.add(QStringLiteral("DISMount"), QStringLiteral("Volume"), dismountVolume);
}

// The node groups, nodes, pools and volumes must already be in the database, since the steps read
// and update them. Later steps are skipped after a failure, but rows already written are not
// undone here.
bool genVolumeLists(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    return genGroupNode(db, error) && genHistory(db, anchor, error) && genReclaim(db, error) &&
           genStats(db, error) && genRequests(db, facts, error);
}

// Each entry holds volume, mounts, write errors and read errors as text, in the column order of
// the SELECT.
QList<QStringList> volumeStats(IspDb &db)
{
    QList<QStringList> out;
    for (const QVariantList &r :
         rowsOf(db, QStringLiteral("SELECT VOLUME_NAME,MOUNTS,WRITE_ERRORS,READ_ERRORS "
                                   "FROM COLLECTOR_VOLSTATS ORDER BY VOLUME_NAME")))
        out.append(
            {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()});
    return out;
}

// The row is looked up first so that an unknown volume returns false; a failed DELETE does too.
// The name is matched as given, without the upper-casing that DISMOUNT VOLUME does.
bool deleteVolumeStats(IspDb &db, const QString &volume)
{
    if (rowsOf(db, QStringLiteral("SELECT 1 FROM COLLECTOR_VOLSTATS WHERE VOLUME_NAME=?"), {volume})
            .isEmpty())
        return false;
    return db.query(QStringLiteral("DELETE FROM COLLECTOR_VOLSTATS WHERE VOLUME_NAME=?"), {volume}, nullptr);
}

} // namespace sim
