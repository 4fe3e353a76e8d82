#pragma once
// The registration function of the clients library (see core/registry.h).

namespace korv {

// Registers the window and dialog classes of this library with the factory's registry.
void registerclients();

} // namespace korv
