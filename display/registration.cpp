#include "registration.h"

#include "core/registry.h"
#include "display/detwin.h"
#include "display/gengrid.h"
#include "display/getselgrid.h"
#include "display/nodeselfull.h"
#include "display/repload.h"

namespace korv {
namespace {

// The shared detail windows are opened by info clicks and by other windows, never by number;
// the smoke recipes show each once with demo data.
void registerdetailwindows()
{
    SmokeRecipe gendetail;
    gendetail.open = [](QWidget *) -> Tjform * {
        showgendetail(QStringLiteral("Nodes"), QStringLiteral("q no * f=d"), QString(), false, -1);
        return det_gendetail_f();
    };
    registerwindow({QStringLiteral("Tdet_gendetail_f"),
                    [](QWidget *owner, bool, int) { return new Tdet_gendetail_f(owner); }, false, gendetail});

    SmokeRecipe genlist;
    genlist.open = [](QWidget *) -> Tjform * {
        Tdet_genlist_f *w = det_genlist_f();
        w->title = QStringLiteral("Nodes");
        w->cmd = QStringLiteral("select node_name from nodes");
        w->doactivate(-1, QString());
        return w;
    };
    registerwindow({QStringLiteral("Tdet_genlist_f"),
                    [](QWidget *owner, bool, int) { return new Tdet_genlist_f(owner); }, false, genlist});

    SmokeRecipe gendetailtext;
    gendetailtext.open = [](QWidget *) -> Tjform * {
        showgendetailtext(QStringLiteral("Status"), QStringLiteral("q status"), QString(), -1);
        return det_gendetailtext_f();
    };
    registerwindow({QStringLiteral("Tdet_gendetailtext_f"),
                    [](QWidget *owner, bool, int) { return new Tdet_gendetailtext_f(owner); }, false,
                    gendetailtext});
}

// Two volumes as the checkout of a vault lists them.
plat::StringGrid demovolumes()
{
    plat::StringGrid g;
    g.setColCount(5);
    g.setRowCount(2);
    g.setRowCells(0,
                  {QStringLiteral("VOL001L8"), QStringLiteral("COPYPOOL"),
                   QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("Full"), QStringLiteral("100.0")});
    g.setRowCells(1, {QStringLiteral("VOL002L8"), QStringLiteral("DBBACKUP"),
                      QStringLiteral("2026-12-02 11:30:00"), QStringLiteral("3"), QStringLiteral("1")});
    return g;
}

} // namespace

// The generic result, detail and picker windows register here as they are built.
void registerdisplay()
{
    registerdetailwindows();
    // The shared generic window is only hidden when closed; the smoke test's own one goes
    // with its close.
    SmokeRecipe gengrid;
    gengrid.open = [](QWidget *owner) -> Tjform * {
        auto *w = new Tgengrid_f(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->displaygrid(1, demovolumes());
        return w;
    };
    registerwindow({QStringLiteral("Tgengrid_f"),
                    [](QWidget *owner, bool, int) { return new Tgengrid_f(owner); }, false, gengrid});

    SmokeRecipe getselgrid;
    getselgrid.open = [](QWidget *owner) -> Tjform * {
        auto *w = new Tgetselgrid_f(owner);
        w->display(1, QStringLiteral("STANDARD"), QString(), -1);
        return w;
    };
    registerwindow({QStringLiteral("Tgetselgrid_f"),
                    [](QWidget *owner, bool, int) { return new Tgetselgrid_f(owner); }, false, getselgrid});

    // The node selection dialog with the demo server's pick lists, and the named item picker
    // listing the demo collector's node selection sets.
    SmokeRecipe nodeselfull;
    nodeselfull.open = [](QWidget *owner) -> Tjform * {
        auto *w = new Tnodeselfull_f(owner);
        w->settarget(QString(), -1);
        return w;
    };
    registerwindow({QStringLiteral("Tnodeselfull_f"),
                    [](QWidget *owner, bool, int) { return new Tnodeselfull_f(owner); }, false, nodeselfull});

    SmokeRecipe repload;
    repload.open = [](QWidget *owner) -> Tjform * {
        auto *w = new Trepload_f(owner);
        w->cmd1 = QStringLiteral("O");
        w->cmd2 = QStringLiteral("J");
        w->cmd3 = QStringLiteral("A");
        w->FormShow();
        return w;
    };
    registerwindow({QStringLiteral("Trepload_f"),
                    [](QWidget *owner, bool, int) { return new Trepload_f(owner); }, false, repload});
}

} // namespace korv
