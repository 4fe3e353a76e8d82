#pragma once
// The simulated ISP server's event logging: the event server definition, event logging begun
// and ended per receiver, and the events enabled for receivers (optionally for a node or a
// server), with their queries. Also the demo rows the support and activity log windows read:
// activity log lines with session and process numbers of every severity, and a day of summary
// records with client sessions, server processes and tape mounts.

#include "ispcmd.h"

#include <QDateTime>

namespace sim {

class IspDb;

// Registers define/query/delete eventserver, begin/end eventlogging, enable/disable events and
// query enabled/eventrules.
void addEventCommands(CommandTable &table);

// The demo rows of this unit, relative to anchor.
void generateSupportDemo(IspDb &db, const QDateTime &anchor);

} // namespace sim
