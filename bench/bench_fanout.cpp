// One multi-server select of a window over every server of 21 simulated collectors of 31
// servers each, every select answered after 20 ms. With ten requests running at once and the
// next one started as soon as one ends, the ideal is the number of servers asked / 10 x 20 ms.
#include "wire/credentials.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "sim/collector/service.h"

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
BENCHMARK(BM_FanOut651)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::vector<std::unique_ptr<QTemporaryDir>> states;
    std::vector<std::unique_ptr<sim::CollectorService>> services;
    for (int c = 0; c < kCollectors; ++c) {
        states.push_back(std::make_unique<QTemporaryDir>());
        sim::CollectorConfig config;
        config.stateDir = states.back()->path();
        auto svc = std::make_unique<sim::CollectorService>(config);
        QString error;
        if (!svc->start(QHostAddress::LocalHost, 0, &error)) {
            fprintf(stderr, "simulated collector: %s\n", qPrintable(error));
            return 1;
        }
        colarr[c].setInuse(true);
        colarr[c].setOnline(true);
        colarr[c].setHost(u"127.0.0.1");
        colarr[c].setPort(svc->port());
        colarr[c].setName(QStringLiteral("COL%1").arg(c));
        for (int s = 0; s < kServers; ++s) {
            tservrec rec;
            rec.initnew(QDateTime::currentDateTime());
            // One simulated ISP server per collector stands behind its 31 definitions.
            rec.setCon(tservrec::conHost, QStringLiteral("isp%1.example.net").arg(c));
            rec.setCon(tservrec::conName, QStringLiteral("C%1S%2").arg(c).arg(s));
            rec.setCon(tservrec::conAdmin, u"ADMIN");
            rec.setCon(tservrec::conPassword, u"admin");
            const int slot = svc->collector().addServer(rec.bytes());
            if (slot < 0) {
                fprintf(stderr, "server %d of collector %d not defined\n", s, c);
                return 1;
            }
            rec.setInuse(true);
            rec.setIndex(slot);
            rec.setTsmvers(813);
            servarr.row(c)[slot] = rec;
        }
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
