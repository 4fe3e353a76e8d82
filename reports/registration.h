#pragma once
// The registration function of the reports library (see core/registry.h).

namespace korv {

// Registers the window and dialog classes of this library with the factory's registry.
void registerreports();

} // namespace korv
