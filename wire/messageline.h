#pragma once
// How an ISP message line travels as a row of cells in the reply to a command: the collector
// splits the line after each ", " (the status of a QUERY MOUNT line lands in a cell of its own)
// and a reader joins the row's cells again, so that what it looks for is found whichever cell
// holds it. Both sides use these two functions.

#include <QString>
#include <QStringList>

namespace korv {

inline QStringList splitmessageline(const QString &line)
{
    return line.split(QStringLiteral(", "));
}

// The line of a reply row's cells; trailing empty cells (the row's unused columns) add nothing.
inline QString joinmessageline(QStringList cells)
{
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells.join(QStringLiteral(", "));
}

} // namespace korv
