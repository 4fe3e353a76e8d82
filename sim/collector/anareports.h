#pragma once
// The collector's side of the analysis and accounting reports: a definition built now (P/M),
// the accounting of a month per node and pool type (H/B) and the history analysis over the
// last days of every ring with a key prefix (H/A).

#include "dispatcher.h"

namespace sim {

class Collector;

// P/M: builds the analysis or accounting definition text of p3 now into a generated report.
// Return code 3 for a definition without reports or servers.
CollectorReply runAnalysisNow(Collector &col, const proto::DecodedRequest &req);
// H/B: per node of the node selection p2, for the month p3 months back: average and maximum
// occupancy (GB) and cost of the active-data, primary and copy pools, and the total costs.
// The costs are the occupancy times the units of the global settings (hundredths per GB).
CollectorReply accounting(Collector &col, int slot, const proto::DecodedRequest &req);
// H/A: for every ring whose key begins with the prefix p4 (any case; node keys only for the
// nodes of the selection p2), over the last p3 days: the entity, the first value, the average,
// the last value, the change and the days that had a value.
CollectorReply historyAnalysis(Collector &col, int slot, const proto::DecodedRequest &req);

} // namespace sim

namespace sim {

// The demo's report files: a generated report, scheduled analysis and accounting definitions,
// the daily reports of PROD01 and the consolidated ones with their two lists.
void writeDemoReportFiles(Collector &col);
// X/Z "J": a daily report of one server.
CollectorReply dailyReport(Collector &col, const proto::DecodedRequest &req);

} // namespace sim
