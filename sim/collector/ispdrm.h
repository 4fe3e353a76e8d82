#pragma once
// The disaster recovery manager of a simulated ISP server (its media in every state, its
// settings with their catalogue remarks, the pools it manages, the recovery plan files) and the
// database and log volumes, triggers and space triggers of servers before 6.1, with the
// commands that change them: MOVE DRMEDIA, PREPARE, the SET DRM... commands, QUERY RPFCONTENT,
// RESET of the database and log figures, SET LOGMODE, DEFINE/UPDATE/DELETE DBBACKUPTRIGGER and
// SPACETRIGGER DB|LOG, VARY, DEFINE/DELETE of database and log volumes and copies, and the DRM
// machines and recovery media with their lines and associations.
//
// A volume or copy whose path holds "nospace" cannot be defined: its file system is full.

#include "ispresult.h"
#include <QDateTime>

#include <QString>

#include <optional>

namespace sim {

class CommandTable;
class IspDb;
struct ParsedCommand;
struct CommandEnv;

struct ServerFacts;

// The demo rows of this part (inside the generator's transaction); false with the reason.
bool genDrmAndVolumeDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);
// Registers the commands of this part; ahead of the generic handlers.
void addDrmAndVolumeCommands(CommandTable &table);
// VARY ONLINE/OFFLINE of a database or log volume copy of servers before 6.1; nothing when the
// volume is none of theirs.
std::optional<IspResult> varyDbLogVolume(CommandEnv &env, const ParsedCommand &cmd);
// DEFINE/UPDATE/DELETE SPACETRIGGER DB and LOG.
IspResult dbLogSpaceTrigger(CommandEnv &env, const ParsedCommand &cmd);

} // namespace sim
