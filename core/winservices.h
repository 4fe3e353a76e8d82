#pragma once
// What a window needs of the console beyond itself: the window factory, the navigator's window
// list and open-window table, the main window's status pass and server selection, and the print
// preview. The shell implements it; the window factory hands it to every window it creates.
// The base does nothing, so that a window made on its own (a test, a window of a library that
// runs without the shell) works without any of it.

#include <QRect>
#include <QString>

#include <optional>

class QWidget;
class Tjform;

namespace korv {

struct ServerChoice
{
    QString serv;
    int col = -1;
};

class WindowServices
{
public:
    virtual ~WindowServices();

    // Opens window number win for serv (empty: the current server) on collector col (-1: the
    // current one); the slot, or a negative number when nothing opened.
    virtual int startwindow(int win, const QString &serv, const QString &initselect, int col);
    // The window's entry in the navigator's window list and the main window's "Windows" menu.
    virtual void listwindow(Tjform *window, const QString &entry);
    virtual void unlistwindow(Tjform *window);
    // The window closes: its slot of the open-window table is free.
    virtual void windowclosed(Tjform *window);
    // The window became active (the shared print and save actions follow it).
    virtual void windowactivated(Tjform *window);
    // The main window's status pass is running.
    virtual bool statusbusy();
    // The server selection dialog; nothing when cancelled.
    virtual std::optional<ServerChoice> selectserver(Tjform *owner, int minlevel, bool crosscap);
    // The print preview of a window, owned by sender; haspreview tells whether there is one.
    // The part of workarea that the console's own windows (main window, navigator, gadget
    // panel) leave free for the others; empty when they take none of it.
    virtual QRect freearea(const QRect &workarea);
    virtual bool haspreview() const;
    virtual void preview(Tjform *window, QWidget *sender);
};

// The console's services (korv::state().services), or the base when none are installed.
WindowServices &services();

} // namespace korv
