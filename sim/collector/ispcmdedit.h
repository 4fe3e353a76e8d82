#pragma once
// The commands the list windows' cell edits send for backup sets, retention rules and sets,
// storage subrules and storage pool directories, and the filespace rename by filespace id.

#include "ispcmd.h"

namespace sim {

void addCellEditCommands(CommandTable &t);

} // namespace sim
