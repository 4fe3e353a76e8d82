#pragma once
// Free command text sent as X/O (the administrative console's command line, Execute command)
// and the text output the collector answers with.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace korv {

// The command as X/O carries it: a backslash before every double quote and ">" (a ">" reaches
// the server as part of a value, never as redirection) and every "%" doubled
// (the collector hands the text to a command line and turns "%%" back into "%").
QString xoescape(QStringView command);

// The lines of a text reply ended by CR LF (a bare LF also ends a line). Text after the last
// line end is a line of its own; a reply that ends with its line end gives no empty last line.
QStringList splitcrlf(QStringView text);

} // namespace korv
