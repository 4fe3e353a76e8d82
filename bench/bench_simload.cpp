// The simulated collector under runaway selects whose clients go away: twenty selects that
// never end are sent to one server, their clients give up once the collector has them all, and
// the time is taken from the clients' going until a plain select to the same server is
// answered. One round, at most 60 s of waiting.
#include "sim/collector/service.h"
#include "wire/exchange.h"
#include "wire/servrec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kRunaways = 20;
constexpr int kCapMs = 60000;

proto::Request selectOn(const sim::CollectorService &svc, const QString &text)
{
    proto::Request r;
    r.fields = proto::RequestFields{u'S', QStringLiteral("SRV1"), text, {}, {}, {}};
    r.admin = QStringLiteral("admin");
    r.password.assign(QStringLiteral("admin"));
    r.endpoint = svc.endpoint();
    r.clientvers = 95;
    r.rawCapacity = proto::kMaxReplyLen;
    return r;
}

// Waits for what the collector's workers do, at most the cap.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < kCapMs)
        QThread::msleep(1);
    return done();
}

void BM_TiedServerFreedAfterRunawayClientsGo(benchmark::State &state)
{
    QTemporaryDir dir;
    sim::CollectorConfig config;
    config.stateDir = dir.path();
    sim::CollectorService svc(config);
    QString error;
    if (!svc.start(QHostAddress::LocalHost, 0, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    tservrec rec;
    rec.initnew(QDateTime::currentDateTime());
    rec.setCon(tservrec::conHost, u"srv1.example.net");
    rec.setCon(tservrec::conName, u"SRV1");
    rec.setCon(tservrec::conAdmin, u"ADMIN");
    rec.setCon(tservrec::conPassword, u"admin");
    if (svc.collector().addServer(rec.bytes()) < 0) {
        state.SkipWithError("SRV1 not defined");
        return;
    }
    const proto::Request runaway =
        selectOn(svc, QStringLiteral("select count(*) from (with recursive c(x) as (select 1 union all "
                                     "select x+1 from c) select x from c)"));
    const proto::Request plain = selectOn(svc, QStringLiteral("select count(*) from nodes"));

    double answeredMs = -1;
    for (auto _ : state) {
        std::vector<proto::CancelToken> cancels(kRunaways);
        std::vector<std::thread> clients;
        for (int i = 0; i < kRunaways; ++i)
            // Each runaway is cancelled once measured: its reply does not count.
            clients.emplace_back([&, i] { (void)proto::run(runaway, cancels[i]); });
        if (!waitFor([&] { return svc.requestsInWork() == kRunaways; })) {
            state.SkipWithError("the runaway selects did not all arrive");
            for (auto &c : cancels)
                c.cancel();
            for (auto &t : clients)
                t.join();
            break;
        }
        // The clients give up and close their connections.
        for (auto &c : cancels)
            c.cancel();
        for (auto &t : clients)
            t.join();
        QElapsedTimer gone;
        gone.start();
        proto::CancelToken capped;
        std::atomic<bool> answered{false};
        std::thread cap([&] {
            waitFor([&] { return answered.load(); });
            capped.cancel();
        });
        const proto::Reply r = proto::run(plain, capped);
        if (r.retcode == 0)
            answeredMs = double(gone.elapsed());
        answered.store(true);
        cap.join();
    }
    // -1: not answered within the cap.
    state.counters["answered_ms"] = answeredMs;
    state.counters["requests_left"] = svc.requestsInWork();
    svc.stop();
}
BENCHMARK(BM_TiedServerFreedAfterRunawayClientsGo)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
