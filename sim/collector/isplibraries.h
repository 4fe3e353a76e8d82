#pragma once
// Libraries and drives of a simulated ISP server beyond the base tables: the columns of every
// library type (ACSLS id, 349X categories, external manager, library manager of a shared library,
// LAN-free use) and of drives (ACS drive id, WWN), a library of each type with drives and paths
// in the demo, and the commands that define, update and delete libraries and drives, audit a
// library, clean a drive and perform a library action. Each checks its parameters as the server
// does and answers ANR2020E for a value it does not take.

#include "ispcmd.h"

#include <QDateTime>

namespace sim {

class IspDb;
struct ServerFacts;

// Adds the library and drive columns and the demo libraries, drives and paths of the server.
void genLibraryDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// Registers the library and drive commands; they go before the generic object commands.
void addLibraryCommands(CommandTable &table);

} // namespace sim
