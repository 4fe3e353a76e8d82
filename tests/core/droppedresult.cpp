// Never builds: every call below drops a request's result. The check "DroppedRequestResult"
// (tests/core/CMakeLists.txt) builds this file and expects the compiler to refuse each call, so
// that a result dropped anywhere in the console stops the build.
#include "core/cmdrun.h"
#include "core/jform.h"
#include "core/typedrequests.h"

void droppedresults(Tjform &window, plat::StringGrid &grid)
{
    window.mydocmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, korv::Receiver::of(grid));
    window.myperformcmd(QStringLiteral("q stat"), QString());
    korv::readText('C', {}, -1, {});
    korv::storeText(korv::ReadGuard(), 'C', {}, {}, -1, {});
}
