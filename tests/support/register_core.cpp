// Programs that link the core library: its registrations.
#include "core/registry.h"

namespace testsupport {
void registerlibraries()
{
    korv::registercore();
    korv::markregistrations();
}
} // namespace testsupport
