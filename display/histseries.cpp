/*
 * Turns the slots of a ring into chart points, and those points into a chart or a plain list.
 * buildHistorySeries walks the ring from the newest slot back, reverses what it gathered into time
 * order and derives the average, slope, trend and axis maximum from it. historychart and
 * historypoints only read the finished HistorySeries, so both show the same values.
 */
#include "display/histseries.h"

#include "platform/cp1252.h"
#include "wire/datepattern.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

constexpr int kLastSlot = 728; // slot 729 is never read
constexpr int kAverageOf = 10;

// The same moment some calendar months later; the day is kept or, where the month is shorter,
// becomes its last day.
double addmonths(double date, int months)
{
    const DateParts p = splitdatetime(date);
    const QDate d = QDate(p.year, p.month, p.day).addMonths(months);
    const std::optional<double> day = encodedatetime(d.year(), d.month(), d.day());
    // encodedatetime is given whole days here, so the time of day is added back as the fraction; a
    // date that cannot be encoded comes back unchanged.
    return day ? *day + (date - std::floor(date)) : date;
}

// Months counted through the years, so December and the next January differ by 1. March 2024 is
// 2024 * 12 + 2 = 24290; firstday gets back 24290 / 12 = 2024 and 24290 % 12 + 1 = 3.
int monthof(double date)
{
    const DateParts p = splitdatetime(date);
    return p.year * 12 + p.month - 1;
}

double firstday(int month)
{
    return encodedatetime(month / 12, month % 12 + 1, 1).value_or(0);
}

} // namespace

HistorySeries buildHistorySeries(const trec365 &ring, int span, bool monthly, bool divide, int trendMonths)
{
    HistorySeries h;
    const double scale = divide ? 1024.0 : 1.0;
    // Points as made: newest first.
    std::vector<HistoryPoint> made;

    const int nextfree = ring.nextfree();
    int slot = nextfree - 1;
    if (slot < 0 || slot > kLastSlot)
        slot = kLastSlot;
    int64_t sum = 0;
    int64_t count = 0;
    int month = -1; // none yet
    // At most 729 visits, so no slot is counted twice. An empty slot uses up a visit too: a span
    // of 7 can give fewer than 7 points.
    const int visits = std::clamp(span, 0, kLastSlot + 1);
    for (int k = 0; k < visits; ++k) {
        const double date = ring.dt(slot);
        const int32_t value = ring.dat(slot);
        if (date > 0 && value > 0) {
            if (!monthly) {
                made.push_back({date, value / scale});
            } else {
                const int m = monthof(date);
                if (m != month) {
                    // A month is closed by the first slot of another month. Its mean is an integer
                    // division made before scaling: 10 and 15 give 12, not 12.5.
                    if (month >= 0 && count > 0)
                        made.push_back({firstday(month), double(sum / count) / scale});
                    month = m;
                    sum = 0;
                    count = 0;
                }
                sum += value;
                ++count;
            }
        }
        slot = slot == 0 ? kLastSlot : slot - 1;
    }

    h.points.assign(made.rbegin(), made.rend());
    double highest = 0;
    double window[kAverageOf] = {};
    double windowsum = 0;
    int filled = 0;
    h.average.reserve(h.points.size());
    for (size_t i = 0; i < h.points.size(); ++i) {
        const double v = h.points[i].value;
        highest = std::max(highest, v);
        // Once window is full, index i % 10 holds the value from ten points back, which must leave
        // the sum before it is overwritten: at i = 10, point 0 goes out. Until then the mean is
        // over the points so far.
        if (filled == kAverageOf)
            windowsum -= window[i % kAverageOf];
        else
            ++filled;
        window[i % kAverageOf] = v;
        windowsum += v;
        h.average.push_back(windowsum / filled);
    }

    // No point in the span: no newest value to start a trend from, so there is none.
    if (!made.empty()) {
        const HistoryPoint &newest = made.front();
        const HistoryPoint &oldest = made.back();
        const double days = std::trunc(newest.date - oldest.date);
        // Ends less than a whole day apart give a flat trend instead of a division by 0. A rise
        // from 1000 to 1600 over 60 days is 600 / 2 = 300.
        h.slope = days < 1 ? 0 : std::trunc((newest.value - oldest.value) / (days / 30));
        double date = newest.date;
        for (int k = 1; k <= trendMonths; ++k) {
            // Each date builds on the one before, so a shortened day stays short: 31 January, 28
            // February, 28 March.
            date = addmonths(date, 1);
            const double v = std::max(0.0, k * h.slope + newest.value);
            h.trend.push_back({date, v});
            highest = std::max(highest, v);
        }
    }
    h.axismax = highest > 0 ? highest * 1.1 : 100;
    return h;
}

ChartModel historychart(const HistorySeries &h, const QString &title, const HistoryLook &look)
{
    ChartModel m;
    m.title = title;
    m.xaxis = ChartXAxis::Date;
    m.ymin = 0;
    m.ymax = h.axismax;
    const FormatLocale &loc = consolelocale();
    const DatePattern pattern(look.detailed ? u"'     'd mmm" : u"'     'mmm-yy");

    ChartSeries line;
    line.title = QStringLiteral("Data collected");
    line.colour = kHistRed;
    line.penwidth = look.penwidth;
    line.inlegend = look.lineinlegend;
    line.visible = look.line;
    ChartSeries avg;
    avg.title = QStringLiteral("10 day average");
    avg.colour = kHistBlue;
    avg.penwidth = look.penwidth;
    avg.visible = look.line;
    ChartSeries bars;
    bars.kind = ChartKind::Bar;
    bars.colour = kHistBar;
    bars.cylinder = true;
    bars.visible = !look.line;
    bars.inlegend = false;

    for (size_t i = 0; i < h.points.size(); ++i) {
        const HistoryPoint &p = h.points[i];
        const QString label = pattern.format(p.date, loc);
        if (look.line) {
            line.points.push_back({p.date, p.value, kHistRed, label});
            avg.points.push_back({p.date, h.average[i], kHistBlue, QStringLiteral("a")});
        } else {
            const int dow = splitdatetime(p.date).dayofweek;
            const bool weekend = look.weekendbars && look.detailed && (dow == 0 || dow == 6);
            bars.points.push_back({p.date, p.value, weekend ? kHistWeekend : kHistBar, label});
        }
    }
    for (const HistoryPoint &t : h.trend) {
        // The trend continues whichever series is visible, told apart by its colour; the average
        // gets no trend points.
        ChartSeries &to = look.line ? line : bars;
        to.points.push_back({t.date, t.value, kHistTrend, pattern.format(t.date, loc)});
    }
    m.series.push_back(std::move(line));
    m.series.push_back(std::move(avg));
    m.series.push_back(std::move(bars));
    return m;
}

ttrans365 historypoints(const HistorySeries &h)
{
    ttrans365 out;
    const int n = int(std::min<size_t>(h.points.size(), ttrans365::kSlots));
    out.setdatpoi(n);
    for (int i = 0; i < n; ++i) {
        // The index runs from the end because points is oldest first; with more points than slots,
        // the oldest are left out.
        const HistoryPoint &p = h.points[h.points.size() - 1 - size_t(i)];
        out.setdt(i, p.date);
        out.setdat(i, p.value);
    }
    return out;
}

} // namespace korv
