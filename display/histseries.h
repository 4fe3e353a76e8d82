#pragma once
// A collector history ring made into chart points: day by day or as monthly averages over a
// time span, with the ten-point moving average, a straight-line trend for some months ahead
// and the value axis maximum. The history chart frame and the history tab of the tabbed grid
// frame both draw through here.

#include "display/chart.h"
#include "wire/datepattern.h"
#include "wire/history.h"

#include <QString>

#include <vector>

namespace korv {

// Ring slots walked for the items of the time span combo, and trend months for the items of
// the trend combo.
inline constexpr int kHistorySpans[] = {729, 365, 182, 92, 31, 14, 7};
inline constexpr int kTrendMonths[] = {0, 1, 2, 3, 6, 12, 24};
// The trend combo's item unless the registry value "historytrend" says otherwise ("3 months").
inline constexpr int kDefaultTrendItem = 3;

struct HistoryPoint
{
    double date = 0; // TDateTime
    double value = 0;
};

struct HistorySeries
{
    // Oldest first.
    std::vector<HistoryPoint> points;
    // The moving average of the last (up to) ten points at each point, oldest first.
    std::vector<double> average;
    // One point per trend month after the newest point; none without points.
    std::vector<HistoryPoint> trend;
    // Change per 30 days, truncated.
    double slope = 0;
    // 1.1 x the highest point or trend value, or 100 when that is not above 0.
    double axismax = 100;
};

// Walks span slots of ring backwards from its newest slot (nextfree - 1, or 728 from slot 0 or
// an out-of-range nextfree; slot 729 is never read), counting slots with a date and a value
// above 0. Monthly: the slots grouped by calendar month, each finished month one point at its
// first day with the truncated mean; the oldest month, still open when the walk ends, gives
// none. divide: values divided by 1024.
HistorySeries buildHistorySeries(const trec365 &ring, int span, bool monthly, bool divide, int trendMonths);

// The look of a history chart: what differs between the chart frame and the grid's tab.
struct HistoryLook
{
    bool line = true;
    bool detailed = true;
    int penwidth = 3;
    bool lineinlegend = false;
    // Detailed bars of Saturdays and Sundays in light red.
    bool weekendbars = true;
};

// TColors of the history chart.
inline constexpr uint32_t kHistRed = 0x0000FF;
inline constexpr uint32_t kHistBlue = 0xFF0000;
inline constexpr uint32_t kHistWeekend = 0x8080FF;
inline constexpr uint32_t kHistBar = 0x80FF80;
inline constexpr uint32_t kHistTrend = 0x008000;

// The chart of a series: "Data collected" (line), "10 day average" (line) and the bars, the
// title, date labels "     d mmm" (detailed) or "     mmm-yy" (monthly) and the axis maximum.
ChartModel historychart(const HistorySeries &h, const QString &title, const HistoryLook &look);

// The displayed points as a ttrans365 list: datpoi points, point 0 the newest.
ttrans365 historypoints(const HistorySeries &h);

} // namespace korv
