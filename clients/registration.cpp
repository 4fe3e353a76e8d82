#include "registration.h"

#include "clients/allnodes2.h"
#include "clients/auditocc.h"
#include "clients/copynode.h"
#include "clients/deactivatedata.h"
#include "clients/expdir_node.h"
#include "clients/expseq_node.h"
#include "clients/genbackupset.h"
#include "clients/import_node.h"
#include "clients/movenodedata.h"
#include "clients/nodedisk.h"
#include "clients/nodehist720.h"
#include "clients/nodenumvol.h"
#include "clients/occbypool.h"
#include "clients/occdetail.h"
#include "clients/occupancy.h"
#include "clients/regnode.h"
#include "clients/updnode.h"
#include "core/registry.h"

#include <QComboBox>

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

template <class W> FormCreator windowcreator()
{
    return [](QWidget *owner, bool crosscap, int win) { return new W(owner, crosscap, win); };
}

// The occupancy windows and the node history charts.
void registeroccupancy()
{
    SmokeRecipe occ;
    occ.win = Toccupancy_f::kWinnum;
    registerwindow({QStringLiteral("Toccupancy_f"), windowcreator<Toccupancy_f>(), true, occ});
    SmokeRecipe bypool;
    bypool.win = Toccbypool_f::kWinnum;
    registerwindow({QStringLiteral("Toccbypool_f"), windowcreator<Toccbypool_f>(), true, bypool});
    SmokeRecipe audit;
    audit.win = Tauditocc_f::kWinnum;
    registerwindow({QStringLiteral("Tauditocc_f"), windowcreator<Tauditocc_f>(), true, audit});
    SmokeRecipe numvol;
    numvol.win = Tnodenumvol_f::kWinnum;
    registerwindow({QStringLiteral("Tnodenumvol_f"), windowcreator<Tnodenumvol_f>(), true, numvol});
    // Nothing is shown until a node (or all of them) is chosen.
    SmokeRecipe disk;
    disk.win = Tnodedisk_f::kWinnum;
    disk.drive = [](Tjform *w) {
        auto *d = static_cast<Tnodedisk_f *>(w);
        d->nodecombo->setCurrentIndex(1);
        d->updatecontent();
    };
    registerwindow({QStringLiteral("Tnodedisk_f"), windowcreator<Tnodedisk_f>(), true, disk});
    // The summary by storage pool draws the charts too.
    SmokeRecipe detail;
    detail.win = Toccdetail_f::kWinnum;
    detail.drive = [](Tjform *w) {
        auto *d = static_cast<Toccdetail_f *>(w);
        d->modecombo->setCurrentIndex(1);
        d->updatecontent();
    };
    registerwindow({QStringLiteral("Toccdetail_f"), windowcreator<Toccdetail_f>(), true, detail});
    SmokeRecipe act;
    act.win = Tnodeact720_f::kWinnum;
    registerwindow({QStringLiteral("Tnodeact720_f"), windowcreator<Tnodeact720_f>(), true, act});
    SmokeRecipe nocc;
    nocc.win = Tnodeocc720_f::kWinnum;
    registerwindow({QStringLiteral("Tnodeocc720_f"), windowcreator<Tnodeocc720_f>(), true, nocc});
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
    registeroccupancy();
}

} // namespace korv
