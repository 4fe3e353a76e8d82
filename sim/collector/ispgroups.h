#pragma once
// Node groups, collocation groups and proxy authority of a simulated ISP server: their tables,
// demo rows and commands.
//
// NODEGROUP answers as the server's level does: below 6.3.0 one row per member (an empty group
// one row without a node); from 6.3.0 one row per group whose NODE_NAME holds its members as
// one quoted comma list ("\"A,B\""). COLLOCGROUP keeps one row per member with its type (NODE
// or FILESPACE) and, for a file space, its name and id; an empty group is one row without a
// node or type.

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// Adds the tables and columns and the demo rows (inside the generator's transaction): node
// groups (one node in two groups, an empty group), collocation groups by node, by file space
// (7.1.0 and later) and an empty one, a node with two proxy agents, a locked node, a node with
// a password expiration period, a node that receives replication, a node with 50 schedules and
// one with none. Deterministic.
bool genNodeGroups(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// DEFine/DELete/UPDate NODEGroup, DEFine/DELete NODEGROUPMember, DEFine/DELete/UPDate
// COLLOCGroup, DEFine/DELete COLLOCMember, GRant/REVoke PROXynode.
void addGroupCommands(CommandTable &t);

} // namespace sim
