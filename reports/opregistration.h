#pragma once
// The registration of the operational status window (see core/registry.h).

namespace korv {

// Registers the operational status window.
void registeropstatus();

} // namespace korv
