#pragma once
// Window configurations: the open windows saved under a name as "<name>.wnd" in the user data
// folder and opened again through the navigator's window factory, each on its own target.

#include "core/layoutfiles.h"

#include <QString>
#include <QStringList>

#include <functional>

class Tnavigator_f;

// The configurations of folder: the "*.wnd" file names up to their first ".", each once, in
// alphabetical order.
QStringList winconfignames(const QString &folder);

// Adds name to the list unless it is there already; true when it was added.
bool addwinconfigname(QStringList &names, const QString &name);

// Saves the open windows of the navigator's table under name; their positions also go to
// winpos.
LayoutFileResult savewinconfig(const QString &name, const QString &folder, const Tnavigator_f &nav,
                               twinpos &winpos);

// Opens the windows of configuration name through the navigator's window factory. With
// closefirst every open window is closed before (one getting data stays). A window in
// multi-server mode takes the view saved with it. An administrative console is started on its
// server through startserver(slot, server) once its window is open.
LoadWindowsResult openwinconfig(const QString &name, const QString &folder, twinpos &winpos,
                                Tnavigator_f &nav, bool closefirst,
                                const std::function<void(int slot, int serv)> &startserver);
