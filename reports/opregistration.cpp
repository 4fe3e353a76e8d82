/*
 * Registers Tallstat_f in the window registry, with a factory that builds it and a recipe carrying
 * its window number.
 */
#include "reports/opregistration.h"

#include "core/registry.h"
#include "reports/allstat.h"

namespace korv {

void registeropstatus()
{
    SmokeRecipe recipe;
    recipe.win = Tallstat_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tallstat_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tallstat_f(owner, crosscap, num); }, true,
         recipe});
}

} // namespace korv
