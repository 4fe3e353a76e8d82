#pragma once
// The registration of the database and log windows and dialogs (see core/registry.h).

namespace korv {

// Registers the database and log status window, the database backups window and their dialogs.
void registerdbstatus();

} // namespace korv
