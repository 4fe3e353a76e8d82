/*
 * Runs the policy commands of the simulated ISP server on tables where domains hold policy sets,
 * sets hold management classes, and classes hold backup and archive copy groups, linked by the
 * name columns DOMAIN_NAME, SET_NAME and CLASS_NAME. Handlers that change or validate a set, class
 * or copy group go through refused first, then work by SQL of their own or pass the command on to
 * defineObject, updateObject or deleteObject. Edits go to a named set and reach the ACTIVE set
 * when activatePolicyset copies that set over it. addPolicyGuards and addPolicyCommands enter the
 * handlers into the command table; generatePolicyDemo prepares extra columns and sample classes.
 */
#include "isppolicy.h"

#include "ispcmd.h"
#include "ispcmdtable.h"
#include "ispdb.h"
#include "ispops.h"

#include <optional>

namespace sim {
namespace {

// The tables whose rows carry both DOMAIN_NAME and SET_NAME. Copying, deleting and activating loop
// over this list, so a further table with rows per set has to be added here, or its rows stay
// behind.
const char *const kPolicyTables[] = {"POLICYSETS", "MGMTCLASSES", "BU_COPYGROUPS", "AR_COPYGROUPS"};
// The part of kPolicyTables that is also keyed by CLASS_NAME. POLICYSETS holds sets rather than
// classes, so a statement filtering on CLASS_NAME must not run over it.
const char *const kClassTables[] = {"MGMTCLASSES", "BU_COPYGROUPS", "AR_COPYGROUPS"};

// An index past the last word gives an empty string instead of failing, so callers may read
// optional words before counting them. Upper case matters because the names are compared with = in
// SQL and with the literal ACTIVE.
QString word(const ParsedCommand &cmd, int i)
{
    return cmd.words.value(i).toUpper();
}

QString title(const ParsedCommand &cmd)
{
    return cmd.words.value(0).toUpper() + u' ' + cmd.words.value(1).toUpper();
}

// Existence is judged by whether a row came back, so the selected value is irrelevant and callers
// select a plain 1.
bool hasRow(CommandEnv &env, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    env.db.query(sql, args, &rows);
    return !rows.isEmpty();
}

// Reads the column names from SQLite at run time, so copies also carry the columns that
// generatePolicyDemo adds later. The table name becomes part of the SQL text and must therefore be
// one of the fixed names in the code.
QStringList tableColumns(IspDb &db, const char *table)
{
    QList<QVariantList> rows;
    db.query(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)), {}, &rows);
    QStringList out;
    for (const QVariantList &r : rows)
        out.append(r.value(0).toString());
    return out;
}

// Copies the rows of table matching where (columns = args) with column set to value.
void copyRows(IspDb &db, const char *table, const QString &where, const QVariantList &args,
              const QString &column, const QString &value)
{
    // The target column is replaced by a placeholder in the select list while the insert list
    // keeps its name. Copying class A to B in MGMTCLASSES gives INSERT
    // (DOMAIN_NAME,SET_NAME,CLASS_NAME,...) SELECT DOMAIN_NAME,SET_NAME,?,... with B bound. The
    // name in column must match the table's spelling exactly; otherwise no placeholder appears and
    // the bound values no longer line up.
    const QStringList cols = tableColumns(db, table);
    QStringList picks;
    for (const QString &c : cols)
        picks.append(c == column ? QStringLiteral("?") : c);
    // The new value is bound first because its placeholder stands in the select list, ahead of
    // those in the WHERE clause.
    QVariantList all{value};
    all.append(args);
    // Columns other than the target go over unchanged, so flags and counters of the source come
    // along and callers reset those that don't fit the copy. Nothing here looks for rows already
    // under the new name: callers check that first or, on activation, delete them.
    db.query(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
                 .arg(QLatin1String(table), cols.join(u','), picks.join(u','), where),
             all, nullptr);
}

bool domainExists(CommandEnv &env, const QString &d)
{
    return hasRow(env, QStringLiteral("SELECT 1 FROM DOMAINS WHERE DOMAIN_NAME=?"), {d});
}

bool setExists(CommandEnv &env, const QString &d, const QString &s)
{
    return hasRow(env, QStringLiteral("SELECT 1 FROM POLICYSETS WHERE DOMAIN_NAME=? AND SET_NAME=?"), {d, s});
}

bool classExists(CommandEnv &env, const QString &d, const QString &s, const QString &c)
{
    return hasRow(
        env, QStringLiteral("SELECT 1 FROM MGMTCLASSES WHERE DOMAIN_NAME=? AND SET_NAME=? AND CLASS_NAME=?"),
        {d, s, c});
}

IspResult notDefined(const ParsedCommand &cmd, const QString &what, const QString &name)
{
    return message(rc::notFound,
                   QStringLiteral("ANR1500E %1: %2 %3 is not defined.").arg(title(cmd), what, name));
}

// Nothing but ACTIVATE changes the ACTIVE policy set.
std::optional<IspResult> activeRefused(const ParsedCommand &cmd, const QString &set)
{
    // The comparison is exact, so the set name must already be in upper case, as word gives it.
    if (set != u"ACTIVE")
        return std::nullopt;
    return message(rc::error,
                   QStringLiteral("ANR1536E %1: The ACTIVE policy set cannot be modified.").arg(title(cmd)));
}

// The checks of a command on an object below a domain: authority, the words, the ACTIVE set,
// the domain, the set and (depth 3) the class.
std::optional<IspResult> refused(CommandEnv &env, const ParsedCommand &cmd, int depth, bool changes)
{
    // depth is the number of object words needed after the two command words: 1 is the domain, 2
    // adds the set, 3 the class. Depth 4 demands one more word, which copyMgmtclass uses for its
    // target, but looks up nothing more. For example, depth 3 needs 5 words: verb, object, domain,
    // set and class.
    if (!env.system)
        return noAuthority(title(cmd));
    if (cmd.words.size() < 2 + depth)
        return missingParameter(title(cmd));
    const QString d = word(cmd, 2), s = word(cmd, 3), c = word(cmd, 4);
    // changes has an effect from depth 2 on, where a set word is known to be present. Commands
    // that only read a set pass false and may name ACTIVE. The test comes before the lookups, so
    // ACTIVE is refused even in a domain that does not exist.
    if (depth >= 2 && changes) {
        if (auto bad = activeRefused(cmd, s))
            return bad;
    }
    if (!domainExists(env, d))
        return notDefined(cmd, QStringLiteral("Policy domain"), d);
    // The lookups run from the outside in, so the message names the outermost object that is
    // missing.
    if (depth >= 2 && !setExists(env, d, s))
        return notDefined(cmd, QStringLiteral("Policy set"), s);
    if (depth >= 3 && !classExists(env, d, s, c))
        return notDefined(cmd, QStringLiteral("Management class"), c);
    return std::nullopt;
}

// The result of findType is dereferenced directly, so abbrev has to be a type name that findType
// knows.
const ObjectType &type(const char *abbrev)
{
    return *findType(QLatin1String(abbrev));
}

// Without a Type parameter the answer is false, so copy group commands work on the backup group by
// default.
bool archive(const ParsedCommand &cmd)
{
    const QString t = cmd.param(QStringLiteral("Type"));
    return !t.isNull() && abbrevMatches(QStringLiteral("Archive"), t);
}

const ObjectType &copygroup(const ParsedCommand &cmd)
{
    return type(archive(cmd) ? "ARCHCOpygroup" : "COpygroup");
}

// ---- domains ----------------------------------------------------------------------------------

IspResult copyDomain(CommandEnv &env, const ParsedCommand &cmd)
{
    // refused at depth 1 asks for three words only, so the target domain, the fourth, is checked
    // here.
    if (cmd.words.size() < 4)
        return missingParameter(title(cmd));
    if (auto bad = refused(env, cmd, 1, false))
        return *bad;
    const QString from = word(cmd, 2), to = word(cmd, 3);
    if (domainExists(env, to))
        return message(
            rc::exists,
            QStringLiteral("ANR1501E %1: Policy domain %2 is already defined.").arg(title(cmd), to));
    // The DOMAINS row and the rows of all sets are copied, ACTIVE included, because the filter
    // names the domain alone.
    copyRows(env.db, "DOMAINS", QStringLiteral("DOMAIN_NAME=?"), {from}, QStringLiteral("DOMAIN_NAME"), to);
    // The copied row carries the node count of the source, but no nodes move to the new domain, so
    // the count starts again at 0.
    env.db.query(QStringLiteral("UPDATE DOMAINS SET NUM_NODES=0 WHERE DOMAIN_NAME=?"), {to}, nullptr);
    for (const char *t : kPolicyTables)
        copyRows(env.db, t, QStringLiteral("DOMAIN_NAME=?"), {from}, QStringLiteral("DOMAIN_NAME"), to);
    return message(rc::ok, QStringLiteral("ANR1503I Policy domain %1 copied to domain %2.").arg(from, to));
}

IspResult deleteDomain(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 1, false))
        return *bad;
    const QString d = word(cmd, 2);
    // Nodes refer to their domain by name. The check precedes the first delete, so a refused
    // command leaves all rows in place.
    if (hasRow(env, QStringLiteral("SELECT 1 FROM NODES WHERE DOMAIN_NAME=?"), {d}))
        return message(
            rc::error,
            QStringLiteral("ANR1504E %1: Policy domain %2 still has registered nodes.").arg(title(cmd), d));
    for (const char *t : kPolicyTables)
        env.db.query(QStringLiteral("DELETE FROM %1 WHERE DOMAIN_NAME=?").arg(QLatin1String(t)), {d},
                     nullptr);
    env.db.query(QStringLiteral("DELETE FROM DOMAINS WHERE DOMAIN_NAME=?"), {d}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1505I Policy domain %1 deleted.").arg(d));
}

// DEFine and UPDate DOmain: the active-data pools came with 5.4, replication with 7.1; an older
// server knows neither parameter.
IspResult defineOrUpdateDomain(CommandEnv &env, const ParsedCommand &cmd)
{
    // Versions compare as plain numbers, 540 standing for 5.4 and 710 for 7.1. At 630, for
    // example, ACTIVEDESTination passes because 630 is not below 540, while REPLSTate is refused
    // because 630 is below 710. The first parameter that is too new ends the command before
    // anything is stored.
    const int vrm = env.facts.vrm();
    for (const auto &p : cmd.params) {
        bool later = vrm < 540 && abbrevMatches(QStringLiteral("ACTIVEDESTination"), p.first);
        for (const char *r : {"REPLSTate", "ARREPLRuledefault", "BKREPLRuledefault", "SPREPLRuledefault"})
            later = later || (vrm < 710 && abbrevMatches(QLatin1String(r), p.first));
        if (later)
            return message(
                rc::syntax,
                QStringLiteral("ANR2023E %1: Extraneous parameter - %2.").arg(title(cmd), p.first));
    }
    const ObjectType &t = type("DOmain");
    // One handler is registered for both verbs, so the first word decides; anything that does not
    // match DEFine is treated as an update.
    return abbrevMatches(QStringLiteral("DEFine"), cmd.words.value(0)) ? defineObject(env, cmd, t)
                                                                       : updateObject(env, cmd, t);
}

// ---- policy sets ------------------------------------------------------------------------------

IspResult definePolicyset(CommandEnv &env, const ParsedCommand &cmd)
{
    // The set does not exist yet, so refused is called for the domain alone and ACTIVE has to be
    // tested here. The word count guards that test; a missing set name is left to defineObject.
    if (cmd.words.size() >= 4) {
        if (auto bad = activeRefused(cmd, word(cmd, 3)))
            return *bad;
    }
    if (auto bad = refused(env, cmd, 1, false))
        return *bad;
    return defineObject(env, cmd, type("POlicyset"));
}

IspResult updatePolicyset(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 2, true))
        return *bad;
    return updateObject(env, cmd, type("POlicyset"));
}

IspResult copyPolicyset(CommandEnv &env, const ParsedCommand &cmd)
{
    if (cmd.words.size() < 5)
        return missingParameter(title(cmd));
    const QString d = word(cmd, 2), from = word(cmd, 3), to = word(cmd, 4);
    // Only the target is barred from being ACTIVE. The source is merely read, which is why refused
    // gets changes as false: copying ACTIVE to a new set is allowed.
    if (auto bad = activeRefused(cmd, to))
        return *bad;
    if (auto bad = refused(env, cmd, 2, false))
        return *bad;
    // copyRows would add its rows to those of a set already there, so the target name must be
    // free.
    if (setExists(env, d, to))
        return message(rc::exists,
                       QStringLiteral("ANR1511E %1: Policy set %2 is already defined in domain %3.")
                           .arg(title(cmd), to, d));
    for (const char *t : kPolicyTables)
        copyRows(env.db, t, QStringLiteral("DOMAIN_NAME=? AND SET_NAME=?"), {d, from},
                 QStringLiteral("SET_NAME"), to);
    return message(rc::ok,
                   QStringLiteral("ANR1513I Policy set %1 copied to set %2 in domain %3.").arg(from, to, d));
}

IspResult deletePolicyset(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 2, true))
        return *bad;
    const QString d = word(cmd, 2), s = word(cmd, 3);
    // The set's own row, its classes and their copy groups go together, since classes left behind
    // would reappear under a later set of the same name.
    for (const char *t : kPolicyTables)
        env.db.query(
            QStringLiteral("DELETE FROM %1 WHERE DOMAIN_NAME=? AND SET_NAME=?").arg(QLatin1String(t)), {d, s},
            nullptr);
    return message(rc::ok, QStringLiteral("ANR1514I Policy set %1 deleted from policy domain %2.").arg(s, d));
}

// Why a set cannot be activated: it has no default class, or the default class has none.
QString invalidSet(CommandEnv &env, const QString &d, const QString &s)
{
    // An empty result means the set can be activated. DEFMGMTCLASS is only a name, and
    // deleteMgmtclass does not clear it, so the class must also be found in the set. If A is the
    // default and A is deleted, the name is still A but the set fails here, just as one with an
    // empty name does.
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT DEFMGMTCLASS FROM POLICYSETS WHERE DOMAIN_NAME=? AND SET_NAME=?"),
                 {d, s}, &rows);
    const QString def = rows.value(0).value(0).toString();
    if (def.isEmpty() || !classExists(env, d, s, def))
        return QStringLiteral("ANR1519E Policy set %1 in domain %2 has no default management class.")
            .arg(s, d);
    return {};
}

// Makes the same test as activatePolicyset but changes nothing, so it may be run on ACTIVE too.
IspResult validatePolicyset(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 2, false))
        return *bad;
    const QString d = word(cmd, 2), s = word(cmd, 3);
    const QString why = invalidSet(env, d, s);
    if (!why.isEmpty())
        return messages(rc::error,
                        {why, QStringLiteral("ANR1517E %1: Policy set %2 is not valid.").arg(title(cmd), s)});
    return messages(
        rc::ok,
        {QStringLiteral("ANR1518I Policy set %1 in domain %2 is valid for activation.").arg(s, d),
         QStringLiteral("ANR1515I Policy set %1 validated in domain %2 (ready for activation).").arg(s, d)});
}

IspResult activatePolicyset(CommandEnv &env, const ParsedCommand &cmd)
{
    // Refusing ACTIVE as the source is essential here: the loop below deletes the ACTIVE rows
    // before copying, so activating ACTIVE would empty it.
    if (auto bad = refused(env, cmd, 2, true))
        return *bad;
    const QString d = word(cmd, 2), s = word(cmd, 3);
    // Validation comes before the first delete, so a set that fails leaves the previous ACTIVE
    // rows in force.
    const QString why = invalidSet(env, d, s);
    if (!why.isEmpty())
        return messages(
            rc::error, {why, QStringLiteral("ANR1520E %1: Policy set %2 not activated.").arg(title(cmd), s)});
    for (const char *t : kPolicyTables) {
        // The old rows go first, because copyRows only inserts. Without this, classes absent from
        // the new set would stay active beside it.
        env.db.query(
            QStringLiteral("DELETE FROM %1 WHERE DOMAIN_NAME=? AND SET_NAME='ACTIVE'").arg(QLatin1String(t)),
            {d}, nullptr);
        copyRows(env.db, t, QStringLiteral("DOMAIN_NAME=? AND SET_NAME=?"), {d, s},
                 QStringLiteral("SET_NAME"), QStringLiteral("ACTIVE"));
    }
    // The domain keeps its own record of the activation: the name of the source set rather than
    // ACTIVE, the command's time, and the default class read from the source set. The values are
    // bound in the order set, time, domain, set, domain.
    env.db.query(QStringLiteral(
                     "UPDATE DOMAINS SET SET_LAST_ACTIVATED=?, ACTIVATE_DATE=?, DEFMGMTCLASS=(SELECT "
                     "DEFMGMTCLASS FROM POLICYSETS WHERE DOMAIN_NAME=? AND SET_NAME=?) WHERE DOMAIN_NAME=?"),
                 {s, ispTimestamp(env.now), d, s, d}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1514I Policy set %1 activated in policy domain %2.").arg(s, d));
}

// ---- management classes and copy groups -------------------------------------------------------

IspResult defineMgmtclass(CommandEnv &env, const ParsedCommand &cmd)
{
    // Depth 2 because the class is yet to be created; its name is left to defineObject.
    if (auto bad = refused(env, cmd, 2, true))
        return *bad;
    IspResult r = defineObject(env, cmd, type("MGmtclass"));
    // A new class is never the default until assignDefault names it. The update is tied to success
    // because after a failed define the same name may belong to an existing class, whose flag
    // would be cleared.
    if (r.rc == rc::ok)
        env.db.query(
            QStringLiteral("UPDATE MGMTCLASSES SET DEFAULTMC='No' WHERE DOMAIN_NAME=? AND SET_NAME=? AND "
                           "CLASS_NAME=?"),
            {word(cmd, 2), word(cmd, 3), word(cmd, 4)}, nullptr);
    return r;
}

IspResult updateMgmtclass(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 3, true))
        return *bad;
    return updateObject(env, cmd, type("MGmtclass"));
}

IspResult copyMgmtclass(CommandEnv &env, const ParsedCommand &cmd)
{
    // Needs six words, the last being the target class. refused looks up the source class, so only
    // the target remains to be tested.
    if (auto bad = refused(env, cmd, 4, true))
        return *bad;
    const QString d = word(cmd, 2), s = word(cmd, 3), from = word(cmd, 4), to = word(cmd, 5);
    if (classExists(env, d, s, to))
        return message(
            rc::exists,
            QStringLiteral("ANR1521E %1: Management class %2 is already defined.").arg(title(cmd), to));
    for (const char *t : kClassTables)
        copyRows(env.db, t, QStringLiteral("DOMAIN_NAME=? AND SET_NAME=? AND CLASS_NAME=?"), {d, s, from},
                 QStringLiteral("CLASS_NAME"), to);
    // If the source is the default class, the copied row says Yes as well. Resetting it keeps a
    // single flagged class, in line with DEFMGMTCLASS of the set, which still names the source.
    env.db.query(
        QStringLiteral(
            "UPDATE MGMTCLASSES SET DEFAULTMC='No' WHERE DOMAIN_NAME=? AND SET_NAME=? AND CLASS_NAME=?"),
        {d, s, to}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1523I Management class %1 copied to class %2.").arg(from, to));
}

IspResult deleteMgmtclass(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 3, true))
        return *bad;
    const QString d = word(cmd, 2), s = word(cmd, 3), c = word(cmd, 4);
    // Removes the class with both of its copy groups. DEFMGMTCLASS of the set is left alone, so
    // after deleting the default class the set fails invalidSet until assignDefault names another.
    for (const char *t : kClassTables)
        env.db.query(QStringLiteral("DELETE FROM %1 WHERE DOMAIN_NAME=? AND SET_NAME=? AND CLASS_NAME=?")
                         .arg(QLatin1String(t)),
                     {d, s, c}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR1524I Management class %1 deleted from policy set %2.").arg(c, s));
}

IspResult assignDefault(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 3, true))
        return *bad;
    const QString d = word(cmd, 2), s = word(cmd, 3), c = word(cmd, 4);
    // The default is stored twice, as a name in POLICYSETS and as a flag in MGMTCLASSES, and both
    // must change together. invalidSet and activatePolicyset go by the name.
    env.db.query(QStringLiteral("UPDATE POLICYSETS SET DEFMGMTCLASS=? WHERE DOMAIN_NAME=? AND SET_NAME=?"),
                 {c, d, s}, nullptr);
    // One statement sets the flag on the chosen class and clears it on the rest of the set. With A
    // as default and B assigned, A becomes No and B becomes Yes. The ACTIVE set keeps its old
    // default until the next activation.
    env.db.query(
        QStringLiteral("UPDATE MGMTCLASSES SET DEFAULTMC=CASE WHEN CLASS_NAME=? THEN 'Yes' ELSE 'No' END "
                       "WHERE DOMAIN_NAME=? AND SET_NAME=?"),
        {c, d, s}, nullptr);
    return message(
        rc::ok, QStringLiteral("ANR1538I Default management class set to %1 for policy set %2 in domain %3.")
                    .arg(c, s, d));
}

// A copy group's pools exist.
std::optional<IspResult> missingPool(CommandEnv &env, const ParsedCommand &cmd)
{
    // A pool parameter that is absent or empty passes, so an update may leave the destination out
    // and defineCopygroup has to insist on it separately. DESTination is tested first, so it is
    // the one reported when both pools are missing.
    for (const char *p : {"DESTination", "TOCDestination"}) {
        const QString v = cmd.param(QLatin1String(p)).toUpper();
        if (!v.isEmpty() && !hasRow(env, QStringLiteral("SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME=?"), {v}))
            return message(rc::notFound,
                           QStringLiteral("ANR1551E %1: Storage pool %2 is not defined.").arg(title(cmd), v));
    }
    return std::nullopt;
}

IspResult defineCopygroup(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 3, true))
        return *bad;
    if (cmd.param(QStringLiteral("DESTination")).isEmpty())
        return missingParameter(title(cmd));
    if (auto bad = missingPool(env, cmd))
        return *bad;
    // The type is chosen once and used for both the define and the following update, so both work
    // on the table that Type selects.
    const ObjectType &t = copygroup(cmd);
    IspResult r = defineObject(env, cmd, t);
    // Sets the group's name to STANDARD whatever was typed, as in the demo rows. A class is
    // addressed by domain, set and class alone, without the group name.
    if (r.rc == rc::ok)
        env.db.query(
            QStringLiteral("UPDATE %1 SET COPYGROUP_NAME='STANDARD' WHERE DOMAIN_NAME=? AND SET_NAME=? AND "
                           "CLASS_NAME=?")
                .arg(QLatin1String(t.table)),
            {word(cmd, 2), word(cmd, 3), word(cmd, 4)}, nullptr);
    return r;
}

IspResult updateCopygroup(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 3, true))
        return *bad;
    // Runs before updateObject so that a wrong pool name leaves the group unchanged.
    if (auto bad = missingPool(env, cmd))
        return *bad;
    return updateObject(env, cmd, copygroup(cmd));
}

IspResult deleteCopygroup(CommandEnv &env, const ParsedCommand &cmd)
{
    if (auto bad = refused(env, cmd, 3, true))
        return *bad;
    return deleteObject(env, cmd, copygroup(cmd));
}

IspResult queryCopygroup(CommandEnv &env, const ParsedCommand &cmd)
{
    // Type selects which kind is listed, so archive groups appear only when it asks for them.
    return queryObjects(env, cmd, copygroup(cmd));
}

// ---- export and import ------------------------------------------------------------------------

IspResult exportImportPolicy(CommandEnv &env, const ParsedCommand &cmd)
{
    // Serves both verbs. The messages and the process use the full command name instead of the
    // words as typed.
    const bool isExport = abbrevMatches(QStringLiteral("EXPort"), cmd.words.value(0));
    const QString t = isExport ? QStringLiteral("EXPORT POLICY") : QStringLiteral("IMPORT POLICY");
    if (!env.system)
        return noAuthority(t);
    const QString allowed =
        isExport ? QStringLiteral("Preview,DEVclass,SCRatch,VOLumenames,USEDVolumelist,TOServer,"
                                  "PREVIEWImport,REPLACEdefs")
                 : QStringLiteral("Preview,DEVclass,VOLumenames,REPLACEdefs");
    // A keyword is accepted if it abbreviates one of the patterns for this verb. TOServer is
    // missing from the import list, so an import naming a server ends here.
    for (const auto &p : cmd.params) {
        bool known = false;
        for (const QString &a : allowed.split(u','))
            known = known || abbrevMatches(a, p.first);
        if (!known)
            return invalidParameter(t, p.first);
    }
    // The word may be a comma-separated list. On export, STANDARD,ENG* looks up STANDARD and
    // passes ENG* unchecked because of the asterisk. A missing word gives an empty list and no
    // check, and import looks up none of its names.
    for (const QString &d : word(cmd, 2).split(u',', Qt::SkipEmptyParts))
        if (!d.contains(u'*') && isExport && !domainExists(env, d))
            return message(rc::notFound,
                           QStringLiteral("ANR1500E %1: Policy domain %2 is not defined.").arg(t, d));
    const QString dev = cmd.param(QStringLiteral("DEVclass")).toUpper();
    const QString tos = cmd.param(QStringLiteral("TOServer")).toUpper();
    if (!dev.isEmpty() &&
        !hasRow(env, QStringLiteral("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {dev}))
        return message(rc::notFound,
                       QStringLiteral("ANR2017E %1: Device class %2 is not defined.").arg(t, dev));
    if (!tos.isEmpty() && !hasRow(env, QStringLiteral("SELECT 1 FROM SERVERS WHERE SERVER_NAME=?"), {tos}))
        return message(rc::notFound, QStringLiteral("ANR1651E %1: Server %2 is not defined.").arg(t, tos));
    const bool preview = cmd.param(QStringLiteral("Preview")).compare(u"Yes", Qt::CaseInsensitive) == 0;
    // A device class or a server is required, except for an export with Preview=Yes, which needs
    // neither. An import needs a device class even as a preview, since its only alternative,
    // TOServer, was refused above.
    if (dev.isEmpty() && tos.isEmpty() && !(isExport && preview))
        return missingParameter(t);
    return startProcess(env, t, QStringLiteral("Waiting for the mount of a volume or a session."));
}

// ---- demo rows --------------------------------------------------------------------------------

const char *const kAddedColumns[][2] = {
    {"DOMAINS", "REPLSTATE VARCHAR(16)"},
    {"DOMAINS", "ARREPLRULE VARCHAR(32)"},
    {"DOMAINS", "BKREPLRULE VARCHAR(32)"},
    {"DOMAINS", "SPREPLRULE VARCHAR(32)"},
    {"BU_COPYGROUPS", "TOC_DESTINATION VARCHAR(32)"},
    {"AR_COPYGROUPS", "RETINIT VARCHAR(16)"},
    {"AR_COPYGROUPS", "RETMIN VARCHAR(8)"},
    {"DEVCLASSES", "UNIT VARCHAR(32)"},
};

} // namespace

// Registers handlers for pairs of verb and object that addPolicyCommands does not contain, so a
// table needs both calls to reach all the handlers here. The update handlers and DEFine DOmain add
// policy checks in front of the generic functions.
void addPolicyGuards(CommandTable &t)
{
    const QString UPD = QStringLiteral("UPDate");
    t.add(UPD, QStringLiteral("POlicyset"), updatePolicyset);
    t.add(UPD, QStringLiteral("MGmtclass"), updateMgmtclass);
    t.add(QStringLiteral("ASsign"), QStringLiteral("DEFMGmtclass"), assignDefault);
    t.add(QStringLiteral("DELete"), QStringLiteral("DOmain"), deleteDomain);
    t.add(QStringLiteral("DEFine"), QStringLiteral("DOmain"), defineOrUpdateDomain);
    t.add(UPD, QStringLiteral("DOmain"), defineOrUpdateDomain);
}

// EXPort and IMport share one handler, which tells them apart by the first word of the command.
void addPolicyCommands(CommandTable &t)
{
    const QString Q = QStringLiteral("Query"), UPD = QStringLiteral("UPDate"), DEF = QStringLiteral("DEFine"),
                  DEL = QStringLiteral("DELete"), COPY = QStringLiteral("COPy");
    t.add(COPY, QStringLiteral("DOmain"), copyDomain);
    t.add(DEF, QStringLiteral("POlicyset"), definePolicyset);
    t.add(COPY, QStringLiteral("POlicyset"), copyPolicyset);
    t.add(DEL, QStringLiteral("POlicyset"), deletePolicyset);
    t.add(QStringLiteral("VALidate"), QStringLiteral("POlicyset"), validatePolicyset);
    t.add(QStringLiteral("ACTivate"), QStringLiteral("POlicyset"), activatePolicyset);
    t.add(DEF, QStringLiteral("MGmtclass"), defineMgmtclass);
    t.add(COPY, QStringLiteral("MGmtclass"), copyMgmtclass);
    t.add(DEL, QStringLiteral("MGmtclass"), deleteMgmtclass);
    t.add(Q, QStringLiteral("COpygroup"), queryCopygroup);
    t.add(DEF, QStringLiteral("COpygroup"), defineCopygroup);
    t.add(UPD, QStringLiteral("COpygroup"), updateCopygroup);
    t.add(DEL, QStringLiteral("COpygroup"), deleteCopygroup);
    t.add(QStringLiteral("EXPort"), QStringLiteral("POlicy"), exportImportPolicy);
    t.add(QStringLiteral("IMport"), QStringLiteral("POlicy"), exportImportPolicy);
}

void generatePolicyDemo(IspDb &db, const QDateTime &anchor)
{
    // The columns must exist before the statements below, which fill RETINIT, RETMIN and UNIT and
    // insert archive groups with them.
    for (const auto &c : kAddedColumns)
        db.addColumn(QLatin1String(c[0]), QLatin1String(c[1]));
    // Fills the rows already present; the archive groups inserted further down bring their own
    // values.
    db.query(QStringLiteral("UPDATE AR_COPYGROUPS SET RETINIT='CREATION', RETMIN='365'"), {}, nullptr);
    // Device classes of type FILE or SERVER keep UNIT empty, and so do rows with a null DEVTYPE,
    // because a comparison with null is not true in SQL.
    db.query(QStringLiteral("UPDATE DEVCLASSES SET UNIT='3590' WHERE DEVTYPE<>'FILE' AND DEVTYPE<>'SERVER'"),
             {}, nullptr);
    // Classes in the STANDARD set of domain STANDARD, left out of ACTIVE: one on the directory
    // pool archiving to the cloud, one without an archive group, one without a backup group,
    // one naming a pool that no longer exists.
    QList<QVariantList> doms;
    // Without a domain STANDARD the function ends here, with the columns added and filled but no
    // sample classes.
    db.query(QStringLiteral("SELECT DOMAIN_NAME FROM DOMAINS WHERE DOMAIN_NAME='STANDARD'"), {}, &doms);
    const QString d = doms.value(0).value(0).toString();
    if (d.isEmpty())
        return;
    const QString chg = ispTimestamp(anchor.addDays(-20));
    // A null destination means that the class gets no copy group of that kind.
    const struct
    {
        const char *cls, *budest, *ardest;
    } kClasses[] = {
        {"CONTAINER", "DIRPOOL", "CLOUDPOOL"},
        {"BACKONLY", "FILEPOOL", nullptr},
        {"ARCHONLY", nullptr, "TAPEPOOL"},
        {"ORPHAN", "OLDPOOL", "OLDPOOL"},
    };
    // The rows are inserted directly, without the checks of the command handlers, which is how
    // ORPHAN can name a pool that missingPool would refuse. They go into the STANDARD set only;
    // activating that set copies them to ACTIVE.
    for (const auto &k : kClasses) {
        const QString cls = QLatin1String(k.cls);
        db.query(QStringLiteral(
                     "INSERT INTO MGMTCLASSES (DOMAIN_NAME,SET_NAME,CLASS_NAME,DEFAULTMC,DESCRIPTION,"
                     "SPACEMGTECHNIQUE,AUTOMIGNONUSE,MIGREQUIRESBKUP,MIGDESTINATION,CHG_TIME,CHG_ADMIN) "
                     "VALUES (?,'STANDARD',?,'No',?,'NONE',0,'Yes','SPACEMGPOOL',?,'ADMIN')"),
                 {d, cls, QStringLiteral("%1 class").arg(cls.toLower()), chg}, nullptr);
        if (k.budest)
            db.query(
                QStringLiteral(
                    "INSERT INTO BU_COPYGROUPS (DOMAIN_NAME,SET_NAME,CLASS_NAME,COPYGROUP_NAME,VEREXISTS,"
                    "VERDELETED,RETEXTRA,RETONLY,MODE,SERIALIZATION,FREQUENCY,DESTINATION,CHG_TIME,"
                    "CHG_ADMIN) VALUES (?,'STANDARD',?,'STANDARD','3','1','30','60','MODIFIED',"
                    "'SHRSTATIC',0,?,?,'ADMIN')"),
                {d, cls, QLatin1String(k.budest), chg}, nullptr);
        if (k.ardest)
            db.query(QStringLiteral(
                         "INSERT INTO AR_COPYGROUPS (DOMAIN_NAME,SET_NAME,CLASS_NAME,COPYGROUP_NAME,RETVER,"
                         "SERIALIZATION,DESTINATION,CHG_TIME,CHG_ADMIN,RETINIT,RETMIN) VALUES "
                         "(?,'STANDARD',?,'STANDARD','730','SHRSTATIC',?,?,'ADMIN','CREATION','365')"),
                     {d, cls, QLatin1String(k.ardest), chg}, nullptr);
    }
}

} // namespace sim
