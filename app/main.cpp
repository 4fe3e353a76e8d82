// The console executable: the application object, the shell's windows registered with the
// start-up, and the program body of the core.
#include "clients/registration.h"
#include "core/registry.h"
#include "core/startup.h"
#include "display/registration.h"
#include "operations/registration.h"
#include "platform/heap.h"
#include "reports/opregistration.h"
#include "reports/registration.h"
#include "shell/background.h"
#include "shell/collectors.h"
#include "shell/formclasses.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "shell/verscheck.h"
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
    korv::setmainwindowfactory([] {
        auto *main = new Tmainform_f;
        korv::installdefinitionhooks(*main);
        return main;
    });
    // The navigator holds the window factory: the main window opens every window through it.
    korv::addresidentwindow([](QWidget *) -> QWidget * {
        auto *nav = new Tnavigator_f;
        nav->hooks.versioncheck = [nav](bool automatic) { return korv::versioncheck(nav, automatic); };
        return nav;
    });
    korv::addbackgroundwindows();
    korv::addschedstatdetail();
    korv::StartOptions options;
    options.arguments = QCoreApplication::arguments();
    return korv::runconsole(options);
}
