#pragma once
// Paths, library volumes, data movers and SAN devices of a simulated ISP server beyond the base
// tables: the directory of a FILE drive's path, the SAN table, demo paths from a storage agent
// and a data mover, library volumes in a second library, and the commands that define, update
// and delete paths and data movers, check in and label library volumes and move media.

#include "ispcmd.h"

#include <QDateTime>

namespace sim {

class IspDb;
struct ServerFacts;

// Adds the columns, the SAN table and the demo rows; libvolumes rows in LIB2 per server
// (volumes > 0: that many in all, for benchmarks).
void genLibvolPathDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error,
                       int volumes = 0);

// Registers the path, data mover, checkin, label and move media commands.
void addLibvolPathCommands(CommandTable &table);

} // namespace sim
