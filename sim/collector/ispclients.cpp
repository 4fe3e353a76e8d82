/*
 * Fills in the node columns of a simulated server's database and runs the commands that later
 * change nodes, associations and file spaces. Each handler checks authority first, then the number
 * of words, then the objects it names, and answers with an IspResult that carries the server's
 * message text. The handlers keep no state of their own: what they read and write sits in the
 * tables behind env.db, and the row count of a change has to be read right after its statement.
 * They become reachable through addClientCommands(). The index of node comments stands apart from
 * this and reads a file store instead of the database.
 */
#include "ispclients.h"

#include "filestore.h"
#include "ispcmd.h"
#include "ispdb.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFileInfo>

namespace sim {

// Only updates rows, so the nodes must already be in NODES when this runs. The values depend on a
// node's platform, type, name and row number alone, apart from the decommission date, so the same
// nodes and anchor give the same estate.
bool genClientEstate(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    (void)facts;
    // Bound as ?1 and used for the node in row 6 alone; the other nodes get a NULL date to go with
    // their state 'NO'.
    const QString decomm = ispTimestamp(anchor.addDays(-12));
    // The base generator names nodes by platform (WIN, LNX, AIX, PC, SQL, DB2, VM, MAC, NAS);
    // the environment follows from the name, the rest from the row number.
    const QString sql = QStringLiteral(
        "UPDATE NODES SET "
        "APPLICATION_VERSION=CASE WHEN PLATFORM_NAME LIKE 'TDP%' OR PLATFORM_NAME='DB2' THEN 8 ELSE 0 END, "
        "APPLICATION_RELEASE=CASE WHEN PLATFORM_NAME LIKE 'TDP%' OR PLATFORM_NAME='DB2' THEN 1 ELSE 0 END, "
        "APPLICATION_LEVEL=CASE WHEN PLATFORM_NAME LIKE 'TDP%' OR PLATFORM_NAME='DB2' THEN 10 + rowid % 9 "
        "ELSE 0 END, "
        "APPLICATION_SUBLEVEL=0, "
        "KEEP_MP='NO', AUTO_FS_RENAME='NO', VALIDATEPROTOCOL='NO', DATAWRITEPATH='ANY', DATAREADPATH='ANY', "
        "TXNGROUPMAX=0, CLIENT_HLA=TCP_ADDRESS, CLIENT_LLA=CASE WHEN NODETYPE='NAS' THEN '10000' ELSE '1501' "
        "END, "
        "ROLE_O='USEREPORTED', BACKUP_INITIATION='ALL', AUTHENTICATION='LOCAL', SSL_REQUIRED='DEFAULT', "
        "SPLIT_LARGE_OBJECTS='YES', "
        "URL=CASE WHEN rowid % 4 = 0 THEN 'http://' || TCP_NAME || '.example.net:1581' ELSE '' END, "
        "REPL_MODE=CASE WHEN rowid % 10 = 3 THEN 'SYNCSEND' ELSE 'NONE' END, "
        "REPL_STATE=CASE WHEN rowid % 10 = 3 THEN 'ENABLED' ELSE 'DISABLED' END, "
        "DECOMM_STATE=CASE WHEN rowid = 6 THEN 'YES' ELSE 'NO' END, "
        "DECOMM_DATE=CASE WHEN rowid = 6 THEN ?1 ELSE NULL END, "
        "HYPERVISOR=CASE WHEN NODE_NAME LIKE 'VM%' THEN 'VMware ESXi 7.0.3' "
        "  WHEN NODE_NAME LIKE 'WIN%' AND rowid % 3 = 0 THEN 'Microsoft Hyper-V' ELSE '' END, "
        "CLIENT_PRODUCTS=CASE WHEN NODE_NAME LIKE 'VM%' THEN 'VE' WHEN NODE_NAME LIKE 'SQL%' THEN 'TDP "
        "MSSQL' "
        "  WHEN NODE_NAME LIKE 'DB2%' THEN 'DB2' WHEN NODETYPE='NAS' THEN 'NDMP' ELSE 'BA' END, "
        "PVENDOR=CASE WHEN NODE_NAME LIKE 'AIX%' THEN 'IBM' WHEN NODETYPE='NAS' THEN 'NetApp' "
        "  WHEN rowid % 2 = 0 THEN 'GenuineIntel' ELSE 'AuthenticAMD' END, "
        "PBRAND=CASE WHEN NODE_NAME LIKE 'AIX%' THEN 'POWER9' WHEN NODETYPE='NAS' THEN 'FAS' "
        "  WHEN rowid % 2 = 0 THEN 'Xeon' ELSE 'EPYC' END, "
        "PMODEL=CASE WHEN NODE_NAME LIKE 'AIX%' THEN '9009-42A' WHEN NODETYPE='NAS' THEN 'FAS8300' "
        "  WHEN rowid % 2 = 0 THEN 'Gold 6248' ELSE '7443P' END, "
        "PTYPE=CASE WHEN NODE_NAME LIKE 'VM%' OR HYPERVISOR<>'' THEN 'Virtual' ELSE 'Physical' END, "
        "PCOUNT=CASE WHEN NODE_NAME LIKE 'PC%' OR NODE_NAME LIKE 'MAC%' THEN 1 ELSE 2 + rowid % 3 * 2 END");
    // The row number spreads the values. Row 13, for example, replicates (13 % 10 = 3), has no URL
    // (13 % 4 = 1), gets application level 14 if it is a DB2 or TDP node (10 + 13 % 9) and, unless
    // its name starts with PC or MAC, 4 processors (2 + 13 % 3 * 2).
    QList<QVariantList> none;
    // This statement has to come before the next one: it writes CLIENT_PRODUCTS for each node and
    // would overwrite the empty value that the next one gives to the Linux node with the lowest
    // name. Without a Linux node the subquery yields NULL, which equals no name, so nothing is
    // changed.
    if (!db.query(sql, {decomm}, &none, error))
        return false;
    // Proxy and data mover nodes of the virtual machines: servers of their own kind.
    return db.query(
        QStringLiteral("UPDATE NODES SET NODETYPE='SERVER', CLIENT_PRODUCTS='' "
                       "WHERE NODE_NAME=(SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE 'LNX%')"),
        {}, &none, error);
}

namespace {

// Callers read an empty list as "not found"; whether the query itself succeeded is not passed on
// to them.
QList<QVariantList> rowsOf(IspDb &db, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows;
}

// The name is compared as given, so the caller upper-cases it first, as nodeState() does.
bool hasNode(CommandEnv &env, const QString &node)
{
    return !rowsOf(env.db, QStringLiteral("SELECT 1 FROM NODES WHERE NODE_NAME=?"), {node}).isEmpty();
}

// DEFine ASSOCiation domain schedule node[,node...]
IspResult defineAssociation(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE ASSOCIATION");
    if (!env.system)
        return noAuthority(title);
    // Words 0 and 1 are the verb and its object, so the domain, the schedule and the node list are
    // words 2, 3 and 4 and five words are needed.
    if (cmd.words.size() < 5)
        return missingParameter(title);
    const QString domain = cmd.words.at(2).toUpper(), sched = cmd.words.at(3).toUpper();
    if (rowsOf(env.db,
               QStringLiteral("SELECT 1 FROM CLIENT_SCHEDULES WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=?"),
               {domain, sched})
            .isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR2126E %1: Schedule %2 is not defined in policy domain %3.")
                           .arg(title, sched, domain));
    QStringList lines;
    // The node list is one word split at its commas; empty parts drop out, so "A,,B" names two
    // nodes.
    for (const QString &n : cmd.words.at(4).toUpper().split(u',', Qt::SkipEmptyParts)) {
        const auto node =
            rowsOf(env.db, QStringLiteral("SELECT DOMAIN_NAME FROM NODES WHERE NODE_NAME=?"), {n});
        // A node that does not exist and one of another domain get the same answer. Each node is
        // checked just before its own row is written, so a bad name ends the command after the
        // rows of the names before it.
        if (node.isEmpty() || node.first().value(0).toString() != domain)
            return message(rc::error,
                           QStringLiteral("ANR2124E %1: Node %2 is not registered in policy domain %3.")
                               .arg(title, n, domain));
        // Removing the old row first lets the command be repeated: the association is then renewed
        // with the present time and administrator instead of being stored twice.
        env.db.query(QStringLiteral(
                         "DELETE FROM ASSOCIATIONS WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=? AND NODE_NAME=?"),
                     {domain, sched, n}, nullptr);
        // No columns are named here, so the values must stay in the table's own order: domain,
        // schedule, node, time of change, administrator.
        env.db.query(QStringLiteral("INSERT INTO ASSOCIATIONS VALUES (?,?,?,?,?)"),
                     {domain, sched, n, ispTimestamp(env.now), env.admin}, nullptr);
        lines << QStringLiteral("ANR2510I Node %1 associated with schedule %2 in policy domain %3.")
                     .arg(n, sched, domain);
    }
    return messages(rc::ok, lines);
}

IspResult deleteAssociation(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE ASSOCIATION");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 5)
        return missingParameter(title);
    const QString domain = cmd.words.at(2).toUpper(), sched = cmd.words.at(3).toUpper();
    QStringList lines;
    for (const QString &n : cmd.words.at(4).toUpper().split(u',', Qt::SkipEmptyParts)) {
        env.db.query(QStringLiteral(
                         "DELETE FROM ASSOCIATIONS WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=? AND NODE_NAME=?"),
                     {domain, sched, n}, nullptr);
        // The count belongs to the statement run last, so no other may come between the DELETE and
        // this test. It also replaces a lookup beforehand: an unknown domain, schedule or node
        // simply deletes nothing.
        if (env.db.changes() == 0)
            return noMatch(title);
        lines << QStringLiteral("ANR2511I Node %1 disassociated from schedule %2 in policy domain %3.")
                     .arg(n, sched, domain);
    }
    return messages(rc::ok, lines);
}

// DELete FIlespace node fs [namet=fsid] [wait=yes]: the file space with its occupancy.
IspResult deleteFilespace(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE FILESPACE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    // The node name is upper-cased but the file space name is kept as typed, because it is
    // compared with the stored name as it stands.
    const QString node = cmd.words.at(2).toUpper(), fs = cmd.words.at(3);
    // Without NAMEType the third operand is a file space name; with namet=fsid it is the number of
    // the file space.
    const bool byid =
        cmd.param(QStringLiteral("NAMEType")).compare(QStringLiteral("fsid"), Qt::CaseInsensitive) == 0;
    const QString where = byid ? QStringLiteral("NODE_NAME=? AND FILESPACE_ID=?")
                               : QStringLiteral("NODE_NAME=? AND FILESPACE_NAME=?");
    // The order follows the two placeholders of the condition. With namet=fsid, "3" is bound as
    // the number 3, and a text that is no number becomes 0. Condition and values are used together
    // on several tables, each of which needs the columns named in them.
    const QVariantList args{node, byid ? QVariant(fs.toInt()) : QVariant(fs)};
    // TYPE=Backup, ARchive or SPacemanaged deletes that data only; the file space stays.
    const QString type = cmd.param(QStringLiteral("Type"));
    // A null type means the parameter was not given; that and ANY go on to delete the whole file
    // space below.
    if (!type.isNull() && !abbrevMatches(QStringLiteral("ANY"), type)) {
        // Turns the typed word into the value kept in OCCUPANCY.TYPE, so "ar" selects 'Arch'. A
        // word that fits none leaves a null pointer and is refused.
        const char *kind = abbrevMatches(QStringLiteral("Backup"), type)         ? "Bkup"
                           : abbrevMatches(QStringLiteral("ARchive"), type)      ? "Arch"
                           : abbrevMatches(QStringLiteral("SPacemanaged"), type) ? "SpMg"
                                                                                 : nullptr;
        if (!kind)
            return invalidParameter(title, type);
        // The file space is looked up on its own because a file space without data of this type is
        // no error: the command then succeeds and reports 0 objects deleted.
        QList<QVariantList> found;
        env.db.query(QStringLiteral("SELECT 1 FROM FILESPACES WHERE ") + where, args, &found);
        if (found.isEmpty())
            return noMatch(title);
        // The type placeholder stands before the condition, so its value has to be bound ahead of
        // the node and the file space.
        env.db.query(QStringLiteral("DELETE FROM OCCUPANCY WHERE TYPE=? AND ") + where,
                     {QLatin1String(kind), args.at(0), args.at(1)}, nullptr);
        return message(rc::ok, QStringLiteral("ANR0806I DELETE FILESPACE %1 complete for node %2: %3 objects deleted.")
                                   .arg(fs, node)
                                   .arg(env.db.changes()));
    }
    // The row in FILESPACES decides whether there is a match, so it goes first and its count is
    // tested before the dependent tables are touched. Those may have no rows for it, which is no
    // error.
    env.db.query(QStringLiteral("DELETE FROM FILESPACES WHERE ") + where, args, nullptr);
    if (env.db.changes() == 0)
        return noMatch(title);
    for (const char *table : {"OCCUPANCY", "VOLUMEUSAGE"})
        env.db.query(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(table), where), args,
                     nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR0806I DELETE FILESPACE %1 complete for node %2: 1 objects deleted.")
                       .arg(fs, node));
}

// Node verbs that only change a state column: the node must exist.
IspResult nodeState(CommandEnv &env, const ParsedCommand &cmd, const QString &title, const QString &set,
                    const QString &done)
{
    // The set text is pasted into the statement as SQL, so it has to come from the code and not
    // from the command; only the node name is bound. The done text needs one %1, which takes the
    // node name.
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper();
    if (!hasNode(env, node))
        return noMatch(title);
    // An empty set text means the command changes no column; it then only checks the node and
    // answers.
    if (!set.isEmpty())
        env.db.query(QStringLiteral("UPDATE NODES SET %1 WHERE NODE_NAME=?").arg(set), {node}, nullptr);
    return message(rc::ok, done.arg(node));
}

IspResult removeReplnode(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeState(env, cmd, QStringLiteral("REMOVE REPLNODE"),
                     QStringLiteral("REPL_MODE='NONE',REPL_STATE='DISABLED'"),
                     QStringLiteral("ANR0327I Replication configuration for node %1 has been removed."));
}

IspResult decommissionNode(CommandEnv &env, const ParsedCommand &cmd)
{
    // The time stamp is filled in here, with its own quotes, because nodeState() binds nothing but
    // the node name.
    const QString set = QStringLiteral("DECOMM_STATE='YES',DECOMM_DATE='%1'").arg(ispTimestamp(env.now));
    return nodeState(env, cmd, QStringLiteral("DECOMMISSION NODE"), set,
                     QStringLiteral("ANR1357I The decommission process for node %1 has started."));
}

// Passes an empty set text, so NODES stays as it is and the message is the whole effect.
IspResult convertArchive(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeState(
        env, cmd, QStringLiteral("CONVERT ARCHIVE"), {},
        QStringLiteral("ANR0984I Process for CONVERT ARCHIVE of node %1 started in the BACKGROUND."));
}

IspResult undoArchconv(CommandEnv &env, const ParsedCommand &cmd)
{
    // "UNDO ARCHCONVersion node": the node is the third word.
    return nodeState(
        env, cmd, QStringLiteral("UNDO ARCHCONVERSION"), {},
        QStringLiteral("ANR0984I Process for UNDO ARCHCONVERSION of node %1 started in the BACKGROUND."));
}

} // namespace

// The capitals of each word are its shortest accepted form, so "def assoc" reaches
// defineAssociation(). The handlers are local to this file, so a new one can be used by commands
// only once it is added here.
void addClientCommands(CommandTable &t)
{
    t.add(QStringLiteral("DEFine"), QStringLiteral("ASSOCiation"), defineAssociation);
    t.add(QStringLiteral("DELete"), QStringLiteral("ASSOCiation"), deleteAssociation);
    t.add(QStringLiteral("DELete"), QStringLiteral("FIlespace"), deleteFilespace);
    t.add(QStringLiteral("REMove"), QStringLiteral("REPLNode"), removeReplnode);
    t.add(QStringLiteral("DECOMMission"), QStringLiteral("NOde"), decommissionNode);
    t.add(QStringLiteral("CONVert"), QStringLiteral("ARchive"), convertArchive);
    t.add(QStringLiteral("UNDO"), QStringLiteral("ARCHCONVersion"), undoArchconv);
}

QList<QStringList> commentIndex(const FileStore &comments)
{
    QList<QStringList> out;
    for (const QString &name : comments.list(QStringLiteral("nc_*.txt"))) {
        // A file that cannot be read is left out of the index rather than ending it.
        const auto text = comments.read(name);
        if (!text)
            continue;
        // Cuts the 3 characters of "nc_" and the 4 of ".txt": "nc_WIN01.txt" has 12 characters, so
        // 5 are taken from position 3, which gives "WIN01".
        const QString node = name.mid(3, name.size() - 7);
        const QDateTime when = QFileInfo(QDir(comments.root()).filePath(name)).lastModified();
        // Only the first line of the comment goes into the row. Trimming also takes off the
        // carriage return that a Windows line end leaves behind.
        out.append({node, plat::cp1252::decode(*text).section(u'\n', 0, 0).trimmed(),
                    when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    }
    return out;
}

} // namespace sim
