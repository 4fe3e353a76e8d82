#include "registration.h"

#include "clients/allnodes2.h"
#include "clients/copynode.h"
#include "clients/deactivatedata.h"
#include "clients/ev30day.h"
#include "clients/expdir_node.h"
#include "clients/expseq_node.h"
#include "clients/genbackupset.h"
#include "clients/import_node.h"
#include "clients/movenodedata.h"
#include "clients/regnode.h"
#include "clients/sched365.h"
#include "clients/schedstat.h"
#include "clients/schedstatdetail.h"
#include "clients/updnode.h"
#include "core/registry.h"
#include "core/startup.h"
#include "shell/navigator.h"

namespace korv {
namespace {

template <class D> void dialog(const char *name, SmokeRecipe recipe)
{
    registerdialog(
        {QLatin1String(name), [](QWidget *owner) { return new D(owner); }, D::table(), std::move(recipe)});
}

// A node action of the overview, run for NAS0009 (the generator makes every ninth node a NAS
// node); started: OK confirms the start in a box.
SmokeRecipe fornode(QList<std::pair<QString, QString>> values, bool started)
{
    SmokeRecipe r;
    r.ownerwin = Tallnodes2_f::kWinnum;
    r.t1 = QStringLiteral("NAS0009");
    r.values = std::move(values);
    if (started)
        r.dialogs = {{QString(), plat::Answer::Ok}};
    return r;
}

void registernodeactions()
{
    dialog<Tcopynode_f>("Tcopynode_f", fornode({{QStringLiteral("ednodename"), QStringLiteral("SMOKECOPY")},
                                                {QStringLiteral("edpasswd"), QStringLiteral("smoke pass2")}},
                                               false));
    dialog<Tgenbackupset_f>("Tgenbackupset_f",
                            fornode({{QStringLiteral("prefix"), QStringLiteral("SMOKE")}}, true));
    dialog<Texpseq_node_f>("Texpseq_node_f",
                           fornode({{QStringLiteral("dev"), QStringLiteral("LTOCLASS")}}, true));
    dialog<Texpdir_node_f>("Texpdir_node_f",
                           fornode({{QStringLiteral("tos"), QStringLiteral("REMOTE1")}}, true));
    SmokeRecipe imp = fornode({{QStringLiteral("dev"), QStringLiteral("LTOCLASS")},
                               {QStringLiteral("vol"), QStringLiteral("EXP001L6")}},
                              true);
    imp.t1.clear();
    dialog<Timport_node_f>("Timport_node_f", imp);
    dialog<Tmovenodedata_f>("Tmovenodedata_f",
                            fornode({{QStringLiteral("from"), QStringLiteral("TAPEPOOL")},
                                     {QStringLiteral("tostgpool"), QStringLiteral("FILEPOOL")}},
                                    false));
    dialog<Tdeactivatedata_f>("Tdeactivatedata_f", fornode({}, false));
}

// A numbered window of this library, opened by its number in the smoke tests.
template <class W> void window(const char *name)
{
    SmokeRecipe recipe;
    recipe.win = W::kWinnum;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

// The client schedule windows: the status of the events, the 30-day history and the success
// rate of a schedule.
void registerschedules()
{
    window<Tschedstat_f>("Tschedstat_f");
    window<Tev30day_f>("Tev30day_f");
    window<Tsched365_F>("Tsched365_F");
}

} // namespace

void registerclients()
{
    SmokeRecipe nodes;
    nodes.win = Tallnodes2_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tallnodes2_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tallnodes2_f(owner, crosscap, num); }, true,
         nodes});

    SmokeRecipe reg;
    reg.ownerwin = Tallnodes2_f::kWinnum;
    reg.values = {{QStringLiteral("ednodename"), QStringLiteral("SMOKENODE")},
                  {QStringLiteral("edpasswd"), QStringLiteral("smoke pass1")},
                  {QStringLiteral("contact"), QStringLiteral("Smoke test")}};
    registerdialog({QStringLiteral("Tregnode_f"), [](QWidget *owner) { return new Tregnode_f(owner); },
                    Tregnode_f::table(), reg});

    // NAS0009: the generator makes every ninth node a NAS node.
    SmokeRecipe upd;
    upd.ownerwin = Tallnodes2_f::kWinnum;
    upd.t1 = QStringLiteral("NAS0009");
    upd.values = {{QStringLiteral("contact"), QStringLiteral("Storage team")}};
    registerdialog({QStringLiteral("Tupdnode_f"), [](QWidget *owner) { return new Tupdnode_f(owner); },
                    Tupdnode_f::table(), upd});
    registernodeactions();
    registerschedules();
}

void addschedstatdetail()
{
    addresidentwindow([](QWidget *) -> QWidget * {
        if (navigator_f)
            navigator_f->hooks.showdetail = [] {
                Tschedstatdetail_f *w = schedstatdetail();
                w->show();
                w->raise();
                w->activateWindow();
            };
        return schedstatdetail();
    });
}

} // namespace korv
