#pragma once
// Server maintenance commands of the simulated ISP server, as scripts and administrative
// schedules run them: BACKUP STGPOOL, MIGRATE STGPOOL and RECLAIM STGPOOL, each in the
// foreground (WAIT=YES: the process's messages up to its end) or as a background process.
// BACKUP DB is the database unit's (ispdbstat.h).

#include "ispcmd.h"

namespace sim {

// Registers the commands of this unit.
void addMaintenanceCommands(CommandTable &table);

} // namespace sim
