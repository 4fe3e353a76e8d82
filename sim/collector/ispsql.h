#pragma once
// ISP's SQL on SQLite: a token-level rewrite of the idioms SQLite lacks (labelled durations,
// current timestamp registers, casts to DECIMAL and CHAR, FETCH FIRST), a set of registered
// functions in ISP's manner (DAYS, HOUR, TIMESTAMP, CHAR, ...), and a runner that answers a
// select the way an ISP server does: rows of text cells, return code 11 and no rows when
// nothing matches, return code 3 with an ANR29xx message for a statement it cannot run, one
// that was interrupted (ANR2914E: it ran past its time, see SelectLimit) or one whose result
// no reply could carry (ANR2915E, beyond proto::kMaxReplyLen).
// Output read as text (an administrative session's screen, a script's output) shows the
// ANR2034E line for nothing found; a table of rows has no row for it.

#include "ispresult.h"

#include <QDateTime>
#include <QString>

struct sqlite3;

namespace sim {

// What the registered functions read while a statement runs. The owner sets `now` before each
// statement (the clock of the simulated server).
struct SqlContext
{
    QDateTime now;
};

// Registers the ISP functions on a connection. The context must outlive the connection.
bool registerIspFunctions(sqlite3 *db, SqlContext *context);

// The SQLite text of an ISP select. Quoted literals and quoted identifiers are never changed.
QString rewriteIspSql(const QString &text);

// Runs one ISP select (the text as an administrator typed it) on a connection with the ISP
// functions registered. Only reading statements run; the simulator's own tables stay out of
// sight.
IspResult runIspSelect(sqlite3 *db, const QString &text);

// The result as text output shows it: a select that found nothing gets the ANR2034E line.
IspResult withNoMatchLine(IspResult r);

} // namespace sim
