// The operational status of each of the eight demo servers in turn, gathered from the simulated
// collector in process and laid out in the window: the requests of a server's sections go out
// in two parallel waves (the sections' own, then one per library and mounted tape).
#include "bench/benchsim.h"
#include "core/logon.h"
#include "core/registry.h"
#include "core/request.h"
#include "reports/allstat.h"
#include "sim/collector/demo.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

Tallstat_f *g_window = nullptr;

void BM_OpStatus8(benchmark::State &state)
{
    int requests = 0, servers = 0, answered = 0;
    for (auto _ : state) {
        requests = servers = answered = 0;
        for (int i = 0; i < g_window->servselect->count(); ++i) {
            g_window->pmytserv = g_window->servselect->itemText(i);
            g_window->buildcontent();
            requests += g_window->status.requests;
            answered += g_window->status.answered ? 1 : 0;
            ++servers;
        }
    }
    state.counters["servers"] = servers;
    state.counters["answered"] = answered;
    state.counters["requests"] = requests;
    // Seconds per server (the time of an iteration divided by the servers it covered).
    state.counters["s_per_server"] = benchmark::Counter(
        double(servers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpStatus8)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir state;
    sim::CollectorConfig config;
    config.stateDir = state.path();
    sim::CollectorService svc(config);
    if (!benchsim::start(svc, true))
        return 1;
    benchsim::pointconsole(0, svc.port(), QStringLiteral("DEMO"));
    currentcol = 0;
    korv::credentials().set(QString::fromLatin1(sim::kDemoAdmin),
                            plat::Secret(QString::fromLatin1(sim::kDemoPassword)));
    int rc = 0;
    if (!korv::serverTable(0, servarr.row(0), rc)) {
        fprintf(stderr, "server table: %d\n", rc);
        return 1;
    }
    servarr.setcurrentcopy(0);
    servernum = 0;
    Tallstat_f window(nullptr);
    window.resize(207, 604);
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    g_window = nullptr;
    return 0;
}
