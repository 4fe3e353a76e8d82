// The cost of one request round trip against the in-process simulated collector: the bare
// exchange of a collector hello, and the same hello through testcmd on the GUI thread with its
// worker thread and wait loop. The wait loop must add no tick of latency.
#include "bench/benchsim.h"
#include "core/request.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/exchange.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

sim::CollectorService *g_service = nullptr;

proto::Request helloRequest()
{
    proto::Request r;
    r.fields = proto::RequestFields{u'O', QStringLiteral("SRV1"), QStringLiteral("L"), {}, {}, {}};
    r.endpoint = g_service->endpoint();
    r.clientvers = 95;
    return r;
}

void BM_ExchangeRoundTrip(benchmark::State &state)
{
    const proto::Request r = helloRequest();
    for (auto _ : state) {
        proto::CancelToken cancel;
        proto::Reply reply = proto::run(r, cancel);
        if (reply.retcode != 0) {
            state.SkipWithError("hello failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_ExchangeRoundTrip)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TestcmdRoundTrip(benchmark::State &state)
{
    for (auto _ : state) {
        plat::StringGrid grid;
        int rc = -5;
        testcmd(u'O', QStringLiteral("L"), {}, {}, {}, QStringLiteral("SRV1"), korv::Receiver::of(grid), 0,
                rc, nullptr, 0);
        if (rc != 0) {
            state.SkipWithError("hello failed");
            break;
        }
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_TestcmdRoundTrip)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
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
    sim::CollectorService service(config);
    if (!benchsim::start(service))
        return 1;
    g_service = &service;
    benchsim::pointconsole(0, service.port());
    currentcol = 0;
    korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"secret"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
