#include "registration.h"

#include "core/registry.h"
#include "display/gengrid.h"
#include "display/getselgrid.h"

namespace korv {

namespace {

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
}

} // namespace korv
