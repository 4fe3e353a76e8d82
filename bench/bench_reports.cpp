// A history report of 200 rows over two years, day by day (730 columns): from the simulated
// collector in process to the filled "Report data" model, against the same 200 rings fetched
// and decoded and nothing else. The report should stay within 1.5 times the bare fetch.
#include "bench/benchsim.h"
#include "core/waitloop.h"
#include "reports/repcatalogue.h"
#include "reports/repgen1.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/requestworker.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Ten servers times the 20 entries of d.rep give the 200 rows that both benchmarks check as a
// literal, so a change here needs those checks changed too.
constexpr int kServers = 10;

// Points to the generator on main's stack: set before the benchmarks run and cleared after them,
// so it is valid just while they run.
Trepgen1_f *g_gen = nullptr;
korv::ReportDefinition g_def;

// Totals of ten servers: the 19 server reports and the first once more, 200 rows.
korv::ReportDefinition definition()
{
    korv::ReportDefinition d;
    d.title = QStringLiteral("Totals");
    for (int r = 0; r < korv::kRepUsableRows; ++r)
        if (korv::kRepCatalogue[size_t(r)].entity == 'T')
            d.rep.append(r);
    // Index 0 goes in a second time to bring the 19 matches of the loop to 20; 20 reports times 10
    // servers make 200 rows.
    d.rep.append(0);
    // These names, S0 to S9, have to match the servers that main defines at the collector.
    for (int s = 0; s < kServers; ++s)
        d.serv.append(QStringLiteral("S%1").arg(s));
    d.date1 = 730;
    d.dest = korv::kDestScreen;
    return d;
}

void BM_Report200x730(benchmark::State &state)
{
    korv::RepDataModel model;
    int cells = 0;
    for (auto _ : state) {
        std::vector<korv::RepReport> reports = g_gen->buildreports(g_def, nullptr);
        // The size test comes first, so front() is not called on an empty vector. A build with
        // missing or failed rows ends the benchmark, as its time would not be that of a full
        // report.
        if (reports.size() != 1 || reports.front().rows.size() != 200 ||
            !reports.front().failedrows().isEmpty()) {
            state.SkipWithError("the report lost rows");
            break;
        }
        model.setreport(&reports.front());
        // What a screen shows: 30 rows of 20 columns.
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 20; ++c)
                cells += model.data(model.index(r, c)).toString().size() > 0;
        // The report lives in a vector that ends with this round, so the model lets go of its
        // address first.
        model.setreport(nullptr);
    }
    benchmark::DoNotOptimize(cells);
}
BENCHMARK(BM_Report200x730)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FetchRings200(benchmark::State &state)
{
    const std::vector<korv::RepRow> rows = korv::reptotalsrows(g_def);
    for (auto _ : state) {
        std::vector<korv::PreparedRequest> requests;
        for (const korv::RepRow &r : rows)
            requests.push_back(korv::preparerequest(u'X', QStringLiteral("D"), r.key, {}, {}, r.server, -1));
        // Sized before the start, so each job writes its own element without a lock and no element
        // moves. Jobs may finish at the same time, so good is atomic.
        std::vector<trec365> rings(requests.size());
        std::atomic<int> good{0};
        proto::CancelToken stop;
        korv::WaitLoop loop;
        korv::FanOut engine;
        engine.start(
            int(requests.size()),
            [&](int i) {
                const proto::Reply reply = korv::exchangeoffgui(requests[size_t(i)], &stop, 0);
                if (reply.retcode == 0 && rings[size_t(i)].assign(reply.raw))
                    good.fetch_add(1);
            },
            [&loop] { loop.finish(); });
        loop.exec([](int) { return true; });
        // rings and good are read after the join, when no job can still write to them.
        engine.join();
        if (good.load() != 200) {
            state.SkipWithError("rings were lost");
            break;
        }
        benchmark::DoNotOptimize(rings);
    }
}
BENCHMARK(BM_FetchRings200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
    if (!benchsim::start(svc))
        return 1;
    benchsim::pointconsole(0, svc.port(), QStringLiteral("COL0"));
    for (int s = 0; s < kServers; ++s)
        if (benchsim::defineserver(svc, 0, QStringLiteral("isp.example.net"), QStringLiteral("S%1").arg(s)) <
            0)
            return 1;
    currentcol = 0;
    korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));

    Trepgen1_f gen(nullptr);
    g_gen = &gen;
    g_def = definition();
    // The first build fills the simulated server's database; the measured ones find it ready.
    if (gen.buildreports(g_def, nullptr).size() != 1) {
        fprintf(stderr, "the warm-up report built nothing\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_gen = nullptr;
    return 0;
}
