#pragma once
// The session, process and single node analyses of the summary table, without widgets: every
// client session or server process as running, idle and media-wait bars, sessions per quarter
// hour and data per hour in slots found by index arithmetic, totals per node or one line per
// process, and the backups of one node drawn by time of day on a line per end date. The rows
// and results are those of the support data analyses (operations/supanal.h).

#include "operations/supanal.h"

#include <QStringList>

#include <vector>

namespace korv::sesanal {

// Bar colours (TColor): running, idle, media wait; in the process analysis a failed process
// runs red and waits yellow.
inline constexpr uint32_t kRunning = 0x00FF00, kIdle = 0x00FFFF, kMediaWait = 0x0000FF;
// The histograms cover at most this many hours.
inline constexpr int kMaxHours = 240;

// A session row of the select: start_time, end_time, entity, idle, mediaw, bytes, number,
// schedule_name, examined, affected, failed, successful, processes.
SupportRow sessionrow(const QStringList &cells);
// A process row: server, start_time, end_time, activity, entity, number, successful, bytes,
// examined, affected, failed, mediaw, processes.
SupportRow processrow(const QStringList &cells, QString &server);
// A single node row: start_time, end_time, entity, idle, mediaw, number, schedule_name,
// examined, affected, failed, bytes, successful, processes; an empty start is a day before now,
// an empty end now.
SupportRow nodesessionrow(const QStringList &cells, double now);

// The slots a stretch from start to end covers in slots of length from first: [from, to]; a
// stretch of no length counts in the slot it lies in. Slots start at first + i x length.
void slotrange(double first, double length, double start, double end, int &from, int &to);

// Sessions ordered by node and start: bars per node, sessions per quarter hour and data per
// hour over the whole hours from the first start (now at the latest) to the hour after the
// last end, and totals per node.
SessionAnalysis sessions(const std::vector<SupportRow> &rows, double now);
// Processes of several servers (servers[i] of rows[i]): bars per server and activity, data per
// hour from the first start, one line per process.
ProcessAnalysis processes(const std::vector<SupportRow> &rows, const QStringList &servers);

struct NodeDays
{
    std::vector<AnalysisBar> bars; // times of day, 0 to 2 days
    double average = 0;            // bytes per day
    int days = 0;
};
// Backup and archive sessions of one node ordered by start.
NodeDays nodedays(const std::vector<SupportRow> &rows);

// The node of a node list item: "NODE (AGENT)" names the proxy node NODE.
QString nodeofitem(const QString &item);

} // namespace korv::sesanal
