#pragma once
// What a collector keeps about the health of its servers: the results of its periodic checks
// (kinds 0 to 7, each with a key the console sends back to acknowledge it), its attention log,
// and the I/O errors it has seen per server. An acknowledged check is stamped and hidden for six
// hours. The state is per collector (by its state folder) and lives as long as the process.

#include <QList>
#include <QString>
#include <QStringList>

namespace sim {

class Collector;

// Q/F: one row per visible result of every server: last check, next check, server, message,
// kind text "[1NN]", acknowledged by, acknowledged at, key.
QList<QStringList> checkResults(Collector &col);
// P/K: false for a key the collector does not know.
bool acknowledgeCheck(Collector &col, const QString &key, const QString &admin);
// Q/G: time, server, message, acknowledged by, acknowledged at.
QList<QStringList> attentionLog(Collector &col);
// Q/E: time, library, drive, message number, message of one server.
QList<QStringList> ioErrors(Collector &col, int slot);

} // namespace sim
