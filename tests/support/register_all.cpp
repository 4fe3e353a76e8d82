// Programs that link the shell and the libraries above it: every registration, as the console
// makes them at start.
#include "clients/registration.h"
#include "core/registry.h"
#include "display/registration.h"
#include "operations/registration.h"
#include "reports/opregistration.h"
#include "reports/registration.h"
#include "shell/formclasses.h"
#include "storage/dbregistration.h"
#include "storage/registration.h"

namespace testsupport {
void registerlibraries()
{
    korv::registercore();
    korv::registerdisplay();
    korv::registershell();
    korv::registeroperations();
    korv::registerstorage();
    korv::registerclients();
    korv::registerreports();
    korv::registerdbstatus();
    korv::registeropstatus();
    korv::markregistrations();
}
} // namespace testsupport
