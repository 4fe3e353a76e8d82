#pragma once
// The simulated server's status monitor and server groups: the demo rows of the TSM_MON_*
// tables and of the server groups, and the commands that change them (SET of the monitor
// settings, DEFINE/UPDATE/DELETE STATUSTHRESHOLD, UPDATE ALERTSTATUS, DEFINE/UPDATE/DELETE
// ALERTTRIGGER, DEFINE/DELETE/UPDATE/COPY/RENAME SERVERGROUP, DEFINE/DELETE GRPMEMBER).

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;

// Fills the monitor tables; the first error (if any) goes to error.
void genMonitor(IspDb &db, const QDateTime &anchor, QString *error);

// Registers the monitor and server group commands.
void addMonitorCommands(CommandTable &table);

} // namespace sim
