/*
 * Turns the rows of the support grid into bars, hourly series and totals for sessions, processes
 * and tape mounts. supportrows parses the grid into SupportRow records; each analyse function
 * picks its own kind of row, finds the time span and builds its result from that. Times are
 * doubles counted in days, so lengths are fractions of a day and comparisons allow for rounding.
 * The empty flag is cleared only once there are rows and a span longer than zero. The two detail
 * functions turn a single row into lines of text.
 */
#include "operations/supanal.h"

#include "operations/tsmsupportshow.h"
#include "platform/stringgrid.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

constexpr double kSecond = 1.0 / 86400;
// Red is the lowest byte, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr uint32_t kGreen = 0x00FF00, kYellow = 0x00FFFF, kRed = 0x0000FF;

bool sameword(const QString &a, const char *b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Slots of length covering first..last, at most kMaxSpanDays of them.
SlotSeries slots(double first, double last, double length)
{
    SlotSeries s;
    s.first = first;
    s.length = length;
    const double span = std::min(last - first, kMaxSpanDays);
    // A remainder gets a slot of its own: 2.5 hours in slots of one hour make 3. Taking off 1e-9
    // keeps a span of exactly 2 hours from rounding up to 3, and there is always at least one
    // slot.
    s.values.assign(size_t(std::max(1.0, std::ceil(span / length - 1e-9))), 0.0);
    return s;
}

// Times that differ by less than this are the same (TDateTime sums are not exact).
constexpr double kSame = 1e-7;

// Counts the row in every slot it overlaps (half-open slots).
void countin(SlotSeries &s, double start, double end)
{
    for (size_t i = 0; i < s.values.size(); ++i) {
        const double from = s.start(int(i));
        // A row has to reach more than kSame, about 9 milliseconds, into a slot to count there.
        // One that ends at 10:00 is thus not counted in the slot that begins at 10:00.
        if (start < from + s.length - kSame && end > from + kSame)
            s.values[i] += 1;
    }
}

// Shares mb out over the slots by the time the row spends in each.
void sharein(SlotSeries &s, double start, double end, double mb)
{
    for (size_t i = 0; i < s.values.size(); ++i) {
        const double from = s.start(int(i));
        const double to = from + s.length;
        // A row without duration gives its whole amount to the slot holding its start, which also
        // avoids dividing by zero below.
        if (end <= start) {
            if (start >= from && start < to)
                s.values[i] += mb;
            continue;
        }
        const double overlap = std::min(end, to) - std::max(start, from);
        // With slots on the hour, 90 MB moved from 9:40 to 10:10 put 60 into the first slot and 30
        // into the next. Time outside the slots is not shared out, so the slots may add up to less
        // than mb.
        if (overlap > kSame)
            s.values[i] += mb * overlap / (end - start);
    }
}

// The span of rows: the earlier of now and the first start, the last end.
bool span(const std::vector<SupportRow> &rows, double now, double &first, double &last)
{
    if (rows.empty())
        return false;
    first = now;
    last = 0;
    for (const SupportRow &r : rows) {
        first = std::min(first, r.start);
        last = std::max(last, r.end);
    }
    // When the rows reach back too far, the latest kMaxSpanDays are kept and the older part is cut
    // off.
    first = std::max(first, last - kMaxSpanDays);
    return last > first;
}

int64_t seconds(double days)
{
    // The small addition makes up for inexact sums: 59.9999999 seconds count as 60, not 59.
    return int64_t(std::floor(days * 86400 + 1e-6));
}

} // namespace

std::vector<SupportRow> supportrows(bool keepemptytimes)
{
    std::vector<SupportRow> out;
    const plat::StringGrid &g = supportgrid();
    // Row 0 is skipped, and the cells are looked up by their heading.
    for (int row = 1; row < g.rowCount(); ++row) {
        SupportRow r;
        r.row = row;
        auto cell = [row](const char *h) { return supportcell(row, QLatin1String(h)); };
        r.starttext = cell("start_time").trimmed();
        r.endtext = cell("end_time").trimmed();
        r.start = r.starttext.isEmpty() ? 0 : decodedate(r.starttext);
        r.end = r.endtext.isEmpty() ? 0 : decodedate(r.endtext);
        // A time has to be above 0. With keepemptytimes an empty text passes too and leaves the
        // time at 0, but a text that decodes to 0 or less still drops the row.
        const bool startok = r.start > 0 || (keepemptytimes && r.starttext.isEmpty());
        const bool endok = r.end > 0 || (keepemptytimes && r.endtext.isEmpty());
        if (!startok || !endok)
            continue;
        r.activity = cell("activity").trimmed();
        r.entity = cell("entity").trimmed();
        r.commmeth = cell("commmeth").trimmed();
        r.schedule = cell("schedule_name").trimmed();
        r.number = cell("number").trimmed();
        r.successful = cell("successful").trimmed();
        r.examined = cell("examined").trimmed();
        r.affected = cell("affected").trimmed();
        r.failed = cell("failed").trimmed();
        r.library = cell("library_name").trimmed();
        r.drive = cell("drive_name").trimmed();
        r.bytes = getint64(cell("bytes"));
        r.idle = getint64(cell("idle"));
        r.mediaw = getint64(cell("mediaw"));
        out.push_back(r);
    }
    return out;
}

SessionAnalysis analysesessions(const std::vector<SupportRow> &all, double now)
{
    SessionAnalysis a;
    for (const SupportRow &r : all)
        if (sameword(r.activity, "BACKUP") || sameword(r.activity, "ARCHIVE"))
            a.rows.push_back(r);
    if (!span(a.rows, now, a.first, a.last))
        return a;
    a.empty = false;
    a.quarters = slots(a.first, a.last, 1.0 / 96);
    a.hours = slots(a.first, a.last, 1.0 / 24);

    SessionTotal cur;
    double elapsed = 0;
    // Finishes the node in cur and adds it to the overall totals. It must run before cur is reset,
    // and once more after the loop for the last node.
    auto closenode = [&] {
        // The time is summed as days and cut to whole seconds once per node, so fractions are not
        // lost session by session.
        cur.total = seconds(elapsed);
        // Idle and wait times as the server counted them may exceed the time the sessions took.
        cur.active = std::max<int64_t>(0, cur.total - cur.idle - cur.wait);
        // Megabytes times 1024 over seconds gives KB per second: 60 MB in 120 seconds make 512.
        cur.rate = cur.total > 0 ? cur.mb * 1024 / cur.total : 0;
        a.sessions += cur.sessions;
        a.mb += cur.mb;
        a.waitseconds += cur.wait;
        a.totals.push_back(cur);
    };
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const SupportRow &r = a.rows[i];
        // A change of entity closes the total, so the rows of a node must lie together to give one
        // total; a node that comes back later gets another. The test for i == 0 is needed because
        // a first row with an empty entity would equal the fresh cur.
        if (i == 0 || r.entity != cur.node) {
            if (i > 0)
                closenode();
            cur = SessionTotal{};
            cur.node = r.entity;
            elapsed = 0;
        }
        // Only the lengths of idle and media wait are known, not when they fell, so they are drawn
        // at the end of the bar. A session of 100 seconds with 20 idle and 30 media wait shows 50
        // green, 20 yellow and 30 red.
        const double runend = r.end - double(r.mediaw + r.idle) * kSecond;
        const double idleend = r.end - double(r.mediaw) * kSecond;
        a.bars.push_back({r.entity, r.start, runend, kGreen, int(i)});
        a.bars.push_back({r.entity, runend, idleend, kYellow, int(i)});
        a.bars.push_back({r.entity, idleend, r.end, kRed, int(i)});
        countin(a.quarters, r.start, r.end);
        sharein(a.hours, r.start, r.end, double(r.bytes) / 1048576.0);
        ++cur.sessions;
        elapsed += r.end - r.start;
        cur.wait += r.mediaw;
        cur.idle += r.idle;
        // Whole megabytes per session: 1.5 MB add 1 here, while the hourly slots above receive the
        // full 1.5.
        cur.mb += r.bytes / 1048576;
    }
    // span has already returned false for an empty list, so there is a last node to close.
    closenode();
    return a;
}

ProcessAnalysis analyseprocesses(const std::vector<SupportRow> &all, double now)
{
    ProcessAnalysis a;
    // An empty commmeth is what tells a process from a session here.
    for (const SupportRow &r : all)
        if (!r.activity.isEmpty() && !sameword(r.activity, "TAPE MOUNT") && r.commmeth.isEmpty())
            a.rows.push_back(r);
    if (!span(a.rows, now, a.first, a.last))
        return a;
    a.empty = false;
    a.hours = slots(a.first, a.last, 1.0 / 24);
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const SupportRow &r = a.rows[i];
        // Media wait is drawn at the end, as for sessions; idle time has no bar of its own here.
        const double runend = r.end - double(r.mediaw) * kSecond;
        a.bars.push_back({r.activity, r.start, runend, kGreen, int(i)});
        a.bars.push_back({r.activity, runend, r.end, kRed, int(i)});
        sharein(a.hours, r.start, r.end, double(r.bytes) / 1048576.0);
        ProcessLine l;
        l.process = r.activity + QStringLiteral(" - ") + r.entity;
        l.start = r.starttext;
        l.stop = r.endtext;
        l.total = seconds(r.end - r.start);
        l.wait = r.mediaw;
        // A process may report more media wait than it lasted (one whose start is its stop).
        l.active = std::max<int64_t>(0, l.total - l.wait);
        l.mb = r.bytes / 1048576;
        // Without a duration the rate text stays unset, which avoids a division by zero. The
        // factor 24 turns days into hours: 3 GB in 1.5 hours read "2.0 GB/hour".
        if (r.end > r.start)
            l.rate =
                QString::asprintf("%.1f GB/hour", double(r.bytes) / 1073741824.0 / ((r.end - r.start) * 24));
        l.success = r.successful;
        a.lines.push_back(l);
    }
    return a;
}

MountAnalysis analysemounts(const std::vector<SupportRow> &all, double now)
{
    MountAnalysis a;
    for (const SupportRow &r : all)
        if (sameword(r.activity, "TAPE MOUNT")) {
            // The copy lets missing times be filled in while the caller's rows stay as they are.
            // Mounts with an empty time arrive only if supportrows was called with keepemptytimes.
            SupportRow m = r;
            // A mount without a start is drawn from a day ago, one without an end up to now.
            if (m.starttext.isEmpty())
                m.start = now - 1;
            if (m.endtext.isEmpty())
                m.end = now;
            a.rows.push_back(m);
        }
    if (a.rows.empty())
        return a;
    // The span is taken from the mounts alone: unlike span, it does not start from now and is not
    // cut to kMaxSpanDays.
    a.first = a.rows.front().start;
    a.last = a.rows.front().end;
    for (const SupportRow &r : a.rows) {
        a.first = std::min(a.first, r.start);
        a.last = std::max(a.last, r.end);
    }
    // A single mount that ends when it starts leaves no width to draw, so the result stays empty.
    if (!(a.last > a.first))
        return a;
    a.empty = false;
    for (size_t i = 0; i < a.rows.size(); ++i)
        a.bars.push_back({a.rows[i].library + QStringLiteral(" - ") + a.rows[i].drive, a.rows[i].start,
                          a.rows[i].end, kGreen, int(i)});
    return a;
}

QStringList sessiondetails(const SupportRow &r)
{
    const FormatLocale &loc = consolelocale();
    // The elapsed time is worked out from the two time texts, not from the decoded start and end.
    return {QStringLiteral("Session number : ") + r.number,
            QStringLiteral("Start : ") + formatcell(-8, r.starttext, loc),
            QStringLiteral("End : ") + formatcell(-8, r.endtext, loc),
            QStringLiteral("Elapsed time : ") + elapsedtime(r.starttext, r.endtext),
            QStringLiteral("Schedule name : ") + r.schedule,
            QStringLiteral("Examined : ") + r.examined,
            QStringLiteral("Affected : ") + r.affected,
            QStringLiteral("Failed : ") + r.failed,
            QStringLiteral("Data amount : ") + formatcell(-2, QString::number(r.bytes), loc),
            QStringLiteral("Successful : ") + r.successful};
}

QStringList processdetails(const SupportRow &r)
{
    const FormatLocale &loc = consolelocale();
    return {QStringLiteral("Process number : ") + r.number,
            QStringLiteral("Start : ") + formatcell(-8, r.starttext, loc),
            QStringLiteral("End : ") + formatcell(-8, r.endtext, loc),
            QStringLiteral("Elapsed time : ") + elapsedtime(r.starttext, r.endtext),
            QStringLiteral("Examined : ") + r.examined,
            QStringLiteral("Affected : ") + r.affected,
            QStringLiteral("Failed : ") + r.failed,
            QStringLiteral("Data amount : ") + formatcell(-2, QString::number(r.bytes), loc),
            QStringLiteral("Success : ") + r.successful};
}

} // namespace korv
