// A 32 MB schedule log read through the node agent client from the in-process simulated node
// agent (request, header, payload, the NUL cut and the Windows-1252 decoding to the text the
// window shows), against the same 32 MB read from a loopback socket with no protocol and no
// decoding. Then the agent under load: the memory of the process after 200 requests of 1 MiB,
// and its threads while 300 clients leave their replies unread.
#include "sim/nodeagent/nodeagent.h"
#include "wire/nodeagent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kLogBytes = 32 * 1024 * 1024;

// The log is exactly kLogBytes long, which the length check in BM_AgentLog32MB relies on. Whole
// lines go in while they fit and 'x' fills the rest: at 66 bytes a line, 508,400 lines make
// 33,554,400 bytes, and 32 bytes of padding bring it to 33,554,432.
QByteArray bigLog()
{
    // The byte 0xE9 is é in Windows-1252 and is not valid UTF-8 before a carriage return, so each
    // line gives the decoder one character beyond ASCII.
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
    // Port 0 lets the system choose a free port, so agent.port() is read only after the start has
    // succeeded.
    if (!agent.start(QHostAddress(QStringLiteral("127.0.0.61")), 0)) {
        state.SkipWithError("the simulated node agent did not start");
        return;
    }
    agent::Target t{QStringLiteral("127.0.0.61"), agent.port()};
    const QByteArray req = agent::requestBytesRaw(agent::kSchedLog, "Scheduler A");
    proto::CancelToken cancel;
    for (auto _ : state) {
        agent::Result r = agent::exchange(t, req, cancel);
        // Windows-1252 maps each byte to one UTF-16 unit, so the decoded text must have as many
        // units as the log has bytes.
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
        // The sender has its own thread because both ends use blocking calls. The server already
        // listens, so the connection cannot come too early. The thread holds data by reference and
        // must be joined before data goes away.
        std::thread sender([port, &data] {
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.62"), port);
            if (!s.waitForConnected(5000))
                return;
            s.write(data);
            // write() only queues the bytes; without an event loop in this thread, these waits are
            // what push them out.
            while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
            }
            s.disconnectFromHost();
        });
        server.waitForNewConnection(5000);
        QTcpSocket *in = server.nextPendingConnection();
        QByteArray got(kLogBytes, Qt::Uninitialized);
        qsizetype n = 0;
        // Without a connection within five seconds the pointer is null, the loop is skipped and n
        // stays 0, which the check below reports as a short read.
        while (in && n < kLogBytes) {
            const qint64 r = in->read(got.data() + n, kLogBytes - n);
            // A read of 0 only means that nothing has arrived yet and leads to the wait below; a
            // negative value is an error.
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

// A field of /proc/self/status ("VmRSS", "Threads"), as a number.
qint64 selfStatus(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The whole text is read at once because files under /proc report a size of 0.
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The colon makes the match cover the full field name. From "VmRSS:   51200 kB" the name
        // is cut, the blanks trimmed and the unit split off, leaving 51200.
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Waits until the thread count has not changed for 500 ms (at most 20 s): the agent's workers
// have settled.
qint64 settledThreads()
{
    QElapsedTimer total, still;
    total.start();
    still.start();
    qint64 last = selfStatus("Threads");
    // Each change restarts only the quiet period, while the total keeps running, so a count that
    // never settles still ends the wait.
    while (still.elapsed() < 500 && total.elapsed() < 20000) {
        QThread::msleep(10);
        const qint64 now = selfStatus("Threads");
        if (now != last) {
            last = now;
            still.restart();
        }
    }
    return last;
}

void BM_AgentMemoryAfter200RequestsOf1MiB(benchmark::State &state)
{
    sim::NodeAgent agent;
    if (!agent.start(QHostAddress(QStringLiteral("127.0.0.63")), 0)) {
        state.SkipWithError("the simulated node agent did not start");
        return;
    }
    agent::Target t{QStringLiteral("127.0.0.63"), agent.port()};
    const QByteArray req = agent::requestBytesRaw(agent::kSchedStatus, QByteArray(1024 * 1024, 'n'));
    // Taken with the agent running and the request built, so neither counts as growth.
    const qint64 before = selfStatus("VmRSS");
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            proto::CancelToken cancel;
            if (!agent::exchange(t, req, cancel).completed) {
                state.SkipWithError("no reply");
                break;
            }
        }
    }
    settledThreads();
    // VmRSS is given in kB, so dividing by 1024 gives MiB: 51200 becomes 50.
    state.counters["rss_mb"] = double(selfStatus("VmRSS")) / 1024;
    state.counters["rss_growth_mb"] = double(selfStatus("VmRSS") - before) / 1024;
}
// One fixed iteration keeps the total at 200 requests; otherwise the library would choose how
// often to repeat them.
BENCHMARK(BM_AgentMemoryAfter200RequestsOf1MiB)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AgentThreadsWith300UnreadReplies(benchmark::State &state)
{
    constexpr int kClients = 300;
    sim::NodeAgent agent;
    // A log far larger than what the kernel takes for a client that does not read.
    agent.setScheduler(QStringLiteral("Scheduler A"), {true, QByteArray(8 * 1024 * 1024, 'x'), {}, {}});
    if (!agent.start(QHostAddress(QStringLiteral("127.0.0.64")), 0)) {
        state.SkipWithError("the simulated node agent did not start");
        return;
    }
    const QByteArray req = agent::requestBytesRaw(agent::kSchedLog, "Scheduler A");
    // The agent is already listening here, so its own threads belong to the baseline.
    const qint64 before = settledThreads();
    qint64 during = 0;
    for (auto _ : state) {
        std::vector<int> clients;
        for (int i = 0; i < kClients; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            // The small receive buffer is set before connecting, so that the kernel takes little
            // of the reply on the client's behalf.
            const int small = 4096;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(agent.port());
            addr.sin_addr.s_addr = htonl(0x7f000040); // 127.0.0.64
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
                ::send(fd, req.constData(), size_t(req.size()), MSG_NOSIGNAL);
            // Kept even when the connection failed, so that every descriptor is closed below.
            clients.push_back(fd);
        }
        // Must be counted before the sockets are closed, while the replies are still unread.
        during = settledThreads();
        for (int fd : clients)
            ::close(fd);
    }
    state.counters["threads_added"] = double(during - before);
    // Waits for the count to settle again, so workers that end after the close are no longer
    // included.
    state.counters["threads_after_close"] = double(settledThreads() - before);
}
BENCHMARK(BM_AgentThreadsWith300UnreadReplies)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
