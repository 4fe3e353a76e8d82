/*
 * Relays requests between a console and a collector from a thread of its own, one request per
 * connection, and keeps a record of each request it replies to. start() launches run(), which
 * accepts connections and passes them to serve(). That reads and decodes one request, then takes
 * the reply from a registered answer function or from forward(), which opens a new connection to
 * the collector. The request list and the answer functions are shared with the calling threads
 * under one mutex, while the stop flag and the port are atomics.
 */
#include "cmdrecorder.h"

#include "dispatcher.h"

#include "wire/protocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace sim {
namespace {

// The wait for a connection is cut into slices of this length, so an idle thread sees the stop
// flag within about 50 ms.
constexpr int kSliceMs = 50;
constexpr int kReadTimeoutMs = 90000; // longer than every limited wait of the console
constexpr qint64 kMaxLen = proto::kMaxReplyLen;
// Replies may be twice as long as the longest request accepted, so that an oversized reply still
// reaches the console whole.
constexpr qint64 kMaxForwardLen = 2 * kMaxLen;

bool readExactly(QTcpSocket &socket, char *dst, qint64 n, const std::atomic<bool> &stop)
{
    // The time limit covers the whole read of n bytes, not each chunk of it.
    QElapsedTimer timer;
    timer.start();
    return proto::readExactly(socket, dst, n,
                              [&] { return stop.load() || timer.elapsed() > kReadTimeoutMs; });
}

// The caller deletes the socket right after this, which would drop unsent bytes, so the buffer is
// drained first. The loop gives up once a wait of one second brings no progress.
void finish(QTcpSocket &socket)
{
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

} // namespace

// The mutex guards requests and answers. The endpoint needs no lock because it is set before the
// thread exists.
struct CommandRecorder::Impl
{
    proto::Endpoint collector;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<quint16> port{0};
    mutable std::mutex mutex;
    QList<RecordedRequest> requests;
    QMap<QString, Answer> answers;

    void run(std::promise<QString> ready);
    void serve(QTcpSocket &client);
    // The reply bytes of the collector behind, or nothing when it could not be reached.
    std::optional<QByteArray> forward(const QByteArray &request, int *rc);
};

// The promise is fulfilled once on either path: with an error text, or with an empty string when
// the port is open. start() blocks on it.
void CommandRecorder::Impl::run(std::promise<QString> ready)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        // An empty text would read as success in start(), hence the substitute.
        ready.set_value(server.errorString().isEmpty() ? QStringLiteral("cannot listen") : server.errorString());
        return;
    }
    // Stored before the promise is fulfilled, so port() is valid as soon as start() returns true.
    port.store(server.serverPort());
    ready.set_value(QString());
    // One connection at a time: the console sends one request per connection and waits for it.
    while (!stopping.load()) {
        if (!server.waitForNewConnection(kSliceMs))
            continue;
        while (QTcpSocket *client = server.nextPendingConnection()) {
            serve(*client);
            delete client;
        }
    }
}

// rc is written only once a complete header has arrived. A length of zero or less, or above
// kMaxForwardLen, gives back the header alone.
std::optional<QByteArray> CommandRecorder::Impl::forward(const QByteArray &request, int *rc)
{
    QTcpSocket up;
    up.connectToHost(collector.host, quint16(collector.port));
    if (!up.waitForConnected(5000))
        return std::nullopt;
    up.write(request);
    up.flush();
    char headBytes[tsockhead::kSize];
    if (!readExactly(up, headBytes, tsockhead::kSize, stopping))
        return std::nullopt;
    const tsockhead head = tsockhead::unpack(headBytes);
    *rc = head.retcode;
    QByteArray reply(headBytes, tsockhead::kSize);
    // A reply longer than the console reads is passed on all the same: the console sees what
    // the collector sent.
    if (head.len > 0 && head.len <= kMaxForwardLen) {
        QByteArray payload(head.len, Qt::Uninitialized);
        // A reply cut short is handed on as its header alone: the console sees it cut.
        if (readExactly(up, payload.data(), head.len, stopping))
            reply += payload;
    }
    return reply;
}

void CommandRecorder::Impl::serve(QTcpSocket &client)
{
    char headBytes[tsockhead::kSize];
    if (!readExactly(client, headBytes, tsockhead::kSize, stopping)) {
        client.abort();
        return;
    }
    const tsockhead head = tsockhead::unpack(headBytes);
    // The length comes from the peer, so it is checked before a buffer of that size is allocated.
    if (head.len <= 0 || head.len > kMaxLen) {
        client.abort();
        return;
    }
    QByteArray payload(head.len, Qt::Uninitialized);
    if (!readExactly(client, payload.data(), head.len, stopping)) {
        client.abort();
        return;
    }

    RecordedRequest rec;
    // A request that cannot be decoded keeps an empty key and empty fields, but its bytes are
    // still passed on and it is still recorded.
    const auto decoded = proto::decodeRequest(head, payload);
    if (decoded) {
        rec.key = Dispatcher::keyOf(*decoded);
        rec.kind = decoded->kind;
        rec.server = decoded->server;
        rec.p1 = decoded->p1;
        rec.p2 = decoded->p2;
        rec.p3 = decoded->p3;
        rec.p4 = decoded->p4;
    }

    Answer local;
    {
        // The function is copied out and called without the lock, so it may itself call requests()
        // or answer(). It runs on the recorder's thread.
        std::lock_guard lock(mutex);
        local = answers.value(rec.key);
    }
    QByteArray reply;
    const std::optional<LocalReply> mine = local ? local(rec) : std::nullopt;
    if (mine) {
        tsockhead out;
        const QByteArray body = mine->raw ? *mine->raw : proto::encodeTableReply(mine->rows);
        out.len = int32_t(body.size());
        out.retcode = mine->rc;
        out.servnum = head.servnum;
        rec.rc = mine->rc;
        reply = out.pack() + body;
    } else {
        const auto answered = forward(QByteArray(headBytes, tsockhead::kSize) + payload, &rec.rc);
        if (!answered) {
            client.abort();
            return;
        }
        reply = *answered;
    }
    {
        // Recorded before the reply is written: a test that has seen the reply finds its request
        // in the list.
        std::lock_guard lock(mutex);
        requests.append(rec);
    }
    client.write(reply);
    finish(client);
}

CommandRecorder::CommandRecorder(const proto::Endpoint &collector) : d(std::make_unique<Impl>())
{
    d->collector = collector;
}

CommandRecorder::~CommandRecorder()
{
    stop();
}

bool CommandRecorder::start(QString *error)
{
    if (d->thread.joinable())
        return true;
    d->stopping.store(false);
    std::promise<QString> ready;
    std::future<QString> started = ready.get_future();
    // The thread borrows the Impl; the destructor joins it through stop() before d is released.
    d->thread = std::thread([impl = d.get(), p = std::move(ready)]() mutable { impl->run(std::move(p)); });
    const QString why = started.get();
    if (!why.isEmpty()) {
        // run() has already returned; joining makes the thread non-joinable, so that start() can
        // be tried again.
        d->thread.join();
        if (error)
            *error = why;
        return false;
    }
    return true;
}

void CommandRecorder::stop()
{
    d->stopping.store(true);
    if (d->thread.joinable())
        d->thread.join();
}

quint16 CommandRecorder::port() const
{
    return d->port.load();
}

QList<RecordedRequest> CommandRecorder::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

QStringList CommandRecorder::commands() const
{
    QStringList out;
    for (const RecordedRequest &r : requests()) {
        if (r.key == u"C" || r.key == u"F" || r.key == u"M")
            out.append(r.p1);
    }
    return out;
}

void CommandRecorder::clear()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

void CommandRecorder::answer(const QString &key, Answer fn)
{
    // A second function for the same key replaces the first.
    std::lock_guard lock(d->mutex);
    d->answers.insert(key, std::move(fn));
}

} // namespace sim
