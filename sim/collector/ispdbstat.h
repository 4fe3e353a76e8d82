#pragma once
// The database, recovery log and database backups of a simulated ISP server, and the demo rows
// the operational status reads from them and from the drives, sessions and pools: database and
// log figures with their directories, database spaces, the volume history with backups of each
// kind, the database backup trigger, mounted tapes and their users. The commands that change
// them: BACKUP DB (a process that ends a minute later of the server's clock and leaves its
// volumes in the volume history), EXTEND DBSPACE, SET DBRECOVERY, SET DBREPORTMODE, and the
// EXTEND/REDUCE DB and LOG of servers before 6.1.

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// How long a database backup runs, in seconds of the server's clock.
inline constexpr int kDbBackupSeconds = 60;

// Adds the demo rows of this part (inside the generator's transaction); false with the reason.
bool genDbStatus(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// Servers before 6.1 keep DB and LOG in their own layout (assigned capacity, pages, cache
// figures): the tables are laid out so and filled, with the catalog to match; nothing for later
// levels. HISTORY01's backups stopped three days ago and its database, cache and log are past
// the demo's warning limits; other such servers stay within them. Called last by the generator.
bool genDbLogBefore61(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// Registers the commands of this part.
void addDbStatusCommands(CommandTable &table);

// Ends the database backups whose time has come by now: their processes go, their volumes
// enter the volume history and the database records its last backup.
void settleDbBackups(IspDb &db, const QDateTime &now);

} // namespace sim
