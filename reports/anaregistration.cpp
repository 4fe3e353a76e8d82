/*
 * Enters the analysis windows and the all-server status bar in the window registry, each under its
 * class name and window number. Three need nothing further; the other two also get a factory that
 * passes crosscap on and a recipe whose drive step starts their work.
 */
#include "reports/anaregistration.h"

#include "core/registry.h"
#include "reports/allstatmdi.h"
#include "reports/drvusage.h"

#include "reports/nosessum.h"
#include "reports/procanal.h"
#include "reports/sesanal.h"
#include <QPushButton>

namespace korv {
void registeranalysiswindows()
{
    registernumbered<Tsesanal_f>("Tsesanal_f", Tsesanal_f::kWinnum);
    registernumbered<Tprocanal_f>("Tprocanal_f", Tprocanal_f::kWinnum);
    registernumbered<Tnosessum_f>("Tnosessum_f", Tnosessum_f::kWinnum);

    // The drive usage asks nothing until "Go".
    SmokeRecipe drv;
    drv.win = Tdrvusage_f::kWinnum;
    drv.drive = [](Tjform *w) {
        // Started directly, as the window would otherwise stay idle; a window of another class
        // gives a null cast and is left alone.
        if (auto *f = qobject_cast<Tdrvusage_f *>(w))
            f->do_analysis();
    };
    registerwindow(
        {QStringLiteral("Tdrvusage_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tdrvusage_f(owner, crosscap, num); }, true,
         drv});

    // The bar opens nothing by itself: "Open all (Tiled)" opens a panel per server.
    SmokeRecipe all;
    all.win = Tallstat_mdiparent_f::kWinnum;
    all.drive = [](Tjform *w) {
        if (auto *f = qobject_cast<Tallstat_mdiparent_f *>(w))
            f->openalltiledbut->click();
    };
    registerwindow({QStringLiteral("Tallstat_mdiparent_f"),
                    [](QWidget *owner, bool crosscap, int num) {
                        return new Tallstat_mdiparent_f(owner, crosscap, num);
                    },
                    true, all});
}

} // namespace korv
