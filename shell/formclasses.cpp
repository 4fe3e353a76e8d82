/*
 * Answers whether a window or dialog number can be opened, by looking its class up in the
 * registry, and gives open windows a way to reach the navigator, the main window and the server
 * selection. Windows call one shared services object, which looks at the navigator and main window
 * pointers on each call, so it works before they exist. Registration fills the window factory,
 * stores that object in the console state and adds a reset hook that stores it again.
 */
#include "formclasses.h"

#include "core/fastpath.h"
#include "core/formdesc.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "display/preview.h"
#include "display/printmenu.h"
#include "shell/collectors.h"
#include "shell/favorites.h"
#include "shell/gadgetcontrol.h"
#include "shell/mainform.h"
#include "shell/monitor.h"
#include "shell/navigator.h"
#include "shell/servselect.h"
#include "shell/servview.h"
#include "shell/setregistration.h"
#include "shell/statuspass.h"

namespace korv {

namespace {

class ShellServices final : public WindowServices
{
public:
    int startwindow(int win, const QString &serv, const QString &initselect, int col) override
    {
        // Without a navigator nothing can be opened, and the caller gets -1.
        return navigator_f ? navigator_f->startwindow(win, serv, initselect, col) : -1;
    }

    void listwindow(Tjform *window, const QString &entry) override
    {
        // Slots count from 1; a window without a slot is left out of the window list.
        if (navigator_f && window->mywinslot >= 1)
            navigator_f->addtowindowlist(entry, window->mywinslot);
    }

    void unlistwindow(Tjform *window) override
    {
        if (navigator_f && window->mywinslot >= 1)
            navigator_f->removefromwindowlist(window->mywinslot);
    }

    void windowclosed(Tjform *window) override
    {
        if (!navigator_f)
            return;
        const int slot = window->mywinslot;
        auto &slots = navigator_f->openwindows;
        // The record is cleared only while it still names this window, so a late close cannot wipe
        // a slot that another window has taken since.
        if (slot >= 1 && slot <= kWinSlots && slots[size_t(slot)].window == window)
            slots[size_t(slot)] = winslotrec{};
    }

    bool statusbusy() override { return mainform_f && mainform_f->statusbusy(); }

    // The shared print, save and update commands follow the window activated last.
    void windowactivated(Tjform *window) override { globmod_m()->setcurrent(window); }
    // Below the main window, right of the navigator and left of the gadget panel, where they
    // are shown on this work area.
    QRect freearea(const QRect &workarea) override
    {
        QRect free = workarea;
        // A hidden window, or one on another screen, takes nothing from the area.
        const auto shown = [&](const QWidget *w) {
            return w && w->isVisible() && workarea.intersects(w->frameGeometry());
        };
        if (shown(mainform_f)) {
            // QRect's bottom is the last row inside the window, hence the + 1: a main window
            // ending at row 99 leaves the area starting at row 100.
            free.setTop(std::max(free.top(), mainform_f->frameGeometry().bottom() + 1));
            if (shown(mainform_f->gadgetwindow))
                free.setRight(std::min(free.right(), mainform_f->gadgetwindow->frameGeometry().left() - 1));
        }
        if (shown(navigator_f))
            free.setLeft(std::max(free.left(), navigator_f->frameGeometry().right() + 1));
        // A null rectangle means no special area: either nothing cuts into the work area or
        // nothing of it is left.
        return free == workarea || free.isEmpty() ? QRect() : free;
    }
    bool haspreview() const override { return true; }
    void preview(Tjform *window, QWidget *sender) override { showpreview(window, sender); }

    std::optional<ServerChoice> selectserver(Tjform *owner, int minlevel, bool crosscap) override
    {
        const std::optional<ServSelection> sel = runservselect(owner, crosscap, minlevel);
        if (!sel)
            return std::nullopt;
        return ServerChoice{sel->selserv, sel->selcol};
    }
};

// The shell's part of the console state.
void resetshellstate()
{
    statearr = {};
    prevstatearr = {};
    state().services = &shellservices();
}

} // namespace

bool windowbuilt(int win)
{
    // Dialogs are registered by class name, so their number goes through the form table first; a
    // number without a row is not built.
    if (win >= kFirstModalWin) {
        const tformrow *row = formrow(win);
        return row && dialogcreator(QLatin1String(row->cls));
    }
    return bool(formcreator(win));
}

bool windowavailable(int win)
{
    if (windowbuilt(win))
        return true;
    for (int r : redirections(win))
        if (windowbuilt(r))
            return true;
    return false;
}

bool fastdialogavailable(int data)
{
    const char *cls = fastpathdialogclass(data);
    return cls && dialogcreator(QLatin1String(cls));
}

QString notavailablemessage(int win)
{
    const tformrow *row = formrow(win);
    const QString name = row ? QString::fromUtf16(row->caption) : QStringLiteral("Window %1").arg(win);
    return u'"' + name + QStringLiteral("\" is not available in this version");
}

WindowServices &shellservices()
{
    // One object for the whole process, so the pointer kept in the console state stays valid
    // across resets.
    static ShellServices services;
    return services;
}

void registershell()
{
    registerwindow({QStringLiteral("Tservview_f"),
                    [](QWidget *owner, bool, int) { return new Tservview_f(owner); },
                    true,
                    {}});
    registerdefinitionwindows();
    registersettingswindows();
    registerconsolewindows();
    registergadgetwindows();
    registerfavoritewindows();
    state().services = &shellservices();
    addstatereset(resetshellstate);
}

} // namespace korv
