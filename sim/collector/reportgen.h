#pragma once
// The collector's side of the history reports: a report definition run now (P/F) into a
// generated report file, the list of generated reports (O/P), one report's bytes (X/Z "F") and
// its deletion (Y/I). A definition is run with the console's own report computation over the
// simulator's history rings.

#include "dispatcher.h"

namespace sim {

class Collector;

// P/F: runs the definition text of p3 now; one comma-separated file per server (or one for a
// totals report) in the generated reports. Return code 3 for a definition without reports or
// servers.
CollectorReply runReportNow(Collector &col, const proto::DecodedRequest &req);
// O/G: the stored report definitions (".re1", ".rea", ".reb") that have a schedule, as line
// pairs: the file name, then the next build time as a decimal day number.
CollectorReply scheduledReports(Collector &col);
// O/P: the generated report files, one name a line.
CollectorReply generatedReports(Collector &col);
// X/Z "F": the bytes of the generated report p3.
CollectorReply generatedReport(Collector &col, const proto::DecodedRequest &req);
// A generated report of size bytes, listed (O/P) and deleted (Y/I) like the others, whose text
// is made only when it is read (X/Z "F"): numbered CSV lines of 30 bytes, the last one cut.
void addMadeReport(Collector &col, const QString &name, qint64 size);
QByteArray madeReportBytes(qint64 size);
// Y/I: deletes the generated report p3.
CollectorReply deleteGeneratedReport(Collector &col, const proto::DecodedRequest &req);

} // namespace sim
