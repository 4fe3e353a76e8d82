// Faults injected into the simulated collector, as the console's request routine sees them.

#include "collectorsim.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <future>
#include <mutex>

using testsupport::SimCollector;

namespace {

// Waits for what another thread does; the limit only ends a test that went wrong.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QThread::yieldCurrentThread();
    return done();
}

} // namespace

TEST(SimFaultText, ParsesWhatTheHelpDescribesAndRefusesTheRest)
{
    const struct
    {
        const char *text;
        bool ok;
    } cases[] = {
        {"refuse", true}, {"refuse=3000", true}, {"close", true}, {"close@O/L", true},
        {"delay=150@X/I", true}, {"cut@C", true}, {"rc=9996,once@C", true}, {"rc=9997", true},
        {"refuse,once", false}, {"refuse@C", false}, {"delay", false}, {"delay=-1", false},
        {"rc=abc", false}, {"cut@CC", false}, {"rc=1,twice", false}, {"bogus", false},
        {"short,once@X/L", true}, {"short=2", false},
        {"rc=12@S:select a, b from t where c='x@y: z'", true}, {"rc=12,once@X/B:q stg", true},
        {"rc=12@S:", false}, {"rc=12@:select 1", false},
    };
    for (const auto &c : cases) {
        const auto fault = sim::parseFault(QLatin1String(c.text));
        EXPECT_EQ(fault.has_value(), c.ok) << c.text;
        if (fault) { // the text form is the one the fault was given in
            EXPECT_EQ(sim::faultText(*fault), QLatin1String(c.text));
        }
    }
    const auto f = sim::parseFault(QStringLiteral("rc=9996,once@X/i"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->matches(u'x', u'I'));
    EXPECT_FALSE(f->matches(u'X', u'C'));
    EXPECT_FALSE(f->matches(u'O', u'I'));
    const auto one = sim::parseFault(QStringLiteral("rc=12@X/B:q stg"));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->matches(u'X', u'B', {QStringLiteral("B"), QStringLiteral("q stg")}));
    EXPECT_FALSE(one->matches(u'X', u'B', {QStringLiteral("B"), QStringLiteral("q stg f=d")}));
    EXPECT_FALSE(one->matches(u'X', u'B', {QStringLiteral("B"), QStringLiteral("Q STG")}));
}

TEST_F(SimCollector, ARequestFailsAloneByItsText)
{
    const QString failing = QStringLiteral("select count(*) from nodes");
    const QString other = QStringLiteral("select count(*) from stgpools");
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:") + failing));
    EXPECT_EQ(call(u"S", server(), failing).retcode, 12);
    EXPECT_EQ(call(u"S", server(), other).retcode, 0);
    EXPECT_NE(call(u"C", server(), failing).retcode, 12); // another kind with the same text
    EXPECT_EQ(call(u"S", server(), failing).retcode, 12);
}

TEST_F(SimCollector, EachFaultGivesWhatTheConsoleExpects)
{
    const struct
    {
        const char *fault;
        int firstRc, secondRc; // the faulted request, then the same request again
    } cases[] = {
        {"close", 9992, 9992},
        {"close,once@O/L", 9992, 0},
        {"cut@O/L", 9992, 9992},
        {"cut,once@Z", 9992, 0},  // an upload's reply has no payload: half its header comes
        {"rc=9996,once", 9996, 0},
        {"rc=9997@O", 9997, 9997},
        {"rc=9996@X/I", 0, 0},    // another request: not affected
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QLatin1String(c.fault)));
        const bool isUpload = QByteArray(c.fault).endsWith("@Z");
        auto once = [&] {
            return isUpload ? upload('A', QByteArray(2200, 'a'), -1)
                            : call(u"O", QString(), u"L", QString(), QString(), QString(), QString(), QString());
        };
        const proto::Reply first = once();
        EXPECT_EQ(first.retcode, c.firstRc);
        EXPECT_EQ(first.delivered, c.firstRc != 9992);
        EXPECT_EQ(once().retcode, c.secondRc);
    }
    svc->clearFaults();
    EXPECT_EQ(call(u"X", QString(), u"I").raw.size(), 26288);

    // A short reply is delivered whole as far as its header tells, with half the payload.
    svc->addFault(*sim::parseFault(QStringLiteral("short,once@X/I")));
    const proto::Reply half = call(u"X", QString(), u"I");
    EXPECT_EQ(half.retcode, 0);
    EXPECT_TRUE(half.delivered);
    EXPECT_EQ(half.raw.size(), 13144);
    EXPECT_EQ(call(u"X", QString(), u"I").raw.size(), 26288);
}

TEST_F(SimCollector, RefusedConnectionsDelaysAndHeldReplies)
{
    svc->addFault(*sim::parseFault(QStringLiteral("refuse")));
    EXPECT_EQ(call(u"X", QString(), u"E").retcode, -1);
    svc->clearFaults();
    EXPECT_EQ(call(u"X", QString(), u"E").retcode, 0);

    // A delay runs on the service's clock: the reply comes once the clock has moved on, and
    // other requests are served meanwhile.
    korv::ManualClock clock;
    svc->stop();
    svc->setClock(&clock);
    std::mutex logMutex;
    QStringList log;
    svc->setLog([&](const QString &line) {
        std::lock_guard lock(logMutex);
        log.append(line);
    });
    ASSERT_TRUE(svc->start());
    svc->addFault(*sim::parseFault(QStringLiteral("delay=150@O/L")));
    auto late = std::async(std::launch::async, [&] { return call(u"O", QString(), u"L"); });
    // Answered by the dispatcher and waiting for its time: only the delay's ticker is left.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(logMutex);
        return !log.isEmpty() && log.back().startsWith(QStringLiteral("O/L")) && clock.tickerCount() == 1;
    }));
    EXPECT_EQ(call(u"X", QString(), u"E").retcode, 0);
    clock.advance(149);
    EXPECT_EQ(late.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    clock.advance(1);
    const proto::Reply reply = late.get();
    EXPECT_EQ(reply.retcode, 0);
    EXPECT_EQ(reply.grid.cell(0, 0).left(3), QStringLiteral("9.5"));

    // A held reply goes out when the test releases it, not before.
    svc->clearFaults();
    const auto gate = svc->hold(u'O', u'L');
    auto held = std::async(std::launch::async, [&] { return call(u"O", QString(), u"L"); });
    ASSERT_TRUE(gate->waitArrived());
    EXPECT_EQ(call(u"X", QString(), u"E").retcode, 0);
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    gate->release();
    EXPECT_EQ(held.get().retcode, 0);
    EXPECT_EQ(call(u"O", QString(), u"L").retcode, 0) << "held once";
    svc.reset(); // before the clock its connections ran on
}

TEST_F(SimCollector, StalledClientsStarveNoOneAndRunOutOfTime)
{
    korv::ManualClock clock;
    svc->setClock(&clock);
    // Part of a header, or a whole header and part of its payload; then nothing more.
    const proto::Frame f = proto::frameFor(request(u"O", QString(), u"L"), 7);
    const QByteArray frame = f.head.pack() + f.payload;
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 100; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, svc->port());
        ASSERT_TRUE(s->waitForConnected(10000));
        s->write(frame.left(i % 2 ? 5 : tsockhead::kSize + 3));
        ASSERT_TRUE(s->waitForBytesWritten(10000));
        stalled.push_back(std::move(s));
    }
    // Every one of them was taken up and waits for the rest of its frame.
    ASSERT_TRUE(waitUntil([&] { return clock.tickerCount() == 100; }));

    const proto::Reply hello = call(u"O", QString(), u"L");
    EXPECT_TRUE(hello.delivered);
    EXPECT_EQ(hello.retcode, 0);
    for (auto &s : stalled)
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);

    clock.advance(sim::CollectorService::kFrameDeadlineMs);
    for (auto &s : stalled) {
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(10000);
        EXPECT_EQ(s->state(), QAbstractSocket::UnconnectedState);
    }
    svc.reset(); // before the clock its connections ran on
}
