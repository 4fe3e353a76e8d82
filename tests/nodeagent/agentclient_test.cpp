// The node agent client against the simulated node agent, each test on its own loopback
// address at a port of its own.
#include "sim/nodeagent/nodeagent.h"
#include "tests/support/agentloopback.h"
#include "wire/nodeagent.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the simulated agent inside the test process and reaches it over real loopback sockets. The
// first fixture goes through the client code: a test adds a fault or changes the agent's state,
// makes an exchange, then compares the Result with what the agent recorded or was told to send.
// The second fixture uses plain sockets to stall, half-close or leave replies unread, and reads
// the agent's own counts of connections and held bytes. Faults must be in place before the call
// they are to affect. Where a test sets a manual clock, the agent has to stop before that clock
// goes away.
class AgentClient : public ::testing::Test
{
protected:
    // Port 0 lets the system pick a free port, so agent.port() is of use only after start. A fatal
    // failure here keeps the test body from running against an agent that is not there.
    void SetUp() override
    {
        host = testsupport::agentloopback("");
        agent.loadDemo();
        QString why;
        ASSERT_TRUE(agent.start(QHostAddress(host), 0, &why)) << why.toStdString();
    }

    // Sends the payload bytes as given, without the text conversion of requestBytes, so a test can
    // put 0xA4 or any other byte in it. It blocks until the exchange ends, and its token is never
    // cancelled.
    agent::Result call(int command, const QByteArray &payload = {})
    {
        proto::CancelToken cancel;
        return agent::exchange({host, agent.port()}, agent::requestBytesRaw(command, payload), cancel);
    }

    QString host;
    sim::NodeAgent agent;
};

TEST_F(AgentClient, RequestBytesArriveExactly)
{
    struct Case
    {
        int command;
        QString text;
        QByteArray wire; // the payload as the agent reads it
    };
    const Case cases[] = {
        {0, {}, {}},
        {2, QStringLiteral("Sch\u00e9duler"),
         QByteArray("Sch\xe9"
                    "duler")},
        {11, QStringLiteral("q se \u20ac"), QByteArray("q se \x80")},
    };
    for (const Case &c : cases) {
        const auto bytes = agent::requestBytes(c.command, c.text);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 12 + c.wire.size());
        // The head is twelve bytes: the command in byte 0, the payload size in byte 4, the rest
        // zero. Command 11 gives "b", padded to "0b" so that fromHex yields one byte, and its
        // payload of six bytes puts 06 in byte 4. One size byte is enough for these short
        // payloads.
        EXPECT_EQ(bytes->left(12),
                  QByteArray::fromHex(QByteArray::number(c.command, 16).rightJustified(2, '0')) +
                      QByteArray(3, '\0') + char(c.wire.size()) + QByteArray(7, '\0'));
        // Without this the record would still hold the earlier cases and the count of one below
        // would fail.
        agent.clearRequests();
        proto::CancelToken cancel;
        EXPECT_TRUE(agent::exchange({host, agent.port()}, *bytes, cancel).completed);
        const auto got = agent.requests();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].command, c.command);
        EXPECT_EQ(got[0].payload, c.wire);
    }
    // Command 8: the name, 0xA4, the text, byte for byte.
    const auto opt = agent::optionFilePayload(QStringLiteral("Scheduler A"),
                                              QStringLiteral("NODENAME \u00c9\r\n"), QStringLiteral("\r\n"));
    ASSERT_TRUE(opt);
    EXPECT_EQ(*opt, QByteArray("Scheduler A\xa4NODENAME \xc9\r\n"));
    // Text the code page cannot carry is refused, not sent altered.
    qsizetype bad = -1;
    // The position reported is that of the first character that does not fit: a is 0, b is 1, so
    // the third gives 2. Starting from -1 shows that the call wrote it.
    EXPECT_FALSE(agent::requestBytes(8, QStringLiteral("ab\u4e2d"), &bad));
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(
        agent::optionFilePayload(QStringLiteral("A"), QStringLiteral("\u4e2d"), QStringLiteral("\n")));
}

TEST_F(AgentClient, RepliesAsTheHeaderSays)
{
    struct Case
    {
        const char *what;
        sim::AgentFault fault;
        QString text;
        qint32 status;
        bool error;
    };
    const Case cases[] = {
        {"length 0, status 7", {.command = 0, .reply = QByteArray(), .status = 7}, {}, 7, false},
        {"announced shorter than sent", {.command = 0, .announced = 2}, QStringLiteral("4."), 0, false},
        {"a NUL cuts the text",
         {.command = 0, .reply = QByteArray("4.1\0junk", 8)},
         QStringLiteral("4.1"),
         0,
         false},
        {"close before the header", {.command = 0, .closeBeforeHead = true}, {}, 0, false},
        {"close mid-payload",
         {.command = 0, .reply = QByteArray(1000, 'x'), .closeMidPayload = true},
         {},
         0,
         true},
        {"announced longer than sent", {.command = 0, .announced = 100}, {}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs with its own fault alone, since all of them are for command 0.
        agent.clearFaults();
        agent.addFault(c.fault);
        const agent::Result r = call(0);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(!r.error.isEmpty(), c.error) << r.error.toStdString();
        EXPECT_EQ(r.completed, !c.error);
    }
}

TEST_F(AgentClient, LongRepliesComeWholeAndANulFarIntoOneCutsIt)
{
    // Long replies arrive in many reads: the Windows-1252 text must come out whole.
    const QByteArray bytes = QByteArray("ab\x80\xe9").repeated(300000);
    // Four bytes become four characters, so both sides are 1,200,000 long and a byte offset is
    // also a character offset. That is why the NUL put at byte 700001 leaves exactly
    // text.left(700001).
    const QString text = QStringLiteral("ab\u20ac\u00e9").repeated(300000);
    QByteArray cut = bytes;
    cut[700001] = '\0';
    for (const auto &[reply, expected] : {std::pair{bytes, text}, std::pair{cut, text.left(700001)}}) {
        agent.clearFaults();
        agent.addFault({.command = 5, .reply = reply});
        const agent::Result r = call(5, "Scheduler A");
        EXPECT_TRUE(r.completed) << r.error.toStdString();
        EXPECT_EQ(r.text.size(), expected.size());
        // Compared as a bool, so a mismatch does not print over a million characters; the size
        // check above gives the first hint.
        EXPECT_TRUE(r.text == expected);
    }
}

TEST_F(AgentClient, LongAnnouncementIsReadOnlyToTheCap)
{
    // The agent sends 40,000,016 bytes and announces 50,000,000. The client stops at 40,000,000
    // and calls the exchange completed, although the announcement was not met. The 16 bytes beyond
    // the cap show that the cap ended the reading and not the end of the data.
    QByteArray big(40000000 + 16, 'a');
    agent.addFault({.command = 5, .reply = big, .announced = 50000000});
    const agent::Result r = call(5, "Scheduler A");
    EXPECT_TRUE(r.completed) << r.error.toStdString();
    EXPECT_EQ(r.text.size(), 40000000);
}

TEST_F(AgentClient, DefaultAnswersOfTheSimulatedAgent)
{
    // The calls share one agent and their order counts: Scheduler B is "Stopped" until command 3
    // has run, and "Running" after it.
    EXPECT_EQ(call(0).text, QStringLiteral("4.2.0.0"));
    EXPECT_EQ(call(1).text, QStringLiteral("Scheduler A\r\nScheduler B"));
    EXPECT_EQ(call(2, "Scheduler B").text, QStringLiteral("Stopped"));
    EXPECT_EQ(call(3, "Scheduler B").status, 0);
    EXPECT_EQ(call(2, "Scheduler B").text, QStringLiteral("Running"));
    EXPECT_GT(call(5, "Scheduler A").text.size(), 2 * 1024 * 1024);
    // Only the first 0xA4 parts the name from the text. The second belongs to the text and must be
    // stored with it.
    const agent::Result w = call(8, "Scheduler B\xa4new \xa4 text");
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(agent.scheduler(QStringLiteral("Scheduler B"))->options, QByteArray("new \xa4 text"));
    const agent::Result unknown = call(2, "Nobody");
    EXPECT_NE(unknown.status, 0);
    EXPECT_EQ(call(9).text, QStringLiteral("11"));
    // The reply text is the name under which the agent stored the payload, and storedFile looks
    // the content up by it.
    const agent::Result file = call(12, "vmname:a\r\nvmname:b\r\n");
    EXPECT_EQ(agent.storedFile(file.text), QByteArray("vmname:a\r\nvmname:b\r\n"));
    agent.addFault({.command = 13, .noReplyFile = true});
    EXPECT_EQ(call(13, "vmname:a").text, QString());
}

TEST_F(AgentClient, NothingListeningIsAnError)
{
    agent.stop();
    // A connection that fails has to be told apart from a close before the header, which also
    // gives empty text but counts as completed.
    const agent::Result r = call(0);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.text.isEmpty());
}

TEST_F(AgentClient, CancelEndsAPendingExchange)
{
    // Nothing advances this clock, so the test does not count on the 6000 ms delay running out:
    // the cancel is what ends the job.
    korv::ManualClock clock;
    agent.setClock(&clock);
    agent.addFault({.command = 2, .delayMs = 6000});
    auto job = agent::AgentJob::start({host, agent.port()}, agent::requestBytesRaw(2, "Scheduler A"));
    // Waits until the agent has recorded the request, so the cancel meets an exchange under way
    // and not one that has yet to connect.
    while (agent.requests().isEmpty())
        std::this_thread::yield();
    job->cancel();
    while (!job->done())
        std::this_thread::yield();
    EXPECT_TRUE(job->result().cancelled);
    EXPECT_TRUE(job->result().text.isEmpty());
    // The clock is local to this test and the agent belongs to the fixture, so the agent must stop
    // before the clock is destroyed.
    agent.stop();
}

TEST(AgentVersion, OlderThanFourBeginsWithThree)
{
    EXPECT_TRUE(agent::agentTooOld(QStringLiteral("3.5")));
    EXPECT_FALSE(agent::agentTooOld(QStringLiteral("4.0")));
    // The major number counts as a whole: "10.1" sorts before "4" as text but is not too old. An
    // empty version is not too old either.
    EXPECT_FALSE(agent::agentTooOld(QStringLiteral("10.1")));
    EXPECT_FALSE(agent::agentTooOld(QString()));
}

TEST(SimNodeAgent, WrittenOptionFilesSurviveARestart)
{
    QTemporaryDir dir;
    const QString host = testsupport::agentloopback("");
    {
        // The inner block destroys this agent before a second one opens the same directory, so the
        // text can only come back from disk.
        sim::NodeAgent a(dir.path());
        a.loadDemo();
        ASSERT_TRUE(a.start(QHostAddress(host), 0));
        proto::CancelToken cancel;
        EXPECT_TRUE(agent::exchange({host, a.port()},
                                    agent::requestBytesRaw(8, "Scheduler A\xa4"
                                                              "KEPT\r\n"),
                                    cancel)
                        .completed);
    }
    // Qt keeps its permission flags in hex digits, so 0x0777 takes the user, group and other bits
    // and leaves out the separate owner digit. Only the user may have access.
    EXPECT_EQ(QFileInfo(dir.path()).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    sim::NodeAgent b(dir.path());
    // The demo schedulers bring options of their own; the text stored on disk has to win over
    // them. This agent need not be started for that.
    b.loadDemo();
    EXPECT_EQ(b.scheduler(QStringLiteral("Scheduler A"))->options, QByteArray("KEPT\r\n"));
}

TEST(SimNodeAgent, FaultTexts)
{
    // Settings are separated by commas and the command follows the @. A text that cannot be taken
    // gives no fault at all, not one filled in part.
    const auto f = sim::parseAgentFault(QStringLiteral("delay=6000,status=7,once@2"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->command, 2);
    EXPECT_EQ(f->delayMs, 6000);
    EXPECT_EQ(f->status, 7);
    EXPECT_TRUE(f->once);
    EXPECT_FALSE(sim::parseAgentFault(QStringLiteral("bogus")));
    EXPECT_FALSE(sim::parseAgentFault(QStringLiteral("close@14")));
}

} // namespace

namespace {

// Waits for what the agent's workers do; the limit only ends a test that went wrong.
bool waitUntil(const std::function<bool()> &done)
{
    // Counts real time, so it runs out even where a test holds the agent's clock still.
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QThread::yieldCurrentThread();
    // Asked once more, so a condition met just as the limit ran out still counts as met.
    return done();
}

// The agent on a port of its own, reached through plain sockets that end their side, stop
// reading or send less than they announce.
class AgentLimits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = testsupport::agentloopback("limits");
        agent.loadDemo();
        QString why;
        ASSERT_TRUE(agent.start(QHostAddress(host), 0, &why)) << why.toStdString();
    }
    void TearDown() override { agent.stop(); } // before the clock its workers run on

    // A socket that has sent bytes (and may read as little as rcvbuf takes at a time).
    int connectAndSend(const QByteArray &bytes, int rcvbuf = 0) const
    {
        // The caller owns the descriptor and has to close it, also after a failed send, which is
        // recorded as a failure but still returns it.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{20, 0}; // a test that went wrong
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        // Set before connect, because the receive window is agreed on during the handshake.
        if (rcvbuf > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(agent.port());
        ::inet_pton(AF_INET, host.toLatin1().constData(), &addr.sin_addr);
        // One blocking send must take the whole request. MSG_NOSIGNAL turns a closed peer into an
        // error return where a SIGPIPE would end the test program.
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
            ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
            ADD_FAILURE() << "could not send";
        return fd;
    }
    // Everything the agent sends until it closes.
    static QByteArray readToEnd(int fd)
    {
        QByteArray got;
        char buf[65536];
        ssize_t n;
        // Stops at the agent's close, but also on an error or the 20 second timeout. The callers
        // have to check how much came.
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            got.append(buf, n);
        return got;
    }
    agent::Result call(int command, const QByteArray &payload = {})
    {
        proto::CancelToken cancel;
        return agent::exchange({host, agent.port()}, agent::requestBytesRaw(command, payload), cancel);
    }

    QString host;
    // Declared before the agent, so it is destroyed after it.
    korv::ManualClock clock;
    sim::NodeAgent agent;
};

TEST_F(AgentLimits, AClientThatEndsItsSideAfterTheRequestGetsTheReply)
{
    const QByteArray log = agent.scheduler(QStringLiteral("Scheduler A"))->schedLog;
    const struct
    {
        int command;
        QByteArray payload, reply;
    } cases[] = {
        {0, {}, "4.2.0.0"},
        {2, "Scheduler B", "Stopped"},
        {5, "Scheduler A", log}, // more than the socket takes at once
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const int fd = connectAndSend(agent::requestBytesRaw(c.command, c.payload));
        // Ends only the sending side. The agent then reads end of input while its reply is still
        // due, and must not take that for a client that has gone.
        ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
        const QByteArray got = readToEnd(fd);
        ::close(fd);
        // unpack gets a bare pointer without a size, so the head must be complete before it is
        // called.
        ASSERT_GE(got.size(), agent::kAgentHeadSize);
        const agent::Head head = agent::Head::unpack(got.constData());
        EXPECT_EQ(head.status, 0);
        EXPECT_EQ(head.length, c.reply.size());
        EXPECT_TRUE(got.mid(agent::kAgentHeadSize) == c.reply);
    }
}

TEST_F(AgentLimits, RequestBytesAreHeldAsTheyComeAndLetGoAfterTheReply)
{
    constexpr int kMiB = 1024 * 1024;
    // A request announcing 16 MiB holds the bytes that came, not what it announced.
    agent.setClock(&clock); // the request never runs out of time
    const QByteArray head = agent::Head{agent::kDsmcCommand, 16 * kMiB, 0}.pack();
    const int stalled = connectAndSend(head + QByteArray(1000, 'q'));
    ASSERT_TRUE(waitUntil([&] { return agent.heldBytes() >= 1000; }));
    // Room for the announced 16 MiB set aside up front would show here; only the 1000 bytes that
    // came, and little more, may be held.
    EXPECT_LT(agent.heldBytes(), kMiB);
    ::close(stalled);
    ASSERT_TRUE(waitUntil([&] { return agent.connections() == 0; }));
    EXPECT_EQ(agent.heldBytes(), 0);

    // Twenty answered requests of 1 MiB leave less than one of them held; the record keeps
    // their commands and sizes.
    QByteArray big(kMiB, 'n');
    for (int i = 0; i < 20; ++i) {
        // The first byte runs from a to t, so each record can be matched to its request and the
        // order checked.
        big[0] = char('a' + i);
        EXPECT_EQ(call(agent::kSchedStatus, big).text, QStringLiteral("Unknown scheduler"));
    }
    // The client can have its reply before the agent's worker is done, so the held bytes are read
    // only once no connection is left.
    ASSERT_TRUE(waitUntil([&] { return agent.connections() == 0; }));
    EXPECT_LT(agent.heldBytes(), kMiB);
    const QList<sim::AgentRequest> kept = agent.requests();
    ASSERT_EQ(kept.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(kept[i].command, agent::kSchedStatus);
        EXPECT_EQ(kept[i].size, kMiB);
        ASSERT_FALSE(kept[i].payload.isEmpty());
        // The record may keep just the beginning of a payload. What it kept is compared with the
        // same length of what was sent, while size still gives the full 1 MiB.
        EXPECT_TRUE(kept[i].payload == (char('a' + i) + big.mid(1)).left(kept[i].payload.size()));
    }
}

TEST_F(AgentLimits, UnreadRepliesAreCappedAndEndAtTheirDeadline)
{
    agent.setClock(&clock);
    // A reply far larger than what the kernel takes for a client that reads nothing.
    agent.setScheduler(QStringLiteral("Big"), {true, QByteArray(4 * 1024 * 1024, 'x'), {}, {}});
    const QByteArray request = agent::requestBytesRaw(agent::kSchedLog, "Big");
    std::vector<int> clients;
    // An ASSERT leaves the function at once; the guard closes the sockets on that path too.
    const auto closeAll = qScopeGuard([&] {
        for (int fd : clients)
            ::close(fd);
    });
    // Closed unanswered: the agent serves no more clients at once.
    auto refused = [](int fd) {
        char b;
        // Peeks at one byte without waiting and leaves it in place. Zero means closed and an error
        // other than "would block" means reset; a waiting byte or nothing yet means the client is
        // still served.
        const ssize_t n = ::recv(fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    };
    int served = 0;
    for (; served < 100; ++served) {
        const int fd = connectAndSend(request, 4096);
        clients.push_back(fd);
        // Each client is settled before the next connects: either the agent has recorded one more
        // request than before or it has closed the socket. When the loop breaks, served is the
        // number of clients the agent took on.
        ASSERT_TRUE(waitUntil([&] { return agent.requests().size() > served || refused(fd); }));
        if (refused(fd))
            break;
    }
    ASSERT_LT(served, 100);
    EXPECT_GT(served, 0);
    EXPECT_EQ(agent.connections(), served);

    // Unread, the replies hold their workers for thirty seconds of the agent's clock.
    clock.advance(29999);
    // One millisecond before the deadline all places are still taken, so a new client is refused.
    // The next step makes it 30000 and frees them.
    const int late = connectAndSend(request, 4096);
    clients.push_back(late);
    ASSERT_TRUE(waitUntil([&] { return refused(late); }));
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return agent.connections() == 0; }));
    EXPECT_EQ(call(agent::kVersion).text, QStringLiteral("4.2.0.0"));
}

// IPv6 has one loopback address: this test takes a port of its own instead.
TEST(AgentClientIpv6, TheRadioChoosesTheAddressFamily)
{
    sim::NodeAgent a;
    if (!a.start(QHostAddress::LocalHostIPv6, 0))
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    proto::CancelToken cancel;
    // Address and port stay the same for both exchanges, so only the ipv6 flag can make the
    // difference.
    agent::Target t{QStringLiteral("::1"), a.port(), true};
    EXPECT_EQ(agent::exchange(t, agent::requestBytesRaw(0, {}), cancel).text, QStringLiteral("4.2.0.0"));
    // An IPv6 address with the IPv4 choice is not reached.
    t.ipv6 = false;
    const agent::Result r = agent::exchange(t, agent::requestBytesRaw(0, {}), cancel);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.error.isEmpty());
}

} // namespace
