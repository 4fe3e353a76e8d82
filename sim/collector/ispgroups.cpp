/*
 * Runs the commands that define, update and delete node groups, collocation groups and proxy
 * authority on the simulated database, and fills demo rows for them. addGroupCommands enters one
 * thin function per command in the table, and most of these pass a title and an op code or flag to
 * a shared function. The shared functions check authority, parameters and the named group or nodes
 * first and write last, so a refused command leaves the tables as they were. Node groups are read
 * whole into a map and rewritten whole; collocation groups are changed row by row and then
 * settled. genNodeGroups makes sure that the NODEGROUP table and the extra COLLOCGROUP columns
 * used here exist.
 */
#include "ispgroups.h"

#include "ispcmd.h"
#include "ispdb.h"
#include "ispresult.h"

#include <QMap>
#include <QVariantList>

#include <functional>
#include <optional>

namespace sim {

namespace {

// Values travel in args and bind to the ? places of the statement, so names typed in a command
// never become part of the SQL text. Callers either test the list for being empty or read it with
// value(), which gives a default for a missing row or cell.
QList<QVariantList> rowsOf(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows;
}

// Checks every member a command names before anything changes: the message of the first one
// check refuses, or none.
using MemberCheck = std::function<std::optional<IspResult>(const QString &)>;
// Returns at the first refusal, so when several members are wrong the reply names the one that
// comes first in the list. The check must only read, since a later member can still refuse the
// whole command.
std::optional<IspResult> refusedMember(const QStringList &members, const MemberCheck &check)
{
    for (const QString &n : members)
        if (std::optional<IspResult> no = check(n))
            return no;
    return std::nullopt;
}

// The refusal of a node that is not registered.
std::optional<IspResult> unregistered(IspDb &db, const QString &title, const QString &node)
{
    // An empty optional means the node exists, which lets refusedMember use this function directly
    // as its check.
    if (!rowsOf(db, QStringLiteral("SELECT 1 FROM NODES WHERE NODE_NAME=?"), {node}).isEmpty())
        return std::nullopt;
    // The two-argument form of arg fills both places in one pass, so a percent sign inside a name
    // is not taken for a place marker.
    return message(rc::notFound, QStringLiteral("ANR2061E %1: Node %2 is not registered.").arg(title, node));
}

// Splits a comma list into trimmed upper-case names, dropping blanks and repeats and keeping the
// order of first appearance. For example "n1, N2,,n1" gives N1 and N2. Names compare by exact text
// elsewhere here, so a list that skips this step would miss rows stored in upper case.
QStringList names(const QString &list)
{
    QStringList out;
    for (const QString &n : list.split(u',', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty() && !out.contains(n.trimmed().toUpper()))
            out.append(n.trimmed().toUpper());
    return out;
}

// --- node groups ------------------------------------------------------------------------

struct NodeGroup
{
    QString description;
    QStringList members;
};

// The groups in name order, from either reply form.
QMap<QString, NodeGroup> readNodeGroups(IspDb &db)
{
    QMap<QString, NodeGroup> groups;
    // Reading by rowid keeps the members in the order they were written; the map itself sorts only
    // the groups.
    for (const QVariantList &r : rowsOf(db, QStringLiteral("SELECT NODEGROUP_NAME,DESCRIPTION,NODE_NAME "
                                                           "FROM NODEGROUP ORDER BY rowid"))) {
        // Creates the group at its first row and finds it again at later ones, so several rows
        // with one member each collect in a single entry. A row without a node still creates the
        // group, which is how an empty group survives a read.
        NodeGroup &g = groups[r.value(0).toString()];
        g.description = r.value(1).toString();
        QString cell = r.value(2).toString();
        // The list form wraps the cell in double quotes, and the first and last characters are cut
        // off: "N1,N2" in quotes becomes the bare text N1,N2. The size test keeps a lone quote
        // from being cut to a negative length.
        if (cell.size() > 1 && cell.startsWith(u'"'))
            cell = cell.mid(1, cell.size() - 2);
        for (const QString &n : names(cell))
            if (!g.members.contains(n))
                g.members.append(n);
    }
    return groups;
}

// Replaces the whole table with the map, so groups has to hold every group and not just the
// changed one; a group left out of it is deleted. This is also how DELETE NODEGROUP takes effect.
void writeNodeGroups(IspDb &db, const ServerFacts &facts, const QMap<QString, NodeGroup> &groups,
                     const QString &when, const QString &admin)
{
    db.query(QStringLiteral("DELETE FROM NODEGROUP"), {}, nullptr);
    const QString insert = QStringLiteral(
        "INSERT INTO NODEGROUP (NODEGROUP_NAME,DESCRIPTION,NODE_NAME,CHG_TIME,CHG_ADMIN) VALUES (?,?,?,?,?)");
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const NodeGroup &g = it.value();
        // From this level on a group is one row whose cell holds all members, below it one row per
        // member. A group with N1 and N2 becomes one row with the quoted text N1,N2, or two rows
        // with N1 and N2. readNodeGroups understands both forms, so a change here needs the
        // matching change there.
        if (facts.vrm() >= 630) {
            // An empty group gets a null cell rather than a pair of quotes around nothing.
            const QVariant list = g.members.isEmpty()
                                      ? QVariant()
                                      : QVariant(QStringLiteral("\"%1\"").arg(g.members.join(u',')));
            db.query(insert, {it.key(), g.description, list, when, admin}, nullptr);
            continue;
        }
        // Without this row a group that has no members would leave no trace in the table and would
        // be unknown at the next read.
        if (g.members.isEmpty())
            db.query(insert, {it.key(), g.description, QVariant(), when, admin}, nullptr);
        for (const QString &n : g.members)
            db.query(insert, {it.key(), g.description, n, when, admin}, nullptr);
    }
}

// Handles all five node group commands on a map read from the table: each case edits the map and
// sets the reply text, and the single write at the end stores it. Any return before that write
// drops the edits, because the map is local.
IspResult nodeGroupCommand(CommandEnv &env, const ParsedCommand &cmd, const QString &title, int op)
{
    // op: 0 define, 1 delete, 2 update, 3 define members, 4 delete members
    if (!env.system)
        return noAuthority(title);
    // Words 0 and 1 are the verb and the object, word 2 is the group and word 3 the member list.
    // DEFINE NODEGROUPMEMBER G1 N1,N2 therefore has four words, while the commands on the group
    // itself need three.
    if (cmd.words.size() < (op >= 3 ? 4 : 3))
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    QMap<QString, NodeGroup> groups = readNodeGroups(env.db);
    const bool known = groups.contains(name);
    if (op == 0 && known)
        return message(rc::exists,
                       QStringLiteral("ANR2147E %1: Node group %2 is already defined.").arg(title, name));
    if (op != 0 && !known)
        return message(rc::notFound,
                       QStringLiteral("ANR4986E %1: Node group %2 is not defined.").arg(title, name));
    // For a define this inserts the new empty group into the map; for the other ops the checks
    // above have proved that the entry exists. Reaching this line with an unknown name and another
    // op would create a group by accident.
    NodeGroup &g = groups[name];
    QString done;
    switch (op) {
    case 0:
        g.description = cmd.param(QStringLiteral("DESCription"));
        done = QStringLiteral("ANR4975I Node group %1 defined.").arg(name);
        break;
    case 1:
        // Only an empty group can be deleted, so its members have to be removed by a command of
        // their own first.
        if (!g.members.isEmpty())
            return message(rc::error,
                           QStringLiteral("ANR4981E %1: Node group %2 still has members.").arg(title, name));
        // Ends the life of the entry that g refers to, so g must not be used after this point.
        groups.remove(name);
        done = QStringLiteral("ANR4977I Node group %1 deleted.").arg(name);
        break;
    case 2:
        // A null value means that no description was given, and an update has nothing else to
        // change. An empty value that is not null passes the test and clears the text.
        if (cmd.param(QStringLiteral("DESCription")).isNull())
            return missingParameter(title);
        g.description = cmd.param(QStringLiteral("DESCription"));
        done = QStringLiteral("ANR4978I Node group %1 updated.").arg(name);
        break;
    case 3: {
        const QStringList added = names(cmd.words.at(3));
        // All names are checked before the first append, so one unknown node refuses the whole
        // list.
        if (std::optional<IspResult> no =
                refusedMember(added, [&](const QString &n) { return unregistered(env.db, title, n); }))
            return *no;
        // A node that is already a member is skipped without a message and keeps its place in the
        // list. It may also belong to other node groups, which is not checked.
        for (const QString &n : added)
            if (!g.members.contains(n))
                g.members.append(n);
        done = QStringLiteral("ANR4979I Nodes added to node group %1.").arg(name);
        break;
    }
    default:
        // The star stands for all members and needs no check; the group itself stays, now empty.
        if (cmd.words.at(3) == u"*") {
            g.members.clear();
        } else {
            const QStringList gone = names(cmd.words.at(3));
            // The test is against the members of the group, not the registered nodes. The second
            // branch spells out the optional type so that both sides of the conditional expression
            // agree.
            if (std::optional<IspResult> no = refusedMember(gone, [&](const QString &n) {
                    return g.members.contains(n)
                               ? std::nullopt
                               : std::optional<IspResult>(message(
                                     rc::notFound,
                                     QStringLiteral("ANR4983E %1: Node %2 is not a member of node group %3.")
                                         .arg(title, n, name)));
                }))
                return *no;
            for (const QString &n : gone)
                g.members.removeOne(n);
        }
        done = QStringLiteral("ANR4980I Nodes deleted from node group %1.").arg(name);
        break;
    }
    // Every successful op ends here. The form of the rows follows the server level in env.facts.
    writeNodeGroups(env.db, env.facts, groups, ispTimestamp(env.now), env.admin);
    return message(rc::ok, done);
}

IspResult defineNodeGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeGroupCommand(env, cmd, QStringLiteral("DEFINE NODEGROUP"), 0);
}
IspResult deleteNodeGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeGroupCommand(env, cmd, QStringLiteral("DELETE NODEGROUP"), 1);
}
IspResult updateNodeGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeGroupCommand(env, cmd, QStringLiteral("UPDATE NODEGROUP"), 2);
}
IspResult defineNodeGroupMember(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeGroupCommand(env, cmd, QStringLiteral("DEFINE NODEGROUPMEMBER"), 3);
}
IspResult deleteNodeGroupMember(CommandEnv &env, const ParsedCommand &cmd)
{
    return nodeGroupCommand(env, cmd, QStringLiteral("DELETE NODEGROUPMEMBER"), 4);
}

// --- collocation groups -------------------------------------------------------------------

struct CollocGroup
{
    // Tells a group that is not defined from one that has neither description nor members, since
    // the strings are empty in both cases.
    bool known = false;
    QString description;
    QString type; // empty: no members yet
};

// Folds all rows of a group into one state: any row makes it known, and a row with a type shows
// that it has members and of which kind. Callers take this before they change rows, because
// settleCollocGroup may need the description after the last row that held it is gone.
CollocGroup collocGroup(IspDb &db, const QString &name)
{
    CollocGroup g;
    for (const QVariantList &r : rowsOf(
             db,
             QStringLiteral("SELECT DESCRIPTION,COLLOCGROUP_TYPE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=?"),
             {name})) {
        g.known = true;
        g.description = r.value(0).toString();
        // The row of an empty group has no type and must not blank out the type taken from a
        // member row.
        if (!r.value(1).toString().isEmpty())
            g.type = r.value(1).toString();
    }
    return g;
}

// An empty group keeps one row without a node; a group with members has none.
void settleCollocGroup(IspDb &db, const QString &name, const CollocGroup &g, const QString &when,
                       const QString &admin)
{
    // Removing the empty-group row first makes the next test see only members. After N1 joins an
    // empty group there are two rows: the one without a node goes, the one for N1 is found and
    // nothing is inserted. After N1 leaves again no row is found, and a fresh one is inserted to
    // keep the group defined.
    db.query(QStringLiteral("DELETE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=? AND NODE_NAME IS NULL"), {name},
             nullptr);
    if (rowsOf(db, QStringLiteral("SELECT 1 FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=?"), {name}).isEmpty())
        db.query(QStringLiteral("INSERT INTO COLLOCGROUP (COLLOCGROUP_NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN) "
                                "VALUES (?,?,?,?)"),
                 {name, g.description, when, admin}, nullptr);
}

// Unlike the node group commands, each op here writes straight to the rows of the named group and
// returns its own reply.
IspResult collocGroupCommand(CommandEnv &env, const ParsedCommand &cmd, const QString &title, int op)
{
    // op: 0 define, 1 delete, 2 update
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    CollocGroup g = collocGroup(env.db, name);
    if (op == 0 && g.known)
        return message(
            rc::exists,
            QStringLiteral("ANR2147E %1: Collocation group %2 is already defined.").arg(title, name));
    if (op != 0 && !g.known)
        return message(rc::notFound,
                       QStringLiteral("ANR2034E %1: Collocation group %2 is not defined.").arg(title, name));
    const QString when = ispTimestamp(env.now);
    if (op == 0) {
        g.description = cmd.param(QStringLiteral("DESCription"));
        // No rows exist yet, so settling the group inserts its single row without a node, which is
        // all that defines an empty group.
        settleCollocGroup(env.db, name, g, when, env.admin);
        return message(rc::ok, QStringLiteral("ANR2222I Collocation group %1 defined.").arg(name));
    }
    if (op == 1) {
        // The type stands in for a member count: it is set only when some row carries one, so each
        // member row has to be inserted with its type.
        if (!g.type.isEmpty())
            return message(
                rc::error,
                QStringLiteral("ANR2224E %1: Collocation group %2 still has members.").arg(title, name));
        env.db.query(QStringLiteral("DELETE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=?"), {name}, nullptr);
        return message(rc::ok, QStringLiteral("ANR2223I Collocation group %1 deleted.").arg(name));
    }
    if (cmd.param(QStringLiteral("DESCription")).isNull())
        return missingParameter(title);
    // The description is repeated on every row of the group, so the update goes by group name and
    // reaches them all.
    env.db.query(QStringLiteral(
                     "UPDATE COLLOCGROUP SET DESCRIPTION=?,CHG_TIME=?,CHG_ADMIN=? WHERE COLLOCGROUP_NAME=?"),
                 {cmd.param(QStringLiteral("DESCription")), when, env.admin, name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2225I Collocation group %1 updated.").arg(name));
}

IspResult defineCollocGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return collocGroupCommand(env, cmd, QStringLiteral("DEFINE COLLOCGROUP"), 0);
}
IspResult deleteCollocGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return collocGroupCommand(env, cmd, QStringLiteral("DELETE COLLOCGROUP"), 1);
}
IspResult updateCollocGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return collocGroupCommand(env, cmd, QStringLiteral("UPDATE COLLOCGROUP"), 2);
}

// DEFine COLLOCMember group node[,node...]; or group node FIlespace=names|ids NAMEType=FSID.
IspResult defineCollocMember(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE COLLOCMEMBER");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    // Read before any change: the type decides which kind of member may join, and the description
    // is copied to each new row.
    const CollocGroup g = collocGroup(env.db, name);
    if (!g.known)
        return message(rc::notFound,
                       QStringLiteral("ANR2034E %1: Collocation group %2 is not defined.").arg(title, name));
    const QString when = ispTimestamp(env.now);
    const QString fi = cmd.param(QStringLiteral("FIlespace"));
    const QString insert = QStringLiteral(
        "INSERT INTO COLLOCGROUP (COLLOCGROUP_NAME,DESCRIPTION,NODE_NAME,COLLOCGROUP_TYPE,FILESPACE_NAME,"
        "FILESPACE_ID,CHG_TIME,CHG_ADMIN) VALUES (?,?,?,?,?,?,?,?)");
    // Without FIlespace the fourth word is a list of nodes; with it, that word is a single node
    // and the parameter lists its file spaces. A group holds one kind or the other, and the type
    // of its existing rows decides. An empty group has no type and accepts either.
    if (fi.isNull()) {
        if (g.type == u"FILESPACE")
            return message(
                rc::error,
                QStringLiteral("ANR2228E %1: Collocation group %2 holds file spaces.").arg(title, name));
        const QStringList nodes = names(cmd.words.at(3));
        if (std::optional<IspResult> no = refusedMember(nodes, [&](const QString &n) {
                if (std::optional<IspResult> unknown = unregistered(env.db, title, n))
                    return unknown;
                // Looks for the node in every collocation group, this one and groups of file
                // spaces included, so adding a node a second time is refused rather than skipped
                // as it is for node groups.
                if (rowsOf(env.db, QStringLiteral("SELECT 1 FROM COLLOCGROUP WHERE NODE_NAME=?"), {n})
                        .isEmpty())
                    return std::optional<IspResult>();
                // The optional type is written out because all returns of a lambda without a
                // declared return type must have the same type.
                return std::optional<IspResult>(
                    message(rc::exists,
                            QStringLiteral("ANR2229E %1: Node %2 is already a member of a collocation group.")
                                .arg(title, n)));
            }))
            return *no;
        for (const QString &n : nodes) {
            env.db.query(
                insert,
                {name, g.description, n, QStringLiteral("NODE"), QVariant(), QVariant(), when, env.admin},
                nullptr);
            // Membership is kept in two places, a COLLOCGROUP row and this column of the node.
            // Both have to change together, here and in deleteCollocMember.
            env.db.query(QStringLiteral("UPDATE NODES SET COLLOCGROUP_NAME=? WHERE NODE_NAME=?"), {name, n},
                         nullptr);
        }
        // Has to follow the inserts: the new member rows are what lets the row of the formerly
        // empty group go without a replacement.
        settleCollocGroup(env.db, name, g, when, env.admin);
        return message(rc::ok, QStringLiteral("ANR2226I Nodes added to collocation group %1.").arg(name));
    }
    if (g.type == u"NODE")
        return message(rc::error,
                       QStringLiteral("ANR2228E %1: Collocation group %2 holds nodes.").arg(title, name));
    const QString node = cmd.words.at(3).toUpper();
    if (std::optional<IspResult> unknown = unregistered(env.db, title, node))
        return *unknown;
    // Only FSID, in any case, selects lookup by number; a missing or different value means lookup
    // by name.
    const bool byid = cmd.param(QStringLiteral("NAMEType")).compare(u"FSID", Qt::CaseInsensitive) == 0;
    QList<QVariantList> found;
    // Collects every file space before the first write, so a miss on the second entry does not
    // leave the first one added. Entries are trimmed but keep their case, unlike node names.
    for (const QString &f : fi.split(u',', Qt::SkipEmptyParts)) {
        const QList<QVariantList> rows =
            rowsOf(env.db,
                   byid ? QStringLiteral("SELECT FILESPACE_NAME,FILESPACE_ID FROM FILESPACES WHERE "
                                         "NODE_NAME=? AND FILESPACE_ID=?")
                        : QStringLiteral("SELECT FILESPACE_NAME,FILESPACE_ID FROM FILESPACES WHERE "
                                         "NODE_NAME=? AND FILESPACE_NAME=?"),
                   {node, f.trimmed()});
        if (rows.isEmpty())
            return message(
                rc::notFound,
                QStringLiteral("ANR2034E %1: No match found for file space %2.").arg(title, f.trimmed()));
        found.append(rows.first());
    }
    for (const QVariantList &f : found) {
        // Deleting a possible earlier row first means that adding the same file space again
        // replaces it instead of doubling it. The same holds when one command lists it twice.
        env.db.query(
            QStringLiteral(
                "DELETE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=? AND NODE_NAME=? AND FILESPACE_ID=?"),
            {name, node, f.value(1)}, nullptr);
        env.db.query(
            insert,
            {name, g.description, node, QStringLiteral("FILESPACE"), f.value(0), f.value(1), when, env.admin},
            nullptr);
    }
    settleCollocGroup(env.db, name, g, when, env.admin);
    return message(rc::ok, QStringLiteral("ANR2226I File spaces added to collocation group %1.").arg(name));
}

// DELete COLLOCMember group node[,node...]|*; or group node FIlespace=name.
IspResult deleteCollocMember(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE COLLOCMEMBER");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    // Holds the description while the rows go; the settling step at the end needs it if the last
    // member is deleted.
    const CollocGroup g = collocGroup(env.db, name);
    if (!g.known)
        return message(rc::notFound,
                       QStringLiteral("ANR2034E %1: Collocation group %2 is not defined.").arg(title, name));
    const QString when = ispTimestamp(env.now);
    const QString fi = cmd.param(QStringLiteral("FIlespace"));
    // The star is tested first, so it removes all members of either kind whatever FIlespace says.
    if (cmd.words.at(3) == u"*") {
        // Runs on the group name alone, so it clears the column for each node that points to this
        // group without reading the member rows. The delete below also takes the row of an empty
        // group, and settling puts one back.
        env.db.query(QStringLiteral("UPDATE NODES SET COLLOCGROUP_NAME=NULL WHERE COLLOCGROUP_NAME=?"),
                     {name}, nullptr);
        env.db.query(QStringLiteral("DELETE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=?"), {name}, nullptr);
    } else if (!fi.isNull()) {
        const QString node = cmd.words.at(3).toUpper();
        QList<QVariantList> gone;
        // RETURNING gives one result row per deleted row, so a single statement both deletes and
        // tells whether anything matched. The whole parameter is compared as one name, with its
        // case kept.
        env.db.query(QStringLiteral("DELETE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=? AND NODE_NAME=? AND "
                                    "FILESPACE_NAME=? RETURNING 1"),
                     {name, node, fi}, &gone);
        if (gone.isEmpty())
            return message(rc::notFound,
                           QStringLiteral("ANR2034E %1: No match found for file space %2.").arg(title, fi));
    } else {
        const QStringList gone = names(cmd.words.at(3));
        if (std::optional<IspResult> no = refusedMember(gone, [&](const QString &n) {
                if (!rowsOf(
                         env.db,
                         QStringLiteral("SELECT 1 FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=? AND NODE_NAME=?"),
                         {name, n})
                         .isEmpty())
                    return std::optional<IspResult>();
                return std::optional<IspResult>(message(
                    rc::notFound, QStringLiteral("ANR2230E %1: Node %2 is not a member of collocation "
                                                 "group %3.")
                                      .arg(title, n, name)));
            }))
            return *no;
        // Reached only after every name was found in the group. Deleting by node name takes all of
        // the node's rows in it.
        for (const QString &n : gone) {
            env.db.query(QStringLiteral("DELETE FROM COLLOCGROUP WHERE COLLOCGROUP_NAME=? AND NODE_NAME=?"),
                         {name, n}, nullptr);
            env.db.query(QStringLiteral("UPDATE NODES SET COLLOCGROUP_NAME=NULL WHERE NODE_NAME=?"), {n},
                         nullptr);
        }
    }
    // All three branches meet here. If the last member is gone, the group stays defined through a
    // new row with the old description.
    settleCollocGroup(env.db, name, g, when, env.admin);
    return message(rc::ok, QStringLiteral("ANR2227I Members deleted from collocation group %1.").arg(name));
}

// --- proxy authority ----------------------------------------------------------------------

IspResult proxyCommand(CommandEnv &env, const ParsedCommand &cmd, bool grant)
{
    const QString title = grant ? QStringLiteral("GRANT PROXYNODE") : QStringLiteral("REVOKE PROXYNODE");
    if (!env.system)
        return noAuthority(title);
    const QString target = cmd.param(QStringLiteral("TArget")).toUpper();
    const QStringList agents = names(cmd.param(QStringLiteral("AGent")));
    if (target.isEmpty() || agents.isEmpty())
        return missingParameter(title);
    // The list is copied before the target is appended, so agents keeps only the agents. They are
    // checked first, and the target is the last to be reported.
    if (std::optional<IspResult> no = refusedMember(
            QStringList(agents) << target, [&](const QString &n) { return unregistered(env.db, title, n); }))
        return *no;
    // Rewrites one comma list in a node's row. Authority is stored on both sides: granting N2 and
    // N3 for N1 puts N2,N3 in PROXY_AGENT of N1 and N1 in PROXY_TARGET of both N2 and N3.
    auto change = [&env](const QString &node, const char *column, const QStringList &names, bool add) {
        // A column name cannot be bound as a value, so it is put into the text; the calls below
        // pass two fixed names.
        const QList<QVariantList> r = rowsOf(
            env.db, QStringLiteral("SELECT %1 FROM NODES WHERE NODE_NAME=?").arg(QLatin1String(column)),
            {node});
        QStringList list = r.value(0).value(0).toString().split(u',', Qt::SkipEmptyParts);
        for (const QString &n : names) {
            // Removing before adding keeps each name in the list once. Granting again moves the
            // name to the end: N2,N3 with N2 granted again becomes N3,N2. Revoking a name that is
            // not in the list changes nothing.
            list.removeAll(n);
            if (add)
                list.append(n);
        }
        env.db.query(QStringLiteral("UPDATE NODES SET %1=? WHERE NODE_NAME=?").arg(QLatin1String(column)),
                     {list.join(u','), node}, nullptr);
    };
    change(target, "PROXY_AGENT", agents, grant);
    // Each agent's own list is changed by this one target only, so its authority for other targets
    // stays.
    for (const QString &a : agents)
        change(a, "PROXY_TARGET", {target}, grant);
    return message(rc::ok,
                   grant ? QStringLiteral("ANR0140I GRANT PROXYNODE: success. Node %1 is granted proxy "
                                          "authority to node %2.")
                               .arg(agents.join(u','), target)
                         : QStringLiteral("ANR0141I REVOKE PROXYNODE: success. Node %1 is revoked proxy "
                                          "authority to node %2.")
                               .arg(agents.join(u','), target));
}

IspResult grantProxy(CommandEnv &env, const ParsedCommand &cmd)
{
    return proxyCommand(env, cmd, true);
}
IspResult revokeProxy(CommandEnv &env, const ParsedCommand &cmd)
{
    return proxyCommand(env, cmd, false);
}

} // namespace

// Prepares the tables and places demo states on nodes picked by their position in name order. It
// stops at the first failed step and returns false, leaving the earlier steps in place.
bool genNodeGroups(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    // Passes error to each statement; the result rows are not needed.
    auto run = [&db, error](const QString &sql, const QVariantList &args = {}) {
        QList<QVariantList> none;
        return db.query(sql, args, &none, error);
    };
    for (const char *c :
         {"COLLOCGROUP_TYPE VARCHAR(16)", "FILESPACE_NAME VARCHAR(256)", "FILESPACE_ID INTEGER"})
        if (!db.addColumn(QStringLiteral("COLLOCGROUP"), QLatin1String(c)))
            return false;
    if (!run(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS NODEGROUP (NODEGROUP_NAME VARCHAR(32), DESCRIPTION "
            "VARCHAR(256), NODE_NAME VARCHAR(64), CHG_TIME TIMESTAMP, CHG_ADMIN VARCHAR(64))")) ||
        !run(QStringLiteral("DELETE FROM NODEGROUP")))
        return false;

    // The nodes in name order; the demo states go to fixed places in it.
    QStringList nodes;
    for (const QVariantList &r : rowsOf(db, QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME")))
        nodes.append(r.value(0).toString());
    // The states below use places 0 to 3, the last and the one before it. With six nodes these are
    // 0 to 3, 5 and 4, so none coincide; with fewer they would overlap or run past the end. The
    // tables are ready by now, so returning true leaves them usable without demo states.
    if (nodes.size() < 6)
        return true;
    const QString when = ispTimestamp(anchor.addDays(-30));
    const qsizetype last = nodes.size() - 1;

    QMap<QString, NodeGroup> groups;
    // The node at place 1 is in both groups, which shows that node groups may overlap.
    groups[QStringLiteral("NG_FIRST")] = {QStringLiteral("First nodes"), {nodes.at(0), nodes.at(1)}};
    groups[QStringLiteral("NG_SECOND")] = {QStringLiteral("Second nodes"), {nodes.at(1), nodes.at(2)}};
    groups[QStringLiteral("NG_SPARE")] = {QStringLiteral("No members yet"), {}};
    // Uses the same writer as the commands, so the demo rows have the form of the given server
    // level.
    writeNodeGroups(db, facts, groups, when, QStringLiteral("ADMIN"));

    // The generated group holds nodes; from 7.1.0 a group of file spaces joins it, and an empty
    // group comes on every level.
    if (!run(QStringLiteral("UPDATE COLLOCGROUP SET COLLOCGROUP_TYPE='NODE' WHERE NODE_NAME IS NOT NULL")) ||
        !run(QStringLiteral("INSERT INTO COLLOCGROUP (COLLOCGROUP_NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN) "
                            "VALUES ('CG_SPARE','No members yet',?,'ADMIN')"),
             {when}))
        return false;
    // The rows are copied from FILESPACES. If the last node has no file space with number 1,
    // nothing is inserted, the statement still succeeds and CG_FILES does not exist.
    if (facts.vrm() >= 710 &&
        !run(
            QStringLiteral(
                "INSERT INTO COLLOCGROUP (COLLOCGROUP_NAME,DESCRIPTION,NODE_NAME,COLLOCGROUP_TYPE,"
                "FILESPACE_NAME,FILESPACE_ID,CHG_TIME,CHG_ADMIN) "
                "SELECT 'CG_FILES','File spaces',NODE_NAME,'FILESPACE',FILESPACE_NAME,FILESPACE_ID,?,'ADMIN' "
                "FROM FILESPACES WHERE NODE_NAME=? AND FILESPACE_ID=1"),
            {when, nodes.at(last)}))
        return false;

    // Locks as the server writes them; one node locked, one with its own password expiration,
    // one that receives replication, one proxy target with two agents.
    const bool ok =
        run(QStringLiteral("UPDATE NODES SET LOCKED=upper(LOCKED)")) &&
        run(QStringLiteral("UPDATE NODES SET COLLOCGROUP_NAME=NULL WHERE COLLOCGROUP_NAME=''")) &&
        run(QStringLiteral("UPDATE NODES SET LOCKED='YES' WHERE NODE_NAME=?"), {nodes.at(2)}) &&
        run(QStringLiteral("UPDATE NODES SET PASSEXP=90 WHERE NODE_NAME=?"), {nodes.at(3)}) &&
        run(QStringLiteral(
                "UPDATE NODES SET REPL_MODE='RECEIVE',REPL_STATE='ENABLED' WHERE NODE_NAME=(SELECT "
                "min(NODE_NAME) FROM NODES WHERE REPL_MODE='NONE' AND NODE_NAME>?)"),
            {nodes.at(3)}) &&
        run(QStringLiteral("UPDATE NODES SET PROXY_AGENT=? WHERE NODE_NAME=?"),
            {nodes.at(1) + u',' + nodes.at(2), nodes.at(0)}) &&
        run(QStringLiteral("UPDATE NODES SET PROXY_TARGET=? WHERE NODE_NAME IN (?,?)"),
            {nodes.at(0), nodes.at(1), nodes.at(2)});
    // The chain above stops at its first failed update. Its two proxy updates belong together:
    // they store both sides of one grant, as proxyCommand does.
    if (!ok)
        return false;

    // The last node has no schedule; the one before it 50.
    if (!run(QStringLiteral("DELETE FROM ASSOCIATIONS WHERE NODE_NAME=?"), {nodes.at(last)}))
        return false;
    // Schedules belong to a domain, so the new ones and their associations have to use the domain
    // of the node they are for.
    const QList<QVariantList> dom =
        rowsOf(db, QStringLiteral("SELECT DOMAIN_NAME FROM NODES WHERE NODE_NAME=?"), {nodes.at(last - 1)});
    const QString domain = dom.value(0).value(0).toString();
    for (int i = 1; i <= 50; ++i) {
        // Two digits keep the names in number order when sorted as text: HOURLY_01 to HOURLY_50.
        // The start hour wraps at 24, so number 1 starts at 01:30, number 24 at 00:30 and number
        // 50 at 02:30.
        const QString sched = QStringLiteral("HOURLY_%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!run(QStringLiteral(
                     "INSERT INTO CLIENT_SCHEDULES (DOMAIN_NAME,SCHEDULE_NAME,DESCRIPTION,ACTION,PRIORITY,"
                     "STARTDATE,STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,CHG_TIME,CHG_ADMIN,"
                     "SCHED_STYLE) VALUES (?,?,'Hourly incremental','Incremental',5,?,?,1,'Hours',1,"
                     "'Days','Any',?,'ADMIN','Classic')"),
                 {domain, sched, anchor.date().addDays(-100).toString(QStringLiteral("yyyy-MM-dd")),
                  QStringLiteral("%1:30:00").arg(i % 24, 2, 10, QLatin1Char('0')), when}) ||
            !run(QStringLiteral(
                     "INSERT INTO ASSOCIATIONS (DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,CHG_TIME,CHG_ADMIN) "
                     "VALUES (?,?,?,?,'ADMIN')"),
                 {domain, sched, nodes.at(last - 1), when}))
            return false;
    }
    return true;
}

// Ties each verb and object to its function. The capitals follow the notation of the command
// syntax, where they mark the shortest abbreviation, so they are part of the keyword and not just
// style.
void addGroupCommands(CommandTable &t)
{
    const QString DEF = QStringLiteral("DEFine"), DEL = QStringLiteral("DELete"),
                  UPD = QStringLiteral("UPDate");
    t.add(DEF, QStringLiteral("NODEGROUPMember"), defineNodeGroupMember);
    t.add(DEL, QStringLiteral("NODEGROUPMember"), deleteNodeGroupMember);
    t.add(DEF, QStringLiteral("NODEGroup"), defineNodeGroup);
    t.add(DEL, QStringLiteral("NODEGroup"), deleteNodeGroup);
    t.add(UPD, QStringLiteral("NODEGroup"), updateNodeGroup);
    t.add(DEF, QStringLiteral("COLLOCMember"), defineCollocMember);
    t.add(DEL, QStringLiteral("COLLOCMember"), deleteCollocMember);
    t.add(DEF, QStringLiteral("COLLOCGroup"), defineCollocGroup);
    t.add(DEL, QStringLiteral("COLLOCGroup"), deleteCollocGroup);
    t.add(UPD, QStringLiteral("COLLOCGroup"), updateCollocGroup);
    t.add(QStringLiteral("GRant"), QStringLiteral("PROXynode"), grantProxy);
    t.add(QStringLiteral("REVoke"), QStringLiteral("PROXynode"), revokeProxy);
}

} // namespace sim
