// A 32 MB schedule log read through the node agent client from the in-process simulated node
// agent (request, header, payload, the NUL cut and the Windows-1252 decoding to the text the
// window shows), against the same 32 MB read from a loopback socket with no protocol and no
// decoding.
#include "sim/nodeagent/nodeagent.h"
#include "wire/nodeagent.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <thread>

namespace {

constexpr qsizetype kLogBytes = 32 * 1024 * 1024;

QByteArray bigLog()
{
    const QByteArray line = "03/01/2024 22:00:00 ANS1898I ***** Processed 1,000 files ***** \xe9\r\n";
    QByteArray out;
    out.reserve(kLogBytes);
    while (out.size() + line.size() <= kLogBytes)
        out += line;
    out += QByteArray(kLogBytes - out.size(), 'x');
    return out;
}

void BM_AgentLog32MB(benchmark::State &state)
{
    sim::NodeAgent agent;
    agent.setScheduler(QStringLiteral("Scheduler A"), {true, bigLog(), {}, {}});
    if (!agent.start(QHostAddress(QStringLiteral("127.0.0.61")), 0)) {
        state.SkipWithError("the simulated node agent did not start");
        return;
    }
    agent::Target t{QStringLiteral("127.0.0.61"), agent.port()};
    const QByteArray req = agent::requestBytesRaw(agent::kSchedLog, "Scheduler A");
    proto::CancelToken cancel;
    for (auto _ : state) {
        agent::Result r = agent::exchange(t, req, cancel);
        if (r.text.size() != kLogBytes)
            state.SkipWithError("short reply");
        benchmark::DoNotOptimize(r.text.constData());
    }
    state.SetBytesProcessed(state.iterations() * kLogBytes);
}
BENCHMARK(BM_AgentLog32MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawLoopback32MB(benchmark::State &state)
{
    const QByteArray data = bigLog();
    for (auto _ : state) {
        QTcpServer server;
        server.listen(QHostAddress(QStringLiteral("127.0.0.62")), 0);
        const quint16 port = server.serverPort();
        std::thread sender([port, &data] {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.62"), port);
            if (!s.waitForConnected(5000))
                return;
            s.write(data);
            while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
            }
            s.disconnectFromHost();
        });
        server.waitForNewConnection(5000);
        QTcpSocket *in = server.nextPendingConnection();
        QByteArray got(kLogBytes, Qt::Uninitialized);
        qsizetype n = 0;
        while (in && n < kLogBytes) {
            const qint64 r = in->read(got.data() + n, kLogBytes - n);
            if (r < 0)
                break;
            n += r;
            if (n < kLogBytes && !in->waitForReadyRead(5000))
                break;
        }
        sender.join();
        if (n != kLogBytes)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(got.constData());
    }
    state.SetBytesProcessed(state.iterations() * kLogBytes);
}
BENCHMARK(BM_RawLoopback32MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
