#pragma once
// The texts of server script editing: the macro that defines a script with its lines, the
// lines and description read back from the scripts table, and the name a new version is
// defined under before it replaces the old one.
//
// A macro is sent as an M request, which the collector runs line by line (stopping at the first
// failure) without passing it through a command line: its quotes stay bare.

#include "wire/quoting.h"

#include <QString>
#include <QStringList>

namespace plat {
class StringGrid;
}

namespace korv {

// The description as a macro parameter value: 'text' with its single quotes written twice;
// refused when it cannot travel (the refusals of ispvalue).
Quoted macrovalue(QStringView field, QStringView value);

// "def scr NAME[ desc=VALUE]" and one "upd scr NAME 'line'" per non-empty line (single quotes
// doubled), joined by CR LF. Refused for a bad name, description or line.
Quoted scriptmacro(const QString &name, const QString &desc, const QStringList &lines);

// The rows of "select command,line from scripts" (command, line): the command lines ordered by
// line number (10 after 9) and the description, which a row with line "0" (or a line text of 8
// or more characters) carries; the last such row wins.
struct ScriptText
{
    QStringList lines;
    QString description;
};
ScriptText scripttext(const plat::StringGrid &rows);

// A script name that no user picks: the new version of a script is defined under it first.
QString tempscriptname();

// The line that starts a script from another script through the collector.
QString startscriptline(const QString &script, const QString &receivers);

} // namespace korv
