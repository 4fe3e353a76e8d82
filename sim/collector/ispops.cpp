/*
 * Answers the commands for exports and imports, inventory expiration, administrator authority and
 * administrative schedule events. A handler checks the command, reads or changes the tables of
 * env.db and returns messages or rows. Work in the background goes through startProcess, which
 * takes its number from nextProcess; node commands elsewhere use the same pair, so PROCESSES is
 * the one source of process numbers. Exports to another server are also kept in SIM_EXPORTS, where
 * they can be queried, suspended, restarted and cancelled. Schedule events are not stored but
 * worked out anew for each query from the schedule and the current time.
 */
#include "ispops.h"

#include "ispdb.h"
#include "platform/tdatetime.h"

#include <QRegularExpression>

namespace sim {

namespace {

QString title(const ParsedCommand &cmd)
{
    // The words are used as the command holds them, only upper-cased. value() gives an empty
    // string for a word that is not there, so this also works for a command that is too short.
    return (cmd.words.value(0) + u' ' + cmd.words.value(1)).toUpper();
}

IspResult denied(const ParsedCommand &cmd)
{
    return message(rc::noAuthority,
                   QStringLiteral("ANR2032E %1: Command failed - insufficient authority.").arg(title(cmd)));
}

IspResult invalid(const ParsedCommand &cmd, const QString &what)
{
    return message(rc::syntax,
                   QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title(cmd), what.toUpper()));
}

// A query's rows: as they are for the table form, as "Label: value" lines otherwise.
IspResult rendered(const CommandEnv &env, const QStringList &labels, const QList<QStringList> &rows)
{
    IspResult r;
    // The table form leaves the labels to the caller, which gets the bare cells in the order of
    // labels.
    if (env.form == OutputForm::Table) {
        r.rows = rows;
        return r;
    }
    qsizetype width = 0;
    for (const QString &l : labels)
        width = qMax(width, l.size());
    for (const QStringList &row : rows) {
        // Labels are padded on the left to the longest one so that the colons line up: "State"
        // gets 12 blanks beside "Export identifier". A row with fewer cells than labels shows
        // empty values.
        for (qsizetype c = 0; c < labels.size(); ++c)
            r.rows.append({labels.at(c).rightJustified(width) + QStringLiteral(": ") + row.value(c)});
        r.rows.append({QString()});
    }
    return r;
}

QString shown(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

bool adminExists(CommandEnv &env, const QString &name)
{
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT 1 FROM ADMINS WHERE ADMIN_NAME=?"), {name}, &rows);
    return !rows.isEmpty();
}

// ---- Administrative schedule events -------------------------------------------------------------

// The outcome of one past occurrence: the reclamation failed yesterday, the database backup of
// the last half hour still runs, everything else completed.
struct Outcome
{
    QString status, result, reason;
    QDateTime actual, completed;
};

// Derives the outcome from the name and the two times alone, so asking again at the same moment
// gives the same answer. It expects sched not to lie after now; the caller handles future
// occurrences itself.
Outcome outcome(const QString &name, const QDateTime &sched, const QDateTime &now)
{
    Outcome o;
    o.actual = sched.addSecs(2);
    // This test has to come before the failures: an occurrence less than 1800 seconds old counts
    // as running whatever its name, and it has no completion time or result yet.
    if (sched.secsTo(now) < 1800) {
        o.status = QStringLiteral("Started");
        return o;
    }
    // The copies of odd hours fail: the one at 13:00 does, the one at 14:00 completes.
    if (name == u"HOURLY_COPY" && sched.time().hour() % 2 == 1) {
        o.status = QStringLiteral("Failed");
        o.result = QStringLiteral("4");
        o.reason = QStringLiteral("ANR1228E Removable volume A00003L8 is required for storage pool backup.");
        o.completed = sched.addSecs(95);
        return o;
    }
    // Only occurrences before today's date fail, so today's reclamation shows as completed once
    // its half hour is over.
    if (name == u"RECLAIM" && sched.date() < now.date()) {
        o.status = QStringLiteral("Failed");
        o.result = QStringLiteral("4");
        o.reason =
            QStringLiteral("ANR1163W Offsite volume A00412L6 still contains files which could not be moved.");
        o.completed = sched.addSecs(640);
        return o;
    }
    o.status = QStringLiteral("Completed");
    o.result = QStringLiteral("0");
    // The run time depends on the length of the name: RECLAIM, with 7 characters, takes 720
    // seconds. For names of up to 25 characters it is at most 1800 seconds, so the end does not
    // lie after now.
    o.completed = sched.addSecs(300 + 60 * int(name.size()));
    return o;
}

} // namespace

// ---- Processes ------------------------------------------------------------------------------

int nextProcess(CommandEnv &env)
{
    // With no processes the numbering starts at 101. The number is not reserved: two calls without
    // an insert in between return the same one, and the number of a deleted process comes back if
    // it was the highest.
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT COALESCE(MAX(PROCESS_NUM),100)+1 FROM PROCESSES"), {}, &rows);
    return rows.isEmpty() ? 101 : rows.first().value(0).toInt();
}

IspResult startProcess(CommandEnv &env, const QString &process, const QString &status)
{
    // The row goes in before the reply is built, so the process can be queried as soon as the
    // command returns. Its counters start at 0, and nothing here advances them.
    const int num = nextProcess(env);
    env.db.query(QStringLiteral("INSERT INTO PROCESSES (PROCESS_NUM,PROCESS,START_TIME,FILES_PROCESSED,"
                                "BYTES_PROCESSED,STATUS) VALUES (?,?,?,0,0,?)"),
                 {num, process, ispTimestamp(env.now), status}, nullptr);
    IspResult r =
        message(rc::ok, QStringLiteral("ANR0984I Process %1 for %2 started in the BACKGROUND at %3.")
                            .arg(num)
                            .arg(process, env.now.toString(QStringLiteral("HH:mm:ss"))));
    // The reply has two lines: message supplies the first, and this one repeats the number after
    // the process name.
    r.rows.append({QStringLiteral("ANR0609I %1 started as process %2.").arg(process).arg(num)});
    return r;
}

namespace {

// ---- Export, import, expiration -------------------------------------------------------------

bool yes(const QString &value)
{
    return value.compare(u"yes", Qt::CaseInsensitive) == 0 || value.compare(u"y", Qt::CaseInsensitive) == 0;
}

// The parameters every export and import checks: a device class and a target server that exist.
std::optional<IspResult> checkTargets(CommandEnv &env, const ParsedCommand &cmd)
{
    // A value that is left out passes. Whether the command needs a device class or a server at all
    // is decided by the caller.
    const QString dev = cmd.param(QStringLiteral("DEVclass"));
    if (!dev.isEmpty()) {
        QList<QVariantList> rows;
        env.db.query(QStringLiteral("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {dev.toUpper()},
                     &rows);
        if (rows.isEmpty())
            return message(rc::notFound, QStringLiteral("ANR0653E %1: Device class %2 is not defined.")
                                             .arg(title(cmd), dev.toUpper()));
    }
    const QString tos = cmd.param(QStringLiteral("TOServer"));
    if (!tos.isEmpty()) {
        QList<QVariantList> rows;
        env.db.query(QStringLiteral("SELECT 1 FROM SERVERS WHERE SERVER_NAME=?"), {tos.toUpper()}, &rows);
        if (rows.isEmpty())
            return message(
                rc::notFound,
                QStringLiteral("ANR1651E %1: Server %2 is not defined.").arg(title(cmd), tos.toUpper()));
    }
    return std::nullopt;
}

IspResult exportImport(CommandEnv &env, const ParsedCommand &cmd)
{
    if (!env.system)
        return denied(cmd);
    // One handler serves four commands, so the verb and the object are read again from the words.
    // Whatever does not match Admin is treated as the server variant.
    const bool isExport = abbrevMatches(QStringLiteral("EXPort"), cmd.words.value(0));
    const bool admin = abbrevMatches(QStringLiteral("Admin"), cmd.words.value(1));
    if (admin && cmd.words.size() > 2) {
        const QString name = cmd.words.at(2).toUpper();
        // A name with an asterisk is a pattern and is not looked up.
        if (!name.contains(u'*') && !adminExists(env, name))
            return message(
                rc::notFound,
                QStringLiteral("ANR2060E %1: Administrator %2 is not registered.").arg(title(cmd), name));
    }
    if (auto bad = checkTargets(env, cmd))
        return *bad;
    // The form of the parameters is tested after the named targets, so a command with both faults
    // reports the target.
    if (auto bad = badForm(cmd, title(cmd), kExportForms))
        return *bad;
    // Sequential media need their device class; a preview writes nothing.
    if (cmd.param(QStringLiteral("DEVclass")).isEmpty() &&
        (!isExport ||
         (cmd.param(QStringLiteral("TOServer")).isEmpty() && !yes(cmd.param(QStringLiteral("Preview"))))))
        return missingParameter(title(cmd));
    const QString process =
        QStringLiteral("%1 %2").arg(isExport ? QStringLiteral("EXPORT") : QStringLiteral("IMPORT"),
                                    admin ? QStringLiteral("ADMIN") : QStringLiteral("SERVER"));
    // This has to come before the listing below, which takes the number of the new process from
    // the table.
    IspResult r =
        startProcess(env, process, QStringLiteral("Waiting for the mount of a volume or a session."));
    // An export straight to another server can be suspended and restarted: it is listed.
    const QString tos = cmd.param(QStringLiteral("TOServer"));
    if (isExport && !tos.isEmpty()) {
        QString id = cmd.param(QStringLiteral("EXPORTIDentifier")).toUpper();
        // Without an identifier the export is named after its kind and process. The process just
        // started holds the highest number, so nextProcess minus 1 is its own: process 101 of an
        // administrator export gives EXPORT_ADMIN_101.
        if (id.isEmpty())
            id = QStringLiteral("EXPORT_%1_%2")
                     .arg(admin ? QStringLiteral("ADMIN") : QStringLiteral("SERVER"))
                     .arg(nextProcess(env) - 1);
        // The process number ties the listed export to its row in PROCESSES, and a cancel uses it
        // to remove both. The command text is kept for display by the export query.
        env.db.query(QStringLiteral("INSERT INTO SIM_EXPORTS (EXPORT_ID,START_TIME,STATE,PROCESS,COMMAND) "
                                    "VALUES (?,?,'Running',?,?)"),
                     {id, ispTimestamp(env.now), nextProcess(env) - 1, cmd.text.trimmed()}, nullptr);
    }
    return r;
}

IspResult expireInventory(CommandEnv &env, const ParsedCommand &cmd)
{
    if (!env.system)
        return denied(cmd);
    const QString resource = cmd.param(QStringLiteral("RESource"));
    if (auto bad = badForm(cmd, title(cmd), "RESource=#1-40,DUration=#1-9999"))
        return *bad;
    // With Wait=Yes the expiration is reported as already finished, with fixed counts and no row
    // in PROCESSES. The number in the message is therefore not used up, and the next process
    // started gets it.
    if (yes(cmd.param(QStringLiteral("Wait")))) {
        const int num = nextProcess(env);
        return message(rc::ok,
                       QStringLiteral("ANR0812I Inventory file expiration process %1 completed: processed 12 "
                                      "nodes, examined 23456 objects, deleting 345 backup objects, 12 "
                                      "archive objects, 0 DB backup volumes, and 0 recovery plan files. 0 "
                                      "objects were retried and 0 errors encountered.")
                           .arg(num));
    }
    return startProcess(env, QStringLiteral("EXPIRE INVENTORY"),
                        QStringLiteral("Examined 0 objects, deleting 0 backup objects, 0 archive objects."));
}

IspResult queryExport(CommandEnv &env, const ParsedCommand &cmd)
{
    QString where;
    QVariantList args;
    const QString id = cmd.words.value(2);
    // No identifier and a lone asterisk both list every export. Otherwise the asterisks become SQL
    // wildcards: daily* turns into DAILY%.
    if (!id.isEmpty() && id != u"*") {
        where = QStringLiteral(" WHERE EXPORT_ID LIKE ?");
        args.append(QString(id.toUpper()).replace(u'*', u'%'));
    }
    QList<QVariantList> rows;
    env.db.query(
        QStringLiteral(
            "SELECT EXPORT_ID,START_TIME,STATE,PROCESS,COMMAND FROM SIM_EXPORTS%1 ORDER BY START_TIME")
            .arg(where),
        args, &rows);
    if (rows.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR2034E QUERY EXPORT: No match found using this criteria."));
    QList<QStringList> cells;
    // A row without a process number, such as the suspended demo exports have, shows an empty
    // cell.
    for (const QVariantList &r : rows)
        cells.append({r.at(0).toString(), shown(parseIspTimestamp(r.at(1).toString())), r.at(2).toString(),
                      r.at(3).isNull() ? QString() : r.at(3).toString(), r.at(4).toString()});
    return rendered(env,
                    {QStringLiteral("Export identifier"), QStringLiteral("Start time"),
                     QStringLiteral("State"), QStringLiteral("Process ID"), QStringLiteral("Command")},
                    cells);
}

// CANcel, REStart and SUSpend EXPort: the export changes its state (a cancelled one is gone
// with its process).
IspResult controlExport(CommandEnv &env, const ParsedCommand &cmd)
{
    if (!env.system)
        return denied(cmd);
    const QString id = cmd.words.value(2).toUpper();
    if (id.isEmpty())
        return message(rc::syntax, QStringLiteral("ANR2004E Missing argument for %1.").arg(title(cmd)));
    QList<QVariantList> rows;
    // The identifier must match exactly here; unlike the query, this command takes no pattern.
    env.db.query(QStringLiteral("SELECT STATE,PROCESS FROM SIM_EXPORTS WHERE EXPORT_ID=?"), {id}, &rows);
    if (rows.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR0638E %1: Export %2 was not found.").arg(title(cmd), id));
    const QString verb = cmd.words.at(0);
    const QVariant proc = rows.first().value(1);
    // A cancel works in either state. An export stored without a process has NULL there, and a
    // comparison with NULL matches no row, so the second DELETE then removes nothing.
    if (abbrevMatches(QStringLiteral("CANcel"), verb)) {
        env.db.query(QStringLiteral("DELETE FROM SIM_EXPORTS WHERE EXPORT_ID=?"), {id}, nullptr);
        env.db.query(QStringLiteral("DELETE FROM PROCESSES WHERE PROCESS_NUM=?"), {proc}, nullptr);
        return message(rc::ok, QStringLiteral("ANR0639I CANCEL EXPORT: Export %1 was cancelled.").arg(id));
    }
    const bool suspend = abbrevMatches(QStringLiteral("SUSpend"), verb);
    const QString state = rows.first().value(0).toString();
    // One comparison refuses both pointless changes: suspending an export that is already
    // suspended, where both sides are true, and restarting one that is not, where both are false.
    if (suspend == (state == u"Suspended"))
        return message(rc::error,
                       QStringLiteral("ANR0640E %1: Export %2 is %3.").arg(title(cmd), id, state.toLower()));
    // Only the state changes. The row in PROCESSES and the number kept with the export stay as
    // they are, and a restart adds no new process.
    env.db.query(QStringLiteral("UPDATE SIM_EXPORTS SET STATE=? WHERE EXPORT_ID=?"),
                 {suspend ? QStringLiteral("Suspended") : QStringLiteral("Running"), id}, nullptr);
    return message(rc::ok, QStringLiteral("ANR0641I %1: Export %2 was %3.")
                               .arg(title(cmd), id,
                                    suspend ? QStringLiteral("suspended") : QStringLiteral("restarted")));
}

// ---- Authority ---------------------------------------------------------------------------------

struct Privilege
{
    const char *abbrev;
    // The column of ADMINS that holds the privilege. It is null for the node class, which
    // authority stores in CLIENT_ACCESS or CLIENT_OWNER instead.
    const char *column;
};
const Privilege kPrivileges[] = {{"System", "SYSTEM_PRIV"},   {"Policy", "POLICY_PRIV"},
                                 {"STorage", "STORAGE_PRIV"}, {"Operator", "OPERATOR_PRIV"},
                                 {"Analyst", "ANALYST_PRIV"}, {"Node", nullptr}};

// Grants or revokes in one UPDATE. Each class adds an assignment to sets and its value to args,
// and the statement runs only after all classes have been recognised, so one unknown class leaves
// the administrator unchanged. done collects the class names for the reply.
IspResult authority(CommandEnv &env, const ParsedCommand &cmd, bool grant)
{
    if (!env.system)
        return denied(cmd);
    if (cmd.words.size() < 3)
        return message(rc::syntax, QStringLiteral("ANR2004E Missing argument for %1.").arg(title(cmd)));
    const QString name = cmd.words.at(2).toUpper();
    if (!adminExists(env, name))
        return message(
            rc::notFound,
            QStringLiteral("ANR2060E %1: Administrator %2 is not registered.").arg(title(cmd), name));
    const QString classes = cmd.param(QStringLiteral("CLasses"));
    const QString domains = cmd.param(QStringLiteral("DOmains")).toUpper();
    const QString pools = cmd.param(QStringLiteral("STGpools")).toUpper();
    const QString node = cmd.param(QStringLiteral("NOde")).toUpper();
    const bool owner = abbrevMatches(QStringLiteral("Owner"), cmd.param(QStringLiteral("AUTHority")));
    QStringList sets, done;
    QVariantList args;
    // Classes may be separated by commas, blanks or both, so "POLICY, NODE" gives two. Empty parts
    // are dropped, and an empty list is accepted only if domains or pools are given.
    const QStringList list = classes.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (list.isEmpty() && domains.isEmpty() && pools.isEmpty())
        return message(rc::syntax, QStringLiteral("ANR2004E Missing argument for %1.").arg(title(cmd)));
    for (const QString &c : list) {
        const Privilege *p = nullptr;
        for (const Privilege &k : kPrivileges)
            if (abbrevMatches(QLatin1String(k.abbrev), c))
                p = &k;
        if (!p)
            return invalid(cmd, c);
        if (!p->column) {
            // The node class applies to a single node or, if none is named, to the domains. One of
            // the two is required for a revoke as well, although the revoke then stores an empty
            // value instead of the target.
            const QString target = node.isEmpty() ? domains : node;
            if (target.isEmpty())
                return message(rc::syntax,
                               QStringLiteral("ANR2004E Missing argument for %1.").arg(title(cmd)));
            sets << (owner ? QStringLiteral("CLIENT_OWNER=?") : QStringLiteral("CLIENT_ACCESS=?"));
            args << (grant ? target : QString());
        } else {
            const QLatin1String col(p->column);
            const bool restricted =
                col == u"POLICY_PRIV" ? !domains.isEmpty() : col == u"STORAGE_PRIV" && !pools.isEmpty();
            // A revoke stores No. A grant stores the domains or pools if the privilege is
            // restricted to them, ** for policy or storage without a restriction, and Yes for the
            // other classes. Granting POLICY with domain ENG stores ENG, and without a domain **.
            const QString value = !grant       ? QStringLiteral("No")
                                  : restricted ? (col == u"POLICY_PRIV" ? domains : pools)
                                  : col == u"POLICY_PRIV" || col == u"STORAGE_PRIV" ? QStringLiteral("**")
                                                                                    : QStringLiteral("Yes");
            sets << col + QStringLiteral("=?");
            args << value;
        }
        done << c.toUpper();
    }
    if (list.isEmpty()) {
        // Domains or pools alone restrict the policy or storage privilege.
        if (!domains.isEmpty()) {
            sets << QStringLiteral("POLICY_PRIV=?");
            args << (grant ? domains : QStringLiteral("No"));
            done << QStringLiteral("POLICY");
        }
        if (!pools.isEmpty()) {
            sets << QStringLiteral("STORAGE_PRIV=?");
            args << (grant ? pools : QStringLiteral("No"));
            done << QStringLiteral("STORAGE");
        }
    }
    // The name goes last because its placeholder stands in the WHERE clause, behind those of the
    // SET list. Every entry in sets must have added exactly one value before it.
    args << name;
    env.db.query(QStringLiteral("UPDATE ADMINS SET %1 WHERE ADMIN_NAME=?").arg(sets.join(u',')), args,
                 nullptr);
    return message(
        rc::ok,
        grant
            ? QStringLiteral("ANR2076I %1 privilege granted to administrator %2.").arg(done.join(u','), name)
            : QStringLiteral("ANR2082I %1 privilege revoked for administrator %2.")
                  .arg(done.join(u','), name));
}

IspResult revokeAuth(CommandEnv &env, const ParsedCommand &cmd)
{
    return authority(env, cmd, false);
}

IspResult resetPassexp(CommandEnv &env, const ParsedCommand &cmd)
{
    if (!env.system)
        return denied(cmd);
    const QString node = cmd.param(QStringLiteral("Node")).toUpper();
    // If both a node and an administrator are given, the node is handled and the administrator is
    // not looked at.
    if (!node.isEmpty()) {
        QList<QVariantList> found;
        env.db.query(QStringLiteral("SELECT 1 FROM NODES WHERE NODE_NAME=?"), {node}, &found);
        if (found.isEmpty())
            return message(rc::notFound,
                           QStringLiteral("ANR2061E %1: Node %2 is not registered.").arg(title(cmd), node));
        // The node's own period is cleared to NULL rather than set to a number; the same is done
        // for an administrator below.
        env.db.query(QStringLiteral("UPDATE NODES SET PASSEXP=NULL WHERE NODE_NAME=?"), {node}, nullptr);
        return message(
            rc::ok,
            QStringLiteral("ANR2096I The password expiration period for node %1 is reset.").arg(node));
    }
    const QString name = cmd.param(QStringLiteral("Admin")).toUpper();
    if (name.isEmpty())
        return message(rc::syntax, QStringLiteral("ANR2004E Missing argument for %1.").arg(title(cmd)));
    if (!adminExists(env, name))
        return message(
            rc::notFound,
            QStringLiteral("ANR2060E %1: Administrator %2 is not registered.").arg(title(cmd), name));
    env.db.query(QStringLiteral("UPDATE ADMINS SET PASSEXP=NULL WHERE ADMIN_NAME=?"), {name}, nullptr);
    return message(
        rc::ok,
        QStringLiteral("ANR2096I The password expiration period for administrator %1 is reset.").arg(name));
}

} // namespace

// Returns a copy without the parameters that match one of the patterns; the others keep their
// order. The words and the text of the command are copied unchanged, so text still shows what was
// removed from params.
ParsedCommand withoutParams(const ParsedCommand &cmd, const QStringList &patterns)
{
    ParsedCommand out = cmd;
    out.params.clear();
    for (const auto &p : cmd.params) {
        bool drop = false;
        for (const QString &pattern : patterns)
            drop = drop || abbrevMatches(pattern, p.first);
        if (!drop)
            out.params.append(p);
    }
    return out;
}

bool managedAdmin(IspDb &db, const QString &name)
{
    QList<QVariantList> rows;
    // COALESCE makes a NULL profile count as an empty one, so only administrators with a profile
    // name are found. An unknown administrator gives false as well.
    db.query(QStringLiteral("SELECT 1 FROM ADMINS WHERE ADMIN_NAME=? AND COALESCE(PROFILE,'')<>''"), {name},
             &rows);
    return !rows.isEmpty();
}

IspResult grantAuth(CommandEnv &env, const ParsedCommand &cmd)
{
    return authority(env, cmd, true);
}

// Works out the occurrences of every matching active schedule between begin and end, both
// included, then sorts them and cuts the rows to the form asked for. Each row is first built in
// the order of the detailed form, from name to reason, and the short form picks its cells from it
// by position. Changing that order means changing both forms.
IspResult queryAdminEvents(CommandEnv &env, const ParsedCommand &cmd, const QDateTime &begin,
                           const QDateTime &end)
{
    QList<QVariantList> scheds;
    const QString pattern = cmd.words.value(2, QStringLiteral("*")).toUpper().replace(u'*', u'%');
    env.db.query(
        QStringLiteral(
            "SELECT SCHEDULE_NAME,STARTTIME,PERIOD,PERUNITS FROM ADMIN_SCHEDULES WHERE SCHEDULE_NAME "
            "LIKE ? AND ACTIVE='Yes'"),
        {pattern}, &scheds);
    // Exceptions only: the occurrences that failed or did not run as scheduled.
    const QString exc = cmd.param(QStringLiteral("EXceptionsonly"));
    const bool exceptions = !exc.isNull() && abbrevMatches(QStringLiteral("Yes"), exc);
    QList<std::pair<QDateTime, QStringList>> events;
    for (const QVariantList &s : scheds) {
        const QString name = s.at(0).toString();
        const QTime at = QTime::fromString(s.at(1).toString(), QStringLiteral("HH:mm:ss"));
        // Occurrences every PERIOD hours for an hourly schedule, else once a day.
        const int hours = s.at(3).toString() == u"Hours" ? qMax(1, s.at(2).toInt()) : 24;
        // The start time is placed on the first day, and the loop below steps back to the earliest
        // occurrence not before begin. With begin at 00:00, a start time of 05:00 and a period of
        // 2 hours it goes to 03:00 and 01:00 and stops, as 23:00 lies before begin. The period is
        // at least 1, since a step of 0 would never end the loops.
        QDateTime sched = plat::localdatetime(begin.date(), at);
        while (hours < 24 && sched.addSecs(-3600 * hours) >= begin)
            sched = sched.addSecs(-3600 * hours);
        for (; sched.date() <= end.date(); sched = sched.addSecs(3600 * hours)) {
            // The loop runs to the end of the last day, so the exact limits are applied here. With
            // end at 12:00, an occurrence at 14:00 that day is left out.
            if (sched < begin || sched > end)
                continue;
            QStringList row{name, shown(sched)};
            if (sched > env.now) {
                // An occurrence still to come cannot have failed, so a query for exceptions leaves
                // it out.
                if (exceptions)
                    continue;
                // The empty cells keep the row at seven, the same as for a past occurrence, so
                // that the status stays at index 4.
                row << QString() << QString() << QStringLiteral("Future") << QString() << QString();
            } else {
                const Outcome o = outcome(name, sched, env.now);
                if (exceptions && (o.status == u"Completed" || o.status == u"Started"))
                    continue;
                row << shown(o.actual) << shown(o.completed) << o.status << o.result << o.reason;
            }
            events.append({sched, row});
        }
    }
    if (events.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR2034E QUERY EVENT: No match found using this criteria."));
    // The events were gathered schedule by schedule. The stable sort orders them by time and
    // leaves those with equal times in the order in which the schedules were read.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QStringList> rows;
    for (const auto &e : events)
        rows.append(e.second);
    const QString format = cmd.param(QStringLiteral("Format"));
    const bool detailed = !format.isNull() && abbrevMatches(QStringLiteral("Detailed"), format);
    if (!detailed)
        for (QStringList &r : rows)
            r = QStringList{r.at(1), r.at(2), r.at(0), r.at(4)};
    return rendered(env,
                    detailed ? QStringList{QStringLiteral("Schedule Name"), QStringLiteral("Scheduled Start"),
                                           QStringLiteral("Actual Start"), QStringLiteral("Completed"),
                                           QStringLiteral("Status"), QStringLiteral("Result"),
                                           QStringLiteral("Reason")}
                             : QStringList{QStringLiteral("Scheduled Start"), QStringLiteral("Actual Start"),
                                           QStringLiteral("Schedule Name"), QStringLiteral("Status")},
                    rows);
}

// Breaks long status texts of one particular select into lines, with the rest of the text in extra
// rows. Results that are not ok and any other statement are left alone; the columns must be asked
// for in exactly this order, because the code relies on the status being the fourth cell.
void splitProcessStatus(const QString &select, IspResult &result)
{
    static const QRegularExpression processes(
        QStringLiteral(
            R"(^\s*select\s+process_num\s*,\s*process\s*,\s*start_time\s*,\s*status\s+from\s+processes\b)"),
        QRegularExpression::CaseInsensitiveOption);
    if (result.rc != rc::ok || !processes.match(select).hasMatch())
        return;
    constexpr qsizetype kLine = 100;
    QList<QStringList> out;
    for (const QStringList &row : result.rows) {
        QString rest = row.value(3);
        if (rest.size() <= kLine) {
            out.append(row);
            continue;
        }
        QStringList first = row;
        bool head = true;
        while (!rest.isEmpty()) {
            // Cuts at the last blank at or before position 100. A status of 130 characters with
            // that blank at position 96 gives pieces of 96 and 33 characters, the blank being
            // trimmed.
            qsizetype cut = rest.size() <= kLine ? rest.size() : rest.lastIndexOf(u' ', kLine);
            // Without a usable blank the text is cut hard at 100 characters. This also ensures
            // that each round takes something away, so the loop ends.
            if (cut <= 0)
                cut = qMin(kLine, rest.size());
            const QString piece = rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
            if (head) {
                first[3] = piece;
                out.append(first);
                head = false;
            } else {
                // The continuation goes into the first column, where the process number stands in
                // a normal row, and the other three cells stay empty. Code that reads the result
                // must not take each row for a process.
                out.append({piece, QString(), QString(), QString()});
            }
        }
    }
    result.rows = out;
}

void generateOperations(IspDb &db, const QDateTime &anchor)
{
    const struct
    {
        const char *id;
        int hoursago;
        const char *state;
        const char *command;
    } kExports[] = {
        {"DAILY_NODES_DR", 20, "Suspended",
         "EXPORT NODE * FILEDATA=ALL TOSERVER=DR01 EXPORTIDENTIFIER=DAILY_NODES_DR"},
        {"ADMINS_TO_DR", 3, "Suspended", "EXPORT ADMIN * TOSERVER=DR01 EXPORTIDENTIFIER=ADMINS_TO_DR"},
    };
    // The exports start 20 and 3 hours before the anchor and have no process, in keeping with
    // their suspended state. They can be restarted or cancelled like those made by a command.
    for (const auto &e : kExports)
        db.query(
            QStringLiteral(
                "INSERT INTO SIM_EXPORTS (EXPORT_ID,START_TIME,STATE,PROCESS,COMMAND) VALUES (?,?,?,NULL,?)"),
            {QLatin1String(e.id), ispTimestamp(anchor.addSecs(-3600 * e.hoursago)), QLatin1String(e.state),
             QLatin1String(e.command)},
            nullptr);
}

// controlExport and exportImport are registered several times and tell their commands apart by the
// words. A further verb given to controlExport would be handled as a restart unless it is added
// there too.
void addOperationCommands(CommandTable &t)
{
    t.add(QStringLiteral("Query"), QStringLiteral("EXPort"), queryExport);
    t.add(QStringLiteral("CANcel"), QStringLiteral("EXPort"), controlExport);
    t.add(QStringLiteral("REStart"), QStringLiteral("EXPort"), controlExport);
    t.add(QStringLiteral("SUSpend"), QStringLiteral("EXPort"), controlExport);
    t.add(QStringLiteral("EXPort"), QStringLiteral("Admin"), exportImport);
    t.add(QStringLiteral("EXPort"), QStringLiteral("SERVer"), exportImport);
    t.add(QStringLiteral("IMport"), QStringLiteral("Admin"), exportImport);
    t.add(QStringLiteral("IMport"), QStringLiteral("SERVer"), exportImport);
    t.add(QStringLiteral("EXPIre"), QStringLiteral("Inventory"), expireInventory);
    t.add(QStringLiteral("REVoke"), QStringLiteral("AUTHority"), revokeAuth);
    t.add(QStringLiteral("RESet"), QStringLiteral("PASSExp"), resetPassexp);
}

} // namespace sim
