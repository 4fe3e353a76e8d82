#pragma once
// Device classes and storage rules of a simulated ISP server: the demo classes of every device
// type, the storage rules of each action type with their subrules, and the commands that
// define and delete them where the generic handlers lack a step (a class gets its access
// strategy, a rule its target pool, a subrule its node).

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// One device class of each device type the console knows, a WORM12 class and a cloud class,
// classes that write to a library, a directory, a server or all three, and capacities that are
// not whole gigabytes (1536 MB, 20000 MB); storage rules of the four action types and one of
// another, with a subrule of each action. Deterministic; inside the generator's transaction.
bool genDeviceClassDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// DEFine DEVclass, DEFine/DELete STGRULE, DEFine/DELete SUBRULE.
void addDeviceClassCommands(CommandTable &t);

} // namespace sim
