#include "reports/anaregistration.h"

#include "core/registry.h"
#include "reports/drvusage.h"

#include "reports/nosessum.h"
#include "reports/procanal.h"
#include "reports/sesanal.h"

namespace korv {
namespace {

template <class W> void registernumbered(const char *name, int win)
{
    SmokeRecipe recipe;
    recipe.win = win;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

} // namespace

void registeranalysiswindows()
{
    registernumbered<Tsesanal_f>("Tsesanal_f", Tsesanal_f::kWinnum);
    registernumbered<Tprocanal_f>("Tprocanal_f", Tprocanal_f::kWinnum);
    registernumbered<Tnosessum_f>("Tnosessum_f", Tnosessum_f::kWinnum);

    // The drive usage asks nothing until "Go".
    SmokeRecipe drv;
    drv.win = Tdrvusage_f::kWinnum;
    drv.drive = [](Tjform *w) {
        if (auto *f = qobject_cast<Tdrvusage_f *>(w))
            f->do_analysis();
    };
    registerwindow(
        {QStringLiteral("Tdrvusage_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tdrvusage_f(owner, crosscap, num); }, true,
         drv});
}

} // namespace korv
