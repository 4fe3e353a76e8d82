#pragma once
// The collector's service requests: support data runs (ordered by a Z/H upload, followed with
// X/Z "B", stopped with U/L) that run for their minutes on the injectable clock and then leave
// a data set of three files in the "tsmsupport" folder of the files area, listed (O/H), read as
// a table (Q/B), mailed (U/P, noted in the mail log) and deleted (Y/B); the collector trace and
// the maintenance requests of the debug window; and the database analysis of the history keys.

#include "dispatcher.h"

namespace sim {

class Collector;

inline constexpr char kSupportFolder[] = "tsmsupport";

// Z/H: starts a run for the server the record names, as the administrator it names. Refused
// (that administrator's logon code) when the logon fails, ok and nothing new while one runs.
CollectorReply supportStart(Collector &col, const QByteArray &record);
// X/Z "B": the record; a run whose end has come finishes first and writes its data set.
CollectorReply supportState(Collector &col);
// U/L: the run ends at the next state read.
CollectorReply supportStop(Collector &col);
// O/H: the data set names, one a line.
CollectorReply supportList(Collector &col);
// Q/B "tsmsupport\NAME.tx1": the data set's summary table, headings first.
CollectorReply supportTable(Collector &col, const QString &file);
// U/P: mails a data set; p2 = set + "¤" + receiver + "#" + sender, p3 subject, p4 message.
CollectorReply supportMail(Collector &col, const proto::DecodedRequest &req);
// A data set of the server in slot, collected half an hour ago (demo data).
void writeDemoSupportSet(Collector &col, int slot);
// Q/B of a support file goes to supportTable.
bool isSupportFile(const QString &file);

// U/C, U/O, U/F, U/B: trace status, start, stop and clear.
CollectorReply traceControl(Collector &col, const proto::DecodedRequest &req);
// U/A, U/D, U/R, U/T, U/U, U/V, U/J: a maintenance function, noted in the trace; U/E: the
// general status.
CollectorReply maintenance(Collector &col, const proto::DecodedRequest &req);
// X/Z "G": the vaulting trace of the request's server.
CollectorReply vaultTrace(Collector &col, const proto::DecodedRequest &req);
// The functions U/A .. U/J run so far, oldest first (tests).
QStringList maintenanceDone(Collector &col);

// U/I "A"/"B"/"C": list the keys under a prefix, add a key, delete a key.
CollectorReply dbKeys(Collector &col, int slot, const proto::DecodedRequest &req);
// X/D of a key the analysis added or edited, X/G averages, X/Z "H" index record, U/K edit.
CollectorReply dbRing(Collector &col, int slot, const QString &key);
CollectorReply dbAverages(Collector &col, int slot, const QString &key);
CollectorReply dbIndex(Collector &col, int slot, const QString &index);
CollectorReply dbEdit(Collector &col, int slot, const proto::DecodedRequest &req);

// Y/F: the history of node p2 moves to node p3: every key whose entity is the node (or a file
// space or pool of it) is kept under the new name; keys of the new name are overwritten.
CollectorReply renameNodeHistory(Collector &col, int slot, const proto::DecodedRequest &req);

} // namespace sim
