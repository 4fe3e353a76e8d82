#pragma once
// Commands of the simulated ISP server on the policy hierarchy: domains, policy sets,
// management classes and their backup and archive copy groups are defined, copied, updated and
// deleted; a policy set is validated and activated (copied into ACTIVE, which no command may
// change otherwise); policy is exported and imported as processes.

#include <QDateTime>

namespace sim {

class CommandTable;
class IspDb;

// Registers the commands that check the ACTIVE set before the generic update handlers; call
// before those are added.
void addPolicyGuards(CommandTable &t);
// Registers the other policy commands.
void addPolicyCommands(CommandTable &t);

// The columns the policy commands keep (replication rules of a domain, the TOC destination of
// a backup group, the retention start of an archive group, a device class's unit) and the demo
// classes that show a destination chain's ends: a class on the directory pool with its archive
// group in the cloud pool, one without an archive group, and one whose pool does not exist.
void generatePolicyDemo(IspDb &db, const QDateTime &anchor);

} // namespace sim
