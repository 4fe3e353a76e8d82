/*
 * Registers two deployment windows, each with a creator function and a smoke recipe that picks a
 * server in the window and runs its go handler.
 */
#include "clients/deployregistration.h"

#include "clients/deploy.h"
#include "clients/deploy813.h"
#include "core/registry.h"

#include <QComboBox>

namespace korv {

namespace {

// Nothing is shown until a server is chosen and loaded with "Go".
template <class W> void deploywindow(const char *name, const char *server)
{
    // The recipe and the creator share the type W, which is what makes the static_cast in drive
    // valid. The lambda keeps server as a bare pointer, so it must outlive the registration, as a
    // string literal does.
    SmokeRecipe recipe;
    recipe.win = W::kWinnum;
    recipe.server = QLatin1String(server);
    recipe.drive = [server](Tjform *w) {
        auto *d = static_cast<W *>(w);
        d->servselect->setCurrentIndex(d->servselect->findText(QLatin1String(server)));
        d->gobutClick();
    };
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

} // namespace

void registerdeploywindows()
{
    deploywindow<Tdeploy813_f>("Tdeploy813_f", "PROD01");
    deploywindow<Tdeploy_f>("Tdeploy_f", "ARCHIVE01");
}

} // namespace korv
