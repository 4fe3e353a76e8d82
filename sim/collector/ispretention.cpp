/*
 * Carries out the commands that define, update, delete and list retention rules, retention sets
 * and backup sets on the simulated server, and seeds the demo rows they work on. A handler gets
 * the parsed command, refuses it with an ISP return code if a check fails, and otherwise reads or
 * changes the database and answers with a message or rows. The handlers share no state but the
 * database: RETRULES, RETSETS, SIM_RETSETCONTENTS and BACKUPSETS hold what one command leaves for
 * the next. Checks come before writes, so a refused command changes nothing. The demo rows need
 * the client nodes to be in NODES first, because contents and backup sets are hung on them.
 */
#include "ispretention.h"

#include "ispcmd.h"
#include "ispcmdtable.h"
#include "ispdb.h"
#include "ispops.h"
#include "ispparams.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"

#include <optional>

namespace sim {
namespace {

// Names are compared and stored in this form, so " weekends " and "WEEKENDS" mean the same rule. A
// lookup that skips it would miss the stored name.
QString upper(const QString &s)
{
    return s.trimmed().toUpper();
}

// Existence test behind the "already defined" and "not defined" answers. The callers select the
// constant 1 with the key bound as arguments, so only the presence of a row counts, not its
// content.
bool hasRow(IspDb &db, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return !rows.isEmpty();
}

// Shared answer for an object or a selection that matches nothing; it carries rc::notFound (11),
// so a caller of the command can tell it from an empty success.
IspResult notDefinedRow(const QString &title)
{
    return message(rc::notFound,
                   QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(title));
}

// The start of a rule from STARTDate (mm/dd/yyyy) and STARTTime (hh:mm[:ss]) over the stored
// one; invalid when a given value is no date or time.
QDateTime ruleStart(const ParsedCommand &cmd, const QDateTime &stored, bool *ok)
{
    *ok = true;
    // The base supplies whichever half the command leaves out: with a stored start of March 5 at
    // 02:30, STARTTime=23:00 alone gives March 5 at 23:00. Without a valid stored start the base
    // is midnight of the current day.
    QDateTime out = stored.isValid() ? stored : plat::localdatetime(korv::clock().now().date(), QTime(0, 0));
    const QString d = cmd.param(QStringLiteral("STARTDate")).trimmed();
    const QString t = cmd.param(QStringLiteral("STARTTime")).trimmed();
    if (!d.isEmpty()) {
        const QDate date = QDate::fromString(d, QStringLiteral("MM/dd/yyyy"));
        *ok = *ok && date.isValid();
        // An unreadable date makes the result invalid here as well as clearing *ok, so callers
        // must test *ok before they format or store the value.
        out.setDate(date);
    }
    if (!t.isEmpty()) {
        // QTime::fromString wants the whole text to fit the format, so "23:00" fails with seconds
        // and is tried again without them.
        QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("HH:mm"));
        *ok = *ok && time.isValid();
        out.setTime(time);
    }
    return out;
}

// Lists the parameters that DEFINE and UPDATE accept; a name not listed is refused before its
// value is read. Keep it in step with ruleSets() and ruleStart(): a name added only here would be
// accepted without any effect, and given alone on an update it would leave the SET list empty.
constexpr char kRuleParams[] = "DESCription,NAMEType,CODEType,RETention,STARTTime,STARTDate,ACTive,DAYofweek,"
                               "FREQuency,DAYOFMonth,MONth,WEEKofmonth,SCHEDStyle";
// Permitted values, checked before ruleSets() turns them into columns. RETention, for example,
// takes 1 to 9999 or NOLIMIT, and SCHEDStyle takes its one-letter forms as well as the full words.
constexpr char kRuleForms[] = "RETention=#1-9999|NOLIMIT,STARTDate=@date,STARTTime=@time,ACTive=#0-0|Yes|No,"
                              "SCHEDStyle=#0-0|Classic|Enhanced|C|E,NAMEType=#0-0|Server|Unicode|Fsid,"
                              "CODEType=#0-0|Both|Unicode|Nonunicode";

// The columns of the style and properties a command names, with their values.
void ruleSets(const ParsedCommand &cmd, QStringList *sets, QVariantList *args)
{
    // Pairs a parameter with its column in RETRULES. SCHEDStyle is handled after the loop because
    // its value needs expanding, and the start date and time are missing because they combine into
    // one timestamp in ruleStart().
    const struct
    {
        const char *param, *column;
    } kCols[] = {
        {"DESCription", "DESCRIPTION"},  {"NAMEType", "NAMETYPE"},       {"CODEType", "CODETYPE"},
        {"RETention", "RETENTION"},      {"ACTive", "ACTIVE"},           {"DAYofweek", "DAY_OF_WEEK"},
        {"FREQuency", "FREQUENCY"},      {"DAYOFMonth", "DAY_OF_MONTH"}, {"MONth", "MONTH"},
        {"WEEKofmonth", "WEEK_OF_MONTH"}};
    for (const auto &c : kCols) {
        // Null means the parameter was not given, and its column is left alone. A value that is
        // empty but not null is still written, which is why the test is isNull() and not
        // isEmpty().
        const QString v = cmd.param(QLatin1String(c.param));
        if (v.isNull())
            continue;
        // The n-th entry of sets belongs to the n-th entry of args, so both must grow together.
        // UPDATE uses the "COLUMN=?" text as it is, while DEFINE cuts the column name out of it.
        sets->append(QLatin1String(c.column) + QStringLiteral("=?"));
        if (qstrcmp(c.column, "ACTIVE") == 0)
            args->append(upper(v) == u"YES" ? QStringLiteral("Yes") : QStringLiteral("No"));
        else if (qstrcmp(c.column, "DESCRIPTION") == 0 || qstrcmp(c.column, "RETENTION") == 0)
            args->append(v);
        else
            args->append(upper(v));
    }
    // Only the first letter decides, so "E" and "enhanced" are both stored as "Enhanced", and the
    // other accepted forms become "Classic".
    const QString style = cmd.param(QStringLiteral("SCHEDStyle"));
    if (!style.isNull()) {
        sets->append(QStringLiteral("SCHEDSTYLE=?"));
        args->append(upper(style).startsWith(u'E') ? QStringLiteral("Enhanced") : QStringLiteral("Classic"));
    }
}

// DEFine RETRULE rule nodes filespaces [DESCription= ... SCHEDStyle=].
IspResult defineRetrule(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE RETRULE");
    if (!env.system)
        return noAuthority(title);
    // Five words are the verb, the object type, the rule name, the node list and the file space
    // list; the last three are read by position below.
    if (cmd.words.size() < 5)
        return missingParameter(title);
    if (auto bad = unknownParameter(cmd, title, kRuleParams))
        return *bad;
    if (auto bad = badForm(cmd, title, kRuleForms))
        return *bad;
    const QString name = upper(cmd.words.at(2));
    if (hasRow(env.db, QStringLiteral("SELECT 1 FROM RETRULES WHERE NAME=?"), {name}))
        return message(rc::exists,
                       QStringLiteral("ANR2147E %1: Retention rule %2 is already defined.").arg(title, name));
    bool ok = false;
    // The current time serves as the stored start, so a rule defined without STARTDate and
    // STARTTime starts now, and giving only one of them keeps the other half of the current
    // moment.
    const QDateTime start = ruleStart(cmd, plat::localdatetime(env.now.date(), env.now.time()), &ok);
    if (!ok)
        return invalidParameter(title, QStringLiteral("STARTDATE"));
    QStringList sets{QStringLiteral("NAME=?"),  QStringLiteral("NODES=?"),     QStringLiteral("FILESPACES=?"),
                     QStringLiteral("START=?"), QStringLiteral("NEXTSTART=?"), QStringLiteral("STARTTIME=?")};
    // Node names go to capitals, but the file space list keeps its case as typed. The first run is
    // the start itself, so START and NEXTSTART get the same value, and STARTTIME repeats its hours
    // and minutes.
    QVariantList args{name,
                      upper(cmd.words.at(3)),
                      cmd.words.at(4),
                      ispTimestamp(start),
                      ispTimestamp(start),
                      start.toString(QStringLiteral("HH:mm"))};
    ruleSets(cmd, &sets, &args);
    // The defaults are added only where ruleSets() found no value; adding them regardless would
    // name the column twice in the INSERT. A rule defined without these two parameters is active
    // and keeps its data for 365 days.
    if (cmd.param(QStringLiteral("ACTive")).isNull()) {
        sets.append(QStringLiteral("ACTIVE=?"));
        args.append(QStringLiteral("Yes"));
    }
    if (cmd.param(QStringLiteral("RETention")).isNull()) {
        sets.append(QStringLiteral("RETENTION=?"));
        args.append(365);
    }
    QStringList cols, marks;
    // Turns the "COLUMN=?" entries into the two lists of an INSERT: "RETENTION=?" gives the column
    // RETENTION and one placeholder. The order is kept, so args still fits.
    for (const QString &s : sets) {
        cols.append(s.section(u'=', 0, 0));
        marks.append(QStringLiteral("?"));
    }
    QString error;
    // Only column names fixed in this code are put into the SQL text; what the user typed is bound
    // through args.
    if (!env.db.query(
            QStringLiteral("INSERT INTO RETRULES (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
            args, nullptr, &error))
        return message(rc::error,
                       QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
    return message(rc::ok, QStringLiteral("ANR3460I Retention rule %1 defined.").arg(name));
}

// UPDate RETRULE rule ADD|REMove CLient nodes [filespaces] [NAMEType= CODEType=]: the rule's
// node list grows or shrinks; removing a node the rule does not hold fails.
IspResult updateRetruleClients(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                               const QString &name)
{
    // Reading word 3 before the length check is in range because updateRetrule() comes here only
    // with more than three words. Word 4 is read after the size test in the same condition, so the
    // order of its two halves matters.
    const bool add = abbrevMatches(QStringLiteral("ADD"), cmd.words.at(3));
    if (cmd.words.size() < 6 || !abbrevMatches(QStringLiteral("CLient"), cmd.words.at(4)))
        return missingParameter(title);
    if (auto bad = unknownParameter(cmd, title, "NAMEType,CODEType"))
        return *bad;
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT NODES FROM RETRULES WHERE NAME=?"), {name}, &rows);
    QStringList nodes = rows.value(0).value(0).toString().split(u',', Qt::SkipEmptyParts);
    // The changes are made on the list in memory and written once after the loop, so a failed
    // removal leaves the rule untouched: with "A,B" stored, removing "A,C" drops A, fails on C and
    // returns with "A,B" still in the table. Adding a node already held is no error; "A,B" plus
    // "B,C" becomes "A,B,C".
    for (const QString &n : upper(cmd.words.at(5)).split(u',', Qt::SkipEmptyParts)) {
        if (add) {
            if (!nodes.contains(n))
                nodes.append(n);
        } else if (!nodes.removeOne(n)) {
            return message(
                rc::notFound,
                QStringLiteral("ANR3466E %1: Node %2 is not in retention rule %3.").arg(title, n, name));
        }
    }
    env.db.query(QStringLiteral("UPDATE RETRULES SET NODES=? WHERE NAME=?"), {nodes.join(u','), name},
                 nullptr);
    return message(rc::ok, QStringLiteral("ANR3470I Retention rule %1 updated.").arg(name));
}

// UPDate RETRULE rule [properties and style]; the start date and time change the rule's start.
IspResult updateRetrule(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE RETRULE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = upper(cmd.words.at(2));
    if (!hasRow(env.db, QStringLiteral("SELECT 1 FROM RETRULES WHERE NAME=?"), {name}))
        return notDefinedRow(title);
    // A word after the rule name selects the form that edits the node list; properties come as
    // parameters and do not count as words. The rule is known to exist by now, so the client form
    // does not check it again.
    if (cmd.words.size() > 3)
        return updateRetruleClients(env, cmd, title, name);
    if (auto bad = unknownParameter(cmd, title, kRuleParams))
        return *bad;
    if (auto bad = badForm(cmd, title, kRuleForms))
        return *bad;
    // Together with the check of the names this guarantees at least one assignment: an accepted
    // parameter adds its column either in ruleSets() or in the block for the start. Without it the
    // UPDATE could have an empty SET list.
    if (cmd.params.isEmpty())
        return missingParameter(title);
    QStringList sets;
    QVariantList args;
    ruleSets(cmd, &sets, &args);
    if (!cmd.param(QStringLiteral("STARTDate")).isNull() ||
        !cmd.param(QStringLiteral("STARTTime")).isNull()) {
        QList<QVariantList> rows;
        env.db.query(QStringLiteral("SELECT START FROM RETRULES WHERE NAME=?"), {name}, &rows);
        bool ok = false;
        // The stored start is passed in so that a command with only a new date keeps the rule's
        // time, and the reverse.
        const QDateTime start = ruleStart(cmd, parseIspTimestamp(rows.value(0).value(0).toString()), &ok);
        if (!ok)
            return invalidParameter(title, QStringLiteral("STARTDATE"));
        // The three columns describe one moment and change together; NEXTSTART is set back to the
        // new start, whatever it was before.
        sets << QStringLiteral("START=?") << QStringLiteral("NEXTSTART=?") << QStringLiteral("STARTTIME=?");
        args << ispTimestamp(start) << ispTimestamp(start) << start.toString(QStringLiteral("HH:mm"));
    }
    // The name fills the placeholder of the WHERE clause, which follows the assignments, so it has
    // to be the last argument.
    args.append(name);
    env.db.query(QStringLiteral("UPDATE RETRULES SET %1 WHERE NAME=?").arg(sets.join(u',')), args, nullptr);
    return message(rc::ok, QStringLiteral("ANR3470I Retention rule %1 updated.").arg(name));
}

// Leaves the work to the generic deletion, driven by the entry for this object type. The type name
// must be one that findType() knows, since its result is dereferenced at once.
IspResult deleteRetrule(CommandEnv &env, const ParsedCommand &cmd)
{
    return deleteObject(env, cmd, *findType(QStringLiteral("RETRULE")));
}

// Deletes the set first and its contents only after that succeeded, so a refused deletion keeps
// the objects listed. Without the second step the contents would stay behind under an id that no
// longer has a set.
IspResult deleteRetset(CommandEnv &env, const ParsedCommand &cmd)
{
    const IspResult r = deleteObject(env, cmd, *findType(QStringLiteral("RETSET")));
    if (r.rc == rc::ok)
        env.db.query(QStringLiteral("DELETE FROM SIM_RETSETCONTENTS WHERE ID=?"), {cmd.words.at(2)}, nullptr);
    return r;
}

// Query RETSETContents id|* [NOdename=] [RETRULE=] [COUNT=] [Format=]: one row per object, the
// fields in the server's order. The set is named by its id, or "*" for every set.
IspResult queryRetsetContents(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY RETSETCONTENTS");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    if (auto bad = unknownParameter(cmd, title, "NOdename,RETRULE,COUNT,Format"))
        return *bad;
    if (auto bad = badForm(cmd, title, "COUNT=#1-999999999"))
        return *bad;
    // The conditions and their values are gathered in parallel and joined with AND, so a command
    // may combine the id, the node and the rule or, with "*" alone, have no WHERE clause.
    QStringList where;
    QVariantList args;
    const QString id = cmd.words.at(2).trimmed();
    if (id != u"*") {
        bool ok = false;
        // The conversion only proves that the id is a whole number; the text itself is bound. A
        // set's name in this place is answered as an invalid parameter, not as an unknown set.
        id.toInt(&ok);
        if (!ok)
            return invalidParameter(title, id);
        where.append(QStringLiteral("ID=?"));
        args.append(id);
    }
    if (const QString n = cmd.param(QStringLiteral("NOdename")); !n.isNull()) {
        where.append(QStringLiteral("NODE_NAME=?"));
        args.append(upper(n));
    }
    if (const QString r = cmd.param(QStringLiteral("RETRULE")); !r.isNull()) {
        where.append(QStringLiteral("RULE_NAME=?"));
        args.append(upper(r));
    }
    // The column order is the cell order of the answer, so a change here changes what readers of
    // the rows get. RULE_NAME can be filtered on but is not among the eight returned fields.
    QString sql =
        QStringLiteral("SELECT ID,NODE_NAME,FILESPACE_NAME,OBJECT_TYPE,BACKUP_STATE,OBJECT_ID,BACKUP_TIME,"
                       "CLIENT_NAME FROM SIM_RETSETCONTENTS");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ID,OBJECT_ID");
    // The limit applies after the sorting, so COUNT=5 gives the five lowest object ids of the
    // lowest set. The number goes into the SQL text after toInt(), and the permitted range up to
    // 999999999 fits an int.
    if (const QString count = cmd.param(QStringLiteral("COUNT")); !count.isNull())
        sql += QStringLiteral(" LIMIT ") + QString::number(count.toInt());
    QList<QVariantList> rows;
    env.db.query(sql, args, &rows);
    // No match is an error with rc::notFound, not a success without rows.
    if (rows.isEmpty())
        return notDefinedRow(title);
    IspResult r;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells.append(v.toString());
        r.rows.append(cells);
    }
    return r;
}

// DEFine BACKUPSET node set DEVclass= [RETention= VOLumes= DESCription= WHEREDATAType= TOC=
// TOCMGmtclass=]: a set written elsewhere becomes known to the server.
IspResult defineBackupset(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE BACKUPSET");
    if (!env.system)
        return noAuthority(title);
    // Testing DEVclass for empty covers both a missing parameter and one without a value.
    if (cmd.words.size() < 4 || cmd.param(QStringLiteral("DEVclass")).isEmpty())
        return missingParameter(title);
    if (auto bad = unknownParameter(cmd, title,
                                    "DEVclass,RETention,VOLumes,DESCription,WHEREDATAType,TOC,TOCMGmtclass"))
        return *bad;
    if (auto bad = badForm(cmd, title,
                           "RETention=#0-30000|NOLIMIT,TOC=#0-0|Preferred|Yes|No,"
                           "WHEREDATAType=#0-0|All|File|Image|Appl"))
        return *bad;
    const QString node = upper(cmd.words.at(2)), set = upper(cmd.words.at(3));
    if (!hasRow(env.db, QStringLiteral("SELECT 1 FROM NODES WHERE NODE_NAME=?"), {node}))
        return message(rc::notFound,
                       QStringLiteral("ANR2146E %1: Node %2 is not registered.").arg(title, node));
    const QString dev = upper(cmd.param(QStringLiteral("DEVclass")));
    if (!hasRow(env.db, QStringLiteral("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {dev}))
        return message(rc::notFound,
                       QStringLiteral("ANR2017E %1: Device class %2 is not defined.").arg(title, dev));
    // A backup set is identified by node and name together, so two nodes may each have a set of
    // the same name.
    if (hasRow(env.db, QStringLiteral("SELECT 1 FROM BACKUPSETS WHERE NODE_NAME=? AND BACKUPSET_NAME=?"),
               {node, set}))
        return message(rc::exists,
                       QStringLiteral("ANR1764E %1: Backup set %2 for node %3 is already defined.")
                           .arg(title, set, node));
    const QString ret = cmd.param(QStringLiteral("RETention"));
    const QString toc = cmd.param(QStringLiteral("TOC"));
    // The set is dated with the time of the command. Retention is stored as text because it may be
    // NOLIMIT, with "365" when none is given, and HAS_TOC becomes "Yes" only for TOC=YES;
    // Preferred and a missing value give "No".
    env.db.query(
        QStringLiteral("INSERT INTO BACKUPSETS (NODE_NAME,BACKUPSET_NAME,PIT_DATE,RETENTION,DESCRIPTION,"
                       "DEVCLASS,HAS_TOC) VALUES (?,?,?,?,?,?,?)"),
        {node, set, ispTimestamp(env.now), ret.isEmpty() ? QStringLiteral("365") : ret,
         cmd.param(QStringLiteral("DESCription")), dev,
         upper(toc) == u"YES" ? QStringLiteral("Yes") : QStringLiteral("No")},
        nullptr);
    return message(rc::ok, QStringLiteral("ANR1779I Backup set %1 defined for node %2.").arg(set, node));
}

// GENerate BACKUPSETTOC node set [TOCMGmtclass=]: runs as a process.
IspResult generateBackupsetToc(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("GENERATE BACKUPSETTOC");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    if (auto bad = unknownParameter(cmd, title, "TOCMGmtclass,Wait"))
        return *bad;
    const QString node = upper(cmd.words.at(2)), set = upper(cmd.words.at(3));
    if (!hasRow(env.db, QStringLiteral("SELECT 1 FROM BACKUPSETS WHERE NODE_NAME=? AND BACKUPSET_NAME=?"),
                {node, set}))
        return notDefinedRow(title);
    // The management class is optional: it is looked up only if named, and an unknown one stops
    // the command before the backup set is marked.
    const QString mc = upper(cmd.param(QStringLiteral("TOCMGmtclass")));
    if (!mc.isEmpty() &&
        !hasRow(env.db, QStringLiteral("SELECT 1 FROM MGMTCLASSES WHERE CLASS_NAME=?"), {mc}))
        return message(rc::notFound,
                       QStringLiteral("ANR2017E %1: Management class %2 is not defined.").arg(title, mc));
    // The table of contents counts as present as soon as the command is accepted, before the
    // process is started, so a query does not have to wait for the process to see it.
    env.db.query(QStringLiteral("UPDATE BACKUPSETS SET HAS_TOC='Yes' WHERE NODE_NAME=? AND BACKUPSET_NAME=?"),
                 {node, set}, nullptr);
    return startProcess(env, title,
                        QStringLiteral("Generating the table of contents of backup set %1.").arg(set));
}

IspResult deleteBackupset(CommandEnv &env, const ParsedCommand &cmd)
{
    return deleteObject(env, cmd, *findType(QStringLiteral("BACKUPSET")));
}

QString stamp(const QDateTime &t)
{
    return ispTimestamp(t);
}

} // namespace

// Fills the tables relative to anchor, so the same anchor gives the same dates. It changes the
// MONTHLY rule and the retention sets already there and adds further rows with fixed ids, so it
// expects a database with the basic rows that has not been through it before.
bool genRetentionDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    Q_UNUSED(facts);
    QString err;
    // Keeps the first error and skips the statements after it, so the calls below need no check of
    // their own and the message returned names the original cause.
    auto run = [&](const QString &sql, const QVariantList &args) {
        if (err.isEmpty())
            db.query(sql, args, nullptr, &err);
    };
    // One second past midnight of the anchor's day, so rows built on it fall on that date whatever
    // the time of day in anchor.
    const QDateTime today = plat::localdatetime(anchor.date(), QTime(0, 0, 1));
    // The rule of every server runs monthly in the classic style; two enhanced ones join it.
    run(QStringLiteral("UPDATE RETRULES SET START=?, NEXTSTART=?, SCHEDSTYLE='Classic', DAY_OF_WEEK='ANY', "
                       "FREQUENCY='MONTHLY', NODES='*', FILESPACES='*' WHERE NAME='MONTHLY'"),
        {stamp(anchor.addDays(-400)), stamp(today.addDays(20))});
    // The 15 values of the two rows below follow this column order. Both rows leave FREQUENCY
    // null, since an enhanced rule is scheduled by its day, week and month columns.
    const QString insert =
        QStringLiteral("INSERT INTO RETRULES "
                       "(NAME,DESCRIPTION,ACTIVE,RETENTION,FREQUENCY,STARTTIME,START,NEXTSTART,SCHEDSTYLE,"
                       "DAY_OF_WEEK,MONTH,DAY_OF_MONTH,WEEK_OF_MONTH,NODES,FILESPACES) VALUES "
                       "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    run(insert,
        {QStringLiteral("WEEKENDS"), QStringLiteral("Weekend copies"), QStringLiteral("Yes"), 90, QString(),
         QStringLiteral("02:30"), stamp(plat::localdatetime(anchor.date().addDays(-200), QTime(2, 30))),
         stamp(plat::localdatetime(anchor.date().addDays(3), QTime(2, 30))), QStringLiteral("Enhanced"),
         QStringLiteral("WE"), QStringLiteral("ANY"), QStringLiteral("ANY"), QStringLiteral("ANY"),
         QStringLiteral("*"), QStringLiteral("*")});
    run(insert,
        {QStringLiteral("QUARTERLY"), QString(), QStringLiteral("No"), 730, QString(),
         QStringLiteral("23:00"), stamp(plat::localdatetime(anchor.date().addDays(-500), QTime(23, 0))),
         stamp(plat::localdatetime(anchor.date().addDays(40), QTime(23, 0))), QStringLiteral("Enhanced"),
         QStringLiteral("MON,FRI"), QStringLiteral("MAR,JUN,SEP,DEC"), QStringLiteral("ANY"),
         QStringLiteral("LAST"), QStringLiteral("*"), QStringLiteral("/HOME")});
    // Retention sets in several states, each holding some objects of the first client nodes.
    run(QStringLiteral("UPDATE RETSETS SET EXPDATE=?, SIZE_MB=1250.5*ID, RETENTION='365'"),
        {stamp(anchor.addDays(300))});
    // Sets 3 and 4 are inserted after the UPDATE above, so they keep their own size and expiry.
    // That UPDATE scales the size by id: set 2 gets 2 * 1250.5 = 2501 MB.
    const QString set = QStringLiteral(
        "INSERT INTO RETSETS (ID,NAME,DESCRIPTION,RULE_NAME,PIT_DATE,STATE,EXPDATE,SIZE_MB,RETENTION) "
        "VALUES (?,?,?,?,?,?,?,?,?)");
    // Taken 95 days ago and kept for 90, the set ran out 5 days ago, which fits its state
    // "Expired".
    run(set, {3, QStringLiteral("WEEKENDS_3"), QStringLiteral("Weekend copy"), QStringLiteral("WEEKENDS"),
              stamp(anchor.addDays(-95)), QStringLiteral("Expired"), stamp(anchor.addDays(-5)), 310.25,
              QStringLiteral("90")});
    // Taken 2 days ago and kept for 90, it has 88 days left; its size is zero while it is pending.
    run(set, {4, QStringLiteral("WEEKENDS_4"), QStringLiteral("Weekend copy"), QStringLiteral("WEEKENDS"),
              stamp(anchor.addDays(-2)), QStringLiteral("Pending"), stamp(anchor.addDays(88)), 0.0,
              QStringLiteral("90")});
    // At most three nodes, in name order so that the choice is repeatable. With no nodes the
    // contents and the backup sets below are simply left out.
    QList<QVariantList> nodes;
    db.query(QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME LIMIT 3"), {}, &nodes);
    const QString content = QStringLiteral(
        "INSERT INTO SIM_RETSETCONTENTS (ID,NODE_NAME,FILESPACE_NAME,OBJECT_TYPE,BACKUP_STATE,OBJECT_ID,"
        "BACKUP_TIME,CLIENT_NAME,RULE_NAME) VALUES (?,?,?,?,?,?,?,?,?)");
    // Indexed by set id minus 1, so it needs an entry for each id of the loop below, and the
    // entries for 3 and 4 must match the RULE_NAME given to those sets above.
    const char *const rules[] = {"MONTHLY", "MONTHLY", "WEEKENDS", "WEEKENDS"};
    int object = 1000;
    // Three objects for each node in each set: with three nodes that makes 4 * 3 * 3 = 36 rows,
    // numbered 1001 to 1036 because the counter is raised before use.
    for (int id = 1; id <= 4; ++id)
        for (int n = 0; n < nodes.size(); ++n)
            for (int f = 0; f < 3; ++f) {
                const QString node = nodes.at(n).value(0).toString();
                // The file number f varies the rows: file 0 has object type 2 and the others 1,
                // and file 2 is the inactive one. Times step back 30 days per set and 10 minutes
                // per file, so "/data0/dir2/file1.dat" was backed up 60 days and 10 minutes before
                // anchor.
                run(content, {id, node, QStringLiteral("/data%1").arg(n), f == 0 ? 2 : 1,
                              f == 2 ? QStringLiteral("Inactive") : QStringLiteral("Active"), ++object,
                              stamp(anchor.addDays(-30 * id).addSecs(-600 * f)),
                              QStringLiteral("/data%1/dir%2/file%3.dat").arg(n).arg(id).arg(f),
                              QLatin1String(rules[id - 1])});
            }
    const QString job =
        QStringLiteral("INSERT INTO JOBS (JOBID,TYPE,STATUS,STARTDATE,ENDDATE) VALUES (?,?,?,?,?)");
    run(job, {11, QStringLiteral("RETENTION SET"), QStringLiteral("Completed"), stamp(anchor.addDays(-30)),
              stamp(anchor.addDays(-30).addSecs(3600))});
    run(job, {12, QStringLiteral("RETENTION SET"), QStringLiteral("Failed"), stamp(anchor.addDays(-9)),
              stamp(anchor.addDays(-9).addSecs(120))});
    // A running job has no end, so ENDDATE is null.
    run(job, {13, QStringLiteral("RETENTION SET"), QStringLiteral("Running"), stamp(anchor.addSecs(-1800)),
              QString()});
    // Backup sets of the first two client nodes over two years: one a month for the first, one a
    // quarter for the second, a second set in one month, one made today and one whose date was
    // lost.
    const QString bs = QStringLiteral("INSERT INTO BACKUPSETS (NODE_NAME,BACKUPSET_NAME,PIT_DATE,RETENTION,"
                                      "DESCRIPTION,DEVCLASS,HAS_TOC) VALUES (?,?,?,?,?,?,?)");
    for (int n = 0; n < qMin(2, int(nodes.size())); ++n) {
        const QString node = nodes.at(n).value(0).toString();
        // The first node steps by one month and gets 24 sets; the second steps by three, with m =
        // 1, 4, 7 up to 22, and gets 8.
        for (int m = 1; m <= 24; m += n == 0 ? 1 : 3) {
            const QDate d = anchor.date().addMonths(-m);
            // Only the year and month of d are used. addMonths() may shorten the day at the end of
            // a month, but the fixed 10th keeps the sets evenly spaced.
            const QDateTime when = plat::localdatetime(QDate(d.year(), d.month(), 10), QTime(21, 0));
            // The month in the name keeps the sets of a node distinct, such as
            // NODE.MONTHLY.202403. Sets up to 12 months back are kept for 365 days and older ones
            // for 730.
            run(bs, {node, QStringLiteral("%1.MONTHLY.%2").arg(node, when.toString(QStringLiteral("yyyyMM"))),
                     stamp(when), QString::number(m <= 12 ? 365 : 730), QStringLiteral("Monthly backup set"),
                     QStringLiteral("LTOCLASS"), QStringLiteral("Yes")});
        }
    }
    if (!nodes.isEmpty()) {
        const QString node = nodes.first().value(0).toString();
        // Two months back the first node already has its monthly set of the 10th, so this one of
        // the 20th gives that month two.
        const QDate d = anchor.date().addMonths(-2);
        run(bs,
            {node, QStringLiteral("%1.EXTRA.1").arg(node),
             stamp(plat::localdatetime(QDate(d.year(), d.month(), 20), QTime(8, 0))), QStringLiteral("30"),
             QStringLiteral("Before the upgrade"), QStringLiteral("LTOCLASS"), QStringLiteral("No")});
        run(bs, {node, QStringLiteral("TODAY.1"), stamp(today), QStringLiteral("60"),
                 QStringLiteral("Made today"), QStringLiteral("LTOCLASS"), QStringLiteral("No")});
    }
    // Month 0 and day 0 form no calendar date, so this row exercises readers that must cope with a
    // PIT_DATE they cannot convert.
    if (nodes.size() > 1)
        run(bs, {nodes.at(1).value(0).toString(), QStringLiteral("LOST.DATE.1"),
                 QStringLiteral("0000-00-00 00:00:00.000000"), QStringLiteral("365"),
                 QStringLiteral("Date lost"), QStringLiteral("LTOCLASS"), QStringLiteral("No")});
    // The caller may pass no error pointer; the return value alone then reports the failure.
    if (!err.isEmpty() && error)
        *error = err;
    return err.isEmpty();
}

// Binds the handlers to verb and object type. These are words 0 and 1 of a command, which is why
// the handlers read their own operands from word 2 on.
void addRetentionCommands(CommandTable &t)
{
    const QString DEF = QStringLiteral("DEFine"), UPD = QStringLiteral("UPDate"),
                  DEL = QStringLiteral("DELete");
    t.add(DEF, QStringLiteral("RETRULE"), defineRetrule);
    t.add(UPD, QStringLiteral("RETRULE"), updateRetrule);
    t.add(DEL, QStringLiteral("RETRULE"), deleteRetrule);
    t.add(DEL, QStringLiteral("RETSET"), deleteRetset);
    t.add(QStringLiteral("Query"), QStringLiteral("RETSETContents"), queryRetsetContents);
    t.add(DEF, QStringLiteral("BACKUPSET"), defineBackupset);
    t.add(QStringLiteral("GENerate"), QStringLiteral("BACKUPSETTOC"), generateBackupsetToc);
    t.add(DEL, QStringLiteral("BACKUPSET"), deleteBackupset);
}

} // namespace sim
