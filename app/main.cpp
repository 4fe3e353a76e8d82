// The console executable: the application object, the shell's windows registered with the
// start-up, and the program body of the core.
#include "core/startup.h"
#include "platform/heap.h"
#include "shell/mainform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    plat::keepHeapForReuse();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    korv::setmainwindowfactory([] { return new Tmainform_f; });
    korv::StartOptions options;
    options.arguments = QCoreApplication::arguments();
    return korv::runconsole(options);
}
