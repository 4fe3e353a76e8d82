#pragma once
// The shell's side of the window factory: which window numbers are built (their class is in the
// registry, core/registry.h), the message for those that are not, the shell's registration
// function, and the services the factory hands to every window.

#include "core/registry.h"
#include "core/winservices.h"

#include <QString>

namespace korv {

// The class of window or dialog number win is built.
bool windowbuilt(int win);
// win, or a number it may be redirected to, is built: menus and lists enable it.
bool windowavailable(int win);
// The fast-path dialog data (1..4) is built.
bool fastdialogavailable(int data);

// "<caption>" is not available in this version.
QString notavailablemessage(int win);

// The window services of the shell: the navigator's factory, window list and open-window table,
// and the main window's status pass and server selection, each reached while that window exists.
WindowServices &shellservices();

// Registers the window classes of the shell library and installs the shell's services.
void registershell();

} // namespace korv
