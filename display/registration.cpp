#include "registration.h"

namespace korv {

// The generic result, detail and picker windows register here as they are built.
void registerdisplay() {}

} // namespace korv
