#pragma once
// Retention rules, retention sets with their contents, jobs and backup sets of a simulated ISP
// server: the demo rows and the commands that define, change, delete and list them where the
// generic handlers lack a step.

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// Retention rules of the classic and the enhanced style, retention sets in several states with
// their contents, jobs, and backup sets of two client nodes over two years (two in one month,
// one dated today, one whose date is not a date). Deterministic; inside the generator's
// transaction.
bool genRetentionDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// DEFine/UPDate/DELete RETRULE, DELete RETSET, Query RETSETContents, DEFine BACKUPSET,
// GENerate BACKUPSETTOC, DELete BACKUPSET.
void addRetentionCommands(CommandTable &t);

} // namespace sim
