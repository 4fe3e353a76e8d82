#pragma once
// The server-configuration part of a simulated ISP server: command scripts with their lines and
// RUN, administrative schedule copies, and the list form of a select ("-displ=list select ...",
// one "COLUMN: value" line per column). Its demo rows are added by genConfig.

#include "ispresult.h"

#include <QDateTime>
#include <QString>

struct sqlite3;

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// Registers the commands of this part. Called first, so that they take precedence over the
// generic object handlers.
void addConfigCommands(CommandTable &table);

// Adds the demo rows of this part (inside the generator's transaction); false with the reason.
bool genConfig(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// A select answered in list form: per row every column as "NAME: value" (the column's name in
// upper case), rows separated by an empty line.
IspResult listSelect(sqlite3 *db, const QString &text);

} // namespace sim
