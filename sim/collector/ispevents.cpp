/*
 * Keeps event logging settings in three small tables and answers the commands that change and list
 * them, then supplies demo log and summary rows. A handler checks authority and parameters first,
 * creates the tables if needed, and then reads or writes, so a rejected command changes nothing.
 * The BEGIN/END and ENABLE/DISABLE pairs share one function with a flag, and both rule queries end
 * in the same listing function. Receiver lists are parsed in one place, which fixes what ALL
 * means. The demo part uses none of these tables and writes to the activity log and summary
 * instead.
 */
#include "ispevents.h"

#include "ispdb.h"
#include "ispsummary.h"
#include "platform/tdatetime.h"

#include <QRegularExpression>

namespace sim {

namespace {

// Names are in upper case because receivers() converts the typed word before looking it up. ALL
// expands to this list in this order, which is also the order shown in the answers.
const QStringList kReceivers = {
    QStringLiteral("CONSOLE"), QStringLiteral("ACTLOG"),   QStringLiteral("EVENTSERVER"),
    QStringLiteral("FILE"),    QStringLiteral("FILETEXT"), QStringLiteral("SNMP"),
    QStringLiteral("SYSLOG"),  QStringLiteral("DEDUZU"),   QStringLiteral("USEREXIT")};
// A class is stored in a rule as the word itself and is not expanded into message numbers or into
// other classes.
const QStringList kEventClasses = {QStringLiteral("ALL"), QStringLiteral("INFO"), QStringLiteral("WARNING"),
                                   QStringLiteral("ERROR"), QStringLiteral("SEVERE")};

// The event state lives in tables of its own, made on first use.
void ensureTables(IspDb &db)
{
    // Safe to repeat, so the handlers call it right before touching these tables. EVENTLOGGING has
    // a key on RECEIVER, which the INSERT OR REPLACE in eventLogging relies on; the other two
    // tables have no key, and their writers delete before they insert.
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS EVENTSERVER_DEF (SERVER_NAME TEXT);"
                       "CREATE TABLE IF NOT EXISTS EVENTLOGGING (RECEIVER TEXT PRIMARY KEY, ACTIVE TEXT);"
                       "CREATE TABLE IF NOT EXISTS EVENTRULES (RECEIVER TEXT, EVENT TEXT, LIMIT_KIND TEXT,"
                       " LIMIT_NAME TEXT)"));
}

// A query error is not passed on; callers here use the result mainly to see whether a row exists,
// and a NULL cell becomes an empty string.
QStringList column0(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    QStringList out;
    for (const QVariantList &r : rows)
        out.append(r.value(0).toString());
    return out;
}

// The receivers of a comma list ("all" or "*" for every one); false for an unknown one.
bool receivers(const QString &text, bool star, QStringList *out, QString *bad)
{
    // On failure the list may already hold the names accepted before the bad one, so callers must
    // not use it then.
    out->clear();
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString r = part.trimmed().toUpper();
        // ALL replaces what was collected so far and ends the parse. "FILE,ALL" therefore gives
        // the nine receivers once, "ALL,XYZ" succeeds without looking at XYZ, and "XYZ,ALL" fails
        // at its first part.
        if (r == QLatin1String("ALL") || (star && r == QLatin1String("*"))) {
            *out = kReceivers;
            return true;
        }
        // The part is handed back as typed, not in upper case, so the error message shows the
        // user's own spelling.
        if (!kReceivers.contains(r)) {
            *bad = part;
            return false;
        }
        out->append(r);
    }
    return true;
}

// The NODEname= or SERVername= limit of a rule: kind "NODE", "SERVER" or empty.
void limitOf(const ParsedCommand &cmd, QString *kind, QString *name)
{
    // If both parameters are given the server wins and the node is ignored. The test is for null,
    // not for empty, so a parameter given with an empty value still sets the kind.
    const QString serv = cmd.param(QStringLiteral("SERVername"));
    const QString node = cmd.param(QStringLiteral("NODEname"));
    if (!serv.isNull()) {
        *kind = QStringLiteral("SERVER");
        *name = serv.toUpper();
    } else if (!node.isNull()) {
        *kind = QStringLiteral("NODE");
        *name = node.toUpper();
    } else {
        kind->clear();
        name->clear();
    }
}

IspResult defineEventserver(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE EVENTSERVER");
    if (!env.system)
        return noAuthority(title);
    // Words 0 and 1 are the verb and the object, so the first argument is word 2; value() yields
    // an empty string when it is absent.
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    // The server must already be defined in SERVERS. This check runs before the old definition is
    // removed, so a mistyped name leaves the current event server in place.
    if (column0(env.db, QStringLiteral("SELECT SERVER_NAME FROM SERVERS WHERE SERVER_NAME=?"), {name})
            .isEmpty())
        return message(
            rc::notFound,
            QStringLiteral("ANR1651E %1: Server information for %2 is not available.").arg(title, name));
    ensureTables(env.db);
    // Emptying the table first keeps it at one row at most, which lets the query answer with the
    // first name it finds.
    env.db.exec(QStringLiteral("DELETE FROM EVENTSERVER_DEF"));
    env.db.query(QStringLiteral("INSERT INTO EVENTSERVER_DEF VALUES (?)"), {name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1844I The event server is now %1.").arg(name));
}

IspResult queryEventserver(CommandEnv &env, const ParsedCommand &)
{
    // Needs no system privilege, unlike define and delete. The table is created even for a query,
    // since it may be the first event command on this database.
    ensureTables(env.db);
    const QStringList names = column0(env.db, QStringLiteral("SELECT SERVER_NAME FROM EVENTSERVER_DEF"));
    if (names.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR1846W QUERY EVENTSERVER: No event server is defined."));
    return message(rc::ok, QStringLiteral("ANR1845I The event server is %1.").arg(names.first()));
}

IspResult deleteEventserver(CommandEnv &env, const ParsedCommand &)
{
    const QString title = QStringLiteral("DELETE EVENTSERVER");
    if (!env.system)
        return noAuthority(title);
    ensureTables(env.db);
    // Looked up before the delete, so that a second delete in a row answers ANR1846W instead of
    // reporting success.
    if (column0(env.db, QStringLiteral("SELECT SERVER_NAME FROM EVENTSERVER_DEF")).isEmpty())
        return message(rc::notFound, QStringLiteral("ANR1846W %1: No event server is defined.").arg(title));
    env.db.exec(QStringLiteral("DELETE FROM EVENTSERVER_DEF"));
    return message(rc::ok, QStringLiteral("ANR1847I The event server definition was deleted."));
}

// Common body of BEGIN and END. Ending stores NO for a receiver and does not remove its row, so a
// receiver that was ended differs from one never mentioned, which has no row.
IspResult eventLogging(CommandEnv &env, const ParsedCommand &cmd, bool begin)
{
    const QString title = begin ? QStringLiteral("BEGIN EVENTLOGGING") : QStringLiteral("END EVENTLOGGING");
    if (!env.system)
        return noAuthority(title);
    QStringList list;
    QString bad;
    // Receivers have to come as one comma list without blanks: "FILE SNMP" makes a fourth word and
    // is rejected, "FILE,SNMP" is taken.
    if (cmd.words.size() > 3)
        return invalidParameter(title, cmd.words.at(3));
    // Without receivers logging begins or ends for all of them.
    if (!receivers(cmd.words.size() > 2 ? cmd.words.at(2) : QStringLiteral("ALL"), false, &list, &bad))
        return invalidParameter(title, bad);
    ensureTables(env.db);
    for (const QString &r : list)
        env.db.query(QStringLiteral("INSERT OR REPLACE INTO EVENTLOGGING VALUES (?,?)"),
                     {r, begin ? QStringLiteral("YES") : QStringLiteral("NO")}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR1825I Event logging %1 for the following receivers: %2.")
                       .arg(begin ? QStringLiteral("active") : QStringLiteral("ended"), list.join(u',')));
}

IspResult beginEventlogging(CommandEnv &env, const ParsedCommand &cmd)
{
    return eventLogging(env, cmd, true);
}
IspResult endEventlogging(CommandEnv &env, const ParsedCommand &cmd)
{
    return eventLogging(env, cmd, false);
}

// Common body of ENABLE and DISABLE. Receivers and events are both checked completely before the
// first write, so one bad name in a list leaves the rules as they were. NODEname= and SERVername=
// are read as parameters and do not count among the four words.
IspResult changeEvents(CommandEnv &env, const ParsedCommand &cmd, bool enable)
{
    const QString title = enable ? QStringLiteral("ENABLE EVENTS") : QStringLiteral("DISABLE EVENTS");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    if (cmd.words.size() > 4)
        return invalidParameter(title, cmd.words.at(4));
    QStringList list;
    QString bad;
    if (!receivers(cmd.words.at(2), false, &list, &bad))
        return invalidParameter(title, bad);
    QStringList events;
    for (const QString &e : cmd.words.at(3).split(u',', Qt::SkipEmptyParts)) {
        const QString ev = e.trimmed().toUpper();
        // Accepts AN, a letter, four digits and an optional severity letter, so ANR0984 and
        // ANR0984I are both valid but are stored as different events. It is static so that the
        // pattern is built once.
        static const QRegularExpression msg(QStringLiteral("^AN[A-Z][0-9]{4}[IWESD]?$"));
        if (!kEventClasses.contains(ev) && !msg.match(ev).hasMatch())
            return invalidParameter(title, e);
        events.append(ev);
    }
    QString kind, name;
    limitOf(cmd, &kind, &name);
    ensureTables(env.db);
    // Writes the product of both lists: two receivers and three events make six rules, and ALL
    // with one event makes nine.
    for (const QString &r : list)
        for (const QString &ev : events) {
            // Deleting first serves both commands. For DISABLE it is the whole work; for ENABLE it
            // keeps a repeated command, such as one with NODENAME=FILESRV01, from storing the same
            // rule twice. Matching is by exact text, so disabling INFO leaves a rule for ALL or
            // for a single message number in place.
            env.db.query(
                QStringLiteral("DELETE FROM EVENTRULES WHERE RECEIVER=? AND EVENT=? AND LIMIT_KIND=? "
                               "AND LIMIT_NAME=?"),
                {r, ev, kind, name}, nullptr);
            if (enable)
                env.db.query(QStringLiteral("INSERT INTO EVENTRULES VALUES (?,?,?,?)"), {r, ev, kind, name},
                             nullptr);
        }
    return message(rc::ok, QStringLiteral("ANR1822I %1 events %2 for receivers %3.")
                               .arg(enable ? QStringLiteral("Enabled") : QStringLiteral("Disabled"),
                                    events.join(u','), list.join(u',')));
}

IspResult enableEvents(CommandEnv &env, const ParsedCommand &cmd)
{
    return changeEvents(env, cmd, true);
}
IspResult disableEvents(CommandEnv &env, const ParsedCommand &cmd)
{
    return changeEvents(env, cmd, false);
}

// The rules of the receivers, limited as the command says: receiver, event, limit.
IspResult rules(CommandEnv &env, const ParsedCommand &cmd, const QString &title, const QStringList &list)
{
    // Without a limit in the command, rules with and without limits are listed. With one, just the
    // rules of exactly that kind and name remain, and unlimited rules are left out.
    QString kind, name;
    limitOf(cmd, &kind, &name);
    ensureTables(env.db);
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT RECEIVER, EVENT, LIMIT_KIND, LIMIT_NAME FROM EVENTRULES "
                                "ORDER BY RECEIVER, EVENT"),
                 {}, &rows);
    IspResult out;
    for (const QVariantList &r : rows) {
        if (!list.contains(r.value(0).toString()))
            continue;
        if (!kind.isEmpty() && (r.value(2).toString() != kind || r.value(3).toString() != name))
            continue;
        // Shown as kind and name, for example NODE=FILESRV01, or as an empty cell for a rule
        // without a limit.
        const QString limit = r.value(2).toString().isEmpty()
                                  ? QString()
                                  : r.value(2).toString() + u'=' + r.value(3).toString();
        out.rows.append({r.value(0).toString(), r.value(1).toString(), limit});
    }
    // Stored rules that were filtered out count as no match too, so an unknown node name gives the
    // same answer as an empty table.
    if (out.rows.isEmpty())
        return noMatch(title);
    return out;
}

IspResult queryEnabled(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY ENABLED");
    if (cmd.words.size() != 3)
        return cmd.words.size() < 3 ? missingParameter(title) : invalidParameter(title, cmd.words.at(3));
    QStringList list;
    QString bad;
    // Exactly one receiver is wanted. A comma is refused before parsing, and ALL parses but yields
    // nine names and fails the size test. In both cases bad is still empty, so the message names
    // the typed word instead.
    if (cmd.words.at(2).contains(u',') || !receivers(cmd.words.at(2), false, &list, &bad) || list.size() != 1)
        return invalidParameter(title, bad.isEmpty() ? cmd.words.at(2) : bad);
    return rules(env, cmd, title, list);
}

IspResult queryEventrules(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY EVENTRULES");
    QStringList list;
    QString bad;
    // Here the star is accepted as well as ALL, and leaving the receiver out means the same as
    // typing it.
    if (!receivers(cmd.words.size() > 2 ? cmd.words.at(2) : QStringLiteral("*"), true, &list, &bad))
        return invalidParameter(title, bad);
    return rules(env, cmd, title, list);
}

} // namespace

void addEventCommands(CommandTable &t)
{
    // Capitals mark the shortest abbreviation of each word. EVENTSERVer and EVENTRules share their
    // first five letters, so their capitals have to reach beyond that point to keep the two
    // queries apart.
    t.add(QStringLiteral("DEFine"), QStringLiteral("EVENTSERVer"), defineEventserver);
    t.add(QStringLiteral("Query"), QStringLiteral("EVENTSERVer"), queryEventserver);
    t.add(QStringLiteral("DELete"), QStringLiteral("EVENTSERVer"), deleteEventserver);
    t.add(QStringLiteral("BEGin"), QStringLiteral("EVentlogging"), beginEventlogging);
    t.add(QStringLiteral("END"), QStringLiteral("EVentlogging"), endEventlogging);
    t.add(QStringLiteral("ENable"), QStringLiteral("EVents"), enableEvents);
    t.add(QStringLiteral("DISAble"), QStringLiteral("EVents"), disableEvents);
    t.add(QStringLiteral("Query"), QStringLiteral("ENabled"), queryEnabled);
    t.add(QStringLiteral("Query"), QStringLiteral("EVENTRules"), queryEventrules);
}

namespace {

// Activity log lines with session and process numbers that share their leading digits, and
// the severities the generated log lacks, within the last hour.
void demoActlog(IspDb &db, const QDateTime &anchor)
{
    // Times are seconds before the anchor, listed from the oldest, 50 minutes back, to the newest,
    // 15 minutes back. The message number stands both in msgno and in the text, and the process or
    // session likewise, so a change to one needs the same change in the other.
    const struct
    {
        int secs, msgno;
        const char *sev, *text, *origin, *node;
        int session, process;
    } lines[] = {
        {3000, 984, "I", "ANR0984I Process 12 for EXPIRE INVENTORY started in the BACKGROUND. (PROCESS: 12)",
         "SERVER", "", 0, 12},
        {2900, 984, "I", "ANR0984I Process 120 for MIGRATION started in the BACKGROUND. (PROCESS: 120)",
         "SERVER", "", 0, 120},
        {2700, 406, "I",
         "ANR0406I Session 12 started for node FILESRV01 (WinNT) (Tcp/Ip 10.1.0.12(50012)). "
         "(SESSION: 12)",
         "SERVER", "", 12, 0},
        {2600, 406, "I",
         "ANR0406I Session 120 started for node FILESRV01 (WinNT) (Tcp/Ip 10.1.0.12(50120)). "
         "(SESSION: 120)",
         "SERVER", "", 120, 0},
        {2400, 4961, "I",
         "ANE4961I (Session: 12, Node: FILESRV01)  Total number of bytes transferred: 1.20 GB "
         "(SESSION: 12)",
         "CLIENT", "FILESRV01", 12, 0},
        {2200, 1402, "S", "ANR1402S Storage pool FILEPOOL has no space left for process 120. (PROCESS: 120)",
         "SERVER", "", 0, 120},
        {2000, 9999, "D", "ANR9999D Thread 41 lock wait exceeded for session 120. (SESSION: 120)", "SERVER",
         "", 120, 0},
        {1800, 1893, "E",
         "ANR1893E Process 120 for MIGRATION completed with a completion state of FAILURE. "
         "(PROCESS: 120)",
         "SERVER", "", 0, 120},
        {1500, 985, "I",
         "ANR0985I Process 12 for EXPIRE INVENTORY running in the BACKGROUND completed with "
         "completion state SUCCESS. (PROCESS: 12)",
         "SERVER", "", 0, 12},
        {1200, 403, "I", "ANR0403I Session 120 ended for node FILESRV01 (WinNT). (SESSION: 120)", "SERVER",
         "", 120, 0},
        {900, 2578, "W",
         "ANR2578W Schedule DAILY_INCR in domain STANDARD for node FILESRV01 has missed its "
         "scheduled start up window.",
         "SERVER", "", 0, 0},
    };
    for (const auto &l : lines)
        db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,NODENAME,"
                                "SESSID,SESSION,PROCESS) VALUES (?,?,?,?,?,?,?,?,?)"),
                 {ispTimestamp(anchor.addSecs(-l.secs)), l.msgno, QLatin1String(l.sev), QLatin1String(l.text),
                  QLatin1String(l.origin), QLatin1String(l.node), l.session, l.session,
                  l.process ? QVariant(l.process) : QVariant()},
                 nullptr);
}

// A day of summary records: client sessions (FILESRV01 interrupted by DBSRV01, so that it has
// two runs), server processes and tape mounts.
void demoSummary(IspDb &db, const QDateTime &anchor)
{
    // Yesterday at the anchor's full hour. With an anchor of 14:30 the base is 14:00 yesterday,
    // and the last end, 620 minutes later, is 00:20 today, so the rows lie in the past.
    const QDateTime base = plat::localdatetime(anchor.date().addDays(-1), QTime(anchor.time().hour(), 0));
    // Start and end are minutes after the base. Ordered by start, DBSRV01 at 130 stands between
    // FILESRV01 at 100 and at 210, which splits the runs. The mounts lie inside the processes they
    // accompany: 125 to 180 within the migration, 505 to 615 within the pool backup.
    const struct
    {
        int startmin, endmin;
        const char *activity, *entity, *commmeth, *schedule;
        qint64 mb;
        int idle, mediaw, number;
        const char *library, *drive;
    } rows[] = {
        {60, 95, "BACKUP", "FILESRV01", "Tcp/Ip", "DAILY_INCR", 300, 120, 60, 501, "", ""},
        {100, 160, "BACKUP", "FILESRV01", "Tcp/Ip", "DAILY_INCR", 3072, 300, 0, 502, "", ""},
        {130, 200, "ARCHIVE", "DBSRV01", "Tcp/Ip", "", 900, 0, 600, 503, "", ""},
        {210, 260, "BACKUP", "FILESRV01", "Tcp/Ip", "DAILY_INCR", 120, 60, 0, 504, "", ""},
        {400, 430, "BACKUP", "MAILSRV01", "ShMem", "DAILY_INCR", 2048, 0, 120, 505, "", ""},
        {120, 185, "MIGRATION", "BACKUPPOOL", "", "", 4096, 0, 300, 12, "", ""},
        {300, 330, "EXPIRATION", "", "", "", 0, 0, 0, 13, "", ""},
        {500, 620, "STGPOOL BACKUP", "BACKUPPOOL", "", "", 8192, 0, 900, 14, "", ""},
        {125, 180, "TAPE MOUNT", "", "", "", 0, 0, 0, 0, "LTOLIB", "DRIVE01"},
        {505, 615, "TAPE MOUNT", "", "", "", 0, 0, 0, 0, "LTOLIB", "DRIVE02"},
    };
    SummaryWriter w(db.handle());
    for (const auto &r : rows) {
        SummaryRow s;
        s.start = base.addSecs(r.startmin * 60);
        s.end = base.addSecs(r.endmin * 60);
        s.activity = QLatin1String(r.activity);
        s.number = r.number;
        s.entity = QLatin1String(r.entity);
        s.commmeth = QLatin1String(r.commmeth);
        s.schedule = QLatin1String(r.schedule);
        // The counts are derived from the megabytes: 300 MB gives 3000 examined, 300 affected and
        // 314572800 bytes. The field is a qint64, so that 8192 MB, about 8.6 billion bytes, does
        // not overflow.
        s.examined = r.mb * 10;
        s.affected = r.mb;
        s.bytes = r.mb * 1048576;
        s.idle = r.idle;
        s.mediaw = r.mediaw;
        s.drive = QLatin1String(r.drive);
        s.library = QLatin1String(r.library);
        w.add(s);
    }
}

} // namespace

void generateSupportDemo(IspDb &db, const QDateTime &anchor)
{
    demoActlog(db, anchor);
    demoSummary(db, anchor);
}

} // namespace sim
