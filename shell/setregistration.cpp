// The settings windows, their dialogs and the tools of a new installation (connection test,
// SSL key database, version check) in the registry, with their smoke recipes.
#include "shell/setregistration.h"

#include "core/registry.h"
#include "shell/drepservsel.h"
#include "shell/edwebuser.h"
#include "shell/globsettings.h"
#include "shell/localsettings.h"
#include "shell/specmsgrecv.h"
#include "shell/sslcert.h"
#include "shell/test.h"
#include "shell/verscheck.h"
#include "shell/vieweropts.h"

namespace korv {

void registersettingswindows()
{
    registerwindow(
        {QStringLiteral("Tglobsettings_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tglobsettings_f(owner, crosscap, win); },
         true,
         {}});
    registerwindow(
        {QStringLiteral("Tlocalsettings_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tlocalsettings_f(owner, crosscap, win); },
         true,
         {}});
    registerwindow(
        {QStringLiteral("Tvieweropts_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tvieweropts_f(owner, crosscap, win); },
         true,
         {}});
    // The key database is deleted first when there is one, so that "Create database" creates
    // one on every opening, as on the first.
    SmokeRecipe sslcert;
    sslcert.drive = [](Tjform *w) {
        if (auto *certs = qobject_cast<Tsslcert_f *>(w))
            certs->deletebutClick();
    };
    registerwindow(
        {QStringLiteral("Tsslcert_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tsslcert_f(owner, crosscap, win); },
         true,
         sslcert});
    registerwindow({QStringLiteral("Ttest_f"),
                    [](QWidget *owner, bool crosscap, int win) { return new Ttest_f(owner, crosscap, win); },
                    true,
                    {}});

    // The server selection of a consolidated group, as its button opens it: the demo group
    // covers the first server.
    SmokeRecipe servsel;
    servsel.open = [](QWidget *owner) -> Tjform * {
        std::array<bool, 31> flags{};
        flags[0] = true;
        return new Tdrepservsel_f(owner, flags, -1);
    };
    registerwindow({QStringLiteral("Tdrepservsel_f"),
                    [](QWidget *owner, bool, int) { return new Tdrepservsel_f(owner, {}, -1); }, false,
                    servsel});

    // The small dialogs save collector data (or nothing) rather than send ISP commands.
    SmokeRecipe webuser;
    webuser.savesonly = true;
    webuser.values = {{QStringLiteral("eduser"), QStringLiteral("SMOKE")},
                      {QStringLiteral("edpass"), QStringLiteral("smoke1")},
                      {QStringLiteral("myservlist"), QStringLiteral("PROD01")}};
    registerdialog({QStringLiteral("Tedwebuser_f"),
                    [](QWidget *owner) {
                        webuserline().clear();
                        return new Tedwebuser_f(owner);
                    },
                    {},
                    webuser});
    SmokeRecipe specrecv;
    specrecv.savesonly = true;
    specrecv.values = {{QStringLiteral("editor"), QStringLiteral("ANR8944E=smoke@example.net")}};
    registerdialog({QStringLiteral("Tspecmsgrecv_f"),
                    [](QWidget *owner) { return new Tspecmsgrecv_f(owner); },
                    {},
                    specrecv});
    SmokeRecipe verscheck;
    verscheck.savesonly = true;
    registerdialog({QStringLiteral("Tverscheck_f"),
                    [](QWidget *owner) { return new Tverscheck_f(owner); },
                    {},
                    verscheck});
}

} // namespace korv
