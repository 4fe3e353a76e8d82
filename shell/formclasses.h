#pragma once
// The classes of the window factory. Each window class registers itself under its class name
// (as the window list gives it) once it is built; the window numbers of that class then open
// it. Numbers whose class is not built are shown disabled in the menus, the fast path and the
// favorites, and the factory refuses them with a plain message. Modal dialogs (1000 and up,
// and the fast path's dialogs) are the classes registered with korv::registereditdialog.

#include <QString>

#include <functional>

class QWidget;
class Teditform;
class Tjform;

namespace korv {

// Creates a window of the class: owner, cross capability (the descriptor's), window number.
using FormCreator = std::function<Tjform *(QWidget *owner, bool crosscap, int win)>;

// False (nothing registered) for a name that is not a window class of the window list. A
// second registration replaces the first.
bool registerformclass(const QString &classname, FormCreator create);
void unregisterformclass(const QString &classname);

// The creator of window number win; empty when its class is not built.
FormCreator formcreator(int win);
// The last dialog class registered under classname; empty when none.
std::function<Teditform *(QWidget *owner)> dialogcreator(const QString &classname);

// The class of window or dialog number win is built.
bool windowbuilt(int win);
// win, or a number it may be redirected to, is built: menus and lists enable it.
bool windowavailable(int win);
// The fast-path dialog data (1..4) is built.
bool fastdialogavailable(int data);

// "<caption>" is not available in this version.
QString notavailablemessage(int win);

// Registers the window classes of the shell library.
void registershellforms();

} // namespace korv
