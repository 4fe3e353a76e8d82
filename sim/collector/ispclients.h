#pragma once
// The client estate of a simulated ISP server: the node columns the client windows show beyond
// the base generator's (application level, environment, processor, decommission and session
// settings, in ISP's SQL case), the commands that change nodes, associations and file spaces,
// and the collector's index of node comments.

#include "ispresult.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace sim {

class CommandTable;
class FileStore;
class IspDb;
struct ServerFacts;

// Completes the generated nodes: every node gets its environment columns, virtual machines
// their hypervisor, one node a decommission and a few nodes replication. Deterministic.
bool genClientEstate(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// DEFine/DELete ASSOCiation, DELete FIlespace, REMove REPLNode, DECOMMission NOde, CONVert
// ARchive and UNDO ARCHCONV.
void addClientCommands(CommandTable &t);

// Q/L: one row per comment file "nc_<node>.txt" of a server: node, comment text, time of the
// last change ("yyyy-mm-dd hh:mm:ss").
QList<QStringList> commentIndex(const FileStore &comments);

} // namespace sim
