#include "registration.h"

#include "clients/allnodes2.h"
#include "clients/backupsetgen.h"
#include "clients/backupsets.h"
#include "clients/retention.h"
#include "clients/auditocc.h"
#include "clients/clisched.h"
#include "clients/cloptset.h"
#include "clients/colgroup.h"
#include "clients/colgroup71.h"
#include "clients/copynode.h"
#include "clients/deployregistration.h"
#include "clients/deactivatedata.h"
#include "clients/domain.h"
#include "clients/dsmcve.h"
#include "clients/ev30day.h"
#include "clients/expdir_node.h"
#include "clients/expseq_node.h"
#include "clients/fispace.h"
#include "clients/filefetch.h"
#include "clients/genbackupset.h"
#include "clients/import_node.h"
#include "clients/manclas.h"
#include "clients/manclasdlg.h"
#include "clients/movenodedata.h"
#include "clients/nasnodes.h"
#include "clients/nodecoms.h"
#include "clients/nodedisk.h"
#include "clients/nodegroup2.h"
#include "clients/nodehist720.h"
#include "clients/nodenumvol.h"
#include "clients/nodesched.h"
#include "clients/nodestatus.h"
#include "clients/nodesum.h"
#include "clients/numses.h"
#include "clients/noderepl.h"
#include "clients/replhist.h"
#include "clients/occbypool.h"
#include "clients/occdetail.h"
#include "clients/occupancy.h"
#include "clients/policydlg.h"
#include "clients/polset.h"
#include "clients/proxy.h"
#include "clients/regnode.h"
#include "clients/restores.h"
#include "clients/sched365.h"
#include "clients/schedstat.h"
#include "clients/schedstatdetail.h"
#include "clients/sessions.h"
#include "clients/updnode.h"
#include "core/registry.h"
#include "core/startup.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "shell/navigator.h"
#include "shell/wiring.h"

#include "core/request.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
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

// A numbered window of this library, opened by its number in the smoke tests unless the
// recipe names another.
template <class W> void numbered(const char *name, SmokeRecipe recipe)
{
    if (recipe.win == 0)
        recipe.win = W::kWinnum;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    std::move(recipe)});
}

// The occupancy windows and the node history charts.
void registeroccupancy()
{
    SmokeRecipe occ;
    occ.win = Toccupancy_f::kWinnum;
    numbered<Toccupancy_f>("Toccupancy_f", occ);
    SmokeRecipe bypool;
    bypool.win = Toccbypool_f::kWinnum;
    numbered<Toccbypool_f>("Toccbypool_f", bypool);
    SmokeRecipe audit;
    audit.win = Tauditocc_f::kWinnum;
    numbered<Tauditocc_f>("Tauditocc_f", audit);
    SmokeRecipe numvol;
    numvol.win = Tnodenumvol_f::kWinnum;
    numbered<Tnodenumvol_f>("Tnodenumvol_f", numvol);
    // Nothing is shown until a node (or all of them) is chosen.
    SmokeRecipe disk;
    disk.win = Tnodedisk_f::kWinnum;
    disk.drive = [](Tjform *w) {
        auto *d = static_cast<Tnodedisk_f *>(w);
        d->nodecombo->setCurrentIndex(1);
        d->updatecontent();
    };
    numbered<Tnodedisk_f>("Tnodedisk_f", disk);
    // The summary by storage pool draws the charts too.
    SmokeRecipe detail;
    detail.win = Toccdetail_f::kWinnum;
    detail.drive = [](Tjform *w) {
        auto *d = static_cast<Toccdetail_f *>(w);
        d->modecombo->setCurrentIndex(1);
        d->updatecontent();
    };
    numbered<Toccdetail_f>("Toccdetail_f", detail);
    SmokeRecipe act;
    act.win = Tnodeact720_f::kWinnum;
    numbered<Tnodeact720_f>("Tnodeact720_f", act);
    SmokeRecipe nocc;
    nocc.win = Tnodeocc720_f::kWinnum;
    numbered<Tnodeocc720_f>("Tnodeocc720_f", nocc);
}

// A dialog of the policy windows, run from window owner with its texts; started: OK confirms
// the start in a box.
SmokeRecipe forpolicy(int owner, QString t1, QString t2, QList<std::pair<QString, QString>> values,
                      bool started)
{
    SmokeRecipe r;
    r.ownerwin = owner;
    r.t1 = std::move(t1);
    r.t2 = std::move(t2);
    r.values = std::move(values);
    if (started)
        r.dialogs = {{QString(), plat::Answer::Ok}};
    return r;
}

void registerpolicy()
{
    numbered<Tdomain_f>("Tdomain_f", {});
    numbered<Tpolset_f>("Tpolset_f", {});
    const QString standard = QStringLiteral("STANDARD");
    const int dom = Tdomain_f::kWinnum, pol = Tpolset_f::kWinnum;
    dialog<Tdefdom_f>(
        "Tdefdom_f",
        forpolicy(dom, {}, {}, {{QStringLiteral("domname"), QStringLiteral("SMOKEDOM")}}, false));
    dialog<Tupddom_f>(
        "Tupddom_f",
        forpolicy(dom, standard, {}, {{QStringLiteral("desc"), QStringLiteral("Smoke domain")}}, false));
    dialog<Tdefpol_f>(
        "Tdefpol_f",
        forpolicy(pol, {}, {}, {{QStringLiteral("polname"), QStringLiteral("SMOKEPOL")}}, false));
    dialog<Tupdpol_f>("Tupdpol_f", forpolicy(pol, standard, standard,
                                             {{QStringLiteral("desc"), QStringLiteral("Smoke set")}}, false));
    dialog<Texpseq_policy_f>(
        "Texpseq_policy_f",
        forpolicy(pol, standard, {}, {{QStringLiteral("dev"), QStringLiteral("LTOCLASS")}}, true));
    dialog<Texpdir_policy_f>(
        "Texpdir_policy_f",
        forpolicy(pol, standard, {}, {{QStringLiteral("tos"), QStringLiteral("REMOTE1")}}, true));
    dialog<Timport_policy_f>("Timport_policy_f",
                             forpolicy(pol, {}, {},
                                       {{QStringLiteral("dev"), QStringLiteral("LTOCLASS")},
                                        {QStringLiteral("vol"), QStringLiteral("EXP001L6")}},
                                       true));

    numbered<Tmanclas_f>("Tmanclas_f", {});
    const int mc = Tmanclas_f::kWinnum;
    const auto inset = [&standard](const char *cls) {
        return QList<std::pair<QString, QString>>{{QStringLiteral("listdom"), standard},
                                                  {QStringLiteral("listpol"), standard},
                                                  {QStringLiteral("listclass"), QLatin1String(cls)}};
    };
    QList<std::pair<QString, QString>> mg = inset("");
    mg.removeLast();
    mg.append({QStringLiteral("edname"), QStringLiteral("SMOKEMG")});
    dialog<Tmg_cre_f>("Tmg_cre_f", forpolicy(mc, {}, {}, mg, false));
    // The demo classes ARCHONLY and BACKONLY lack the group these define.
    dialog<Tcopyba_cre_f>("Tcopyba_cre_f", forpolicy(mc, {}, {}, inset("ARCHONLY"), false));
    dialog<Tcopyar_cre_f>("Tcopyar_cre_f", forpolicy(mc, {}, {}, inset("BACKONLY"), false));
    SmokeRecipe upd =
        forpolicy(mc, standard, standard, {{QStringLiteral("mg5"), QStringLiteral("Smoke class")}}, false);
    upd.t3 = standard;
    dialog<Tupdmanclas_f>("Tupdmanclas_f", upd);
}

// The client schedule windows: the status of the events, the 30-day history and the success
// rate of a schedule.
void registerschedules()
{
    numbered<Tschedstat_f>("Tschedstat_f", {});
    numbered<Tev30day_f>("Tev30day_f", {});
    numbered<Tsched365_F>("Tsched365_F", {});
}

// The group, status, comment, proxy and schedule windows of the nodes.
void registernodelists()
{
    numbered<Tnodegroup2_f>("Tnodegroup2_f", {});
    // Every demo server runs 7.1.0 or later, where the navigator opens window 204; the older
    // window is opened for a server the console takes to be at 6.4.0.
    SmokeRecipe colgroup;
    colgroup.server = QStringLiteral("ARCHIVE01");
    colgroup.level = 640;
    numbered<Tcolgroup_f>("Tcolgroup_f", colgroup);
    numbered<Tcolgroup71_f>("Tcolgroup71_f", {});
    numbered<Tnodestatus_f>("Tnodestatus_f", {});
    // The demo has no node comments: one is stored first, as the comment editor stores it.
    SmokeRecipe coms;
    coms.drive = [](Tjform *w) {
        const QString server = servarr.row(-1)[servernum].con(tservrec::conName);
        int rc = 0;
        testcmd(u'P', QStringLiteral("N"), commentfile(QStringLiteral("NAS0009")),
                QStringLiteral("Smoke comment"), {}, server, {}, currentcol, rc, w, 0);
        w->updatecontent();
    };
    numbered<Tnodecoms_f>("Tnodecoms_f", coms);
    numbered<Tproxy_f>("Tproxy_f", {});
    numbered<Tnodesched_f>("Tnodesched_f", {});

    SmokeRecipe grant;
    grant.ownerwin = Tproxy_f::kWinnum;
    grant.values = {{QStringLiteral("agent"), QStringLiteral("NAS0009")}};
    dialog<Tgrantproxy_f>("Tgrantproxy_f", grant);
}

// The file spaces, the sessions and restores, the running-sessions chart and the single node
// summary with its rename dialog.
void registerfilespacesessions()
{
    numbered<Tfispace_f>("Tfispace_f", {});
    numbered<Tsessions_f>("Tsessions_f", {});
    numbered<Trestores_f>("Trestores_f", {});
    numbered<Tnumses_f>("Tnumses_f", {});
    // Nothing is shown until a node is chosen: the first with file spaces and occupancy, or the
    // first whose file spaces or occupancy could not be read, where the user meets the failure.
    SmokeRecipe sum;
    sum.drive = [](Tjform *w) {
        auto *d = static_cast<Tnodesum_f *>(w);
        for (int i = 1; i < d->nodecombo->count(); ++i) {
            d->nodecombo->setCurrentIndex(i);
            d->updatecontent();
            if ((d->hgfi->hg->rowcount() > 0 && d->hgoc->hg->rowcount() > 0) || d->hgfi->hg->notread() ||
                d->hgoc->hg->notread())
                return;
        }
    };
    numbered<Tnodesum_f>("Tnodesum_f", sum);
    SmokeRecipe ren;
    ren.ownerwin = Tnodesum_f::kWinnum;
    // NAS0009 (every ninth node is a NAS node) and its first file space.
    ren.t1 = QStringLiteral("NAS0009");
    ren.t2 = QStringLiteral("1");
    ren.values = {{QStringLiteral("newnameed"), QStringLiteral("/vol/o'neil \"smoke\"")}};
    dialog<Trenfilespace_f>("Trenfilespace_f", ren);
}

// The node replication windows and the replicate node dialog.
void registerreplication()
{
    numbered<Tnoderepl_f>("Tnoderepl_f", {});
    numbered<Treplhist_f>("Treplhist_f", {});
    numbered<Treplrunning_f>("Treplrunning_f", {});
    SmokeRecipe repl;
    repl.ownerwin = Tnoderepl_f::kWinnum;
    repl.t1 = QStringLiteral("NAS0009");
    repl.t2 = QStringLiteral("*");
    dialog<Treplnode_f>("Treplnode_f", repl);
}

// The retention rules, sets and jobs of the servers from 8.1.7, and the backup sets.
void registerretention()
{
    numbered<Tretrules_f>("Tretrules_f", {});
    numbered<Tretsets_f>("Tretsets_f", {});
    numbered<Tjobs_f>("Tjobs_f", {});
    // The contents are asked for with "Go".
    SmokeRecipe content;
    content.drive = [](Tjform *w) { static_cast<Tretsetcontent_f *>(w)->builddata(); };
    numbered<Tretsetcontent_f>("Tretsetcontent_f", content);

    const int rules = Tretrules_f::kWinnum;
    SmokeRecipe def;
    def.ownerwin = rules;
    def.values = {{QStringLiteral("rulename"), QStringLiteral("SMOKERULE")},
                  {QStringLiteral("node"), QStringLiteral("*")},
                  {QStringLiteral("fspace"), QStringLiteral("/home")},
                  {QStringLiteral("dowwe"), QStringLiteral("1")}};
    registerdialog({QStringLiteral("Tdefretrule_f"), [](QWidget *owner) { return new Tdefretrule_f(owner); },
                    Tdefretrule_f::table(), def});
    SmokeRecipe upd;
    upd.ownerwin = rules;
    upd.t1 = QStringLiteral("MONTHLY");
    upd.values = {{QStringLiteral("desc"), QStringLiteral("Smoke rule")}};
    registerdialog({QStringLiteral("Tupdretruleprop_f"), [](QWidget *owner) { return new Tupdretruleprop_f(owner); },
                    Tupdretruleprop_f::table(), upd});
    SmokeRecipe add;
    add.ownerwin = rules;
    add.t1 = QStringLiteral("MONTHLY");
    add.t2 = QStringLiteral("add");
    add.values = {{QStringLiteral("node"), QStringLiteral("SMOKENODE")}};
    registerdialog({QStringLiteral("Tupdretruleadd_rem_f"),
                    [](QWidget *owner) { return new Tupdretruleadd_rem_f(owner); }, Tupdretruleadd_rem_f::table(),
                    add});

    numbered<Tbackupset_f>("Tbackupset_f", {});
    numbered<Tbacksetyear_f>("Tbacksetyear_f", {});
    numbered<Tbacksetmonth_f>("Tbacksetmonth_f", {});
    SmokeRecipe defset;
    defset.ownerwin = Tbackupset_f::kWinnum;
    defset.values = {{QStringLiteral("setname"), QStringLiteral("SMOKE.SET.1")},
                     {QStringLiteral("desc"), QStringLiteral("Smoke set")}};
    dialog<Tdefbackupset_f>("Tdefbackupset_f", defset);
    // The first node holds the set the demo made today.
    SmokeRecipe toc;
    toc.ownerwin = Tbackupset_f::kWinnum;
    toc.values = {{QStringLiteral("backupsetname"), QStringLiteral("TODAY.1")}};
    toc.dialogs = {{QString(), plat::Answer::Ok}};
    dialog<Tgenbackupsettoc_f>("Tgenbackupsettoc_f", toc);

    numbered<Tbackupsetset_f>("Tbackupsetset_f", {});
    numbered<Tbackupsetstat_f>("Tbackupsetstat_f", {});
}

} // namespace

void registerclients()
{
    // The navigator's window-list entry 999 shows the client schedule details.
    setscheddetailmaker([] { return static_cast<QWidget *>(schedstatdetail()); });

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
    registerpolicy();
    registerschedules();
    registernodelists();
    registerclischedules();
    registerdeploywindows();
    registercloptsets();
    registernasnodes();
    registerfilespacesessions();
    registerreplication();
    registerretention();
    numbered<Tfilefetch_f>("Tfilefetch_f", {});
    numbered<Tdsmc_ve_f>("Tdsmc_ve_f", {});
}

} // namespace korv
