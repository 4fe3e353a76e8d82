// Programs that link the display library: the registrations of core and display.
#include "core/registry.h"
#include "display/registration.h"

namespace testsupport {
void registerlibraries()
{
    korv::registercore();
    korv::registerdisplay();
    korv::markregistrations();
}
} // namespace testsupport
