#pragma once
// Commands of the simulated ISP server that act on a node's data: GENerate BACKUPSET, EXPort and
// IMport NOde, MOVe NODEdata and DEACTivate DAta. Each checks the node, pools, device class and
// server it names and its parameters, starts a process, and a backup set is listed at once.

namespace sim {

class CommandTable;

void addNodeActionCommands(CommandTable &t);

} // namespace sim
