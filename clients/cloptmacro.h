#pragma once
// The client option set macro: the command lines that save an edited option set, copy a set to
// another server and export a set to a ".mac" file, the check of a file before it is imported,
// and the file's bytes (Windows-1252, CR LF, no byte-order mark; a UTF-8 or UTF-16 byte-order
// mark honoured when read).
//
// A value stands between double quotes, or between apostrophes (each apostrophe written twice)
// when it holds a double quote or ends with a backslash, so that the server reads exactly one value; a value
// that cannot travel so is refused before anything is sent.

#include "wire/quoting.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace plat {
class StringGrid;
}

namespace korv {

// One option of a set: name (empty on a row without one), value, force ("Yes"/"No" as the
// server or the line editor gives it) and sequence number.
struct CloptRow
{
    QString option, value, force, seq;
};

// Columns 0..3 (option, value, force, sequence number) of the rows of grid, sorted by sequence
// number as a number (rows of equal numbers keep their order).
std::vector<CloptRow> cloptrows(const plat::StringGrid &grid);

// The value between its quotes.
Quoted cloptquoted(QStringView field, QStringView value);

// The editor's macro: a new set's "define cloptset", the description, for an existing set one
// "seq=all" removal per option name it had (loaded), then one definition per row of the grid
// with an option name, numbered by its row (rows without a name count too).
Quoted cloptsavemacro(const QString &name, bool isnew, const QString &desc,
                      const std::vector<CloptRow> &loaded, const std::vector<CloptRow> &rows);

// The copy's macro for the target set: an existing one loses each of its options (targetrows)
// by its own sequence number, a new one is defined; then the source description and options.
Quoted cloptcopymacro(const QString &target, bool exists, const std::vector<CloptRow> &targetrows,
                      const QString &desc, const std::vector<CloptRow> &source);

// The lines of an exported set: "def clo" with the description, then the options. Values are
// quoted as the editor sends them (a value holding a double quote between apostrophes), so that
// the file imports back as it was exported.
Quoted cloptexportmacro(const QString &name, const QString &desc, const std::vector<CloptRow> &rows);

// Why a macro read from a file may not be sent (a line that does not define, update or delete
// an option set or a client option, or that cannot travel); empty when it may. An import sends
// the file as one macro: a file picked by mistake would otherwise run whatever it holds (a
// "delete" or "remove" of something else) before the server's reply could tell.
QString cloptimportrefusal(const QString &text);

// The bytes of a macro file: every line ended by CR LF, in Windows-1252 without a byte-order
// mark. Refused (error naming the character) when a character has no Windows-1252 byte.
struct CloptFile
{
    QByteArray bytes;
    QString error;
};
CloptFile cloptfilebytes(const QString &text);
// The text of a macro file: by its byte-order mark (UTF-8, UTF-16), else Windows-1252; the line
// ends made CR LF and empty lines dropped.
QString cloptfiletext(const QByteArray &bytes);

} // namespace korv
