#pragma once
// Client schedules of a simulated ISP server: DEFine, UPDate, DELete and COPy SCHedule for
// client schedules of both styles, DEFine CLIENTAction (a one-time schedule with its
// associations), and the demo schedules of every action, both styles and awkward options and
// objects.

#include "ispresult.h"

#include <QDateTime>

namespace sim {

class CommandTable;
class IspDb;
struct CommandEnv;
struct ParsedCommand;

// DEFine, UPDate and DELete SCHedule (administrative ones go to their own type) and DEFine
// CLIENTAction. Added before the generic handlers, which they replace for client schedules.
void addClientScheduleCommands(CommandTable &t);

// COPy SCHedule domain schedule newdomain newschedule [REPlace=]: a client schedule.
IspResult copyClientSchedule(CommandEnv &env, const ParsedCommand &cmd);

// Domains "A" and "AB" with schedules "BC" and "C" (names that run together alike), and a
// schedule of every action and style in domain STANDARD, some with options and objects that
// hold quotes, blanks and a trailing backslash.
bool genClientSchedules(IspDb &db, const QDateTime &anchor, QString *error);

} // namespace sim
