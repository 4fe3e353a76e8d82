#include "storage/vaultregistration.h"

#include "core/registry.h"
#include "storage/vaultcont.h"
#include "storage/vaulting.h"
#include "storage/vaultset.h"

namespace korv {

void registervaulting()
{
    registernumbered<Tvaulting_f>("Tvaulting_f", Tvaulting_f::kWinnum);
    registernumbered<Tvaultset_f>("Tvaultset_f", Tvaultset_f::kWinnum);
    // The vault contents open with no vault chosen: the smoke test chooses the demo's first
    // off-site vault.
    SmokeRecipe cont;
    cont.win = Tvaultcont_f::kWinnum;
    cont.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Tvaultcont_f *>(w))
            v->selectvault(1);
    };
    registerwindow(
        {QStringLiteral("Tvaultcont_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tvaultcont_f(owner, crosscap, num); }, true,
         cont});
}

} // namespace korv
