#pragma once
// The analyses of a support data set's summary table, without widgets: client sessions split
// into running, idle and media-wait time with sessions per quarter hour, data per hour and
// totals per run of one node; server processes with data per hour and one row per process;
// and tape mounts per library and drive.
//
// Times are TDateTime days. A row whose times cannot be read is left out. A row counts in a
// time slot [s, s + length) when it starts before the slot ends and ends after it starts; its
// data is shared out over the slots by the minutes it spends in each. The span is capped, so
// that a wild time stamp cannot ask for millions of slots.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace korv {

// The summary rows the analyses read (by heading, so that a missing column reads as empty).
struct SupportRow
{
    int row = 0; // the row of the summary table
    double start = 0, end = 0;
    QString starttext, endtext;
    QString activity, entity, commmeth, schedule, number, successful;
    QString examined, affected, failed, library, drive;
    int64_t bytes = 0;
    int64_t idle = 0, mediaw = 0; // seconds
    int64_t processes = 1;        // the media and idle times are shared by this many
};
// Every data row of the loaded support table; rows whose start or end does not decode are
// left out (a mount without times keeps them empty: its bar is drawn over the last day).
std::vector<SupportRow> supportrows(bool keepemptytimes = false);

struct AnalysisBar
{
    QString key;
    double from = 0, to = 0;
    uint32_t colour = 0; // TColor
    int item = 0;        // index into the analysis's rows
};

// The longest span the slots cover: 31 days.
inline constexpr double kMaxSpanDays = 31;

struct SlotSeries
{
    double first = 0;  // start of slot 0
    double length = 0; // of one slot, in days
    std::vector<double> values;
    double start(int i) const { return first + i * length; }
};

struct SessionTotal
{
    QString node;
    int sessions = 0;
    int64_t total = 0, idle = 0, wait = 0, active = 0; // seconds
    int64_t mb = 0;
    int64_t rate = 0; // KB per second
    int64_t examined = 0;
};

struct SessionAnalysis
{
    bool empty = true;
    double first = 0, last = 0;
    std::vector<SupportRow> rows;
    std::vector<AnalysisBar> bars;
    SlotSeries quarters; // sessions active
    SlotSeries hours;    // MB
    std::vector<SessionTotal> totals;
    int sessions = 0;
    int64_t mb = 0, waitseconds = 0;
};
SessionAnalysis analysesessions(const std::vector<SupportRow> &all, double now);

struct ProcessLine
{
    QString server;
    QString process, start, stop, success, rate;
    int64_t total = 0, wait = 0, active = 0, mb = 0;
};

struct ProcessAnalysis
{
    bool empty = true;
    double first = 0, last = 0;
    std::vector<SupportRow> rows;
    std::vector<AnalysisBar> bars;
    SlotSeries hours;
    std::vector<ProcessLine> lines;
};
ProcessAnalysis analyseprocesses(const std::vector<SupportRow> &all, double now);

struct MountAnalysis
{
    bool empty = true;
    double first = 0, last = 0;
    std::vector<SupportRow> rows;
    std::vector<AnalysisBar> bars;
};
MountAnalysis analysemounts(const std::vector<SupportRow> &all, double now);

// The lines of a bar's detail list.
QStringList sessiondetails(const SupportRow &r);
QStringList processdetails(const SupportRow &r);

} // namespace korv
