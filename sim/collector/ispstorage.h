#pragma once
// The storage side of a simulated ISP server: storage pools of every kind (random access,
// sequential, copy, active-data, directory and cloud containers), their directories, space
// triggers, volumes with their libraries, containers and deduplication statistics, as the
// server's SQL returns them (upper-case keywords). The columns a server level lacks hold NULL.
//
// Commands: the storage pool define, update and delete with every parameter of the console's
// dialogs (the change shows in the next select), volume access, definition and deletion, the
// pool and volume processes (accepted, recorded, answered with a process number), and
// QUERY CONTENT, which answers five cells per file (node, type, file space, FSID, file name)
// also when it arrives as a select request.

#include "ispcmd.h"

#include <QDateTime>

namespace sim {

class IspDb;
struct ServerFacts;

// Adds the storage columns and tables the base schema lacks and fills them for the server.
void generateStorage(IspDb &db, const ServerFacts &facts, const QDateTime &anchor);

// Registers the storage commands; they go before the generic object commands.
void addStorageCommands(CommandTable &table);

// MAXSIZE as typed ("1536M", "2G", "NOLIMIT", "1048576") to the byte count the table keeps
// (empty for no limit); false when the text is no size.
bool parseMaxsize(const QString &text, QString *bytes);

} // namespace sim
