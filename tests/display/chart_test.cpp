#include "display/chart.h"
#include "display/histseries.h"
#include "tests/display/rings.h"
#include "wire/datepattern.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace korv;
using namespace testsupport;

namespace {

struct WalkCase
{
    const char *name;
    trec365 ring;
    int span;
    bool monthly;
    bool divide;
    std::vector<HistoryPoint> expected; // oldest first
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class RingWalk : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(RingWalk, GivesThePointsOfTheSpan)
{
    const WalkCase &c = GetParam();
    const HistorySeries h = buildHistorySeries(c.ring, c.span, c.monthly, c.divide, 0);
    ASSERT_EQ(h.points.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(h.points[i].date, c.expected[i].date) << "point " << i;
        EXPECT_DOUBLE_EQ(h.points[i].value, c.expected[i].value) << "point " << i;
    }
}

const double kMar10 = day(2026, 3, 10);

INSTANTIATE_TEST_SUITE_P(
    History, RingWalk,
    ::testing::Values(
        // nextfree 0 starts at slot 728; slot 729 is never read even when it holds a day.
        WalkCase{"nextfree0",
                 ringof(0, {{728, kMar10, 5}, {727, kMar10 - 1, 4}, {729, kMar10 + 1, 99}}),
                 3,
                 false,
                 false,
                 {{kMar10 - 1, 4}, {kMar10, 5}}},
        // nextfree 1 starts at slot 0 and steps from slot 0 to slot 728.
        WalkCase{"nextfree1",
                 ringof(1, {{0, kMar10, 7}, {728, kMar10 - 1, 3}, {1, kMar10 - 2, 50}}),
                 2,
                 false,
                 false,
                 {{kMar10 - 1, 3}, {kMar10, 7}}},
        // A nextfree from the wire outside the ring starts at slot 728 as well.
        WalkCase{"nextfreeoutside",
                 ringof(730, {{728, kMar10, 5}, {729, kMar10 + 1, 99}}),
                 729,
                 false,
                 false,
                 {{kMar10, 5}}},
        // Slots without a date or with a value of 0 or below are no points; the span counts slots.
        WalkCase{
            "gaps",
            ringof(5,
                   {{4, kMar10, 8}, {3, kMar10 - 1, 0}, {2, 0, 6}, {1, kMar10 - 3, -2}, {0, kMar10 - 4, 9}}),
            5,
            false,
            false,
            {{kMar10 - 4, 9}, {kMar10, 8}}},
        WalkCase{
            "spanends", dailyring(kMar10, {1, 2, 3, 4, 5}), 2, false, false, {{kMar10 - 1, 4}, {kMar10, 5}}},
        WalkCase{"divide", ringof(1, {{0, kMar10, 2048}}), 7, false, true, {{kMar10, 2.0}}},
        // Monthly: each month the walk leaves gives its truncated mean at its first day; the oldest
        // month reached stays open and gives none.
        WalkCase{"monthly",
                 ringof(6, {{5, day(2026, 3, 2), 10},
                            {4, day(2026, 3, 1), 21},
                            {3, day(2026, 2, 27), 30},
                            {2, day(2026, 1, 31), 40},
                            {1, day(2026, 1, 30), 41}}),
                 6,
                 true,
                 false,
                 {{day(2026, 2, 1), 30}, {day(2026, 3, 1), 15}}},
        WalkCase{"monthlydivide",
                 ringof(3, {{2, day(2026, 3, 2), 1024}, {1, day(2026, 3, 1), 3072}, {0, day(2026, 2, 1), 1}}),
                 3,
                 true,
                 true,
                 {{day(2026, 3, 1), 2.0}}},
        // Seven days of one month: the walk never leaves the month, so no point.
        WalkCase{
            "monthlyoneopen", dailyring(day(2026, 3, 20), {1, 2, 3, 4, 5, 6, 7, 8, 9}), 7, true, false, {}},
        WalkCase{"allzero", dailyring(kMar10, std::vector<int32_t>(729, 0)), 729, false, false, {}}),
    [](const ::testing::TestParamInfo<WalkCase> &i) { return std::string(i.param.name); });

TEST(History, MovingAverageStartsWithThePointAndThenTakesTheLastTen)
{
    std::vector<int32_t> values;
    for (int v = 1; v <= 12; ++v)
        values.push_back(v);
    const HistorySeries h = buildHistorySeries(dailyring(kMar10, values), 729, false, false, 0);
    ASSERT_EQ(h.average.size(), 12u);
    EXPECT_DOUBLE_EQ(h.average[0], 1);
    EXPECT_DOUBLE_EQ(h.average[1], 1.5);
    EXPECT_DOUBLE_EQ(h.average[9], 5.5);
    EXPECT_DOUBLE_EQ(h.average[11], 7.5); // 3..12
}

TEST(History, TrendSlopePerThirtyDaysAndAxisMaximum)
{
    // 100 on the oldest day, 160 sixty days later: 30 a month.
    std::vector<int32_t> values(61, 120);
    values.front() = 100;
    values.back() = 160;
    const double newest = day(2026, 1, 31);
    const HistorySeries h = buildHistorySeries(dailyring(newest, values), 729, false, false, 3);
    EXPECT_DOUBLE_EQ(h.slope, 30);
    ASSERT_EQ(h.trend.size(), 3u);
    EXPECT_DOUBLE_EQ(h.trend[0].value, 190);
    EXPECT_DOUBLE_EQ(h.trend[2].value, 250);
    // One calendar month after another from the newest day (the 31st becomes the month's last day).
    const DateParts first = splitdatetime(h.trend[0].date);
    EXPECT_EQ(first.month, 2);
    EXPECT_EQ(first.day, 28);
    EXPECT_EQ(splitdatetime(h.trend[2].date).month, 4);
    EXPECT_DOUBLE_EQ(h.axismax, 250 * 1.1);
}

TEST(History, FallingTrendEndsAtZeroAndNoPointsGiveNoTrend)
{
    std::vector<int32_t> values(31, 50);
    values.front() = 100;
    values.back() = 40;
    const HistorySeries h = buildHistorySeries(dailyring(kMar10, values), 729, false, false, 24);
    EXPECT_DOUBLE_EQ(h.slope, -60);
    ASSERT_EQ(h.trend.size(), 24u);
    for (const HistoryPoint &p : h.trend)
        EXPECT_GE(p.value, 0);
    EXPECT_DOUBLE_EQ(h.trend.back().value, 0);
    EXPECT_DOUBLE_EQ(h.axismax, 110);

    const HistorySeries none =
        buildHistorySeries(dailyring(kMar10, std::vector<int32_t>(20, 0)), 729, false, false, 24);
    EXPECT_TRUE(none.points.empty());
    EXPECT_TRUE(none.trend.empty());
    EXPECT_DOUBLE_EQ(none.axismax, 100);

    // One point: no days between newest and oldest, so a flat trend.
    const HistorySeries one = buildHistorySeries(ringof(1, {{0, kMar10, 7}}), 729, false, false, 2);
    EXPECT_DOUBLE_EQ(one.slope, 0);
    ASSERT_EQ(one.trend.size(), 2u);
    EXPECT_DOUBLE_EQ(one.trend[1].value, 7);
}

// --- the renderer ------------------------------------------------------------------------------

QColor pixel(const QImage &img, double x, double y)
{
    return img.pixelColor(int(std::floor(x)), int(std::floor(y)));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

struct Rendered
{
    QImage image{640, 400, QImage::Format_RGB32};
    ChartLayout layout;
    explicit Rendered(const ChartModel &m)
    {
        image.fill(Qt::black);
        QPainter p(&image);
        layout = paintchart(p, QRectF(0, 0, image.width(), image.height()), m);
    }
};

TEST(ChartRenderer, LinePointsInTheirColourAtTheirPlace)
{
    const std::vector<int32_t> values = {10, 40, 20, 30, 50, 25, 35};
    const HistorySeries h = buildHistorySeries(dailyring(kMar10, values), 729, false, false, 0);
    HistoryLook look;
    ChartModel m = historychart(h, QStringLiteral("POOL1: Data stored (GB)"), look);
    m.series[1].visible = false; // the average would cross the data line
    const Rendered r(m);
    EXPECT_DOUBLE_EQ(r.layout.ymax, h.axismax);
    EXPECT_DOUBLE_EQ(r.layout.ymax, 55);
    for (const HistoryPoint &p : h.points)
        EXPECT_EQ(pixel(r.image, r.layout.xpos(p.date), r.layout.ypos(p.value)), QColor(255, 0, 0))
            << "value " << p.value;
    // Away from the line the plot is the chart's white; outside everything stays drawn too.
    EXPECT_EQ(pixel(r.image, r.layout.xpos(h.points[0].date) + 3, r.layout.ypos(52)), QColor(Qt::white));
    EXPECT_EQ(r.image.pixelColor(1, 1), QColor(Qt::white));
}

TEST(ChartRenderer, TrendPointsAreDarkGreenOnTheDataLine)
{
    const HistorySeries h = buildHistorySeries(dailyring(kMar10, {10, 20, 30, 40}), 729, false, false, 2);
    ChartModel m = historychart(h, QString(), HistoryLook{});
    m.series[1].visible = false;
    const Rendered r(m);
    const HistoryPoint &t = h.trend.back();
    EXPECT_EQ(pixel(r.image, r.layout.xpos(t.date), r.layout.ypos(t.value)), QColor(0, 128, 0));
}

TEST(ChartRenderer, DetailedWeekendBarsLightRedOthersLightGreenMonthlyNever)
{
    // 13 March 2026 is a Friday: Friday, Saturday, Sunday, Monday.
    const double friday = day(2026, 3, 13);
    ASSERT_EQ(splitdatetime(friday).dayofweek, 5);
    const HistorySeries h = buildHistorySeries(dailyring(friday + 3, {40, 40, 40, 40}), 729, false, false, 0);
    HistoryLook look;
    look.line = false;
    const Rendered r(historychart(h, QString(), look));
    const double mid = r.layout.ypos(20);
    const QColor weekend(255, 128, 128), weekday(128, 255, 128);
    EXPECT_TRUE(near(pixel(r.image, r.layout.xpos(friday), mid), weekday, 12));
    EXPECT_TRUE(near(pixel(r.image, r.layout.xpos(friday + 1), mid), weekend, 12));
    EXPECT_TRUE(near(pixel(r.image, r.layout.xpos(friday + 2), mid), weekend, 12));
    EXPECT_TRUE(near(pixel(r.image, r.layout.xpos(friday + 3), mid), weekday, 12));

    // Monthly bars stand at the first of the month: 1 August 2026 is a Saturday, still green.
    ASSERT_EQ(splitdatetime(day(2026, 8, 1)).dayofweek, 6);
    look.detailed = false;
    const HistorySeries months = buildHistorySeries(
        ringof(3, {{2, day(2026, 9, 2), 9}, {1, day(2026, 8, 5), 9}, {0, day(2026, 7, 5), 9}}), 729, true,
        false, 0);
    const ChartModel mm = historychart(months, QString(), look);
    ASSERT_EQ(mm.series[2].points.size(), 2u); // August and September; July stays open
    EXPECT_DOUBLE_EQ(mm.series[2].points[0].x, day(2026, 8, 1));
    EXPECT_EQ(mm.series[2].points[0].colour, kHistBar);
    // The tab's chart never colours weekends.
    look.detailed = true;
    look.weekendbars = false;
    const ChartModel tab = historychart(h, QString(), look);
    EXPECT_EQ(tab.series[2].points[1].colour, kHistBar);
}

TEST(ChartRenderer, LabelsLegendAndPie)
{
    const HistorySeries h = buildHistorySeries(dailyring(day(2026, 3, 5), {1, 2}), 729, false, false, 0);
    const ChartModel m = historychart(h, QStringLiteral("t"), HistoryLook{});
    EXPECT_EQ(m.series[0].points[0].label, QStringLiteral("     4 Mar"));
    EXPECT_EQ(m.series[1].points[0].label, QStringLiteral("a"));
    EXPECT_FALSE(m.series[0].inlegend);
    HistoryLook monthly;
    monthly.detailed = false;
    const HistorySeries hm = buildHistorySeries(ringof(2, {{1, day(2026, 3, 2), 9}, {0, day(2026, 2, 5), 9}}),
                                                729, true, false, 0);
    EXPECT_EQ(historychart(hm, QString(), monthly).series[0].points[0].label, QStringLiteral("     Mar-26"));

    ChartModel pie;
    ChartSeries s;
    s.kind = ChartKind::Pie;
    s.points = {{0, 3, 0x0000FF, QStringLiteral("used")}, {0, 1, 0xFF0000, QStringLiteral("free")}};
    pie.series.push_back(s);
    const Rendered r(pie);
    ASSERT_FALSE(r.layout.pie.isEmpty());
    const QPointF c = r.layout.pie.center();
    const double rad = r.layout.pie.width() / 4;
    // Three quarters red from twelve o'clock counter-clockwise, the last quarter blue.
    EXPECT_EQ(pixel(r.image, c.x() - rad, c.y() + 2), QColor(255, 0, 0));
    EXPECT_EQ(pixel(r.image, c.x() + rad * 0.7, c.y() - rad * 0.7), QColor(0, 0, 255));
}

// A pie without slices (nothing counted yet) shows nothing: no axes and no legend box in the
// series' colour, with the legend on or off.
TEST(ChartRenderer, PieWithoutSlicesShowsNothing)
{
    for (const bool legend : {true, false}) {
        ChartModel m;
        m.legend = legend;
        ChartSeries s;
        s.kind = ChartKind::Pie;
        s.colour = 0x0000FF;
        m.series.push_back(s);
        const Rendered r(m);
        int ink = 0;
        for (int y = 0; y < r.image.height(); ++y)
            for (int x = 0; x < r.image.width(); ++x)
                if (r.image.pixel(x, y) != qRgb(255, 255, 255))
                    ++ink;
        EXPECT_EQ(ink, 0) << "legend " << legend;
    }
}

TEST(ChartRenderer, ValueLabelsStayInsideTheChart)
{
    // Drawn into the middle of a larger white picture: ink outside the chart's area is text
    // that a page's chart slot would cut off.
    const struct
    {
        double ymin, ymax;
    } cases[] = {{0, 0.11}, {0, 1.3}, {0, 12345.6}, {-50, 7}, {0, 0.0004}};
    for (const auto &c : cases) {
        ChartModel m;
        m.title = QStringLiteral("Space used (GB)");
        m.legend = false;
        m.ymin = c.ymin;
        m.ymax = c.ymax;
        ChartSeries s;
        for (int i = 0; i < 10; ++i)
            s.points.push_back({double(i), c.ymin + (c.ymax - c.ymin) * i / 10, 0x0000FF,
                                QStringLiteral("       %1 Mar").arg(i + 1)});
        m.series.push_back(s);
        QImage image(700, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect area(150, 100, 400, 260);
        {
            QPainter p(&image);
            paintchart(p, QRectF(area), m);
        }
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!area.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255))
                    ++outside;
        EXPECT_EQ(outside, 0) << "range " << c.ymin << " to " << c.ymax;
    }
}

// A title wider than a small chart (the mini charts beside a history chart) keeps its
// beginning and stays inside the chart; a title that fits is drawn whole.
TEST(ChartRenderer, TitleWiderThanTheChartKeepsItsBeginningInsideIt)
{
    ChartModel m;
    m.title = QStringLiteral("Space saved by deduplication (GB)");
    m.legend = false;
    ChartSeries s;
    for (int i = 0; i < 5; ++i)
        s.points.push_back({double(i), double(i), 0x0000FF, {}});
    m.series.push_back(s);
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect narrow(200, 50, 120, 120);
    ChartText title;
    {
        QPainter p(&image);
        paintchart(p, QRectF(narrow), m);
        title = charttitle(m, QRectF(narrow), p);
    }
    EXPECT_TRUE(title.text.startsWith(QStringLiteral("Space"))) << title.text.toStdString();
    EXPECT_TRUE(title.text.endsWith(QChar(0x2026))) << title.text.toStdString();
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!narrow.contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255))
                ++outside;
    EXPECT_EQ(outside, 0);

    QImage wide(640, 400, QImage::Format_RGB32);
    QPainter p(&wide);
    EXPECT_EQ(charttitle(m, QRectF(0, 0, 640, 400), p).text,
              QStringLiteral("Space saved by deduplication (GB)"));
}

// Two days of hourly bars named "hh:nn" on a small chart, the names flat and turned: fewer are
// drawn than there are bars, each where the renderer lists it, apart from the others and inside
// the chart.
TEST(ChartRenderer, PointLabelsThatDoNotFitAreThinnedOut)
{
    const double start = day(2026, 3, 10);
    ChartModel m;
    m.xaxis = ChartXAxis::Date;
    m.legend = false;
    m.ylabel = QStringLiteral("Percent");
    ChartSeries s;
    s.kind = ChartKind::Bar;
    for (int h = 0; h < 48; ++h)
        s.points.push_back({start + (h + 0.5) / 24, double(h % 7 * 10), 0x80FF80,
                            formatdatetime(u"hh:nn", start + h / 24.0, consolelocale())});
    m.series.push_back(s);
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        m.verticallabels = turned;
        QImage image(320, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        const ChartLayout l = paintchart(p, QRectF(image.rect()), m);
        const std::vector<ChartText> texts = charttexts(m, QRectF(image.rect()), p);
        p.end();
        int labels = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            const ChartText &t = texts[i];
            EXPECT_TRUE(QRectF(image.rect()).contains(t.rect)) << t.text.toStdString();
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(t.rect.intersects(texts[j].rect))
                    << t.text.toStdString() << " / " << texts[j].text.toStdString();
            int ink = 0;
            for (int y = int(t.rect.top()); y < int(t.rect.bottom()); ++y)
                for (int x = int(t.rect.left()); x < int(t.rect.right()); ++x)
                    ink += qGray(image.pixel(x, y)) < 100;
            EXPECT_GT(ink, 0) << t.text.toStdString();
            if (t.text == m.ylabel)
                EXPECT_TRUE(t.upwards);
            else if (t.rect.top() > l.plot.bottom()) {
                EXPECT_EQ(t.upwards, turned);
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:00$")).match(t.text).hasMatch());
                ++labels;
            }
        }
        EXPECT_GE(labels, 4);
        EXPECT_LT(labels, 48);
    }
}

} // namespace

TEST(ChartRenderer, DraggingPansTheWidgetSideways)
{
    ChartModel m;
    ChartSeries s;
    for (int i = 0; i <= 10; ++i)
        s.points.push_back({double(i), double(i), 0x0000FF, QString()});
    m.series.push_back(s);
    ChartWidget w;
    w.resize(400, 300);
    w.setmodel(m);
    w.grab(); // paints once, so the widget knows its plot area
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(300, 150));
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 150), QPointF(200, 150), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(200, 150));
    // Dragged to the left by a quarter of the plot or more: later values come into view.
    EXPECT_GT(w.model().xfrom, 2.0);
    EXPECT_NEAR(w.model().xto - w.model().xfrom, 10.0, 1e-9);
    w.resetpan();
    EXPECT_TRUE(std::isnan(w.model().xfrom));
    // What prints is what shows.
    QImage a(400, 300, QImage::Format_RGB32), b(400, 300, QImage::Format_RGB32);
    QPainter pa(&a);
    w.paintto(pa, QRectF(0, 0, 400, 300));
    pa.end();
    QPainter pb(&b);
    paintchart(pb, QRectF(0, 0, 400, 300), m);
    pb.end();
    EXPECT_EQ(a, b);
}

// Three bar series over the same months: each shows in full beside the others, its bars as
// high as its values, none painted over by the series drawn after it.
TEST(ChartRenderer, BarSeriesAtTheSameXStandSideBySide)
{
    ChartModel m;
    m.legend = false;
    const uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        ChartSeries s;
        s.kind = ChartKind::Bar;
        for (int x = 0; x < 4; ++x)
            s.points.push_back({double(x), 10.0 * (i + 1), colours[i], QString()});
        m.series.push_back(s);
    }
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintchart(p, QRectF(image.rect()), m);
    p.end();
    int count[3] = {};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (int i = 0; i < 3; ++i)
                count[i] += image.pixel(x, y) == tcolor(colours[i]).rgb();
    ASSERT_GT(count[0], 0);
    EXPECT_NEAR(double(count[1]) / count[0], 2.0, 0.2);
    EXPECT_NEAR(double(count[2]) / count[0], 3.0, 0.3);
}
