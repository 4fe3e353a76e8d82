/*
 * Writes the layouts of the open windows to a named file and opens such a file again. Saving
 * collects the layouts from the navigator and hands them to savewindows; opening lets loadwindows
 * call back into FactoryOpener, which turns its requests into navigator slots, where a slot above
 * 0 means success. While a window opens, the global selection view is replaced by the saved one.
 */
#include "winconfig.h"

#include "core/formdesc.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "wire/trace.h"
#include "shell/navigator.h"

#include <QDir>

#include <algorithm>

namespace {

// The navigator's factory as the opener of a configuration's windows.
class FactoryOpener final : public WindowOpener
{
public:
    FactoryOpener(Tnavigator_f &nav, const std::function<void(int, int)> &startserver)
        : m_nav(nav)
        , m_startserver(startserver)
    {}

    bool startwindow(int winnum, const QString &server, int collector, const tservview &view) override
    {
        // A window opened in multi-server mode takes the selection view; it gets the saved
        // one, and the user's selection comes back afterwards.
        tservview &selview = korv::state().selview;
        const tservview kept = selview;
        selview = view;
        const int slot = m_nav.startwindow(winnum, server, QString(), collector);
        korv::state().selview = kept;
        return slot > 0;
    }

    bool startmonitor(int serv) override
    {
        // The window number carries the server: serv 2 opens number kFirstConsoleWin + 2. The
        // callback needs the slot, so it runs only after the window has opened.
        const int slot = m_nav.startwindow(korv::kFirstConsoleWin + serv, QString(), QString(), -1);
        if (slot <= 0)
            return false;
        if (m_startserver)
            m_startserver(slot, serv);
        return true;
    }

private:
    Tnavigator_f &m_nav;
    // A reference, so the caller's function must outlive the opener.
    const std::function<void(int, int)> &m_startserver;
};

} // namespace

QStringList winconfignames(const QString &folder)
{
    QStringList names;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.wnd")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &f : files) {
        // "a.wnd" and "a.b.wnd" both give "a", which is then listed once.
        const QString name = f.left(f.indexOf(u'.'));
        if (!name.isEmpty())
            addwinconfigname(names, name);
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool addwinconfigname(QStringList &names, const QString &name)
{
    // The comparison is case-sensitive: "Main" and "main" are two names, though the sort above
    // treats them as equal.
    if (names.contains(name))
        return false;
    names.append(name);
    return true;
}

LayoutFileResult savewinconfig(const QString &name, const QString &folder, const Tnavigator_f &nav,
                               twinpos &winpos)
{
    QList<WindowLayout> layouts;
    for (const Tjform *w : nav.openforms())
        layouts.append(w->windowlayout());
    return savewindows(name, folder, layouts, winpos);
}

LoadWindowsResult openwinconfig(const QString &name, const QString &folder, twinpos &winpos,
                                Tnavigator_f &nav, bool closefirst,
                                const std::function<void(int slot, int serv)> &startserver)
{
    tracelog(QStringLiteral("Openwinconfig start, ") + name);
    // The path is plain concatenation, so folder must end with a separator. Without the file
    // nothing is closed, and a wrong name does not cost the user the open windows.
    if (closefirst && QFile::exists(folder + name + QStringLiteral(".wnd"))) {
        QList<QPointer<Tjform>> open;
        for (Tjform *w : nav.openforms())
            open.append(w);
        // Closing one window may delete others; their guarded pointers then read null and are
        // skipped.
        for (const QPointer<Tjform> &w : open)
            if (w)
                w->close();
    }
    FactoryOpener opener(nav, startserver);
    const LoadWindowsResult res = loadwindows(name, folder, winpos, opener);
    tracelog(QStringLiteral("Openwinconfig end, %1 opened, %2 skipped").arg(res.opened).arg(res.skipped));
    return res;
}
