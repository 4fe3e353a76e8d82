#pragma once
// The registration function of the display library (see core/registry.h).

namespace korv {

// Registers the generic windows of the display library with the factory's registry.
void registerdisplay();

} // namespace korv
