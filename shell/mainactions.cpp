// The main window's menu bar: the items that open windows go to the window factory; the others
// (new logon, monitor window, version check, mail log, the shell's windows on and off, monitor
// switch, help pages) are handled here.
#include "mainform.h"

#include "wire/clock.h"
#include "core/fileopen.h"
#include "core/formdesc.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/mnemonic.h"
#include "core/newlogon.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "wire/setrecs.h"
#include "core/startup.h"
#include "wire/utils.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "shell/formclasses.h"
#include "shell/mainform_p.h"
#include "shell/mainmenu.h"
#include "shell/navigator.h"
#include "shell/servselect.h"

#include <QDesktopServices>
#include <QHash>
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QProcess>
#include <QUrl>

using namespace mainform_detail;

// --- main menu -----------------------------------------------------------------------------

void Tmainform_f::buildmainmenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mainmenu"));
    QMenu *group = nullptr;
    QMenu *sub = nullptr;
    // Each menu gives its entries letters of their own, the bar its groups.
    QHash<QObject *, QSet<QChar>> taken;
    // The table is read in order, with group and sub as the cursor: after kMenuSub the entries go
    // into the sub-menu until kMenuSubEnd or the next group. A group must come before any
    // separator, sub-menu or entry, since menu is null until then.
    for (const tmainmenuitem &item : korv::mainmenuitems()) {
        const QString text = QString::fromUtf16(item.text);
        QMenu *menu = sub ? sub : group;
        switch (item.tag) {
        case korv::kMenuGroup:
            group = bar->addMenu(korv::withmnemonic(text, taken[bar]));
            group->setObjectName(text);
            sub = nullptr;
            // Enabled states and check marks are worked out afresh whenever a group opens, so a
            // change made elsewhere needs no notice to the menu.
            connect(group, &QMenu::aboutToShow, this, [this] { adjustmenus(); });
            // The group is found by its text in the table. With another caption there, windowsmenu
            // stays null and the list of open windows is never filled.
            if (text == QLatin1String("Windows")) {
                windowsmenu = group;
                connect(group, &QMenu::aboutToShow, this, [this] { fillwindowsmenu(); });
            }
            break;
        case korv::kMenuBar:
            menu->addSeparator();
            break;
        case korv::kMenuSub:
            sub = group->addMenu(korv::withmnemonic(text, taken[group]));
            break;
        case korv::kMenuSubEnd:
            sub = nullptr;
            break;
        default: {
            const int tag = item.tag;
            QAction *a = menu->addAction(korv::withmnemonic(text, taken[menu]), this,
                                         [this, tag] { mainmenuClick(tag); });
            // The tag kept as data is what adjustmenus sets the state by and what fillwindowsmenu
            // finds "Switch monitor" by.
            a->setData(tag);
            if (tag == korv::kMenuBackground || tag == korv::kMenuGadgets || tag == korv::kMenuHints ||
                tag == korv::kMenuNavigator)
                a->setCheckable(true);
            break;
        }
        }
    }
    // F10 opens the menu bar from every window of the console.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("menukey"));
    f10->setContext(Qt::ApplicationShortcut);
    connect(f10, &QShortcut::activated, this, [this, bar] {
        activateWindow();
        raise();
        const QList<QAction *> groups = bar->actions();
        if (!groups.isEmpty())
            bar->setActiveAction(groups.first());
    });
    adjustmenus();
}

void Tmainform_f::adjustmenus()
{
    const tviewopts &opts = options();
    // findChildren goes down the whole tree, so entries inside sub-menus are reached too.
    const QList<QAction *> actions = menuBar()->findChildren<QAction *>();
    for (QAction *a : actions) {
        bool ok = false;
        const int tag = a->data().toInt(&ok);
        // Group titles, separators and the entries of open windows carry no data and keep their
        // state.
        if (!ok || a->data().isNull())
            continue;
        // A tag from 1 up is taken for a window number, so the commands compared below must have
        // tags under 1.
        if (tag >= 1)
            a->setEnabled(korv::windowavailable(tag));
        else if (tag == korv::kMenuCheckUpdates)
            a->setEnabled(navigator_f && navigator_f->versioncheckavailable());
        else if (tag == korv::kMenuBackground)
            a->setChecked(opts.bol(kOptBackground));
        else if (tag == korv::kMenuGadgets)
            a->setChecked(opts.bol(kOptGadgets));
        else if (tag == korv::kMenuHints)
            a->setChecked(opts.bol(kOptHints));
        else if (tag == korv::kMenuNavigator)
            a->setChecked(opts.bol(kOptNavigator));
    }
}

void Tmainform_f::fillwindowsmenu()
{
    // The open windows follow "Switch monitor", each under its caption.
    const QList<QAction *> actions = windowsmenu->actions();
    // Everything after "Switch monitor" was added by an earlier opening, its separator included,
    // and goes before the list is built anew. New fixed entries of this menu therefore belong
    // above that one.
    bool below = false;
    for (QAction *a : actions) {
        if (below) {
            windowsmenu->removeAction(a);
            // removeAction only takes the entry out of the menu; the object itself is deleted
            // later, from the event loop.
            a->deleteLater();
        } else if (a->data().toInt() == korv::kMenuSwitchMonitor) {
            below = true;
        }
    }
    const QList<QPointer<Tjform>> windows = openwindowsnapshot();
    if (!windows.isEmpty())
        windowsmenu->addSeparator();
    for (const QPointer<Tjform> &w : windows) {
        // The entry holds a QPointer, so choosing a window that was destroyed while the menu stood
        // open does nothing.
        QAction *a = windowsmenu->addAction(w->windowTitle(), this, [w] {
            if (w)
                w->mybringtofront();
        });
        // The slot is kept as a property and not as data, because adjustmenus would read data from
        // 1 up as a window number and enable or disable the entry by it.
        a->setProperty("Tag", w->mywinslot);
    }
}

void Tmainform_f::mainmenuClick(int tag)
{
    if (tag >= 1) {
        const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
        // Shift or Ctrl held during the choice asks for a server and collector first; when that
        // selection yields nothing, no window is opened.
        if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
            // The descriptor is looked up only for numbers up to kLastListWin; a higher one counts
            // as not cross without a lookup.
            const bool cross = tag <= korv::kLastListWin && korv::formdescriptor(tag).cross;
            if (const std::optional<ServSelection> sel = runservselect(this, cross, 0))
                openwindow(tag, sel->selserv, sel->selcol);
            return;
        }
        openwindow(tag, QString(), -1);
        return;
    }
    // Stays null without an application context, in which case the hints entry changes nothing.
    tviewopts *opts = nullptr;
    if (korv::AppContext *ctx = korv::AppContext::current())
        opts = &ctx->viewopts;
    switch (tag) {
    case korv::kMenuLogonAs: {
        Tnewlogon_f dlg(QString(), server(), currentcol, this);
        // The dialog runs inside the callback handed to the user interface port, and its answer is
        // not used here.
        plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
            return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
        });
        break;
    }
    case korv::kMenuMonitor:
        openmonitorwindow(servernum);
        break;
    case korv::kMenuCheckUpdates:
        if (navigator_f)
            navigator_f->versioncheck(false);
        break;
    case korv::kMenuMailLog:
        maillogClick();
        break;
    case korv::kMenuNavigator:
        togglewindow(navigator_f, kOptNavigator, false);
        break;
    case korv::kMenuBackground:
        togglewindow(backgroundwindow, kOptBackground, true);
        break;
    case korv::kMenuGadgets:
        togglewindow(gadgetwindow, kOptGadgets, false);
        break;
    case korv::kMenuHints:
        if (opts)
            opts->setBol(kOptHints, !opts->bol(kOptHints));
        break;
    case korv::kMenuSwitchMonitor:
        switchmonitor();
        break;
    case korv::kMenuHistory:
    case korv::kMenuManual: {
        const QUrl url(QString::fromLatin1(tag == korv::kMenuHistory ? korv::kHistoryUrl : korv::kManualUrl));
        if (hooks.openurl)
            hooks.openurl(url);
        else
            QDesktopServices::openUrl(url);
        break;
    }
    default:
        break;
    }
    // Qt flips a checkable entry on the click itself. This puts each mark back in line with the
    // stored option, also where the command could not change it.
    adjustmenus();
}

void Tmainform_f::togglewindow(QWidget *window, int option, bool background)
{
    korv::AppContext *ctx = korv::AppContext::current();
    // The window as the user sees it: one closed another way (its close box) is shown again at
    // once.
    const bool on = window ? window->isVisible() : options().bol(option);
    // Without a window just the option is turned over.
    if (window) {
        if (on) {
            window->hide();
        } else {
            window->show();
            // The background lies behind every window.
            if (background)
                for (const QPointer<Tjform> &w : openwindowsnapshot())
                    if (w)
                        w->raise();
        }
    }
    if (ctx)
        ctx->viewopts.setBol(option, !on);
}

void Tmainform_f::openmonitorwindow(int serv)
{
    // Consoles are windows 120 + slot for slots 0..29.
    if (serv < 0 || serv > korv::kLastConsoleWin - korv::kFirstConsoleWin)
        return;
    const int slot = openwindow(korv::kFirstConsoleWin + serv, QString(), -1);
    // The console is started only in a window that did open; openwindow tells that by a slot above
    // 0.
    if (slot > 0 && hooks.startserver)
        hooks.startserver(slot, serv);
}

namespace korv {

QString savecollectortext(const QString &path, const QString &sub, const QString &p2, const QString &p3,
                          const QString &server, int collector)
{
    QByteArray buf;
    int rc = 0;
    testcmd(u'X', sub, p2, p3, {}, server, korv::Receiver::of(buf, kMailLogCapacity), collector, rc, nullptr,
            0);
    if (rc != 0) {
        // Named by the file the collector keeps it in where the request names one.
        const QString file = !p3.isEmpty() ? p3.mid(p3.lastIndexOf(u'\\') + 1) : QFileInfo(path).fileName();
        korv::reportread(rc, QStringLiteral("The collector's text ") + file, collector);
        return {};
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The text is what arrived, up to a NUL; a last line without its line end is kept.
    const qsizetype nul = buf.indexOf('\0');
    QString text = plat::cp1252::decode(nul >= 0 ? buf.left(nul) : buf);
    // With the carriage returns gone, CR LF and plain LF line ends split alike.
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped; "a\nb" keeps its "b".
    // Just one piece goes, so blank lines before the end stay, and an empty text leaves no lines
    // at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The old file is removed only after the request has succeeded, so a failed read leaves it in
    // place.
    QFile::remove(path);
    QString error;
    if (!korv::savetextlist(path, lines, &error)) {
        plat::showMessage(QStringLiteral("Error"), error);
        return {};
    }
    return path;
}

QString savemaillog(const QString &folder)
{
    // The name is appended directly, so folder must end with a separator, as the "tempdir/" of
    // maillogClick does.
    return savecollectortext(folder + QStringLiteral("maillog.txt"), QStringLiteral("0"), {}, {}, {}, -1);
}

} // namespace korv

void Tmainform_f::maillogClick()
{
    const korv::AppContext *ctx = korv::AppContext::current();
    const QString path = korv::savemaillog(ctx ? ctx->tempfolder : datafolder() + QStringLiteral("tempdir/"));
    if (!path.isEmpty())
        korv::openfileineditor(path);
}
