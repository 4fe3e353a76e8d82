/*
 * Answers the commands that act on a node's data by checking them against the database and
 * recording a process; no data is moved. Each handler runs the command through checks that return
 * either a refusal or nothing, and ends in startProcess, which adds the PROCESSES row and words
 * the reply. Most of the checks are shared through refused, while the import uses a subset of its
 * own. The handlers keep no state: what they leave behind is in the tables of env.db.
 */
#include "ispnodeactions.h"

#include "ispcmd.h"
#include "ispparams.h"
#include "ispdb.h"
#include "ispops.h"

#include <optional>

namespace sim {
namespace {

bool hasRow(CommandEnv &env, const char *sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    env.db.query(QLatin1String(sql), args, &rows);
    return !rows.isEmpty();
}

// The nodes of a list "A,B" that are not registered; names with wildcards pass.
std::optional<IspResult> missingNodes(CommandEnv &env, const QString &title, const QString &list)
{
    // Empty parts are skipped, so "A,,B" checks A and B, and an empty list passes. The first
    // unregistered name ends the check.
    for (const QString &n : list.toUpper().split(u',', Qt::SkipEmptyParts)) {
        if (n.contains(u'*') || n.contains(u'?'))
            continue;
        if (!hasRow(env, "SELECT 1 FROM NODES WHERE NODE_NAME=?", {n}))
            return message(rc::notFound,
                           QStringLiteral("ANR2146E %1: Node %2 is not registered.").arg(title, n));
    }
    return std::nullopt;
}

// The device class, server, pools and management class the command names exist. Only the
// parameters of the command count: "tos" is TOServer in an export and TOstgpool in a move.
std::optional<IspResult> missingTargets(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                        const char *params)
{
    // These names are compared with the table below letter for letter, capitals included. A
    // handler that listed "DevClass" instead of "DEVclass" would leave its device class unchecked,
    // with no sign of it, so a new command must spell them as the table does.
    const QStringList mine = QString::fromLatin1(params).split(u',');
    // Each statement takes the upper-cased value as its one placeholder. The target pool of a move
    // must also be a primary pool, so any other pool named there is answered as not defined.
    const struct
    {
        const char *param;
        const char *sql;
        const char *what;
    } kChecks[] = {
        {"DEVclass", "SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?", "Device class"},
        {"TOServer", "SELECT 1 FROM SERVERS WHERE SERVER_NAME=?", "Server"},
        {"FROMstgpool", "SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME=?", "Storage pool"},
        {"TOstgpool", "SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME=? AND POOLTYPE='PRIMARY'",
         "Primary storage pool"},
        {"COLLOCGroup", "SELECT 1 FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=?", "Collocation group"},
        {"TOCMGmtclass", "SELECT 1 FROM MGMTCLASSES WHERE CLASS_NAME=?", "Management class"},
    };
    for (const auto &c : kChecks) {
        if (!mine.contains(QLatin1String(c.param)))
            continue;
        const QString v = cmd.param(QLatin1String(c.param)).toUpper();
        // A parameter that is left out or empty passes here. A handler that cannot do without one
        // tests for it separately.
        if (!v.isEmpty() && !hasRow(env, c.sql, {v}))
            return message(
                rc::notFound,
                QStringLiteral("ANR2017E %1: %2 %3 is not defined.").arg(title, QLatin1String(c.what), v));
    }
    return std::nullopt;
}

// The checks every command of this unit makes, in order; nothing when it may run.
std::optional<IspResult> refused(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                 int minWords, const char *params)
{
    // Authority comes first: without it the reply is the same whatever nodes and pools the command
    // names.
    if (!env.system)
        return noAuthority(title);
    // The minimum counts the verb and the object too: GENERATE BACKUPSET node prefix filespaces
    // makes 5.
    if (cmd.words.size() < minWords)
        return missingParameter(title);
    if (auto bad = unknownParameter(cmd, title, params))
        return bad;
    // A minimum above 2 means that the third word is a required node list, and the test above has
    // made sure that words.at(2) exists. A command whose node is optional passes 2 and checks the
    // word itself.
    if (minWords > 2) {
        if (auto bad = missingNodes(env, title, cmd.words.at(2)))
            return bad;
    }
    return missingTargets(env, cmd, title, params);
}

// GENerate BACKUPSET node prefix filespaces: the set is listed as prefix.number.
IspResult generateBackupset(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("GENERATE BACKUPSET");
    if (auto bad = refused(env, cmd, title, 5,
                           "DEVclass,SCRatch,VOLumes,RETention,DESCription,NAMEType,CODEType,PITDate,PITTime,"
                           "DATAType,TOC,TOCMGmtclass,ALLOWSHREDdable,WAIT"))
        return *bad;
    if (auto bad = badForm(cmd, title, "RETention=#0-30000|NOLIMIT,PITDate=@date,PITTime=@time"))
        return *bad;
    const QString node = cmd.words.at(2).toUpper();
    // The number is read before the process exists, and startProcess works it out again. Both
    // agree as long as no process is added in between: with 104 as the highest process, the prefix
    // weekly gives the set WEEKLY.105 and process 105.
    const int num = nextProcess(env);
    const QString ret = cmd.param(QStringLiteral("RETention"));
    const QString toc = cmd.param(QStringLiteral("TOC"));
    // A retention left out is stored as 365. HAS_TOC becomes Yes only for the whole word Yes, in
    // upper or lower case; other values of TOC are stored as No.
    env.db.query(
        QStringLiteral("INSERT INTO BACKUPSETS (NODE_NAME,BACKUPSET_NAME,PIT_DATE,RETENTION,DESCRIPTION,"
                       "DEVCLASS,HAS_TOC) VALUES (?,?,?,?,?,?,?)"),
        {node, QStringLiteral("%1.%2").arg(cmd.words.at(3).toUpper()).arg(num), ispTimestamp(env.now),
         ret.isEmpty() ? QStringLiteral("365") : ret, cmd.param(QStringLiteral("DESCription")),
         cmd.param(QStringLiteral("DEVclass")).toUpper(),
         toc.compare(u"Yes", Qt::CaseInsensitive) == 0 ? QStringLiteral("Yes") : QStringLiteral("No")},
        nullptr);
    return startProcess(env, title, QStringLiteral("Generating backup set for node %1.").arg(node));
}

IspResult exportNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("EXPORT NODE");
    if (auto bad =
            refused(env, cmd, title, 2,
                    "FILESpace,FSID,UNIFILESpace,DOMains,FILEData,Preview,DEVclass,SCRatch,VOLumenames,"
                    "USEDVolumelist,FROMDate,FROMTime,TODate,TOTime,TOServer,REPLACEDefs,MERGEfilespaces,"
                    "PROXynodeassoc,ENCryptionstrength,ALLOWSHREDdable,EXPORTIDentifier"))
        return *bad;
    if (cmd.words.size() > 2) {
        if (auto bad = missingNodes(env, title, cmd.words.at(2)))
            return *bad;
    }
    if (auto bad = badForm(cmd, title, kExportForms))
        return *bad;
    // An export needs a target server or a device class, unless it is a preview. As refused ran
    // before, a target that was named but does not exist has already been answered as not defined.
    if (cmd.param(QStringLiteral("TOServer")).isEmpty() && cmd.param(QStringLiteral("DEVclass")).isEmpty() &&
        cmd.param(QStringLiteral("Preview")).compare(u"Yes", Qt::CaseInsensitive) != 0)
        return missingParameter(title);
    return startProcess(env, title, QStringLiteral("Waiting for the mount of a volume or a session."));
}

IspResult importNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("IMPORT NODE");
    // The nodes come from the media: they need not be registered here.
    if (!env.system)
        return noAuthority(title);
    if (auto bad =
            unknownParameter(cmd, title,
                             "FILESpace,HEXFILESpace,UNIFILESpace,DOMains,FILEData,Preview,DEVclass,Dates,"
                             "VOLumenames,REPLACEdefs,MERGEfilespaces"))
        return *bad;
    // Only the device class is looked up. An empty one passes this check and is caught by the
    // next.
    if (auto bad = missingTargets(env, cmd, title, "DEVclass"))
        return *bad;
    if (cmd.param(QStringLiteral("DEVclass")).isEmpty())
        return missingParameter(title);
    return startProcess(env, title, QStringLiteral("Waiting for the mount of a volume."));
}

IspResult moveNodedata(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("MOVE NODEDATA");
    if (auto bad = refused(env, cmd, title, 3,
                           "COLLOCGroup,FROMstgpool,TOstgpool,FIlespace,UNIFILESpace,FSID,Type,MAXPRocess,"
                           "RECONStruct,Wait"))
        return *bad;
    if (auto bad = badForm(cmd, title, "MAXPRocess=#1-999"))
        return *bad;
    // The source pool is required, while the target pool may be left out. Whichever was named has
    // already been looked up by refused.
    if (cmd.param(QStringLiteral("FROMstgpool")).isEmpty())
        return missingParameter(title);
    return startProcess(env, title, QStringLiteral("Moving data of node %1.").arg(cmd.words.at(2).toUpper()));
}

IspResult deactivateData(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEACTIVATE DATA");
    if (auto bad = refused(env, cmd, title, 3, "TODate,TOTime,Wait"))
        return *bad;
    if (auto bad = badForm(cmd, title, "TODate=@date,TOTime=@time"))
        return *bad;
    return startProcess(env, title,
                        QStringLiteral("Deactivating data of node %1.").arg(cmd.words.at(2).toUpper()));
}

} // namespace

void addNodeActionCommands(CommandTable &t)
{
    t.add(QStringLiteral("GENerate"), QStringLiteral("BACKUPSET"), generateBackupset);
    t.add(QStringLiteral("EXPort"), QStringLiteral("Node"), exportNode);
    t.add(QStringLiteral("IMport"), QStringLiteral("Node"), importNode);
    t.add(QStringLiteral("MOVe"), QStringLiteral("NODEdata"), moveNodedata);
    t.add(QStringLiteral("DEACTivate"), QStringLiteral("DAta"), deactivateData);
}

} // namespace sim
