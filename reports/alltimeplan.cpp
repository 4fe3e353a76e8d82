/*
 * Turns the summary rows and quarter-hour samples of one server into everything the timing window
 * draws, without touching a widget. The text of the select fixes the column order,
 * TimingData::assign decodes the returned rows into seconds and groups their row numbers by drive,
 * process and node, and buildplan lays out the strips from names and keys. For a strip, the row
 * numbers of its group lead back to the decoded rows and the raw cells, from which the session
 * lines, graph points and detail lines are made. The lookups answer only for the last assign, so
 * that has to come first. Outside TimingData the functions keep no state.
 */
#include "reports/alltimeplan.h"

#include "wire/formatters.h"
#include "wire/quarterhour.h"

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

// Shared by all failed lookups, so that group() can return a reference even for a key without
// rows.
const std::vector<int> kNoRows;

QString drivekey(const QString &library, const QString &drive)
{
    // The tab keeps the two parts apart: library "A" with drive "BC" and library "AB" with drive
    // "C" would otherwise share one key.
    return library + QLatin1Char('\t') + drive;
}

// A number cell, 0 when it is empty or no number.
int64_t number(const QString &text)
{
    return getint64(text);
}

QString hhmm(int64_t secs)
{
    return totalhours(secs);
}

// Whole MB of a byte count, halves to the even MB.
int64_t roundedmb(int64_t bytes)
{
    constexpr int64_t mb = 1048576;
    int64_t q = bytes / mb;
    const int64_t r = bytes % mb;
    // The remainder is compared doubled to stay in whole numbers. 1.5 MB has q = 1, which is odd,
    // and becomes 2; 2.5 MB has q = 2 and stays 2.
    if (r * 2 > mb || (r * 2 == mb && q % 2 != 0))
        ++q;
    return q;
}

// The data amount and rate lines every bar detail shares.
void amountlines(DetailLines &out, const TimingData &data, int row, const FormatLocale &loc)
{
    const TimingRow &r = data.rows()[size_t(row)];
    const QString bytes = data.cell(kTcBytes, row);
    out.emplace_back(QStringLiteral("Data amount processed"), formatbytes(bytes, true, loc));
    // A row without a positive duration gets no rate line, which also keeps the division below
    // from a zero. A row of 7200 seconds counts as 2 hours, so its rate is half its bytes.
    if (r.end > r.start) {
        const double hours = double(r.end - r.start) / 3600.0;
        out.emplace_back(QStringLiteral("Data rate per hour"),
                         formatbytesfloat(double(r.bytes) / hours, loc));
    }
}

// Start and end are shown from the raw cells, while the elapsed time uses the decoded seconds. For
// a row with an empty end cell the elapsed time therefore runs to the stop of the period, the
// value assign put in its place.
void timelines(DetailLines &out, const TimingData &data, int row)
{
    const TimingRow &r = data.rows()[size_t(row)];
    out.emplace_back(QStringLiteral("Start time"), cutlastdot(data.cell(kTcStart, row)));
    out.emplace_back(QStringLiteral("End time"), cutlastdot(data.cell(kTcEnd, row)));
    out.emplace_back(QStringLiteral("Elapsed time (hh:mm)"), hhmm(r.end - r.start));
}

void schedulename(DetailLines &out, const TimingData &data, int row)
{
    const QString s = data.cell(kTcSchedule, row);
    if (!s.isEmpty())
        out.emplace_back(QStringLiteral("Schedule name"), s);
}

} // namespace

QString timingselect(const QString &periodclause)
{
    // The selected columns must stay in the order of TimingColumn, because cells are read by
    // position. The period clause is put directly behind start_time, so it has to begin with its
    // own comparison. EXPIRATION rows are taken only when they have no entity.
    return QStringLiteral(
               "select start_time,end_time,activity,entity,commmeth,idle,mediaw,successful,drive_name,"
               "library_name,volume_name,last_use,number,examined,affected,failed,bytes,processes,"
               "schedule_name from summary where start_time") +
           periodclause +
           QStringLiteral(" and activity<>'PROCESS_START' and((activity<>'EXPIRATION') or (entity is NULL)) "
                          "order by drive_name");
}

int64_t tdatetosecs(double tdatetime)
{
    // Rounds instead of cutting, because a time of day is seldom an exact binary fraction: a
    // product just below a whole second would otherwise lose that second. 0.25 of a day gives
    // 21600.
    return std::llround(tdatetime * 86400.0);
}

double secstotdate(int64_t secs)
{
    return double(secs) / 86400.0;
}

int TimeAxis::x(int64_t t) const
{
    if (stop <= start)
        return 0;
    // For a period of one day and a width of 1020, noon falls at 0.5 * 1000 = 500. Times outside
    // the period are not clamped: they give a negative x or one beyond width - 20.
    return int(std::trunc(double(t - start) / double(stop - start) * double(width - 20)));
}

int TimeAxis::printx(int64_t t, int left, int plotwidth) const
{
    if (stop <= start)
        return left;
    // The offset is cut to whole units before left is added, and the whole plot width is used,
    // without the 20 pixel margin of x(). The middle of the period with left 100 and plotwidth
    // 1000 gives 600.
    return int(std::trunc(double(t - start) / double(stop - start) * double(plotwidth))) + left;
}

HourMarks hourmarks(int64_t start, int64_t stop, int hourwidth, int labelgap)
{
    HourMarks m;
    // With no usable hour width an hour counts as one pixel, so the step equals the gap. Otherwise
    // the division rounds up: a gap of 40 at 15 pixels an hour gives 54 / 15 = 3 hours, 45 pixels.
    // The step is at least 1, without which the loop below would not advance.
    if (hourwidth <= 0)
        m.step = std::max(1, labelgap);
    else
        m.step = std::max(1, (labelgap + hourwidth - 1) / hourwidth);
    // The whole hour after the start (TDateTime seconds count from a midnight).
    int64_t t = (start / 3600 + 1) * 3600;
    for (; t < stop; t += int64_t(m.step) * 3600)
        m.times.push_back(t);
    return m;
}

// The three indexes hold positions in m_groups, so they have to be emptied together with it.
void TimingData::clear()
{
    m_grid = {};
    m_rows.clear();
    m_drives.clear();
    m_processes.clear();
    m_nodes.clear();
    m_groups.clear();
    m_keys.clear();
}

void TimingData::assign(const plat::StringGrid &rows, int64_t start, int64_t stop)
{
    clear();
    m_grid = rows;
    // The number of rows is taken from the grid's tag; a negative one counts as no rows.
    const int n = std::max(0, rows.tag());
    m_rows.resize(size_t(n));
    m_nodes.reserve(n);
    m_groups.reserve(size_t(n));
    // The row list of key, a new one for a key not seen before.
    const auto add = [this](QHash<QString, int> &index, const QString &key, int row) {
        // A new key gets the value 0 from the hash, which is also the valid position of the first
        // group. Only the growth of the index tells a new key from that one. Rows are appended in
        // grid order, so each group keeps the order of the select.
        const qsizetype before = index.size();
        int &g = index[key];
        if (index.size() != before) {
            g = int(m_groups.size());
            m_groups.emplace_back();
        }
        m_groups[size_t(g)].push_back(row);
    };
    for (int r = 0; r < n; ++r) {
        TimingRow &t = m_rows[size_t(r)];
        const QString s = rows.cell(kTcStart, r), e = rows.cell(kTcEnd, r);
        // Empty cells take the limits of the period, so a row that has no end yet is drawn up to
        // the right end of the axis. Times that are present are kept as they are, even when they
        // lie outside the period.
        t.start = s.isEmpty() ? start : tdatetosecs(decodedate(s));
        t.end = e.isEmpty() ? stop : tdatetosecs(decodedate(e));
        t.bytes = number(rows.cell(kTcBytes, r));
        t.session = !rows.cellIsEmpty(kTcCommmeth, r);
        const QString entity = rows.cell(kTcEntity, r);
        // Done before sessions are skipped, so the node index holds every row with an entity,
        // sessions and processes alike.
        if (!entity.isEmpty())
            add(m_nodes, entity, r);
        // Sessions stop here: they enter neither the drive nor the process index, and their
        // successful and numbered flags stay false.
        if (t.session)
            continue;
        t.successful = rows.cell(kTcSuccessful, r) == QLatin1String("YES");
        // An empty number cell counts as numbered; only the exact text "0" does not.
        t.numbered = rows.cell(kTcNumber, r) != QLatin1String("0");
        const QString activity = rows.cell(kTcActivity, r);
        if (activity == QLatin1String("TAPE MOUNT")) {
            const QString drive = rows.cell(kTcDrive, r);
            const qsizetype blank = drive.indexOf(QLatin1Char(' '));
            // Only the part of the drive name before the first blank goes into the key, so a cell
            // "D1 x" is found under "D1". A name without a blank is used whole.
            add(m_drives, drivekey(rows.cell(kTcLibrary, r), blank < 0 ? drive : drive.left(blank)), r);
        } else if (!activity.isEmpty()) {
            add(m_processes, activity + QLatin1Char('#') + entity, r);
        }
    }
    // A hash has no dependable order, so the keys are sorted to give the process strips the same
    // order at every build.
    m_keys = m_processes.keys();
    m_keys.sort();
}

// Looks the key up without inserting it, so asking for an unknown drive, process or node leaves
// the index as it was. The returned reference holds until the next assign or clear.
const std::vector<int> &TimingData::group(const QHash<QString, int> &index, const QString &key) const
{
    const auto it = index.constFind(key);
    return it == index.cend() ? kNoRows : m_groups[size_t(*it)];
}

const std::vector<int> &TimingData::mounts(const QString &library, const QString &drive) const
{
    return group(m_drives, drivekey(library, drive));
}

const std::vector<int> &TimingData::process(const QString &key) const
{
    return group(m_processes, key);
}

const std::vector<int> &TimingData::node(const QString &node) const
{
    return group(m_nodes, node);
}

int StripPlan::height() const
{
    // Value graphs need room for their scale and are 80 high; headings and bar strips, those of
    // client sessions included, are 20.
    switch (kind) {
    case StripKind::ProcessData:
    case StripKind::DiskPool:
    case StripKind::Log:
    case StripKind::Sessions:
    case StripKind::SessionData:
        return 80;
    default:
        return 20;
    }
}

QString processcaption(const QString &key)
{
    const QString activity = key.section(QLatin1Char('#'), 0, 0);
    // Takes everything behind the first "#", so an entity that contains a "#" itself stays whole.
    const QString entity = key.section(QLatin1Char('#'), 1);
    if (activity == QLatin1String("PROCESS_END"))
        return entity;
    return activity + QStringLiteral("  ") + entity;
}

// Each group begins with a heading, which may have an empty text and then only separates. The
// order of the pushes is the order on the canvas and on paper. Where a read failed, the caption
// says so, and for pools and nodes, whose strips would simply be absent, an extra heading tells
// it.
std::vector<StripPlan> buildplan(bool os390, const std::vector<std::pair<QString, QString>> &drives,
                                 const QStringList &processkeys, const QStringList &diskpools,
                                 const QStringList &nodes, const StripReads &reads, bool clients)
{
    std::vector<StripPlan> plan;
    const auto told = [](QString text, bool read) {
        return read ? text : text + QStringLiteral(" (not read)");
    };
    const auto heading = [&plan](const QString &text) { plan.push_back({StripKind::Heading, text, {}, {}}); };
    // Without the mounts group there is also no place for a note on the drives read.
    if (!os390) {
        heading(told(QStringLiteral("Mounts"), reads.drives));
        for (const auto &[library, drive] : drives)
            plan.push_back({StripKind::Drive, told(library + QLatin1Char('-') + drive, reads.timing), drive, library});
    }
    heading(told(QStringLiteral("Processes"), reads.timing));
    for (const QString &key : processkeys)
        plan.push_back({StripKind::Process, processcaption(key), key, {}});
    heading({});
    plan.push_back(
        {StripKind::ProcessData, told(QStringLiteral("Process data per 15 minutes (MB)"), reads.timing), {}, {}});
    heading({});
    if (!reads.pools)
        heading(QStringLiteral("Disk pool usage (not read)"));
    for (qsizetype i = 0; i < diskpools.size(); ++i) {
        if (i > 0)
            heading({});
        plan.push_back({StripKind::DiskPool,
                        told(QStringLiteral("Disk pool usage (") + diskpools[i] + QLatin1Char(')'), reads.samples),
                        diskpools[i],
                        {}});
    }
    heading({});
    plan.push_back({StripKind::Log, told(QStringLiteral("Log utilization"), reads.samples), {}, {}});
    heading({});
    plan.push_back({StripKind::Sessions, told(QStringLiteral("Number of sessions"), reads.samples), {}, {}});
    heading({});
    plan.push_back(
        {StripKind::SessionData, told(QStringLiteral("Session data per 15 minutes (MB)"), reads.timing), {}, {}});
    // Told only when client sessions were asked for, as an empty node list is normal otherwise.
    if (clients && !reads.nodes)
        heading(QStringLiteral("Client schedules (not read)"));
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        // The heading is repeated every 20 nodes so that its hour labels stay near the bars while
        // scrolling: 45 nodes get it before nodes 0, 20 and 40.
        if (n % 20 == 0)
            heading(told(QStringLiteral("Client schedules"), reads.timing));
        plan.push_back({StripKind::Session, nodes[n], nodes[n], {}});
    }
    heading({});
    return plan;
}

std::vector<std::vector<SessionEntry>> placesessions(const TimingData &data, const std::vector<int> &rows)
{
    std::vector<std::vector<SessionEntry>> lines;
    for (const int row : rows) {
        const TimingRow &r = data.rows()[size_t(row)];
        // Waiting and idle times are divided by the number of parallel processes. With 2
        // processes, an end of 1000, 200 seconds of media wait and 100 idle, idleend is 900 and
        // activeend 850. An empty or zero count is taken as 1, which avoids a division by zero.
        const int64_t p = std::max<int64_t>(1, number(data.cell(kTcProcesses, row)));
        const int64_t mediaw = number(data.cell(kTcMediaw, row)) / p;
        const int64_t idle = number(data.cell(kTcIdle, row)) / p;
        SessionEntry e;
        e.start = r.start;
        e.end = r.end;
        e.idleend = r.end - mediaw;
        e.activeend = e.idleend - idle;
        e.row = row;
        bool placed = false;
        for (auto &line : lines) {
            if (line.size() >= size_t(kSessionLineEntries))
                continue;
            const bool overlaps = std::any_of(line.begin(), line.end(), [&e](const SessionEntry &o) {
                // Both ends count, so a session starting in the second in which another ends goes
                // to a different line.
                return e.start <= o.end && e.end >= o.start;
            });
            if (!overlaps) {
                line.push_back(e);
                placed = true;
                break;
            }
        }
        if (!placed)
            lines.push_back({e});
    }
    return lines;
}

// Builds one more slot than the period has whole quarter hours, the last for what starts at or
// after the last full mark, while count leaves that slot out. An empty period gives no points at
// all.
GraphData quarterhourdata(const TimingData &data, bool sessions, int64_t start, int64_t stop)
{
    GraphData g;
    if (stop <= start)
        return g;
    const int count = int((stop - start) / kQuarterHour);
    g.count = count;
    g.times.resize(size_t(count) + 1);
    g.values.assign(size_t(count) + 1, 0);
    for (int k = 0; k <= count; ++k)
        g.times[size_t(k)] = start + int64_t(k) * kQuarterHour;
    for (size_t row = 0; row < data.rows().size(); ++row) {
        const TimingRow &r = data.rows()[row];
        if (r.session != sessions)
            continue;
        // Process rows with the number "0" add nothing to the graph; for sessions the number does
        // not matter.
        if (!sessions && !r.numbered)
            continue;
        const int64_t mb = roundedmb(r.bytes);
        const int64_t d = r.end - r.start;
        int64_t n = 1, share = mb;
        // A row of up to 900 seconds goes whole into one slot. 100 MB over 2000 seconds give n =
        // 2000 / 900 + 1 = 3 slots with a share of 33 each.
        if (d > kQuarterHour) {
            n = d / kQuarterHour + 1;
            share = mb / n;
        }
        // The first slot that starts at or after the row's start.
        const int64_t offset = r.start - start;
        // Rounds up to a slot boundary: a row starting 1000 seconds into the period begins at 1899
        // / 900 = slot 2. Rows from before the period begin at slot 0. The bound in the loop keeps
        // shares that run past the period from being written outside the values.
        const int64_t first = offset <= 0 ? 0 : (offset + kQuarterHour - 1) / kQuarterHour;
        for (int64_t i = first; i < first + n && i <= count; ++i)
            g.values[size_t(i)] += share;
    }
    // There is always at least one value here, since the period is not empty and count + 1 slots
    // exist, so the result may be dereferenced.
    g.maxvalue = *std::max_element(g.values.begin(), g.values.end());
    return g;
}

GraphData sampledata(const QuarterHourBlock &block, SampleValue what, const QString &pool, int64_t start,
                     int64_t stop)
{
    GraphData g;
    int slotpool = -1;
    // The pool name is resolved once to the block's own number, by which the percentages are read
    // in the loop. Log and session graphs do not need it.
    if (what == SampleValue::DiskPool) {
        for (const int p : block.usedPools())
            if (block.poolName(p) == pool)
                slotpool = p;
        if (slotpool < 0)
            return g;
    }
    for (const int slot : block.walk()) {
        const int64_t t = tdatetosecs(block.time(slot));
        if (t <= start || t >= stop)
            continue;
        int64_t v = 0;
        switch (what) {
        case SampleValue::Log:
            v = block.logPct(slot);
            break;
        case SampleValue::Sessions:
            v = block.sessions(slot);
            break;
        case SampleValue::DiskPool:
            v = block.poolPctB(slot, slotpool);
            break;
        }
        g.times.push_back(t);
        g.values.push_back(v);
        g.maxvalue = std::max(g.maxvalue, v);
    }
    g.count = int(g.times.size());
    return g;
}

int64_t graphstep(int64_t maxvalue)
{
    struct Step
    {
        int64_t above, step;
    };
    // Must stay in descending order, because the first entry below the maximum decides: 100 is not
    // above 100 but is above 40, so its step is 25 and the fourth line is exactly 100.
    static constexpr Step kSteps[] = {
        {3200000, 1500000}, {1600000, 800000}, {800000, 400000}, {400000, 200000}, {200000, 100000},
        {100000, 50000},    {51200, 25000},    {25600, 15000},   {12800, 7500},    {6400, 3500},
        {3200, 2000},       {1600, 800},       {800, 400},       {400, 200},       {200, 100},
        {100, 50},          {40, 25},          {20, 10},         {8, 5},           {4, 2},
    };
    int64_t step = 1;
    for (const Step &s : kSteps)
        if (maxvalue > s.above) {
            step = s.step;
            break;
        }
    // The largest table step, 1500000, reaches 6000000 with four lines; a greater maximum goes on
    // to the search below.
    if (4 * step >= maxvalue)
        return step;
    // Beyond the table: 1, 2, 2.5 or 5 times a power of ten, four of which reach the maximum.
    const int64_t need = (maxvalue + 3) / 4;
    // The factors are kept times ten so that 2.5 stays a whole number. A maximum of 7000000 needs
    // 1750000, and the first step to reach it is 2000000.
    for (int64_t p = 1;; p *= 10)
        for (const int64_t m : {10, 20, 25, 50})
            if (m * p / 10 >= need)
                return m * p / 10;
}

QString totalhours(int64_t secs)
{
    // A negative duration shows as "00:00". Seconds are cut, not rounded, and the field width of 2
    // is a minimum, so 120 hours come out as "120:00".
    if (secs < 0)
        secs = 0;
    const int64_t minutes = secs / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The total adds the decoded durations, in which a mount without an end lasts to the stop of the
// period. Overlapping mounts would each count in full.
DetailLines drivedetails(const TimingData &data, const std::vector<int> &rows, const FormatLocale &)
{
    DetailLines out;
    int64_t total = 0;
    for (const int row : rows)
        total += data.rows()[size_t(row)].end - data.rows()[size_t(row)].start;
    out.emplace_back(QStringLiteral("Total number of mounts"), QString::number(rows.size()));
    out.emplace_back(QStringLiteral("Total mount time"), hhmm(total));
    out.emplace_back(QString(), QString());
    for (const int row : rows) {
        out.emplace_back(QStringLiteral("Start time"), cutlastdot(data.cell(kTcStart, row)));
        out.emplace_back(QStringLiteral("End time"), cutlastdot(data.cell(kTcEnd, row)));
        out.emplace_back(QStringLiteral("Volume name"), data.cell(kTcVolume, row));
        out.emplace_back(QStringLiteral("Volume last use"), data.cell(kTcLastUse, row));
        out.emplace_back(QString(), QString());
    }
    return out;
}

DetailLines processdetails(const TimingData &data, const std::vector<int> &rows, const FormatLocale &loc)
{
    DetailLines out;
    for (const int row : rows) {
        timelines(out, data, row);
        out.emplace_back(QStringLiteral("Process number"), data.cell(kTcNumber, row));
        out.emplace_back(QStringLiteral("Number of parallel processes"), data.cell(kTcProcesses, row));
        schedulename(out, data, row);
        out.emplace_back(QStringLiteral("Files processed"), data.cell(kTcAffected, row));
        out.emplace_back(QStringLiteral("Files failed"), data.cell(kTcFailed, row));
        amountlines(out, data, row, loc);
        out.emplace_back(QStringLiteral("Successful"), data.cell(kTcSuccessful, row));
        out.emplace_back(QStringLiteral("Time waiting for media (hh:mm:ss)"),
                         secstotime(data.cell(kTcMediaw, row)));
        out.emplace_back(QString(), QString());
    }
    return out;
}

// Goes through the placed lines one after the other, so the sessions appear line by line and not
// in the order of the rows. The row kept in each entry leads back to its cells.
DetailLines sessiondetails(const TimingData &data, const std::vector<std::vector<SessionEntry>> &lines,
                           const FormatLocale &loc)
{
    DetailLines out;
    for (const auto &line : lines)
        for (const SessionEntry &e : line) {
            const int row = e.row;
            timelines(out, data, row);
            out.emplace_back(QStringLiteral("Session number"), data.cell(kTcNumber, row));
            out.emplace_back(QStringLiteral("Number of parallel sessions"), data.cell(kTcProcesses, row));
            schedulename(out, data, row);
            out.emplace_back(QStringLiteral("Files examined"), data.cell(kTcExamined, row));
            out.emplace_back(QStringLiteral("Files affected"), data.cell(kTcAffected, row));
            out.emplace_back(QStringLiteral("Files failed"), data.cell(kTcFailed, row));
            amountlines(out, data, row, loc);
            out.emplace_back(QStringLiteral("Successful"), data.cell(kTcSuccessful, row));
            out.emplace_back(QStringLiteral("Idle time (hh:mm:ss)"), secstotime(data.cell(kTcIdle, row)));
            out.emplace_back(QStringLiteral("Time waiting for media (hh:mm:ss)"),
                             secstotime(data.cell(kTcMediaw, row)));
            out.emplace_back(QString(), QString());
        }
    return out;
}

} // namespace korv
