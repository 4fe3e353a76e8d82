// The worker threads of the GUI thread's exchanges: every request starts at once on a thread of
// its own, and a waiter that gives up lets go of its exchange without waiting for it.
#include "wire/requestworker.h"

#include "tests/support/spin.h"
#include "tests/support/stuckexchange.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using testsupport::spinUntil;

namespace {

proto::Request request(quint16 port)
{
    proto::Request r;
    r.fields = proto::RequestFields{u'O', QStringLiteral("SRV1"), QStringLiteral("L"), {}, {}, {}};
    r.admin = QStringLiteral("admin");
    r.password.assign(u"secret");
    r.endpoint = proto::Endpoint{QStringLiteral("127.0.0.1"), port, false};
    return r;
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST(RequestWorker, ASecondRequestNeverWaitsBehindASilentOne)
{
    // Rounds after the first find idle threads in the pool, where two requests started before
    // a thread woke used to queue for that one thread.
    for (int round = 0; round < 20; ++round) {
        QTcpServer silent; // takes connections and never answers
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
        std::vector<std::shared_ptr<korv::ExchangeJob>> held;
        for (int i = 0; i < 5; ++i)
            held.push_back(korv::startexchange(request(silent.serverPort()), nullptr));
        const auto refused = korv::startexchange(request(closedPort()), nullptr);

        ASSERT_TRUE(spinUntil([&] { return refused->done.isSet(); })) << "round " << round;
        EXPECT_EQ(refused->reply.retcode, proto::kRcNoConnection);
        for (const auto &job : held)
            EXPECT_FALSE(job->done.isSet());

        for (const auto &job : held)
            EXPECT_FALSE(job->release());
        ASSERT_TRUE(spinUntil([&] {
            return std::all_of(held.begin(), held.end(), [](const auto &job) { return job->done.isSet(); });
        }));
        for (const auto &job : held)
            EXPECT_TRUE(job->reply.cancelled);
    }
}

TEST(RequestWorker, AReleasedExchangeIsLeftAtOnce)
{
    std::atomic<int> calls{0};
    {
        testsupport::StuckExchange stuck;
        const auto running = korv::startexchange(request(closedPort()), [&calls] { ++calls; });
        ASSERT_TRUE(stuck.waitEntered(1));
        // Released while its exchange cannot end: the waiter goes on at once.
        EXPECT_FALSE(running->release());
        EXPECT_TRUE(running->cancel.cancelled());
        EXPECT_EQ(stuck.left(), 0);

        // Released before or just after a thread took it: not reported either way.
        std::vector<std::shared_ptr<korv::ExchangeJob>> jobs{running};
        for (int i = 0; i < 50; ++i) {
            jobs.push_back(korv::startexchange(request(closedPort()), [&calls] { ++calls; }));
            EXPECT_FALSE(jobs.back()->release());
        }
        stuck.open();
        ASSERT_TRUE(spinUntil([&] {
            return std::all_of(jobs.begin(), jobs.end(), [](const auto &job) { return job->done.isSet(); });
        }));
    }
    EXPECT_EQ(calls.load(), 0);

    // A job released after its reply came in keeps it.
    const auto answered = korv::startexchange(request(closedPort()), [&calls] { ++calls; });
    ASSERT_TRUE(spinUntil([&] { return answered->done.isSet(); }));
    EXPECT_TRUE(answered->release());
    EXPECT_EQ(answered->reply.retcode, proto::kRcNoConnection);
    EXPECT_EQ(calls.load(), 1);
}
