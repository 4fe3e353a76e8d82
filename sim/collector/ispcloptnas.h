#pragma once
// Client option sets and NAS nodes of a simulated ISP server: DEFine and DELete CLIENTOpt, COPy
// and DELete CLOptset (with its options), the virtual file space mappings (DEFine, UPDate,
// DELete, Query VIRTUALFSmapping), BAckup and RESTore NOde for NAS nodes, which start a process,
// and Query NASBAckup and Query TOC over the NAS images the demo keeps; with the demo option set
// of awkward values and the NAS images of every NAS node.

#include <QDateTime>
#include <QString>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

// Added before the generic handlers, whose option set delete they replace.
void addOptionSetNasCommands(CommandTable &t);

// Option set MIXOPTS (INCLEXCL at sequence numbers 5, 10 and 20, values holding a double quote,
// an apostrophe, "é" and "€", a row without an option name), the mappings' hexadecimal flags
// with one hexadecimal mapping, and NAS images of the last ten days (SnapMirror images from
// 6.1), some with a table of contents.
bool genOptionSetNasDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

} // namespace sim
