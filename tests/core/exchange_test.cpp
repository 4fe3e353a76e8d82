// The exchange over loopback against a small in-test collector that answers one connection
// with whatever bytes a test gives it.
#include "core/exchange.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <functional>
#include <future>
#include <thread>

using namespace proto;

namespace {

// Serves exactly one connection on its own thread: reads the header and the announced payload,
// then hands both to the answer function, which writes what it likes.
class OneShotCollector
{
public:
    using Answer = std::function<void(QTcpSocket &, const tsockhead &, const QByteArray &)>;

    // The thread starts in the constructor body rather than in the initialiser list, so m_port and
    // m_received, declared after m_thread, already exist when it runs. The constructor returns
    // only after the thread has published its port, so endpoint() can be used at once.
    explicit OneShotCollector(Answer answer)
    {
        std::promise<quint16> ready;
        auto port = ready.get_future();
        m_thread = std::thread([this, answer, &ready] {
            // Server and socket are created, used and destroyed on this thread, because Qt sockets
            // belong to the thread that made them.
            QTcpServer server;
            // Port 0 lets the system pick a free port, so tests running side by side don't
            // collide.
            server.listen(QHostAddress::LocalHost, 0);
            ready.set_value(server.serverPort());
            // If nobody connects within ten seconds the thread ends by itself, which keeps the
            // join in the destructor from hanging.
            if (!server.waitForNewConnection(10000))
                return;
            QTcpSocket *s = server.nextPendingConnection();
            QByteArray in;
            // TCP may deliver the header in pieces, and one readAll() may already bring payload
            // bytes along, so everything is gathered in one buffer and split afterwards.
            while (in.size() < tsockhead::kSize && s->waitForReadyRead(10000))
                in += s->readAll();
            const tsockhead head = tsockhead::unpack(in.constData());
            while (in.size() < tsockhead::kSize + head.len && s->waitForReadyRead(10000))
                in += s->readAll();
            // Stored before the answer goes out, so the request is already here when the client
            // sees a reply.
            m_received = in;
            answer(*s, head, in.mid(tsockhead::kSize));
            s->flush();
            // This thread runs no event loop, so a large reply drains only while
            // waitForBytesWritten() is being called.
            while (s->bytesToWrite() > 0 && s->waitForBytesWritten(10000)) {
            }
            s->disconnectFromHost();
            // With nothing left to write the socket can be unconnected already, and then there is
            // nothing to wait for.
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(2000);
            delete s;
        });
        m_port = port.get();
    }
    // Waits for the thread, so an answer function that blocks must be released before the
    // collector goes out of scope.
    ~OneShotCollector() { m_thread.join(); }

    Endpoint endpoint() const { return Endpoint{QStringLiteral("127.0.0.1"), m_port, false}; }
    QByteArray received() const { return m_received; }

private:
    std::thread m_thread;
    quint16 m_port = 0;
    QByteArray m_received;
};

// Writes a header and then the payload. The announced length is normally the payload's size;
// passing another one makes the header disagree with what follows, as in 848 announced and 10
// bytes sent.
void writeReply(QTcpSocket &s, int retcode, const QByteArray &payload, std::optional<int> announced = {})
{
    tsockhead h;
    h.len = announced.value_or(int32_t(payload.size()));
    h.retcode = retcode;
    h.servnum = 0;
    s.write(h.pack());
    s.write(payload);
}

Request request(QChar kind, const QString &p1)
{
    Request r;
    r.fields = RequestFields{kind, QStringLiteral("SRV1"), p1, {}, {}, {}};
    r.admin = QStringLiteral("admin");
    r.password.assign(u"secret");
    r.clientvers = 95;
    return r;
}

} // namespace

TEST(Exchange, TableReplyArrivesWithItsReturnCode)
{
    OneShotCollector c([](QTcpSocket &s, const tsockhead &, const QByteArray &) {
        // 0x07 ends each cell and 0x06 each row. Rows and columns count from 0, so cell(1, 1) is
        // the second cell of NODE2.
        writeReply(s, 0, QByteArray("NODE1\x07" "WinNT\x07\x06" "NODE2\x07" "Linux\x07\x06"));
    });
    Request r = request(u'S', QStringLiteral("select node_name, platform_name from nodes"));
    r.endpoint = c.endpoint();
    CancelToken cancel;
    const Reply reply = run(r, cancel);
    EXPECT_EQ(reply.retcode, 0);
    EXPECT_TRUE(reply.delivered);
    EXPECT_EQ(reply.grid.tag(), 2);
    EXPECT_EQ(reply.grid.cell(1, 1), QStringLiteral("Linux"));

    // The other direction: the bytes the collector got must decode back to the statement and the
    // password.
    const QByteArray sent = c.received();
    const auto decoded = decodeRequest(tsockhead::unpack(sent.constData()), sent.mid(tsockhead::kSize));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->p1, r.fields.p1);
    EXPECT_EQ(decoded->password, QStringLiteral("secret"));
}

TEST(Exchange, RawReplyIsCutToTheCallersCapacity)
{
    // 900 bytes are announced and sent against a capacity of 848: the last 52 are dropped and the
    // code stays 0.
    OneShotCollector c([](QTcpSocket &s, const tsockhead &, const QByteArray &) {
        writeReply(s, 0, QByteArray(900, 'r'));
    });
    Request r = request(u'X', QStringLiteral("C"));
    r.endpoint = c.endpoint();
    r.rawCapacity = 848;
    CancelToken cancel;
    const Reply reply = run(r, cancel);
    EXPECT_EQ(reply.retcode, 0);
    EXPECT_EQ(reply.raw.size(), 848);
}

TEST(Exchange, FailuresGiveTheirCodes)
{
    struct Case {
        const char *what;
        OneShotCollector::Answer answer;
        int retcode;
    };
    // The broken replies must all end in kRcNoReply, while a code sent by the collector comes
    // through unchanged. The half header passes its length of 3 explicitly, because a write of a
    // plain C string would stop at the first zero byte.
    const Case cases[] = {
        {"closed without a header", [](QTcpSocket &, const tsockhead &, const QByteArray &) {}, kRcNoReply},
        {"half a header", [](QTcpSocket &s, const tsockhead &, const QByteArray &) { s.write("\x05\x00\x00", 3); },
         kRcNoReply},
        // The header says 0 but the payload never arrives in full: a failure, not "no data".
        {"payload cut short",
         [](QTcpSocket &s, const tsockhead &, const QByteArray &) { writeReply(s, 0, QByteArray(10, 'x'), 848); },
         kRcNoReply},
        {"negative length", [](QTcpSocket &s, const tsockhead &, const QByteArray &) { writeReply(s, 0, {}, -5); },
         kRcNoReply},
        {"collector code", [](QTcpSocket &s, const tsockhead &, const QByteArray &) { writeReply(s, 9995, {}); },
         9995},
    };
    for (const auto &c : cases) {
        // Each case needs its own collector, since one serves a single connection; it is joined at
        // the end of the pass.
        OneShotCollector collector(c.answer);
        Request r = request(u'X', QStringLiteral("C"));
        r.endpoint = collector.endpoint();
        r.rawCapacity = 848;
        CancelToken cancel;
        const Reply reply = run(r, cancel);
        EXPECT_EQ(reply.retcode, c.retcode) << c.what;
        if (c.retcode == kRcNoReply) {
            EXPECT_FALSE(reply.delivered) << c.what;
            EXPECT_TRUE(reply.raw.isEmpty()) << c.what;
        }
    }
}

TEST(Exchange, AnnouncedLengthIsCappedAtFortyMillion)
{
    OneShotCollector c([](QTcpSocket &s, const tsockhead &, const QByteArray &) {
        // The header announces 50000000 but only kMaxReplyLen bytes follow. A reader that waited
        // for the announced length would come up short and fail, so code 0 shows that the cap
        // applies to the reading itself.
        writeReply(s, 0, QByteArray(kMaxReplyLen, 'z'), 50000000);
    });
    Request r = request(u'X', QStringLiteral("O"));
    r.endpoint = c.endpoint();
    // The capacity equals the cap, so the caller's limit is not what shortens the reply.
    r.rawCapacity = kMaxReplyLen;
    CancelToken cancel;
    const Reply reply = run(r, cancel);
    EXPECT_EQ(reply.retcode, 0);
    EXPECT_EQ(reply.raw.size(), kMaxReplyLen);
}

TEST(Exchange, RefusedConnectionIsNoConnection)
{
    quint16 port;
    {
        // The probe is given a free port and closes it at the end of the block, which leaves a
        // port number where nobody listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    Request r = request(u'O', QStringLiteral("L"));
    r.endpoint = Endpoint{QStringLiteral("127.0.0.1"), port, false};
    CancelToken cancel;
    EXPECT_EQ(run(r, cancel).retcode, kRcNoConnection);
}

TEST(Exchange, RequestThatCannotBeBuiltIsNotSent)
{
    Request r = request(u'C', QString::fromUtf16(u"upd node \u4E2D"));
    r.endpoint = Endpoint{QStringLiteral("127.0.0.1"), 1, false};
    CancelToken cancel;
    const Reply reply = run(r, cancel);
    EXPECT_EQ(reply.retcode, kRcRefused);
    EXPECT_FALSE(reply.error.isEmpty());
}

TEST(Exchange, CancelEndsTheWaitForAReply)
{
    // The collector takes the request and never answers: only the cancel ends the wait. It is
    // given once the collector has the whole request, so the wait for the reply is what ends.
    std::promise<void> arrived;
    // Holds the answer function open until run() has returned. If it returned earlier, the
    // collector would close the connection, and that too ends the wait with kRcNoReply.
    std::promise<void> finished;
    // Shared because std::function needs a copyable callable and a plain future can only be moved.
    std::shared_future<void> done = finished.get_future().share();
    OneShotCollector c([&arrived, done](QTcpSocket &, const tsockhead &, const QByteArray &) {
        arrived.set_value();
        done.wait();
    });
    Request r = request(u'S', QStringLiteral("select 1"));
    r.endpoint = c.endpoint();
    CancelToken cancel;
    std::thread canceller([&cancel, got = arrived.get_future()] {
        // The limit only ends a test that went wrong.
        EXPECT_EQ(got.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        cancel.cancel();
    });
    const Reply reply = run(r, cancel);
    canceller.join();
    // Must come before the collector is destroyed: done.wait() has no time limit, so the join
    // would never end.
    finished.set_value();
    EXPECT_EQ(reply.retcode, kRcNoReply);
    // A closed connection gives the same code; the flag tells a cancel apart.
    EXPECT_TRUE(reply.cancelled);
    EXPECT_FALSE(reply.delivered);
}

TEST(Exchange, CancelIsSeenBeforeTheConnectCompletes)
{
    // Nobody listens on the port: a cancelled exchange reports the cancel, not a refused connect.
    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    Request r = request(u'O', QStringLiteral("L"));
    r.endpoint = Endpoint{QStringLiteral("127.0.0.1"), port, false};
    CancelToken cancel;
    cancel.cancel();
    const Reply reply = run(r, cancel);
    EXPECT_EQ(reply.retcode, kRcNoReply);
    EXPECT_TRUE(reply.cancelled);
}
