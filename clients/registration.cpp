#include "registration.h"

#include "clients/allnodes2.h"
#include "clients/colgroup.h"
#include "clients/colgroup71.h"
#include "clients/copynode.h"
#include "clients/deactivatedata.h"
#include "clients/expdir_node.h"
#include "clients/expseq_node.h"
#include "clients/genbackupset.h"
#include "clients/import_node.h"
#include "clients/movenodedata.h"
#include "clients/nodecoms.h"
#include "clients/nodegroup2.h"
#include "clients/nodesched.h"
#include "clients/nodestatus.h"
#include "clients/proxy.h"
#include "clients/regnode.h"
#include "clients/updnode.h"
#include "core/registry.h"
#include "core/request.h"
#include "wire/globmod.h"
#include "wire/servrec.h"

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

template <class W> void numbered(const char *name, SmokeRecipe recipe)
{
    if (recipe.win == 0)
        recipe.win = W::kWinnum;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    std::move(recipe)});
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
    registernodelists();
}

} // namespace korv
