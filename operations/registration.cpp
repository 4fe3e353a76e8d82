#include "registration.h"

#include "core/registry.h"
#include "operations/alertstatus.h"
#include "operations/alerttrig.h"
#include "operations/attention.h"
#include "operations/monstat.h"
#include "operations/nodeowners.h"
#include "operations/servgroup.h"
#include "operations/statmonset.h"
#include "operations/statthresh.h"
#include "operations/warnings.h"

#include <vector>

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

// The ISP server's status monitor: settings, thresholds, status, alerts and alert triggers.
void registermonitor()
{
    registernumbered<Tstatmonset_f>("Tstatmonset_f", 74);
    registernumbered<Tstatthresh_f>("Tstatthresh_f", 117);
    registernumbered<Tmonstat_f>("Tmonstat_f", 118);
    registernumbered<Talertstatus_f>("Talertstatus_f", 119);
    registernumbered<Talerttrig_f>("Talerttrig_f", 197);

    static const std::vector<Teditformrec> threshrows = editrows(statthreshcontrols());
    SmokeRecipe defthresh;
    defthresh.ownerwin = 117;
    defthresh.values = {{QStringLiteral("name"), QStringLiteral("SMOKE_TH")},
                        {QStringLiteral("act"), QStringLiteral("DBUTIL")},
                        {QStringLiteral("cond"), QStringLiteral("GT")},
                        {QStringLiteral("value"), QStringLiteral("70")},
                        {QStringLiteral("status"), QStringLiteral("Warning")}};
    registerdialog({QStringLiteral("Tdefstatthresh_f"), [](QWidget *owner) { return new Tdefstatthresh_f(owner); },
                    threshrows, defthresh});
    SmokeRecipe updthresh;
    updthresh.ownerwin = 117;
    updthresh.select = QStringLiteral("DBUTIL_WARN");
    updthresh.t1 = QStringLiteral("DBUTIL_WARN");
    updthresh.values = {{QStringLiteral("value"), QStringLiteral("75")}};
    registerdialog({QStringLiteral("Tupdstatthresh_f"), [](QWidget *owner) { return new Tupdstatthresh_f(owner); },
                    threshrows, updthresh});

    static const std::vector<Teditformrec> trigrows = editrows(alerttrigcontrols());
    SmokeRecipe deftrig;
    deftrig.ownerwin = 197;
    deftrig.values = {{QStringLiteral("name"), QStringLiteral("1440")},
                      {QStringLiteral("cat"), QStringLiteral("Storage")},
                      {QStringLiteral("admin"), QStringLiteral("ADMIN")}};
    registerdialog({QStringLiteral("Tdefalerttrig_f"), [](QWidget *owner) { return new Tdefalerttrig_f(owner); },
                    trigrows, deftrig});
}

} // namespace

void registeroperations()
{
    registermonitor();
    registernumbered<Tservgroup_f>("Tservgroup_f", 153);
    registernumbered<Tnodeowners_f>("Tnodeowners_f", 183);
    registernumbered<Tattention_f>("Tattention_f", 176);
    registernumbered<Tattlog_f>("Tattlog_f", 184);
    registernumbered<Tioerror_f>("Tioerror_f", 175);
    registernumbered<Twarnings_f>("Twarnings_f", 35);
}

} // namespace korv
