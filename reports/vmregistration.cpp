/*
 * Enters the four virtual machine backup windows in the window registry, each under its class name
 * and number. Three share a template; the messages window is entered in full because it brings its
 * own recipe.
 */
#include "reports/vmregistration.h"

#include "core/registry.h"
#include "reports/vmev30day.h"
#include "reports/vmmessages.h"
#include "reports/vmschedstat.h"
#include "reports/vmstat.h"

#include <QPushButton>

namespace korv {

void registervmbackupwindows()
{
    // The messages window asks nothing until "Go".
    SmokeRecipe messages;
    messages.win = Tvmmessages_f::kWinnum;
    // For a window of another class the cast gives null and nothing is clicked.
    messages.drive = [](Tjform *w) {
        if (auto *f = qobject_cast<Tvmmessages_f *>(w))
            f->gobut->click();
    };
    registerwindow(
        {QStringLiteral("Tvmmessages_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tvmmessages_f(owner, crosscap, num); }, true,
         messages});
    registernumbered<Tvmstat_f>("Tvmstat_f", Tvmstat_f::kWinnum);
    registernumbered<Tvmev30day_f>("Tvmev30day_f", Tvmev30day_f::kWinnum);
    registernumbered<Tvmschedstat_f>("Tvmschedstat_f", Tvmschedstat_f::kWinnum);
}

} // namespace korv
