#pragma once
// The widget-free half of the "Timing for all events" window: the summary rows of one server
// decoded once and indexed by drive, process and node, the order of the strips, the time axis
// and hour marks, the session lines of a node, the data per quarter hour, the value graphs'
// scale and the detail lines of a bar strip.
//
// Times are whole seconds on the TDateTime scale (days since 30 Dec 1899 x 86400), so that
// durations and quarter hours are exact.

#include "platform/stringgrid.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace korv {

class QuarterHourBlock;
struct FormatLocale;

inline constexpr int kTimingMaxHours = 349;
inline constexpr int64_t kQuarterHour = 900;

// The columns of the summary select, in select order.
enum TimingColumn : int {
    kTcStart,
    kTcEnd,
    kTcActivity,
    kTcEntity,
    kTcCommmeth,
    kTcIdle,
    kTcMediaw,
    kTcSuccessful,
    kTcDrive,
    kTcLibrary,
    kTcVolume,
    kTcLastUse,
    kTcNumber,
    kTcExamined,
    kTcAffected,
    kTcFailed,
    kTcBytes,
    kTcProcesses,
    kTcSchedule,
    kTcColumns
};

// "select start_time,... from summary where start_time" + period + the filters of the window.
QString timingselect(const QString &periodclause);

int64_t tdatetosecs(double tdatetime);
double secstotdate(int64_t secs);

// The time axis of one timing window: the period and the graph width in pixels.
struct TimeAxis
{
    int64_t start = 0, stop = 0;
    int width = 0;
    // The x of t inside a strip's paint box: the start at 0, the stop at width - 20. 0 for an
    // empty period.
    int x(int64_t t) const;
    // The x of t on the print canvas, from left over plotwidth device units.
    int printx(int64_t t, int left, int plotwidth) const;
};

// The hour marks of an axis: every step hours from the whole hour after the start, while
// before the stop. step is the least whole number of hours whose width is at least labelgap.
struct HourMarks
{
    int step = 1;
    std::vector<int64_t> times;
};
HourMarks hourmarks(int64_t start, int64_t stop, int hourwidth, int labelgap);

// One summary row decoded, with the numbers the graphs read.
struct TimingRow
{
    int64_t start = 0, end = 0;
    int64_t bytes = 0;
    bool session = false; // commmeth not empty
    // Rows other than sessions: successful is "YES", the number other than "0".
    bool successful = false;
    bool numbered = false;
};

// The summary rows of a build, decoded once and indexed. The data keeps its own copy of the rows:
// the grid it was given goes on to the window's list, which takes its rows over.
class TimingData
{
public:
    // Takes the rows of the summary select; empty start and end cells stand for the period's
    // start and stop.
    void assign(const plat::StringGrid &rows, int64_t start, int64_t stop);
    void clear();

    const std::vector<TimingRow> &rows() const { return m_rows; }
    QString cell(int col, int row) const { return m_grid.cell(col, row); }

    // The mount rows of a drive: library equal, drive name up to its first blank equal.
    const std::vector<int> &mounts(const QString &library, const QString &drive) const;
    // The rows of a process key activity + "#" + entity.
    const std::vector<int> &process(const QString &key) const;
    // The rows whose entity is the node.
    const std::vector<int> &node(const QString &node) const;
    // The distinct process keys in ascending order: rows with an activity, no communication
    // method and not "TAPE MOUNT".
    const QStringList &processkeys() const { return m_keys; }

private:
    const std::vector<int> &group(const QHash<QString, int> &index, const QString &key) const;

    plat::StringGrid m_grid;
    std::vector<TimingRow> m_rows;
    // Each index maps its key to a list of rows in m_groups.
    QHash<QString, int> m_drives, m_processes, m_nodes;
    std::vector<std::vector<int>> m_groups;
    QStringList m_keys;
};

enum class StripKind { Heading, Drive, Process, ProcessData, DiskPool, Log, Sessions, SessionData, Session };

// One strip of the window in the order of the build.
struct StripPlan
{
    StripKind kind = StripKind::Heading;
    QString caption;
    QString key;     // drive: the drive; process: the key; disk pool: the pool; session: the node
    QString library; // drive strips
    int height() const;
    bool operator==(const StripPlan &) const = default;
};

// Which reads of a build answered: a strip or heading drawn from one that did not says so in its
// caption, so that a missing group is never taken for one the server does not have.
struct StripReads
{
    bool timing = true;  // the timing rows: bars, process and session data
    bool samples = true; // the quarter-hour samples: disk pools, log, sessions
    bool drives = true;
    bool pools = true;
    bool nodes = true;
};

// The strips of a build, in the order they are stacked. Drives are (library, drive) pairs;
// nodes is empty unless client schedule timing is included (clients).
std::vector<StripPlan> buildplan(bool os390, const std::vector<std::pair<QString, QString>> &drives,
                                 const QStringList &processkeys, const QStringList &diskpools,
                                 const QStringList &nodes, const StripReads &reads = {},
                                 bool clients = false);
// "PROCESS_END" is captioned by its entity alone, any other activity + two blanks + entity.
QString processcaption(const QString &key);

// A client session placed on a line: running to activeend, idle to idleend, waiting for media
// to end.
struct SessionEntry
{
    int64_t start = 0, activeend = 0, idleend = 0, end = 0;
    int row = 0;
    bool operator==(const SessionEntry &) const = default;
};
inline constexpr int kSessionLineEntries = 500;
// The sessions of the rows in lines: each goes into the first line it overlaps no entry of
// (inclusive) with fewer than 500 entries; a new line is opened when none takes it.
std::vector<std::vector<SessionEntry>> placesessions(const TimingData &data, const std::vector<int> &rows);

// The points of a value graph.
struct GraphData
{
    std::vector<int64_t> times;
    std::vector<int64_t> values;
    int count = 0; // the points drawn
    int64_t maxvalue = 0;
};
// MB per quarter hour of the sessions (sessions true) or of the processes with a number other
// than "0": whole MB rounded half to even, spread evenly over the quarter hours a row lasts.
GraphData quarterhourdata(const TimingData &data, bool sessions, int64_t start, int64_t stop);

enum class SampleValue { Log, Sessions, DiskPool };
// The samples strictly inside the period, oldest first. A pool the block does not name gives
// no points.
GraphData sampledata(const QuarterHourBlock &block, SampleValue what, const QString &pool, int64_t start,
                     int64_t stop);

// The distance between two of the four lines of a value graph of this maximum; above the
// table, a round step of at least a quarter of the maximum.
int64_t graphstep(int64_t maxvalue);

// "hh:mm" of a duration in total hours: 25 hours is "25:00".
QString totalhours(int64_t secs);

// The label and value lines of the detail window of a drive, process or session strip; a
// separator is an empty pair.
using DetailLines = std::vector<std::pair<QString, QString>>;
DetailLines drivedetails(const TimingData &data, const std::vector<int> &rows, const FormatLocale &loc);
DetailLines processdetails(const TimingData &data, const std::vector<int> &rows, const FormatLocale &loc);
DetailLines sessiondetails(const TimingData &data, const std::vector<std::vector<SessionEntry>> &lines,
                           const FormatLocale &loc);

} // namespace korv
