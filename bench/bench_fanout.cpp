// One multi-server select of a window over every server of 21 simulated collectors of 31
// servers each, every select answered after 20 ms. With ten requests running at once and the
// next one started as soon as one ends, the ideal is the number of servers asked / 10 x 20 ms.
#include "bench/benchsim.h"
#include "core/jform.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/fanout.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kCollectors = 21;
constexpr int kServers = 31;

Tjform *g_window = nullptr;
int g_expectedRows = 0;

const QList<tselcoldesc> &columns()
{
    static const QList<tselcoldesc> cols{{QStringLiteral("node_name"), 0},
                                         {QStringLiteral("platform_name"), 0},
                                         {QStringLiteral("domain_name"), 61}};
    return cols;
}

int fanOutOnce(plat::StringGrid &grid)
{
    return g_window->mymultiselect(QStringLiteral(" from nodes"), columns(), grid, 0).count;
}

void BM_FanOut651(benchmark::State &state)
{
    for (auto _ : state) {
        plat::StringGrid grid;
        const int rows = fanOutOnce(grid);
        if (rows != g_expectedRows) {
            state.SkipWithError("the fan-out lost rows");
            break;
        }
        benchmark::DoNotOptimize(grid);
    }
    state.counters["servers"] = double(korv::fanouttargets(colarr, servarr, g_window->myview, 0).size());
}
BENCHMARK(BM_FanOut651)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::vector<std::unique_ptr<QTemporaryDir>> states;
    std::vector<std::unique_ptr<sim::CollectorService>> services;
    for (int c = 0; c < kCollectors; ++c) {
        states.push_back(std::make_unique<QTemporaryDir>());
        sim::CollectorConfig config;
        config.stateDir = states.back()->path();
        auto svc = std::make_unique<sim::CollectorService>(config);
        if (!benchsim::start(*svc))
            return 1;
        benchsim::pointconsole(c, svc->port(), QStringLiteral("COL%1").arg(c));
        // One simulated ISP server per collector stands behind its 31 definitions.
        for (int s = 0; s < kServers; ++s)
            if (benchsim::defineserver(*svc, c, QStringLiteral("isp%1.example.net").arg(c),
                                       QStringLiteral("C%1S%2").arg(c).arg(s)) < 0)
                return 1;
        services.push_back(std::move(svc));
    }
    currentcol = 0;
    korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));

    Tjform window(nullptr, true, 0);
    window.capsave = QStringLiteral("Nodes");
    window.settarget(QStringLiteral("All servers"), -2);
    g_window = &window;

    // The first pass fills the simulated servers' databases; the measured ones find them ready.
    plat::StringGrid warm;
    g_expectedRows = fanOutOnce(warm);
    if (g_expectedRows <= 0) {
        fprintf(stderr, "the warm-up fan-out delivered no rows\n");
        return 1;
    }
    for (auto &svc : services)
        svc->addFault(*sim::parseFault(QStringLiteral("delay=20@S")));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    return 0;
}
