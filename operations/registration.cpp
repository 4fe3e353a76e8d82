#include "registration.h"

namespace korv {

// No window or dialog of this library is built yet.
void registeroperations() {}

} // namespace korv
