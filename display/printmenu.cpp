/*
 * Connects the popup menu items and the console-wide actions for print, save and update to shared
 * handlers, which act on one current window. popupfor and setcurrent choose that window, and the
 * handlers do nothing while there is none. globmod_m() hands out the single object that holds the
 * menus, the actions and the current window.
 */
#include "display/printmenu.h"

#include "core/jform.h"
#include "display/jgform.h"
#include "display/jtform.h"
#include "display/preview.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// An empty key leaves the action without a shortcut, and the context is then not used.
QAction *action(QObject *parent, const char *name, const QString &text, const QKeySequence &key,
                Qt::ShortcutContext context)
{
    auto *a = new QAction(text, parent);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(context);
    }
    return a;
}

} // namespace

Tglobmod_m::Tglobmod_m(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("globmod_m"));
    const QKeySequence ctrlp(Qt::CTRL | Qt::Key_P);
    const QKeySequence ctrls(Qt::CTRL | Qt::Key_S);
    const QKeySequence f5(Qt::Key_F5);

    // The popups show the keys; the actions of ActionList1 carry them for the whole console.
    gridpopup = new QMenu;
    gridpopup->setObjectName(QStringLiteral("gridpopup"));
    // Widget context limits the key to the popup itself. With a wider context it would clash with
    // the application-wide action for the same key, and Qt triggers neither when a shortcut is
    // ambiguous.
    print_t = action(gridpopup, "print_t", QStringLiteral("Print"), ctrlp, Qt::WidgetShortcut);
    save_t = action(gridpopup, "save_t", QStringLiteral("Save to file"), ctrls, Qt::WidgetShortcut);
    Updatenow1 = action(gridpopup, "Updatenow1", QStringLiteral("Update now"), f5, Qt::WidgetShortcut);
    gridpopup->addActions({print_t, save_t, Updatenow1});

    graphpop = new QMenu;
    graphpop->setObjectName(QStringLiteral("graphpop"));
    Print1 = action(graphpop, "Print1", QStringLiteral("Print"), ctrlp, Qt::WidgetShortcut);
    Savetofilebmp =
        action(graphpop, "Savetofilebmp", QStringLiteral("Save to file"), ctrls, Qt::WidgetShortcut);
    graphpop->addActions({Print1, Savetofilebmp});

    printgridgraph = action(this, "printgridgraph", QStringLiteral("&Print"), ctrlp, Qt::ApplicationShortcut);
    savegridtofile =
        action(this, "savegridtofile", QStringLiteral("Save to file"), ctrls, Qt::ApplicationShortcut);
    // One action per key: the graph save shares the key's action.
    savegraphtofile = action(this, "savegraphtofile", QStringLiteral("Save to file"), {}, Qt::WindowShortcut);
    updatenow = action(this, "updatenow", QStringLiteral("Update now"), f5, Qt::ApplicationShortcut);
    saverowcol =
        action(this, "saverowcol", QStringLiteral("Save row or column to clipboard"), {}, Qt::WindowShortcut);

    // The popup items and the console actions end in the same handler, so a command acts alike
    // from the menu and from the key.
    for (QAction *a : {print_t, Print1, printgridgraph})
        connect(a, &QAction::triggered, this, [this] { Print1Click(); });
    for (QAction *a : {save_t, Savetofilebmp, savegridtofile, savegraphtofile})
        connect(a, &QAction::triggered, this, [this] { save_tClick(); });
    for (QAction *a : {Updatenow1, updatenow})
        connect(a, &QAction::triggered, this, [this] { Updatenow1Click(); });
    connect(gridpopup, &QMenu::aboutToShow, this, [this] { gridpopupPopup(); });
}

// The popups are created without a parent, so nothing else deletes them; their actions go with
// them as children.
Tglobmod_m::~Tglobmod_m()
{
    delete gridpopup;
    delete graphpop;
}

std::vector<QAction *> Tglobmod_m::actionlist() const
{
    return {printgridgraph, savegraphtofile, savegridtofile, updatenow, saverowcol};
}

// Held in a QPointer, which turns null when the window is destroyed, so a command triggered
// afterwards finds no target.
void Tglobmod_m::setcurrent(Tjform *window)
{
    m_current = window;
}

void Tglobmod_m::Print1Click()
{
    // The window is both the source and the owner. While another preview is open, showpreview
    // returns without doing anything.
    if (m_current)
        korv::showpreview(m_current, m_current);
}

void Tglobmod_m::save_tClick()
{
    if (m_current)
        m_current->savetofile();
}

void Tglobmod_m::Updatenow1Click()
{
    if (m_current)
        m_current->updatecontent();
}

void Tglobmod_m::gridpopupPopup()
{
    // The cast gives null for no window and for one that is not a table, and both disable the
    // item. Only the popup's item is changed, not the action behind Ctrl+S.
    const auto *table = qobject_cast<const Tjtform *>(m_current.data());
    save_t->setEnabled(table && table->cansave());
}

void Tglobmod_m::popupfor(Tjform *window, const QPoint &global)
{
    // Has to come before the popup opens, since gridpopupPopup checks the current window as the
    // menu is about to show, and the chosen command acts on it later.
    setcurrent(window);
    if (qobject_cast<Tjgform *>(window))
        graphpop->popup(global);
    else
        gridpopup->popup(global);
}

Tglobmod_m *globmod_m()
{
    // The application object owns the module, and the QPointer notices when it has been deleted,
    // so a later call makes a new one instead of returning a dead pointer.
    static QPointer<Tglobmod_m> module;
    if (!module)
        module = new Tglobmod_m(qApp);
    return module;
}
