/*
 * Connects object types to the generic update, query and rename handlers and adds two handlers
 * that must translate a name first. The templates turn an abbreviation pattern into a plain
 * handler function, which looks the type up and passes it on. queryVolumes and renameFilespace
 * change a copy of the parsed command, replacing the name or id the user gave with the stored one,
 * and then call the same generic handlers. addCellEditCommands registers them all in the command
 * table.
 */
#include "ispcmdedit.h"

#include "ispcmdtable.h"
#include "ispdb.h"

namespace sim {

namespace {

// The pattern is a template argument because the command table takes handlers of one signature,
// with no room for a type. findType's result is dereferenced at once, so Abbrev must be spelled
// exactly as in objectTypes().
template <const char *Abbrev> IspResult update(CommandEnv &env, const ParsedCommand &cmd)
{
    return updateObject(env, cmd, *findType(QLatin1String(Abbrev)));
}

template <const char *Abbrev> IspResult query(CommandEnv &env, const ParsedCommand &cmd)
{
    return queryObjects(env, cmd, *findType(QLatin1String(Abbrev)));
}

// QUERY DBVOLUME and QUERY LOGVOLUME: servers from 6.1 on keep no volumes and know no such
// command; before, a volume is found by the name of any of its copies.
template <const char *Abbrev> IspResult queryVolumes(CommandEnv &env, const ParsedCommand &cmd)
{
    const ObjectType &t = *findType(QLatin1String(Abbrev));
    // Version and release become one number: 5.5 gives 55 and goes on, 6.1 gives 61 and is
    // refused.
    if (env.facts.version * 10 + env.facts.release >= 61)
        return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - QUERY %1.").arg(QLatin1String(t.name)));
    // Without a name, or with a wildcard, there is no single volume to resolve.
    if (cmd.words.size() < 3 || cmd.words.at(2).contains(u'*'))
        return queryObjects(env, cmd, t);
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT COPY1_NAME FROM %1 WHERE ? IN (COPY1_NAME,COPY2_NAME,COPY3_NAME)")
                     .arg(QLatin1String(t.table)),
                 {cmd.words.at(2)}, &rows);
    if (rows.isEmpty())
        return noMatch(QStringLiteral("QUERY ") + QLatin1String(t.name));
    // The generic query gets the first copy's name, so asking for the second or third copy shows
    // the same volume.
    ParsedCommand first = cmd;
    first.words[2] = rows.first().value(0).toString();
    return queryObjects(env, first, t);
}

template <const char *Abbrev> IspResult rename(CommandEnv &env, const ParsedCommand &cmd)
{
    return renameObject(env, cmd, *findType(QLatin1String(Abbrev)));
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kBackupset[] = "BACKUPSET";
constexpr char kRetrule[] = "RETRULE";
constexpr char kRetset[] = "RETSET";
constexpr char kSubrule[] = "SUBRULE";
constexpr char kStgpooldir[] = "STGPOOLDIRectory";
constexpr char kProfile[] = "PROFIle";
constexpr char kDbvolume[] = "DBVolume";
constexpr char kLogvolume[] = "LOGVolume";

// REName FIlespace node filespace newname [NAMEType=FSID]: with NAMEType=FSID the filespace is
// named by its id. The node's occupancy and volume usage follow the new name.
IspResult renameFilespace(CommandEnv &env, const ParsedCommand &cmd)
{
    const ObjectType &t = *findType(QStringLiteral("FIlespace"));
    ParsedCommand named = cmd;
    // An id is unique only together with its node, so both words must be there before the lookup.
    if (cmd.words.size() >= 4 && cmd.param(QStringLiteral("NAMEType")).compare(u"fsid", Qt::CaseInsensitive) == 0) {
        QList<QVariantList> rows;
        env.db.query(QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME=? AND FILESPACE_ID=?"),
                     {cmd.words.at(2), cmd.words.at(3)}, &rows);
        if (rows.isEmpty())
            return {rc::notFound, {{QStringLiteral("ANR2034E RENAME FILESPACE: No match found using this criteria.")}}};
        named.words[3] = rows.first().first().toString();
    }
    // The dependent tables follow only a successful rename. Their old name comes from named, not
    // cmd, which may still hold the id.
    const IspResult r = renameObject(env, named, t);
    if (r.rc == 0)
        for (const char *table : {"OCCUPANCY", "VOLUMEUSAGE"})
            env.db.query(QStringLiteral("UPDATE %1 SET FILESPACE_NAME=? WHERE NODE_NAME=? AND FILESPACE_NAME=?")
                             .arg(QLatin1String(table)),
                         {named.words.at(4), named.words.at(2), named.words.at(3)}, nullptr);
    return r;
}

} // namespace

void addCellEditCommands(CommandTable &t)
{
    const QString UPD = QStringLiteral("UPDate"), REN = QStringLiteral("REName");
    t.add(UPD, QLatin1String(kBackupset), update<kBackupset>);
    t.add(UPD, QLatin1String(kRetrule), update<kRetrule>);
    t.add(UPD, QLatin1String(kRetset), update<kRetset>);
    t.add(UPD, QLatin1String(kSubrule), update<kSubrule>);
    t.add(UPD, QLatin1String(kStgpooldir), update<kStgpooldir>);
    t.add(REN, QLatin1String(kRetrule), rename<kRetrule>);
    t.add(REN, QStringLiteral("FIlespace"), renameFilespace);
    // The detail views of these objects.
    const QString Q = QStringLiteral("Query");
    t.add(Q, QLatin1String(kBackupset), queryBackupset);
    t.add(Q, QLatin1String(kRetrule), query<kRetrule>);
    t.add(Q, QLatin1String(kSubrule), query<kSubrule>);
    t.add(Q, QLatin1String(kProfile), query<kProfile>);
    t.add(Q, QLatin1String(kDbvolume), queryVolumes<kDbvolume>);
    t.add(Q, QLatin1String(kLogvolume), queryVolumes<kLogvolume>);
}

} // namespace sim
