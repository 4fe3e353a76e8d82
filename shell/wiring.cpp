#include "wiring.h"

#include "core/formdesc.h"
#include "core/myhint.h"
#include "core/startup.h"
#include "display/gengrid.h"
#include "shell/background.h"
#include "shell/collectors.h"
#include "shell/mainform.h"
#include "shell/mainform_p.h"
#include "shell/monitor.h"
#include "shell/navigator.h"
#include "shell/verscheck.h"
#include "wire/globmod.h"

#include <QDesktopServices>
#include <QWidget>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace korv {

namespace {

DetailWindowMaker &detailmaker()
{
    static DetailWindowMaker maker;
    return maker;
}

bool showhints()
{
    const AppContext *ctx = AppContext::current();
    return !ctx || ctx->viewopts.bol(mainform_detail::kOptHints);
}

// The console in slot runs on server serv of the current collector. The factory's first build
// started it on its number's server of the collector it was opened for; it starts again only
// where that is not the server asked for (a window configuration names another collector).
void startconsole(int slot, int serv)
{
    if (!navigator_f || slot < 1 || slot > kWinSlots)
        return;
    auto *console = qobject_cast<Tmonitor_f *>(navigator_f->openwindows[size_t(slot)].window.data());
    if (!console || currentcol < 0 || serv < 0 || serv >= tservrow::count)
        return;
    const QString name = servarr.row(-1)[serv].con(tservrec::conName);
    if (console->colid != currentcol || console->curserv != name)
        console->startserver(serv, -1);
}

} // namespace

void setscheddetailmaker(DetailWindowMaker maker)
{
    detailmaker() = std::move(maker);
}

void placeframed(QWidget *w, const QRect &r)
{
    if (!w)
        return;
    const QSize frame = w->frameGeometry().size() - w->size();
    w->move(r.topLeft());
    w->resize(std::max(1, r.width() - frame.width()), std::max(1, r.height() - frame.height()));
}

void wiremainform(Tmainform_f &main)
{
    installdefinitionhooks(main);
    main.hooks.startserver = startconsole;
    main.hooks.openurl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

void wirenavigator(Tnavigator_f &nav)
{
    nav.hooks.versioncheck = [&nav](bool automatic) { return versioncheck(&nav, automatic); };
    nav.hooks.showgrid = [](int data) { gengrid_f()->display(data, QString(), QString(), -1); };
    if (const DetailWindowMaker &make = detailmaker())
        nav.hooks.showdetail = [make] {
            if (QWidget *w = make()) {
                w->show();
                w->raise();
                w->activateWindow();
            }
        };
    nav.hooks.placebackground = [](const QRect &r) {
        if (mainform_f)
            placeframed(mainform_f->backgroundwindow, r);
    };
    nav.hooks.gadgetleft = []() -> std::optional<int> {
        const QWidget *gadgets = mainform_f ? mainform_f->gadgetwindow.data() : nullptr;
        if (gadgets && gadgets->isVisible())
            return gadgets->frameGeometry().left();
        return std::nullopt;
    };
    // The menu items and fast-path entries these hooks serve are enabled now.
    nav.adjustavailable();
}

void wireconsole()
{
    setmainwindowfactory([] {
        auto *main = new Tmainform_f;
        wiremainform(*main);
        return main;
    });
    // The navigator holds the window factory: the main window opens every window through it.
    addresidentwindow([](QWidget *) -> QWidget * {
        auto *nav = new Tnavigator_f;
        wirenavigator(*nav);
        return nav;
    });
    addresidentwindow([](QWidget *) -> QWidget * {
        const DetailWindowMaker &make = detailmaker();
        return make ? make() : nullptr;
    });
    addbackgroundwindows();
    installhinthandler(showhints);
}

} // namespace korv
