#pragma once
// Opening a local file in another program: reports and documents in the desktop's application
// for their type, texts in the editor of the viewer options. Every window opens files through
// here, so that the user is always told, with the file's name, when nothing opened one.

#include <QString>

#include <functional>

namespace korv {

// Hands path to a program; true when one took it. The default is the desktop's application for
// the file's type; tests set their own (an empty opener restores the default).
using FileOpener = std::function<bool(const QString &path)>;
void setfileopener(FileOpener opener);

// Opens path in the desktop's application for its type. False, after telling the user which
// file it was, when the file does not exist or nothing opened it.
bool openfile(const QString &path);
// Opens a text file in the editor of the viewer options; without one (or when it does not
// start) as openfile does.
bool openfileineditor(const QString &path);

// A read-only file that comes with the program: beside the program in programfolder, else in
// the shared data of its installation prefix ("../share/korvane/" from the program's folder).
// The path beside the program when neither holds it.
QString programfile(const QString &programfolder, const QString &name);
// The same for the running console's program folder (the executable's folder before start-up).
QString programfile(const QString &name);
// Opens the file name that comes with the program (openfile).
bool openprogramfile(const QString &name);

} // namespace korv
