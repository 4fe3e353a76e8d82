#include "registration.h"

#include "clients/allnodes2.h"
#include "clients/regnode.h"
#include "clients/updnode.h"
#include "core/registry.h"

namespace korv {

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
}

} // namespace korv
