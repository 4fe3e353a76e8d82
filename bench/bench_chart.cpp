// The chart renderer with the largest history chart: two years of daily values in line mode
// with the ten-point moving average and a two-year trend, drawn into a 1600x900 picture (what a
// picture save or a full-screen chart draws), and the ring walk alone.
#include "display/chart.h"
#include "display/histseries.h"
#include "wire/datepattern.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 730 days, every slot filled, newest on slot 99, a rising line with some empty days.
trec365 twoyears()
{
    trec365 r;
    r.setnextfree(100);
    const double newest = *korv::encodedatetime(2026, 6, 30);
    for (int age = 0; age < trec365::kSlots; ++age) {
        const int slot = ((99 - age) % 730 + 730) % 730;
        r.setdt(slot, newest - age);
        r.setdat(slot, age % 17 == 0 ? 0 : 5000 + (730 - age) * 7 + (age * 37) % 900);
    }
    return r;
}

void BM_RenderHistory730(benchmark::State &state)
{
    const korv::HistorySeries h = korv::buildHistorySeries(twoyears(), 729, false, false, 24);
    korv::HistoryLook look;
    const korv::ChartModel model = korv::historychart(h, QStringLiteral("POOL1: Data stored (GB)"), look);
    QImage image(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        korv::paintchart(p, QRectF(0, 0, 1600, 900), model);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderHistory730)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_HistorySeries730(benchmark::State &state)
{
    const trec365 ring = twoyears();
    for (auto _ : state) {
        korv::HistorySeries h = korv::buildHistorySeries(ring, 729, false, false, 24);
        korv::ChartModel m = korv::historychart(h, QStringLiteral("POOL1"), korv::HistoryLook{});
        benchmark::DoNotOptimize(m.series.data());
    }
}
BENCHMARK(BM_HistorySeries730)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
