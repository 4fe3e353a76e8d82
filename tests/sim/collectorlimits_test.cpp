// The simulated collector under requests that never end, clients that end their side early or
// go away while their work waits, partial frames that pile up, and a stop with work in flight.

#include "collectorsim.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::SimCollector;

namespace {

// A select that never ends: a recursive common table expression without an end.
constexpr char16_t kRunaway[] = u"select count(*) from (with recursive c(x) as (select 1 union all "
                                u"select x+1 from c) select x from c)";

// Waits for what another thread does; the limit only ends a test that went wrong.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QThread::yieldCurrentThread();
    return done();
}

QByteArray frameBytes(const proto::Frame &f)
{
    return f.head.pack() + f.payload;
}

// A plain socket that has sent bytes to the collector; -1 when it could not.
int connectAndSend(quint16 port, const QByteArray &bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0);
    timeval limit{20, 0}; // a test that went wrong
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0 &&
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size())
        return fd;
    ADD_FAILURE() << "could not send";
    ::close(fd);
    return -1;
}

// Sends bytes on a plain socket, ends the sending side and reads until the collector closes.
QByteArray sendAndHalfClose(quint16 port, const QByteArray &bytes)
{
    const int fd = connectAndSend(port, bytes);
    QByteArray reply;
    if (fd >= 0 && ::shutdown(fd, SHUT_WR) == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            reply.append(buf, n);
    }
    if (fd >= 0)
        ::close(fd);
    return reply;
}

// Closes a client's socket: with a FIN as any closing program does, or with a reset.
void goAway(int fd, bool reset)
{
    if (reset) {
        const linger now{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    ::close(fd);
}

std::unique_ptr<QTcpSocket> openAndSend(quint16 port, const QByteArray &bytes)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(s->waitForConnected(10000));
    s->write(bytes);
    while (s->bytesToWrite() > 0 && s->waitForBytesWritten(10000)) {
    }
    return s;
}

} // namespace

TEST_F(SimCollector, RunawaySelectsEndWithTheServersErrorWhileAHelloIsAnswered)
{
    korv::ManualClock clock;
    svc->setClock(&clock);
    // More than there are workers for a server's requests: one runs, the others wait for it.
    constexpr int kSelects = 17;
    std::vector<std::future<proto::Reply>> selects;
    // Before the clock and the selects, also when a check fails.
    const auto stop = qScopeGuard([&] { svc.reset(); });
    for (int i = 0; i < kSelects; ++i)
        selects.push_back(std::async(std::launch::async, [&] { return call(u"S", server(), kRunaway); }));
    sim::SelectLimit &limit = svc->collector().selectLimit();
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == kSelects && limit.running() == 1; }));

    // Thirty seconds of the collector's clock are allowed; the hello is answered meanwhile.
    clock.advance(29999);
    const proto::Reply hello = call(u"O", QString(), u"L");
    EXPECT_EQ(hello.retcode, 0);
    EXPECT_EQ(hello.grid.cell(0, 0).left(3), QStringLiteral("9.5"));
    EXPECT_EQ(svc->requestsInWork(), kSelects);

    // The thirty seconds count from each select's arrival, the wait for the server included:
    // all of them end with the server's error, with no more time passing.
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 0; }));
    for (auto &f : selects) {
        const proto::Reply r = f.get();
        EXPECT_EQ(r.retcode, 3);
        EXPECT_EQ(r.grid.cell(0, 0),
                  QStringLiteral("ANR2914E SELECT: The statement ran longer than 30 seconds and was ended."));
    }
    // The server is free again.
    const proto::Reply nodes = call(u"S", server(), u"select count(*) from nodes");
    EXPECT_EQ(nodes.retcode, 0);
}

TEST_F(SimCollector, ASelectsTimeCountsFromItsArrival)
{
    korv::ManualClock clock;
    svc->setClock(&clock);
    sim::SelectLimit &limit = svc->collector().selectLimit();
    std::future<proto::Reply> first, second;
    // Before the clock and the selects, also when a check fails.
    const auto stop = qScopeGuard([&] { svc.reset(); });
    first = std::async(std::launch::async, [&] { return call(u"S", server(), kRunaway); });
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 1 && limit.running() == 1; }));
    clock.advance(20000);
    second = std::async(std::launch::async, [&] { return call(u"S", server(), kRunaway); });
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 2; }));

    // The first ends after its thirty seconds; the second, ten seconds into its own, runs on.
    clock.advance(10000);
    EXPECT_EQ(first.get().retcode, 3);
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 1 && limit.running() == 1; }));
    clock.advance(19999);
    EXPECT_EQ(call(u"O", QString(), u"L").retcode, 0);
    EXPECT_EQ(svc->requestsInWork(), 1);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 0; }));
    const proto::Reply r = second.get();
    EXPECT_EQ(r.retcode, 3);
    EXPECT_EQ(r.grid.cell(0, 0),
              QStringLiteral("ANR2914E SELECT: The statement ran longer than 30 seconds and was ended."));
}

TEST_F(SimCollector, WorkOfClientsThatHaveGoneIsDropped)
{
    korv::ManualClock clock; // never moves: only the clients' going ends the selects
    svc->setClock(&clock);
    const auto stop = qScopeGuard([&] { svc.reset(); }); // before the clock, also when a check fails
    sim::SelectLimit &limit = svc->collector().selectLimit();
    const QByteArray runaway = frameBytes(proto::frameFor(request(u"S", server(), kRunaway), 6));
    // More than there are workers: one runs, the others wait for the server or for a worker.
    constexpr int kSelects = 17;
    const struct
    {
        const char *how;
        bool reset;
    } cases[] = {{"closed", false}, {"reset", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const int droppedBefore = svc->requestsDropped();
        std::vector<int> clients;
        for (int i = 0; i < kSelects; ++i)
            clients.push_back(connectAndSend(svc->port(), runaway));
        ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == kSelects && limit.running() == 1; }));
        for (int fd : clients)
            goAway(fd, c.reset);
        ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 0; }));
        EXPECT_EQ(svc->requestsDropped() - droppedBefore, kSelects);
        // The server answers at once.
        EXPECT_EQ(call(u"S", server(), u"select count(*) from nodes").retcode, 0);
    }
}

TEST_F(SimCollector, StoppingEndsTheSelectsInFlight)
{
    std::vector<std::future<proto::Reply>> selects;
    for (int i = 0; i < 3; ++i)
        selects.push_back(std::async(std::launch::async, [&] { return call(u"S", server(), kRunaway); }));
    ASSERT_TRUE(waitUntil(
        [&] { return svc->requestsInWork() == 3 && svc->collector().selectLimit().running() == 1; }));
    svc->stop(); // returns: the select is interrupted, the others never start theirs
    for (auto &f : selects)
        EXPECT_EQ(f.get().retcode, 9992);
    // Started again, the same state serves as before.
    ASSERT_TRUE(svc->start());
    EXPECT_EQ(call(u"S", server(), u"select count(*) from nodes").retcode, 0);
}

TEST_F(SimCollector, AClientThatEndsItsSideAfterTheRequestGetsTheReply)
{
    const struct
    {
        const char16_t *kind, *p1;
        int8_t seed;
    } cases[] = {
        {u"O", u"L", 3},                           // answered by the collector
        {u"S", u"select node_name from nodes", 4}, // answered by the ISP server
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.p1).toStdString());
        const QByteArray reply = sendAndHalfClose(
            svc->port(), frameBytes(proto::frameFor(request(c.kind, server(), c.p1), c.seed)));
        ASSERT_GE(reply.size(), tsockhead::kSize);
        const tsockhead head = tsockhead::unpack(reply.constData());
        EXPECT_EQ(head.retcode, 0);
        EXPECT_GT(head.len, 0);
        EXPECT_EQ(reply.size(), tsockhead::kSize + head.len);
    }
    // A frame cut short has nothing to answer: the connection just closes.
    const QByteArray frame = frameBytes(proto::frameFor(request(u"O", QString(), u"L"), 5));
    EXPECT_TRUE(sendAndHalfClose(svc->port(), frame.left(frame.size() - 1)).isEmpty());
}

TEST_F(SimCollector, AClientThatEndsItsSideIsToldApartFromOneThatClosed)
{
    // A select waits for the server while another client's runaway select holds it. That
    // client closes its socket and its work is dropped; the waiting client has only ended its
    // sending side, and gets its reply.
    korv::ManualClock clock; // never moves: only the holder's going frees the server
    svc->setClock(&clock);
    std::future<QByteArray> waiting;
    const auto stop = qScopeGuard([&] { svc.reset(); }); // before the clock, also when a check fails
    const int holder =
        connectAndSend(svc->port(), frameBytes(proto::frameFor(request(u"S", server(), kRunaway), 8)));
    ASSERT_TRUE(waitUntil(
        [&] { return svc->requestsInWork() == 1 && svc->collector().selectLimit().running() == 1; }));
    const QByteArray select =
        frameBytes(proto::frameFor(request(u"S", server(), u"select node_name from nodes"), 9));
    waiting = std::async(std::launch::async, [&, port = svc->port()] { return sendAndHalfClose(port, select); });
    ASSERT_TRUE(waitUntil([&] { return svc->requestsInWork() == 2; }));
    goAway(holder, false);
    const QByteArray reply = waiting.get();
    ASSERT_GE(reply.size(), tsockhead::kSize);
    const tsockhead head = tsockhead::unpack(reply.constData());
    EXPECT_EQ(head.retcode, 0);
    EXPECT_EQ(reply.size(), tsockhead::kSize + head.len);
    EXPECT_EQ(svc->requestsDropped(), 1);
}

TEST_F(SimCollector, BytesHeldForFramesStillArrivingAreBounded)
{
    korv::ManualClock clock; // no frame runs out of time during the test
    svc->setClock(&clock);
    // Frames announcing 4 MiB with all but 100 bytes of it sent: sixteen of them fit into the
    // 64 MiB the collector holds for frames still arriving, a seventeenth does not.
    tsockhead head = proto::frameFor(request(u"O", QString(), u"L"), 7).head;
    head.len = 4 * 1024 * 1024;
    const QByteArray partial = head.pack() + QByteArray(head.len - 100, 'A');
    constexpr qint64 kHeldEach = 4 * 1024 * 1024 + 12 - 100;
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 16; ++i)
        stalled.push_back(openAndSend(svc->port(), partial));
    ASSERT_TRUE(waitUntil([&] { return svc->heldBytes() == 16 * kHeldEach; }));

    auto refused = openAndSend(svc->port(), head.pack() + QByteArray(2000, 'A'));
    EXPECT_TRUE(refused->state() == QAbstractSocket::UnconnectedState || refused->waitForDisconnected(10000));
    EXPECT_EQ(svc->heldBytes(), 16 * kHeldEach);
    // A small request still fits in what is left.
    EXPECT_EQ(call(u"O", QString(), u"L").retcode, 0);
    for (auto &s : stalled)
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);

    // A stalled client that goes away lets its bytes go, and a new partial frame fits again.
    stalled.front()->abort();
    ASSERT_TRUE(waitUntil([&] { return svc->heldBytes() == 15 * kHeldEach; }));
    stalled.front() = openAndSend(svc->port(), partial);
    ASSERT_TRUE(waitUntil([&] { return svc->heldBytes() == 16 * kHeldEach; }));
    EXPECT_EQ(stalled.front()->state(), QAbstractSocket::ConnectedState);
    svc.reset(); // before the clock its connections ran on
}

// The simulator as a program: SIGTERM stops it while requests are in flight.
TEST(SimCollectorProcess, TermStopsItWithRequestsInFlight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess sim;
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(KORV_SIM_EXE),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state-dir"), dir.path(),
               QStringLiteral("--quiet"), QStringLiteral("--watch"), QStringLiteral("0")});
    QByteArray out;
    QDeadlineTimer limit(20000);
    while (!out.contains('\n') && !limit.hasExpired() && sim.waitForReadyRead(1000))
        out += sim.readAll();
    // "korvane-collector-sim listening on 127.0.0.1 port N, state in ..."
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral(" port (\\d+),")).match(QString::fromUtf8(out));
    ASSERT_TRUE(port.hasMatch()) << out.toStdString();
    proto::Endpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port.captured(1).toInt();

    auto run = [&](proto::Request r) {
        r.endpoint = endpoint;
        r.clientvers = 95;
        r.rawCapacity = proto::kMaxReplyLen;
        proto::CancelToken cancel;
        return proto::run(r, cancel);
    };
    proto::Request define;
    define.uploadSub = 'C';
    define.uploadData = testsupport::srv1Record().bytes();
    ASSERT_EQ(run(define).retcode, 0);
    proto::Request select;
    select.fields.kind = u'S';
    select.fields.server = QStringLiteral("SRV1");
    select.fields.p1 = QString::fromUtf16(kRunaway);
    select.admin = QStringLiteral("admin");
    select.password.assign(QStringLiteral("admin"));
    std::vector<std::future<proto::Reply>> selects;
    for (int i = 0; i < 2; ++i)
        selects.push_back(std::async(std::launch::async, run, select));
    proto::Request hello;
    hello.fields.kind = u'O';
    hello.fields.p1 = QStringLiteral("L");
    EXPECT_EQ(run(hello).retcode, 0);

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(20000));
    out += sim.readAll();
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(out.contains("korvane-collector-sim stopped")) << out.toStdString();
    for (auto &f : selects)
        EXPECT_EQ(f.get().retcode, 9992);
}
