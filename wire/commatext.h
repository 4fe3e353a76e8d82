#pragma once
// Comma texts: a list of items as one line, the way the collector reads and writes lists inside
// its files and records (report definitions, node selections, owner groups, mail receivers,
// column headings).

#include <QString>
#include <QStringList>
#include <QStringView>

namespace korv {

// Items joined by ",". An item that is empty or holds a blank (or any character up to blank), a
// comma or a double quote is put in double quotes, its own double quotes doubled.
QString commatext(const QStringList &items);

// The items of a comma text. Items are separated by a comma or by blanks (any character up to
// blank) outside double quotes; blanks around a comma belong to the separator. An item that
// starts with a double quote runs to the closing quote ("" inside it is one quote; a missing
// closing quote takes the rest), and text right after the closing quote starts the next item.
// Two commas in a row give an empty item, a comma at the end gives none.
QStringList fromcommatext(QStringView text);

// A cell of a file meant for a spreadsheet (CSV, semicolon text) that the spreadsheet would
// read as a formula ("=", "+", "-", "@", tab or carriage return first) with a "'" before it, so
// that a text stored on a server never runs as a formula; a plain negative number ("-12",
// "-1.5", "-1,234.50") stays as it is, and so does every other cell.
QString formulasafe(const QString &cell);

} // namespace korv
