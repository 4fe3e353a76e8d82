/*
 * Turns the text cells of summary rows into SupportRow values and computes from them the bars,
 * time slots and totals the analysis windows draw. Times are TDateTime values, days as doubles, so
 * spans are converted to seconds or minutes with some care for rounding. One of three row readers
 * is called per reply row, and the collected rows then go to sessions, processes or nodedays.
 * These keep no state between calls, and each bar carries the index of its row so that a click can
 * find it again. Two of them rely on row order: sessions on rows grouped by node, nodedays on rows
 * grouped by end date.
 */
#include "reports/sesanaldata.h"

#include "platform/tdatetime.h"
#include "wire/formatters.h"

#include <algorithm>
#include <cmath>

namespace korv::sesanal {

namespace {

// Lengths as fractions of a day, the unit of the time values.
constexpr double kSecond = 1.0 / 86400;
constexpr double kQuarter = 1.0 / 96, kHour = 1.0 / 24;

int64_t number(const QString &text)
{
    return getint64(text.trimmed());
}

// Whole seconds of a span of days, robust against the sums of TDateTime values.
int64_t seconds(double days)
{
    // Half an hour may come out of a subtraction as 1799.9999999 seconds; the small addition makes
    // that 1800 where floor alone would give 1799.
    return int64_t(std::floor(days * 86400 + 1e-6));
}

// A missing time becomes 0. nodesessionrow recognises it by the empty text, not by this value.
double date(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? 0 : decodedate(t);
}

// The text is kept beside the decoded time because the process lines display it as it was
// received.
void common(SupportRow &r, const QString &start, const QString &end)
{
    r.starttext = start.trimmed();
    r.endtext = end.trimmed();
    r.start = date(start);
    r.end = date(end);
}

// Divisor for the idle and wait times, which are spread over the processes of a session: 600
// seconds of wait with 4 processes count as 150. It is at least 1, so a count of zero cannot
// divide by zero.
int64_t shares(const SupportRow &r)
{
    return r.processes > 0 ? r.processes : 1;
}

// Data per hour: bytes per minute of the session's rounded minutes (at least one), times the
// minutes it spends in each hour slot; fractions are kept until the slot totals are shown.
void addhours(SlotSeries &hours, const SupportRow &r)
{
    if (hours.values.empty())
        return;
    // A session from 10:45 to 11:15 with 600 MB has 30 minutes at 20 MB each. With slots on whole
    // hours, 15 minutes fall into the 10:00 slot and 15 into the 11:00 slot, 300 MB for each. A
    // session of 20 seconds is rated as one minute.
    const double minutes = std::max(1.0, std::nearbyint((r.end - r.start) * 1440));
    const double mbpermin = double(r.bytes) / minutes / 1048576.0;
    int from = 0, to = 0;
    slotrange(hours.first, hours.length, r.start, r.end, from, to);
    // Clipped at both ends, here and in the loop start, as a session may reach beyond the slots
    // when the period is longer than kMaxHours.
    to = std::min(to, int(hours.values.size()) - 1);
    for (int i = std::max(0, from); i <= to; ++i) {
        const double s = hours.start(i);
        // The common part of session and slot, in days. A session of no length has none and adds
        // nothing to the slots.
        const double overlap = std::min(r.end, s + hours.length) - std::max(r.start, s);
        if (overlap > 0)
            hours.values[size_t(i)] += overlap * 1440 * mbpermin;
    }
}

SlotSeries makeslots(double first, double length, int count)
{
    SlotSeries s;
    s.first = first;
    s.length = length;
    s.values.assign(size_t(std::max(0, count)), 0.0);
    return s;
}

} // namespace

// The indexes follow the column order of the window's select. QStringList::value gives an empty
// string past the end, so a short row leaves fields empty instead of failing.
SupportRow sessionrow(const QStringList &c)
{
    SupportRow r;
    common(r, c.value(0), c.value(1));
    r.entity = c.value(2).trimmed();
    r.idle = number(c.value(3));
    r.mediaw = number(c.value(4));
    r.bytes = number(c.value(5));
    r.number = c.value(6).trimmed();
    r.schedule = c.value(7).trimmed();
    r.examined = c.value(8).trimmed();
    r.affected = c.value(9).trimmed();
    r.failed = c.value(10).trimmed();
    r.successful = c.value(11).trimmed();
    // An empty count means one process; a stored 0 stays 0 and is handled by shares().
    r.processes = c.value(12).trimmed().isEmpty() ? 1 : number(c.value(12));
    return r;
}

// The server goes back through the parameter, not in the row. The caller collects it in a list
// parallel to the rows, as processes() expects.
SupportRow processrow(const QStringList &c, QString &server)
{
    SupportRow r;
    server = c.value(0);
    common(r, c.value(1), c.value(2));
    r.activity = c.value(3).trimmed();
    r.entity = c.value(4).trimmed();
    r.number = c.value(5).trimmed();
    r.successful = c.value(6).trimmed();
    r.bytes = number(c.value(7));
    r.examined = c.value(8).trimmed();
    r.affected = c.value(9).trimmed();
    r.failed = c.value(10).trimmed();
    r.mediaw = number(c.value(11));
    r.processes = c.value(12).trimmed().isEmpty() ? 1 : number(c.value(12));
    return r;
}

// The column order differs from sessionrow: number comes right after mediaw, and bytes only at
// index 10. For a missing start or end just the numeric time is replaced; the text stays empty.
SupportRow nodesessionrow(const QStringList &c, double now)
{
    SupportRow r;
    common(r, c.value(0), c.value(1));
    if (r.starttext.isEmpty())
        r.start = now - 1;
    if (r.endtext.isEmpty())
        r.end = now;
    r.entity = c.value(2).trimmed();
    r.idle = number(c.value(3));
    r.mediaw = number(c.value(4));
    r.number = c.value(5).trimmed();
    r.schedule = c.value(6).trimmed();
    r.examined = c.value(7).trimmed();
    r.affected = c.value(8).trimmed();
    r.failed = c.value(9).trimmed();
    r.bytes = number(c.value(10));
    r.successful = c.value(11).trimmed();
    r.processes = c.value(12).trimmed().isEmpty() ? 1 : number(c.value(12));
    return r;
}

void slotrange(double first, double length, double start, double end, int &from, int &to)
{
    // In whole seconds, so that a session ending on a slot's start does not count in it.
    const int64_t len = int64_t(std::llround(length * 86400));
    // With quarter-hour slots from 10:00, a session from 10:10 to 10:30 gives s = 600 and e =
    // 1800. From is 0 and to is 1799 / 900 = 1, so the slot starting at 10:30 is left out. The
    // length must round to at least one second, since it is the divisor.
    const int64_t s = int64_t(std::llround((start - first) * 86400));
    // An end before the start is treated as a stretch of no length.
    const int64_t e = std::max(s, int64_t(std::llround((end - first) * 86400)));
    // Integer division rounds towards zero and would put a time one second before the first slot
    // into slot 0; this gives -1, which callers clip.
    const auto floordiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    from = int(floordiv(s, len));
    to = e > s ? int(floordiv(e - 1, len)) : from;
}

SessionAnalysis sessions(const std::vector<SupportRow> &rows, double now)
{
    SessionAnalysis a;
    a.rows = rows;
    if (rows.empty())
        return a;
    a.empty = false;
    a.first = now;
    a.last = 0;
    for (const SupportRow &r : rows) {
        a.first = std::min(a.first, r.start);
        a.last = std::max(a.last, r.end);
    }
    int hours = 0;
    // Widened to whole hours: a first start at 10:20 and a last end at 12:40 give 10:00 to 13:00,
    // three hour slots and twelve quarters. If first and last are equal there are no slots. The
    // 1e-9 keeps a full hour stored slightly too low from falling into the hour before.
    if (a.first != a.last) {
        a.first = std::floor(a.first * 24 + 1e-9) / 24;
        a.last = std::floor(a.last * 24 + 1e-9) / 24 + kHour;
        // The limit cuts the slots only; last, the bars and the totals still cover the whole
        // period.
        hours = std::min(kMaxHours, int(std::floor((a.last - a.first) * 24 + 1e-6)));
    }
    a.quarters = makeslots(a.first, kQuarter, 4 * hours);
    a.hours = makeslots(a.first, kHour, hours);

    SessionTotal cur;
    double elapsed = 0;
    // Completes the totals of the current node and adds them to the grand totals. It runs at each
    // change of node and once after the loop, for the last node. The rate is in KB per second: 512
    // MB in 1024 seconds give 512.
    const auto closenode = [&] {
        cur.total = seconds(elapsed);
        // Idle and wait times as the server counted them may exceed the time the sessions took.
        cur.active = std::max<int64_t>(0, cur.total - cur.idle - cur.wait);
        // A node whose sessions took no time has no rate.
        cur.rate = cur.total > 0 ? cur.mb * 1024 / cur.total : 0;
        a.sessions += cur.sessions;
        a.mb += cur.mb;
        a.waitseconds += cur.wait;
        a.totals.push_back(cur);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const SupportRow &r = rows[i];
        // The test for the first row is needed because an empty entity would equal the name of the
        // still blank total.
        if (i == 0 || r.entity != cur.node) {
            if (i > 0)
                closenode();
            cur = SessionTotal{};
            cur.node = r.entity;
            elapsed = 0;
        }
        const int64_t wait = r.mediaw / shares(r);
        const int64_t idle = r.idle / shares(r);
        // Only the sums of wait and idle are known, not when they occurred, so they are drawn at
        // the end of the session. From 10:00 to 10:10 with 180 seconds idle and 120 wait, it runs
        // until 10:05, idles until 10:08 and then waits. Sums longer than the session are cut at
        // its start.
        const double waitstart = std::max(r.start, r.end - double(wait) * kSecond);
        const double idlestart = std::max(r.start, waitstart - double(idle) * kSecond);
        a.bars.push_back({r.entity, r.start, idlestart, kRunning, int(i)});
        a.bars.push_back({r.entity, idlestart, waitstart, kIdle, int(i)});
        a.bars.push_back({r.entity, waitstart, r.end, kMediaWait, int(i)});
        if (!a.quarters.values.empty()) {
            int from = 0, to = 0;
            slotrange(a.first, kQuarter, r.start, r.end, from, to);
            to = std::min(to, int(a.quarters.values.size()) - 1);
            // A session counts once in each quarter it touches, however short its part there.
            for (int q = std::max(0, from); q <= to; ++q)
                a.quarters.values[size_t(q)] += 1;
        }
        addhours(a.hours, r);
        ++cur.sessions;
        elapsed += r.end - r.start;
        cur.wait += wait;
        cur.idle += idle;
        cur.mb += r.bytes / 1048576;
        cur.examined += number(r.examined);
    }
    closenode();
    return a;
}

ProcessAnalysis processes(const std::vector<SupportRow> &rows, const QStringList &servers)
{
    ProcessAnalysis a;
    a.rows = rows;
    if (rows.empty())
        return a;
    a.first = rows.front().start;
    a.last = rows.front().end;
    for (const SupportRow &r : rows) {
        a.first = std::min(a.first, r.start);
        a.last = std::max(a.last, r.end);
    }
    // Depends on the length of the period, not on the rows: processes that all start and stop at
    // one moment still get their bars and lines, but no hour slots.
    a.empty = !(a.last > a.first);
    // Slots start at the first start, not on a whole hour: 10:20 to 12:50 is two whole hours, so
    // there are three slots, from 10:20, 11:20 and 12:20.
    const int hours = std::min(kMaxHours, int(std::floor((a.last - a.first) * 24 + 1e-6)));
    // Slots 0 to the last whole hour: the last one takes the tail of the period.
    a.hours = makeslots(a.first, kHour, a.empty ? 0 : hours + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SupportRow &r = rows[i];
        const QString server = servers.value(int(i));
        const int64_t wait = r.mediaw / shares(r);
        const double waitstart = std::max(r.start, r.end - double(wait) * kSecond);
        const bool ok = r.successful.compare(u"YES", Qt::CaseInsensitive) == 0;
        const QString key = server + u'-' + r.activity;
        a.bars.push_back({key, r.start, waitstart, ok ? kRunning : kMediaWait, int(i)});
        // Waiting takes the idle colour here, as the media-wait colour already marks a failed run.
        a.bars.push_back({key, waitstart, r.end, kIdle, int(i)});
        addhours(a.hours, r);
        ProcessLine l;
        l.server = server;
        l.process = r.activity + QStringLiteral(" - ") + r.entity;
        l.start = r.starttext;
        l.stop = r.endtext;
        l.total = seconds(r.end - r.start);
        l.wait = wait;
        // A process may report more media wait than it lasted (one whose start is its stop).
        l.active = std::max<int64_t>(0, l.total - l.wait);
        l.mb = r.bytes / 1048576;
        // Bytes per hour: 1000000 bytes in 1800 seconds give 2000000. Without a duration the rate
        // stays empty.
        if (l.total > 0)
            l.rate = QString::number(int64_t(double(r.bytes) * 3600 / double(l.total)));
        l.success = r.successful;
        a.lines.push_back(l);
    }
    return a;
}

NodeDays nodedays(const std::vector<SupportRow> &rows)
{
    NodeDays d;
    double total = 0;
    QString lastdate;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SupportRow &r = rows[i];
        // Only the time of day is kept. A session from 23:30 to 00:45 would end before it starts,
        // so its end moves up one day, to 1.03125.
        const double barstart = r.start - std::floor(r.start);
        double barend = r.end - std::floor(r.end);
        if (barend < barstart)
            barend += 1;
        const int64_t p = shares(r);
        const double mediastart = std::max(barstart, barend - double(r.mediaw) / double(p) * kSecond);
        const double idlestart = std::max(barstart, mediastart - double(r.idle) / double(p) * kSecond);
        // The line is that of the end date, so a backup running past midnight appears under the
        // day it finished.
        const QString key = plat::fromTDateTime(r.end).date().toString(QStringLiteral("yyyy-MM-dd"));
        d.bars.push_back({key, barstart, idlestart, kRunning, int(i)});
        d.bars.push_back({key, idlestart, mediastart, kIdle, int(i)});
        d.bars.push_back({key, mediastart, barend, kMediaWait, int(i)});
        total += double(r.bytes);
        // Compares with the row before only, so rows with the same end date must stand together to
        // count as one day. Days without a session do not enter the average.
        if (key != lastdate)
            ++d.days;
        lastdate = key;
    }
    d.average = d.days > 0 ? total / d.days : 0;
    return d;
}

QString nodeofitem(const QString &item)
{
    // "ALPHA (BETA)" gives "ALPHA". An item without the closing bracket, or with nothing before
    // the opening one, is returned whole.
    const int at = item.indexOf(QStringLiteral(" ("));
    return (at > 0 && item.endsWith(u')')) ? item.left(at) : item;
}

} // namespace korv::sesanal
