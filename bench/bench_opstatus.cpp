// The operational status of each of the eight demo servers in turn, gathered from the simulated
// collector in process and laid out in the window: the requests of a server's sections go out
// in two parallel waves (the sections' own, then one per library and mounted tape).
#include "bench/benchsim.h"
#include "core/logon.h"
#include "core/registry.h"
#include "core/request.h"
#include "reports/allstat.h"
#include "reports/allstatmdi.h"
#include "sim/collector/demo.h"
#include "sim/collector/faults.h"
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

// The status of all servers: 31 servers of a second collector, every request answered after
// 20 ms, each server's panel laid out as its replies arrive.
constexpr int kAllCol = 1;
std::vector<korv::allstat::ServerTarget> g_all;

int layout(std::vector<std::unique_ptr<Tallstat_mdi_f>> &panels, int i, const korv::allstat::OpStatus &st)
{
    korv::allstat::Flags flags;
    flags.fill(1);
    panels[size_t(i)]->build(st, flags);
    return st.answered ? 1 : 0;
}

std::vector<std::unique_ptr<Tallstat_mdi_f>> makepanels()
{
    std::vector<std::unique_ptr<Tallstat_mdi_f>> panels;
    for (const korv::allstat::ServerTarget &t : g_all)
        panels.push_back(std::make_unique<Tallstat_mdi_f>(nullptr, nullptr, 0, t.target.server));
    return panels;
}

void BM_OpStatusAll31(benchmark::State &state)
{
    auto panels = makepanels();
    int answered = 0;
    for (auto _ : state) {
        answered = 0;
        korv::allstat::gatherall(
            g_all, [&](int i, korv::allstat::OpStatus st) { answered += layout(panels, i, st); });
    }
    state.counters["answered"] = answered;
}
BENCHMARK(BM_OpStatusAll31)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Baseline: the same servers one after another, one request at a time.
void BM_OpStatusSerial31(benchmark::State &state)
{
    auto panels = makepanels();
    int answered = 0;
    for (auto _ : state) {
        answered = 0;
        for (size_t i = 0; i < g_all.size(); ++i) {
            const korv::allstat::ServerTarget &t = g_all[i];
            const korv::allstat::OpStatus st =
                korv::allstat::gather(t.target, [&t](const std::vector<korv::allstat::Request> &wave) {
                    std::vector<korv::allstat::Reply> out;
                    for (const korv::allstat::Request &r : wave)
                        out.push_back(korv::allstat::runwave({r}, t.target.server, t.col).front());
                    return out;
                });
            answered += layout(panels, int(i), st);
        }
    }
    state.counters["answered"] = answered;
}
BENCHMARK(BM_OpStatusSerial31)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
    // The second collector: 31 definitions of one simulated server, answering after 20 ms.
    QTemporaryDir allstate;
    sim::CollectorConfig allconfig;
    allconfig.stateDir = allstate.path();
    sim::CollectorService all(allconfig);
    if (!benchsim::start(all))
        return 1;
    benchsim::pointconsole(kAllCol, all.port(), QStringLiteral("ALL"));
    for (int s = 0; s < 31; ++s) {
        const QString name = QStringLiteral("S%1").arg(s);
        if (benchsim::defineserver(all, kAllCol, QStringLiteral("isp.example.net"), name) < 0)
            return 1;
        g_all.push_back({{name, 813, false}, kAllCol});
    }
    // The first round fills the simulated server's database; the measured ones find it ready.
    korv::allstat::gatherall(g_all, [](int, korv::allstat::OpStatus) {});
    all.addFault(*sim::parseFault(QStringLiteral("delay=20@S")));
    all.addFault(*sim::parseFault(QStringLiteral("delay=20@C")));

    Tallstat_f window(nullptr);
    window.resize(207, 604);
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    g_window = nullptr;
    return 0;
}
