#include "registration.h"

#include "core/registry.h"
#include "display/detwin.h"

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

} // namespace

void registerdisplay()
{
    registerdetailwindows();
}

} // namespace korv
