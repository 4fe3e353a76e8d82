/*
 * Runs the define and delete commands for device classes, storage rules and subrules, and fills
 * their demo rows. A handler first checks that the library, pool or parent rule it names exists,
 * then passes the command to the shared defineObject or deleteObject with the type found by
 * findType. Only when that returns rc::ok does it run a follow-up statement of its own, so a
 * refused command changes nothing here. The state lives in the tables DEVCLASSES, STGRULES and
 * SUBRULES; the demo generator inserts into the same tables directly, without going through the
 * handlers.
 */
#include "ispdevclass.h"

#include "ispcmd.h"
#include "ispcmdtable.h"
#include "ispdb.h"
#include "ispresult.h"

#include <QVariantList>

namespace sim {

namespace {

// The result of the query call is not looked at, so a query that fails and leaves the list empty
// reads the same as no match.
bool hasRow(IspDb &db, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return !rows.isEmpty();
}

// The command without the positional words after the keys, which the generic define would
// not know where to put.
ParsedCommand keysOnly(const ParsedCommand &cmd, int keys)
{
    // The verb and the object word take the first two places, hence 2 + keys: with keys = 1,
    // "DEFINE STGRULE R1 POOL1" keeps DEFINE, STGRULE and R1. The keyword parameters stay in the
    // copy, and the caller still reads the cut words from its own cmd.
    ParsedCommand out = cmd;
    out.words = cmd.words.mid(0, 2 + keys);
    return out;
}

// The two checks made here apply to callers with system authority. For others, and for a command
// without a name, the answer is left to defineObject.
IspResult defineDevclass(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE DEVCLASS");
    if (env.system && cmd.words.size() >= 3 && cmd.param(QStringLiteral("DEVType")).isNull())
        return missingParameter(title);
    // LIBRARY is optional: a missing one comes back as an empty string and skips the lookup, while
    // a given one must be in LIBRARIES before the class is created.
    const QString lib = cmd.param(QStringLiteral("LIBRary")).toUpper();
    if (env.system && !lib.isEmpty() &&
        !hasRow(env.db, QStringLiteral("SELECT 1 FROM LIBRARIES WHERE LIBRARY_NAME=?"), {lib}))
        return message(rc::notFound,
                       QStringLiteral("ANR8360E %1: Library %2 is not defined.").arg(title, lib));
    const IspResult r = defineObject(env, cmd, *findType(QStringLiteral("DEVclass")));
    // These columns are not parameters of the command, so they are written once the row exists.
    // The new class starts with no storage pools counted.
    if (r.rc == rc::ok)
        env.db.query(QStringLiteral("UPDATE DEVCLASSES SET ACCESS_STRATEGY='Sequential',STGPOOL_COUNT=0,"
                                    "LAST_UPDATE=? WHERE DEVCLASS_NAME=?"),
                     {ispTimestamp(env.now), cmd.words.at(2).toUpper()}, nullptr);
    return r;
}

// DEFine STGRULE name pool ACTIONtype=...: the pool the rule acts on follows the name.
IspResult defineStgrule(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE STGRULE");
    if (!env.system)
        return noAuthority(title);
    // Verb, object, rule name and pool make four words, so "DEFINE STGRULE R1" with its three is
    // refused before word 3 is read.
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString pool = cmd.words.at(3).toUpper();
    if (!hasRow(env.db, QStringLiteral("SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME=?"), {pool}))
        return message(rc::notFound,
                       QStringLiteral("ANR2224E %1: Storage pool %2 is not defined.").arg(title, pool));
    // The pool word is cut off for the generic define and written to TGTPOOL by the update below.
    const IspResult r = defineObject(env, keysOnly(cmd, 1), *findType(QStringLiteral("STGRULE")));
    // COALESCE keeps what the parameters have set and fills in what is still NULL: a rule defined
    // without ACTIONTYPE becomes TIER, one with ACTIONTYPE=COPY stays COPY.
    if (r.rc == rc::ok)
        env.db.query(QStringLiteral("UPDATE STGRULES SET TGTPOOL=?,ACTIVE=COALESCE(ACTIVE,'Yes'),"
                                    "ACTIONTYPE=COALESCE(ACTIONTYPE,'TIER') WHERE RULENAME=?"),
                     {pool, cmd.words.at(2).toUpper()}, nullptr);
    return r;
}

// Subrules refer to their parent by name, so they are removed with it; otherwise a later rule of
// the same name would pick up the old ones. A refused delete leaves them in place.
IspResult deleteStgrule(CommandEnv &env, const ParsedCommand &cmd)
{
    const IspResult r = deleteObject(env, cmd, *findType(QStringLiteral("STGRULE")));
    if (r.rc == rc::ok)
        env.db.query(QStringLiteral("DELETE FROM SUBRULES WHERE PARENT_RULE=?"), {cmd.words.at(2).toUpper()},
                     nullptr);
    return r;
}

// DEFine SUBRULE parent subrule node ...: the parent rule must exist.
IspResult defineSubrule(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE SUBRULE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 5)
        return missingParameter(title);
    const QString parent = cmd.words.at(2).toUpper();
    if (!hasRow(env.db, QStringLiteral("SELECT 1 FROM STGRULES WHERE RULENAME=?"), {parent}))
        return message(rc::notFound,
                       QStringLiteral("ANR3392E %1: Storage rule %2 is not defined.").arg(title, parent));
    // Two keys are kept here, parent and subrule name. The node in word 4 is written afterwards,
    // with both keys in the WHERE clause because a subrule is identified within its parent.
    const IspResult r = defineObject(env, keysOnly(cmd, 2), *findType(QStringLiteral("SUBRULE")));
    if (r.rc == rc::ok)
        env.db.query(QStringLiteral("UPDATE SUBRULES SET NODE_NAME=? WHERE PARENT_RULE=? AND SUBRULE_NAME=?"),
                     {cmd.words.at(4).toUpper(), parent, cmd.words.at(3).toUpper()}, nullptr);
    return r;
}

IspResult deleteSubrule(CommandEnv &env, const ParsedCommand &cmd)
{
    return deleteObject(env, cmd, *findType(QStringLiteral("SUBRULE")));
}

} // namespace

// Stops at the first insert that fails and returns false, with the error text left to db.query.
// Dates count back from anchor instead of the clock, so the same anchor gives the same rows.
bool genDeviceClassDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    Q_UNUSED(facts);
    const QString when = ispTimestamp(anchor.addDays(-120));
    struct Devc
    {
        const char *name, *type, *format, *capacity, *lib, *dir, *server;
    };
    // clang-format off
    const Devc classes[] = {
        {"TYPE3570", "3570", "DRIVE", "5120", "LIB1", "", ""},
        {"TYPE3590", "3590", "3590B", "20000", "LIB1", "", ""},
        {"TYPE3592", "3592", "3592-2", "1536", "LIB1", "", ""},
        {"TYPE4MM", "4MM", "DDS4", "20480", "LIB1", "", ""},
        {"TYPE8MM", "8MM", "AIT", "102400", "LIB1", "", ""},
        {"TYPECENTERA", "CENTERA", "", "", "", "", ""},
        {"TYPEDLT", "DLT", "SDLT", "20000", "LIB1", "", ""},
        {"TYPEDTF", "DTF", "DTF2", "61440", "LIB1", "", ""},
        {"TYPEECART", "ECARTRIDGE", "T10000C", "5120000", "LIB1", "", ""},
        {"TYPEGENTAPE", "GENERICTAPE", "", "4096", "LIB1", "", ""},
        {"TYPENAS", "NAS", "DRIVE", "", "LIB1", "", ""},
        {"TYPEOPTICAL", "OPTICAL", "5200MB", "5200", "LIB1", "", ""},
        {"TYPEWORM12", "WORM12", "DRIVE", "12000", "LIB1", "", ""},
        {"TYPEQIC", "QIC", "QIC4GB", "4096", "LIB1", "", ""},
        {"TYPEREMFILE", "REMOVABLEFILE", "", "650", "LIB1", "", ""},
        {"TYPEVOLSAFE", "VOLSAFE", "9840", "20480", "LIB1", "", ""},
        {"TYPECLOUD", "AZURE", "", "", "", "", ""},
        {"TYPEALLDEST", "SERVER", "", "1024", "LIB1", "/tsmstage", "REMOTE1"},
    };
    // clang-format on
    QList<QVariantList> none;
    for (const Devc &c : classes) {
        // Turns an empty string of the table above into NULL, so that a class without a library or
        // directory has no value there instead of a blank one.
        const auto t = [](const char *v) { return *v ? QVariant(QLatin1String(v)) : QVariant(); };
        // The values must stay in the order of the question marks. The last five depend on the
        // type: a 3592 class gets SCALECAPACITY 100 and DRIVE_ENCRYPTION ALLOW, an ECARTRIDGE
        // class ALLOW and LBPROTECT READWRITE, a CENTERA class an HLADDRESS and MINCAPACITY 100;
        // other types get NULL in all five.
        if (!db.query(
                QStringLiteral("INSERT INTO DEVCLASSES (DEVCLASS_NAME,ACCESS_STRATEGY,STGPOOL_COUNT,DEVTYPE,"
                               "FORMAT,CAPACITY,MOUNTLIMIT,MOUNTWAIT,MOUNTRETENTION,PREFIX,LIBRARY_NAME,"
                               "DIRECTORY,SERVERNAME,RETRYPERIOD,RETRYINTERVAL,LAST_UPDATE_BY,LAST_UPDATE,"
                               "SHARED,SCALECAPACITY,DRIVE_ENCRYPTION,LBPROTECT,HLADDRESS,MINCAPACITY,WORM) "
                               "VALUES (?,'Sequential',0,?,?,?,'DRIVES',60,60,'ADSM',?,?,?,10,30,'ADMIN',?,"
                               "'NO',?,?,?,?,?,'NO')"),
                {QLatin1String(c.name), QLatin1String(c.type), t(c.format), t(c.capacity), t(c.lib), t(c.dir),
                 t(c.server), when,
                 QLatin1String(c.type) == u"3592" ? QVariant(QStringLiteral("100")) : QVariant(),
                 QLatin1String(c.type) == u"3592" || QLatin1String(c.type) == u"ECARTRIDGE"
                     ? QVariant(QStringLiteral("ALLOW"))
                     : QVariant(),
                 QLatin1String(c.type) == u"ECARTRIDGE" ? QVariant(QStringLiteral("READWRITE")) : QVariant(),
                 QLatin1String(c.type) == u"CENTERA" ? QVariant(QStringLiteral("10.10.1.5")) : QVariant(),
                 QLatin1String(c.type) == u"CENTERA" ? QVariant(QStringLiteral("100")) : QVariant()},
                &none, error))
            return false;
    }
    // The rules of each action type on the directory pool, and one of a type the console does
    // not edit.
    const char *const rules[] = {
        "INSERT INTO STGRULES "
        "(RULENAME,ACTIONTYPE,DESCRIPTION,ACTIVE,STARTTIME,DURATION,MAXPROCESS,TGTPOOL,DELAY,"
        "AUDITLEVEL) VALUES ('AUDITDIR','AUDIT','Weekly container "
        "audit','Yes','04:00',NULL,NULL,'DIRPOOL',7,5)",
        "INSERT INTO STGRULES "
        "(RULENAME,ACTIONTYPE,DESCRIPTION,ACTIVE,STARTTIME,MAXPROCESS,TGTPOOL,DELAY,NODELIST,"
        "NAMETYPE,FSLIST,CODETYPE) VALUES ('DEDUPDIR','GENDEDUPSTATS','Deduplication "
        "statistics','Yes','05:00',8,"
        "'DIRPOOL',30,'*','SERVER','*','BOTH')",
        "INSERT INTO STGRULES (RULENAME,ACTIONTYPE,DESCRIPTION,ACTIVE,STARTTIME,DURATION,MAXPROCESS,TGTPOOL,"
        "PCTUNUSED) VALUES ('RECLDIR','RECLAIM','Container reclamation','No','06:00',120,16,'DIRPOOL',70)",
        "INSERT INTO STGRULES (RULENAME,ACTIONTYPE,DESCRIPTION,ACTIVE,STARTTIME,DURATION,MAXPROCESS,TGTPOOL) "
        "VALUES ('COPYDIR','COPY','Copy to the cloud','No','07:00',60,2,'CLOUDPOOL')",
    };
    for (const char *sql : rules)
        if (!db.query(QLatin1String(sql), {}, &none, error))
            return false;
    // Sorted by name so that repeated runs pick the same nodes. The subrules use the second and
    // third, so with fewer than three nodes they are left out and the call still succeeds.
    QList<QVariantList> nodes;
    db.query(QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME"), {}, &nodes);
    if (nodes.size() < 3)
        return true;
    // The values follow the placeholders of the insert below: subrule name, action, node, file
    // space, delay and processes. AGENODE thus tiers /data by age with a delay of 60 and 4
    // processes, under the fixed parent TIERDIR.
    const QVariantList subs[] = {{QStringLiteral("AGENODE"), QStringLiteral("TierByAge"),
                                  nodes.at(1).value(0), QStringLiteral("/data"), 60, 4},
                                 {QStringLiteral("STATENODE"), QStringLiteral("TierByState"),
                                  nodes.at(2).value(0), QStringLiteral("/home"), 0, 2}};
    for (const QVariantList &s : subs)
        if (!db.query(QStringLiteral("INSERT INTO SUBRULES (PARENT_RULE,SUBRULE_NAME,ACTIONTYPE,NODE_NAME,"
                                     "FILESPACE_NAME,TIERDELAY,MAXPROCESS,FSID,NAMETYPE,CODETYPE) "
                                     "VALUES ('TIERDIR',?,?,?,?,?,?,1,'SERVER','BOTH')"),
                      s, &none, error))
            return false;
    return true;
}

// The handlers are local to this source, so the command table is the way to reach them. A word
// pair that is not added here, such as an update of a rule, does not arrive at this code.
void addDeviceClassCommands(CommandTable &t)
{
    const QString DEF = QStringLiteral("DEFine"), DEL = QStringLiteral("DELete");
    t.add(DEF, QStringLiteral("DEVclass"), defineDevclass);
    t.add(DEF, QStringLiteral("STGRULE"), defineStgrule);
    t.add(DEL, QStringLiteral("STGRULE"), deleteStgrule);
    t.add(DEF, QStringLiteral("SUBRULE"), defineSubrule);
    t.add(DEL, QStringLiteral("SUBRULE"), deleteSubrule);
}

} // namespace sim
