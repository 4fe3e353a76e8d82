// The time axis of the line chart frame: days or hours by the room a day has, the month and
// day bands with their names and the numbered dotted lines where the renderer puts them,
// panning the shown period of a stretched chart within its limits, and a chart filled before
// its window shows drawn across the plot it has on the screen.
#include "display/myline.h"
#include "platform/tdatetime.h"
#include "tests/support/cleanstate.h"
#include "wire/clock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// 4 March 2024 (a Monday), 00:00.
constexpr double kDay0 = 45355.0;
constexpr double kH = 1.0 / 24.0;

// The frame's own range (two days before now, one hour long) is the first hour of kDay0, so
// the points alone decide the period.
struct LineAxisFrame : testsupport::StateTest
{
    korv::ManualClock clock{plat::fromTDateTime(kDay0 + 2 + kH)};
    Tmyline_f f;
    LineAxisFrame() { korv::setClock(&clock); }
    ~LineAxisFrame() override { korv::setClock(nullptr); }

    void fill(bool fullmode, double days)
    {
        f.init(fullmode, false);
        f.add(QStringLiteral("a"), kDay0, 10);
        f.add(QStringLiteral("a"), kDay0 + days, 20);
        f.resize(600, 300);
        f.show();
        f.shownow();
    }
};

TEST_F(LineAxisFrame, DaysOrHoursByTheRoomOfADay)
{
    const struct
    {
        bool fullmode;
        int slider; // 0: at its minimum
        double days;
        bool hourmode;
    } table[] = {
        {false, 0, kH, true}, {false, 0, 2, true},     {false, 0, 30, false},
        {true, 0, 30, false}, {true, 10000, 30, true}, {true, 10000, 730, false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << row.fullmode << " " << row.slider << " " << row.days);
        fill(row.fullmode, row.days);
        if (row.slider)
            f.scale->setValue(row.slider);
        EXPECT_EQ(f.hourmode, row.hourmode);
        const korv::ChartModel &m = f.sbmain->model();
        EXPECT_EQ(m.xrows, row.fullmode ? 2 : 1);
        ASSERT_FALSE(m.xbands.empty());
        ASSERT_FALSE(m.xmarks.empty());
        if (row.hourmode) {
            // Day bands named by the day, lines at the hours numbered by the hour.
            EXPECT_EQ(m.xbands[0].label, QStringLiteral("mon 04 Mar"));
            EXPECT_EQ(m.xmarks[0].label, QStringLiteral("00"));
            EXPECT_NEAR(m.xmarks[0].x, kDay0, 1e-9);
        } else {
            // Month bands, lines at noon numbered by the day in full mode only.
            EXPECT_EQ(m.xbands[0].label, row.fullmode ? QStringLiteral("Mar") : QStringLiteral("M"));
            EXPECT_NEAR(m.xmarks[0].x, kDay0 + 0.5, 1e-9);
            EXPECT_EQ(m.xmarks[0].label, row.fullmode ? QStringLiteral("04") : QString());
        }
    }
    // A day exactly as wide as the label still shows days.
    EXPECT_FALSE(korv::linehourmode(70, 70));
    EXPECT_TRUE(korv::linehourmode(70.5, 70));
}

// Paints a chart of start..stop with the calendar axis and finds the rows below the plot.
struct AxisPicture
{
    QImage img;
    korv::ChartModel model;
    korv::ChartLayout layout;
    std::vector<korv::ChartText> texts; // as the renderer lists them
    double rowh = 0;

    AxisPicture(double start, double stop, bool fullmode, int width = 500)
        : img(width, 300, QImage::Format_RGB32)
    {
        korv::ChartSeries s;
        s.points = {{start, 0, 0x0000FF, {}}, {stop, 10, 0x0000FF, {}}};
        s.pointcolours = false;
        model.series.push_back(s);
        model.xaxis = korv::ChartXAxis::Date;
        model.legend = false;
        model.ymax = 10;
        model.xfrom = start;
        model.xto = stop;
        model.xrows = fullmode ? 2 : 1;
        model.dottedgrid = true;
        img.fill(Qt::white);
        QPainter p(&img);
        const QFontMetricsF fm(korv::chartlabelfont(p), &img);
        rowh = fm.height();
        const korv::ChartLayout l = korv::chartlayout(model, QRectF(img.rect()), p);
        const bool hours = korv::linehourmode(l.plot.width() / (stop - start),
                                              fm.horizontalAdvance(QString::fromUtf16(korv::kLineDayLabel)));
        korv::linetimeaxis(model, start, stop, l.plot.width(), 2 * fm.horizontalAdvance(QStringLiteral("24")),
                           fullmode, hours);
        layout = korv::paintchart(p, QRectF(img.rect()), model);
        texts = korv::charttexts(model, QRectF(img.rect()), p);
    }
    // The middle of axis row r.
    int rowy(int r) const { return int(layout.plot.bottom() + 1 + (r + 0.5) * rowh); }
    QColor at(double t, int r) const { return img.pixelColor(int(layout.xpos(t)), rowy(r)); }
    // Dark (text) pixels of row r within halfwidth pixels of time t.
    int ink(double t, int r, int halfwidth) const
    {
        int n = 0;
        const int x = int(layout.xpos(t));
        for (int y = int(layout.plot.bottom() + 2 + r * rowh); y < int(layout.plot.bottom() + (r + 1) * rowh);
             ++y)
            for (int dx = -halfwidth; dx <= halfwidth; ++dx)
                n += qGray(img.pixel(x + dx, y)) < 100;
        return n;
    }
    // Black pixels of the dotted line at time t inside the plot (the column holding most).
    int dots(double t) const
    {
        int best = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            int n = 0;
            const int x = int(layout.xpos(t)) + dx;
            for (int y = int(layout.plot.top()) + 2; y < int(layout.plot.bottom()) - 2; ++y)
                n += img.pixel(x, y) == qRgb(0, 0, 0);
            best = std::max(best, n);
        }
        return best;
    }
};

TEST(LineAxis, BandsAndLabelsSitWhereTheCalendarSays)
{
    // Day mode over February and March 2024: February's band is the darker grey.
    const double feb1 = kDay0 - 32, apr1 = kDay0 + 28;
    const AxisPicture days(feb1, apr1, true);
    ASSERT_EQ(days.model.xbands.size(), 2u);
    EXPECT_EQ(days.model.xbands[0].label, QStringLiteral("Feb"));
    EXPECT_EQ(days.model.xbands[1].label, QStringLiteral("Mar"));
    EXPECT_EQ(days.at(feb1 + 2, 1), korv::tcolor(0xD0D0D0));
    EXPECT_EQ(days.at(kDay0 + 2, 1), korv::tcolor(0xE0E0E0));
    // The month's name in the middle of its band on the second row, the day numbers on the first.
    EXPECT_GT(days.ink(feb1 + 14.5, 1, 12), 0);
    EXPECT_EQ(days.ink(feb1 + 3, 1, 3), 0);
    const korv::ChartXMark &day = days.model.xmarks[1];
    EXPECT_GT(days.ink(day.x, 0, 6), 0);
    EXPECT_EQ(days.ink(day.x, 1, 3), 0);
    const int plot = int(days.layout.plot.height());
    EXPECT_GT(days.dots(day.x), plot / 4);
    EXPECT_LT(days.dots(day.x), plot * 3 / 4);

    // Hour mode over a day and a half: day bands named on the second row, hours on the first.
    const double from = kDay0 + 6 * kH, to = kDay0 + 1 + 18 * kH;
    const AxisPicture hours(from, to, true);
    ASSERT_EQ(hours.model.xbands.size(), 2u);
    EXPECT_EQ(hours.model.xbands[1].label, QStringLiteral("tue 05 Mar"));
    EXPECT_EQ(hours.at(kDay0 + 7 * kH, 1), korv::tcolor(0xD0D0D0));
    EXPECT_EQ(hours.at(kDay0 + 1 + kH, 1), korv::tcolor(0xE0E0E0));
    EXPECT_GT(hours.ink(kDay0 + 15 * kH, 1, 20), 0);
    ASSERT_GE(hours.model.xmarks.size(), 3u);
    const korv::ChartXMark &hour = hours.model.xmarks[1];
    EXPECT_EQ(hour.label.size(), 2);
    EXPECT_GT(hours.ink(hour.x, 0, 6), 0);
    EXPECT_GT(hours.dots(hour.x), plot / 4);
}

// Two years on the axis: on a narrow chart the month names that would run into each other are
// left out, and those drawn stand apart, inside the axis, where the renderer says; on a wide
// chart every whole month is named.
TEST(LineAxis, MonthNamesThatDoNotFitAreThinnedOut)
{
    const double from = kDay0 - 730, to = kDay0;
    for (const int width : {330, 500, 1100}) {
        SCOPED_TRACE(width);
        const AxisPicture pic(from, to, true, width);
        const QRectF rows(pic.layout.plot.left(), pic.layout.plot.bottom(), pic.layout.plot.width() + 1,
                          2 * pic.rowh + 2);
        int months = 0;
        for (size_t i = 0; i < pic.texts.size(); ++i) {
            const korv::ChartText &t = pic.texts[i];
            for (size_t j = i + 1; j < pic.texts.size(); ++j)
                EXPECT_FALSE(t.rect.intersects(pic.texts[j].rect))
                    << t.text.toStdString() << " / " << pic.texts[j].text.toStdString();
            if (t.rect.top() < pic.layout.plot.bottom())
                continue; // a value label
            EXPECT_TRUE(rows.contains(t.rect)) << t.text.toStdString();
            int ink = 0;
            for (int y = int(t.rect.top()); y < int(t.rect.bottom()); ++y)
                for (int x = int(t.rect.left()); x < int(t.rect.right()); ++x)
                    ink += qGray(pic.img.pixel(x, y)) < 100;
            EXPECT_GT(ink, 0) << t.text.toStdString();
            months += t.text.size() == 3 ? 1 : 0;
        }
        const int bands = int(pic.model.xbands.size());
        ASSERT_GE(bands, 24);
        if (width == 1100)
            EXPECT_GE(months, bands - 2); // a sliver of a month at either end may stay unnamed
        else
            EXPECT_GE(months, bands / 3);
    }
}

// The small chart names each month by its first letter: every month band that is as wide as its
// letter shows it, however close the letters of the bands beside it come, and none overlap.
TEST(LineAxis, EveryMonthBandWideEnoughShowsItsLetter)
{
    const double from = kDay0 - 730, to = kDay0;
    for (const int width : {300, 330, 400}) {
        SCOPED_TRACE(width);
        const AxisPicture pic(from, to, false, width);
        QImage probe = pic.img.copy(0, 0, 1, 1);
        QPainter p(&probe);
        const QFontMetricsF fm(korv::chartlabelfont(p), &probe);
        std::vector<korv::ChartText> letters;
        for (const korv::ChartText &t : pic.texts)
            if (t.rect.top() >= pic.layout.plot.bottom())
                letters.push_back(t);
        for (size_t i = 1; i < letters.size(); ++i)
            EXPECT_LE(letters[i - 1].rect.right(), letters[i].rect.left() + 0.01)
                << letters[i].text.toStdString();
        int room = 0;
        for (const korv::ChartXBand &b : pic.model.xbands) {
            const double x0 = pic.layout.xpos(b.from), x1 = pic.layout.xpos(b.to);
            if (fm.horizontalAdvance(b.label) > x1 - x0)
                continue;
            ++room;
            const double mid = (x0 + x1) / 2;
            EXPECT_TRUE(std::any_of(letters.begin(), letters.end(),
                                    [&](const korv::ChartText &t) {
                                        return t.text == b.label && std::abs(t.rect.center().x() - mid) < 1;
                                    }))
                << b.label.toStdString() << " at " << mid;
        }
        EXPECT_GE(room, 12); // most months have room for their letter
    }
}

// A window fills its chart while it builds, before it is shown: the chart on the screen still
// spans the plot it has there. Ten days of hourly points at 80 that step down to 20 halfway:
// the line runs from the plot's left to its right edge (a margin of four pixels and one
// character before the chart's right edge), with the step in the middle.
TEST_F(LineAxisFrame, TheFirstDrawingSpansThePlotAsShown)
{
    QWidget window;
    auto *lay = new QVBoxLayout(&window);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *chart = new Tmyline_f(&window);
    lay->addWidget(chart);
    chart->init(false, false);
    for (int h = 0; h <= 240; ++h) {
        if (h == 120)
            chart->add(QStringLiteral("a"), kDay0 + h * kH, 80);
        chart->add(QStringLiteral("a"), kDay0 + h * kH, h < 120 ? 80 : 20);
    }
    chart->shownow();
    window.resize(640, 320);
    window.show();
    QCoreApplication::processEvents();

    const QImage img = chart->pbmain->grab().toImage();
    const int width = img.width();
    ASSERT_GE(width, 630);
    // The line's columns (red, the first line's colour) and the column of the step, where the
    // line runs down over many rows.
    int first = -1, last = -1, step = -1, steprows = 0;
    for (int x = 0; x < width; ++x) {
        int rows = 0;
        for (int y = 0; y < img.height(); ++y)
            rows += img.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        if (rows == 0)
            continue;
        if (first < 0)
            first = x;
        last = x;
        if (rows > steprows) {
            steprows = rows;
            step = x;
        }
    }
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 60);
    EXPECT_GE(last, width - 20);
    EXPECT_LE(last, width - 5);
    EXPECT_GT(steprows, 20);
    EXPECT_NEAR(step, (first + last) / 2.0, 2);
}

TEST_F(LineAxisFrame, PanningMovesTheShownPeriodByItsStepsWithinItsLimits)
{
    fill(true, 30);
    f.scale->setValue(6000);
    QScrollBar *bar = f.sbmain->horizontalScrollBar();
    const int plot = bar->pageStep();
    ASSERT_GT(plot, 100);
    // The slider stretches the axis from the plot's width up to 10000 pixels.
    EXPECT_EQ(f.scale->minimum(), plot);
    EXPECT_EQ(f.scale->maximum(), korv::kLineSliderMax);
    EXPECT_EQ(f.sbmain->linelength(), 6000);
    EXPECT_EQ(bar->maximum(), 6000 + korv::LineChartView::kFullModeTail - plot);

    const double start = f.data.start, span = f.data.stop - f.data.start;
    const double px = span / 6000;
    EXPECT_NEAR(f.sbmain->shownfrom(), start, 1e-9);
    EXPECT_NEAR(f.sbmain->shownto(), start + plot * px, 1e-9);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(f.sbmain->shownfrom(), start + korv::LineChartView::kScrollStep * px, 1e-9);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(f.sbmain->shownfrom(), start + (korv::LineChartView::kScrollStep + plot) * px, 1e-9);

    // The end shows the last point and the tail after it, and goes no further.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const double end = f.data.stop + korv::LineChartView::kFullModeTail * px;
    EXPECT_NEAR(f.sbmain->shownto(), end, 1e-9);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(f.sbmain->shownto(), end, 1e-9);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(f.sbmain->shownfrom(), start, 1e-9);

    f.scale->setValue(20000);
    EXPECT_EQ(f.sbmain->linelength(), korv::kLineSliderMax);

    // The small chart shows the whole period and does not pan.
    fill(false, 30);
    EXPECT_EQ(f.sbmain->horizontalScrollBar()->maximum(), 0);
    EXPECT_NEAR(f.sbmain->shownfrom(), f.data.start, 1e-9);
    EXPECT_NEAR(f.sbmain->shownto(), f.data.stop, 1e-9);
}

} // namespace
