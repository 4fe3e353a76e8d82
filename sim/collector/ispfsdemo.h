#pragma once
// File spaces, sessions and restores of a simulated ISP server beyond the base generator's: the
// archive and replication times of the file spaces, one node with a file space the server keeps
// for itself (id 888), names with blanks and quotes, a second schedule and a definition text of
// more than 8 KB; sessions of every type and state; restartable restores. And the commands that
// change or count them: CANcel RESTore, DISAble and ENAble SESSions, Query FSCounts.

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// Deterministic: the node that gets the file spaces, the restores and the long definition text
// is the first client node by name, the one that has file space 888.
bool genFilespaceSessionDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

void addFilespaceSessionCommands(CommandTable &t);

} // namespace sim
