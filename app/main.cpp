// The console executable: the application object, the libraries' classes registered, the
// console's windows wired to each other, and the program body of the core.
#include "clients/registration.h"
#include "core/registry.h"
#include "core/startup.h"
#include "display/registration.h"
#include "operations/registration.h"
#include "platform/heap.h"
#include "reports/opregistration.h"
#include "reports/registration.h"
#include "shell/formclasses.h"
#include "shell/wiring.h"
#include "storage/dbregistration.h"
#include "storage/registration.h"

#include <QApplication>

int main(int argc, char **argv)
{
    plat::keepHeapForReuse();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));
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
    korv::wireconsole();
    korv::StartOptions options;
    options.arguments = QCoreApplication::arguments();
    return korv::runconsole(options);
}
