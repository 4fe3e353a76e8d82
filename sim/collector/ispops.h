#pragma once
// Commands of the simulated ISP server for the operations windows: administrative schedule
// events, processes whose status spans several reply rows, export, import and expiration
// processes with the list of restartable exports, authority grants and revokes, and the
// password expiration reset.

#include "ispcmd.h"

#include <QDateTime>

namespace sim {

class IspDb;

// The return code of a command on an object that a configuration manager owns.
inline constexpr int kRcManagedObject = 12;

// Registers the commands of this unit.
void addOperationCommands(CommandTable &table);

// QUERY EVENT TYPE=ADMINISTRATIVE over [begin, end]: the occurrences of the administrative
// schedules, derived from their start times. Format=Detailed gives seven fields: schedule name,
// scheduled start, actual start, completed, status, result, reason.
IspResult queryAdminEvents(CommandEnv &env, const ParsedCommand &cmd, const QDateTime &begin,
                           const QDateTime &end);

// The processes select as a server's SELECT output gives it: a status longer than a reply
// line continues on rows of its own, with the text in the first column and the others empty.
void splitProcessStatus(const QString &select, IspResult &result);

// The number the next process gets.
int nextProcess(CommandEnv &env);
// Starts a background process (a row of PROCESSES with the status text) and answers the
// "started" messages.
IspResult startProcess(CommandEnv &env, const QString &process, const QString &status);

// The demo rows of the operations tables (restartable exports).
void generateOperations(IspDb &db, const QDateTime &anchor);

// The command without the parameters whose keywords the patterns abbreviate (parameters the
// simulator accepts but keeps nothing of).
ParsedCommand withoutParams(const ParsedCommand &cmd, const QStringList &patterns);
// The administrator is owned by a configuration manager (it belongs to a profile).
bool managedAdmin(IspDb &db, const QString &name);

// Grant and revoke: CLasses=list, DOmains=, STGpools=, AUTHority=Access|Owner, DOmains= and
// NOde= for node authority.
IspResult grantAuth(CommandEnv &env, const ParsedCommand &cmd);

} // namespace sim
