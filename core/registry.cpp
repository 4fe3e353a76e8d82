/*
 * Holds the window and dialog classes in process-wide lists and hands out their creators by name
 * or window number. Classes are registered first; markregistrations then copies both lists, and a
 * later state reset puts that copy back. A second reset, added by registercore, clears handlers
 * and hints kept elsewhere in the core. The lists are plain globals without a lock.
 */
#include "registry.h"

#include "core/editform.h"
#include "core/fileopen.h"
#include "core/flatbutton.h"
#include "core/formdesc.h"
#include "wire/globmod.h"
#include "core/helphints.h"
#include "core/myhint.h"
#include "core/request.h"
#include "core/startup.h"

#include <memory>

namespace korv {
namespace {

struct Registry
{
    QList<WindowClass> windows;
    QList<DialogClass> dialogs;
};

Registry g_registry;
Registry g_marked;

bool inwindowlist(const QString &name)
{
    for (const tformrow &r : windowrows())
        if (name == QLatin1String(r.cls))
            return true;
    return false;
}

template <typename T> void put(QList<T> &list, T cls)
{
    for (T &c : list)
        if (c.name == cls.name) {
            // Replacing in place keeps the class's position, so the order that windowclasses and
            // dialogclasses report does not change.
            c = std::move(cls);
            return;
        }
    list.append(std::move(cls));
}

// The pointer leads into the list and can dangle once the list changes, so the creator lookups
// copy the function out at once.
template <typename T> const T *find(const QList<T> &list, const QString &name)
{
    for (const T &c : list)
        if (c.name == name)
            return &c;
    return nullptr;
}

void restoreregistrations()
{
    // Classes registered after the mark vanish here, and those unregistered since then come back.
    g_registry = g_marked;
}

// The core library's part of the console state beside korv::state(): the windows the program
// body creates, the handler of a lost collector, the help hints read at start-up with their
// handler, and the program that opens files.
void resetcorestate()
{
    clearwindowfactories();
    removehinthandler();
    setnoconnectionhandler(nullptr);
    helphints().clear();
    setfileopener({});
}

} // namespace

bool registerwindow(WindowClass cls)
{
    if (cls.name.isEmpty() || !cls.create || inwindowlist(cls.name) != cls.numbered)
        return false;
    put(g_registry.windows, std::move(cls));
    return true;
}

bool registerdialog(DialogClass cls)
{
    if (cls.name.isEmpty() || !cls.create)
        return false;
    put(g_registry.dialogs, std::move(cls));
    return true;
}

void unregisterwindow(const QString &name)
{
    g_registry.windows.removeIf([&](const WindowClass &c) { return c.name == name; });
}

void unregisterdialog(const QString &name)
{
    g_registry.dialogs.removeIf([&](const DialogClass &c) { return c.name == name; });
}

QList<WindowClass> windowclasses()
{
    return g_registry.windows;
}

QList<DialogClass> dialogclasses()
{
    return g_registry.dialogs;
}

FormCreator formcreator(int win)
{
    if (win < 1 || win > kLastListWin)
        return {};
    const tformrow *row = formrow(win);
    // The number only selects the class here; it is not bound into the creator, so the caller
    // still passes it when creating the window.
    return row ? windowcreator(QLatin1String(row->cls)) : FormCreator();
}

FormCreator windowcreator(const QString &name)
{
    const WindowClass *c = find(g_registry.windows, name);
    return c ? c->create : FormCreator();
}

DialogCreator dialogcreator(const QString &name)
{
    const DialogClass *c = find(g_registry.dialogs, name);
    return c ? c->create : DialogCreator();
}

QStringList selfcheck(const DialogClass &cls)
{
    // The dialog has no owner, so the unique_ptr alone deletes it on return. cls.create must be
    // set, as registerdialog demands, because calling an empty std::function throws.
    std::unique_ptr<Teditform> dlg(cls.create(nullptr));
    if (!dlg)
        return {QStringLiteral("%1 cannot be created").arg(cls.name)};
    QStringList problems = checkbinding(dlg->editvalues(), cls.rows);
    for (QString &p : problems)
        p.prepend(cls.name + QStringLiteral(": "));
    return problems;
}

void markregistrations()
{
    g_marked = g_registry;
    addstatereset(restoreregistrations);
}

void registercore()
{
    addstatereset(resetcorestate);
    // The console's forms draw their push buttons flat from their first window on.
    useflatbuttons();
}

} // namespace korv
