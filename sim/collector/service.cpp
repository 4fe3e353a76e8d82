#include "service.h"

#include "dispatcher.h"
#include "loopbackpeer.h"
#include "selectlimit.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr int kPoolThreads = 16; // requests that reach an ISP server
constexpr int kQuickThreads = 4; // requests the collector answers alone (hello, server table)
constexpr int kReadChunk = 64 * 1024;
constexpr int kChunksPerWake = 16; // then the other connections get their turn

korv::RealClock g_realClock;

// What a worker hands back for one request: the bytes to write (or none: close without a
// reply) and the fault that decides when they go.
struct Outcome
{
    QByteArray bytes;
    bool closeWithoutReply = false;
    std::optional<Fault> fault;
};

// The way from a worker (or a released gate) back to a connection that may be gone by then:
// the connection clears it when it is destroyed.
struct Link
{
    std::mutex mutex;
    QObject *target = nullptr;

    void post(std::function<void()> fn)
    {
        std::lock_guard lock(mutex);
        if (target)
            QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
    }
    void cut()
    {
        std::lock_guard lock(mutex);
        target = nullptr;
    }
};

} // namespace

// What the listener thread and the workers share with the service object.
struct CollectorService::Shared
{
    Collector *collector = nullptr;
    FaultPlan *faults = nullptr;
    std::atomic<korv::Clock *> *clockSlot = nullptr;
    std::function<void(const QString &)> log;
    std::unique_ptr<Dispatcher> dispatcher;
    QThreadPool pool;      // requests that may wait for an ISP server
    QThreadPool quickPool; // the rest, so that busy servers never keep a hello waiting
    std::atomic<bool> stopping{false};
    std::atomic<bool> watching{false};
    std::atomic<qint64> heldBytes{0}; // bytes of frames still arriving, all connections
    std::atomic<int> inWork{0};       // complete requests not answered yet
    std::atomic<int> dropped{0};      // requests given up because their client had gone

    korv::Clock &clock() const
    {
        korv::Clock *c = clockSlot->load();
        return c ? *c : g_realClock;
    }
    // Decodes and answers one complete frame (on a worker).
    Outcome answer(const tsockhead &head, const std::optional<proto::DecodedRequest> &request,
                   const QString &decodeError) const;
};

// One client connection, read and written on the listener's event loop. The socket is driven
// directly (non-blocking, one notifier per direction) so that the two directions are apart: a
// client that ends its side once the request is sent still gets the reply.
class CollectorService::Connection : public QObject
{
public:
    Connection(std::shared_ptr<CollectorService::Shared> shared, int fd, QObject *parent)
        : QObject(parent)
        , m_shared(std::move(shared))
        , m_fd(fd)
        , m_link(std::make_shared<Link>())
        , m_peer(LoopbackPeer::of(fd))
    {
        m_link->target = this;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        m_reader = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        m_writer = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
        m_writer->setEnabled(false);
        connect(m_reader, &QSocketNotifier::activated, this, [this] { onReadable(); });
        connect(m_writer, &QSocketNotifier::activated, this, [this] { writeSome(); });
        // The request must arrive whole in time; a stalled client is dropped, whatever it sent.
        armDeadline();
    }

    ~Connection() override
    {
        m_link->cut();
        if (m_gate && m_parked != 0)
            m_gate->forget(m_parked);
        closeSocket();
    }

private:
    // Closing: the reply went out and our side is ended; the client's end closes the socket.
    enum class Phase { Reading, Working, Writing, Closing, Done };

    void armDeadline()
    {
        m_deadline = m_shared->clock().startTicker(this, CollectorService::kFrameDeadlineMs, [this] {
            if (m_phase != Phase::Working)
                drop();
        });
    }

    void onReadable()
    {
        char chunk[kReadChunk];
        for (int i = 0; i < kChunksPerWake && m_phase != Phase::Done; ++i) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                // One request per connection: anything after the frame is ignored.
                if (m_phase == Phase::Reading)
                    take(chunk, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n < 0 || m_phase == Phase::Reading || m_phase == Phase::Closing) {
                // Gone before its request was whole, or done with the reply.
                drop();
                return;
            }
            // The client ended its side after a whole request: its reply still goes out, unless
            // it closed its socket and left, which makes its work pointless.
            m_peerClosed = true;
            m_reader->setEnabled(false);
            if (m_phase == Phase::Working && m_request) {
                m_request->clientEnded.store(true);
                if (m_request->gone())
                    drop();
            }
            return;
        }
    }

    void take(const char *bytes, qsizetype n)
    {
        // The bytes held for requests still arriving are bounded across all connections: a
        // frame that would go beyond the bound is refused, and what it held is let go.
        if (m_shared->heldBytes.load() + n > CollectorService::kMaxHeldBytes) {
            if (m_shared->log)
                m_shared->log(
                    QStringLiteral("refused a request: %1 bytes are held for requests still arriving")
                        .arg(m_shared->heldBytes.load()));
            drop();
            return;
        }
        m_buf.append(bytes, n);
        m_shared->heldBytes += n;
        if (!m_headRead) {
            if (m_buf.size() < tsockhead::kSize)
                return;
            m_head = tsockhead::unpack(m_buf.constData());
            m_headRead = true;
            if (m_head.len <= 0 || m_head.len > CollectorService::kMaxRequestLen) {
                if (m_shared->log)
                    m_shared->log(QStringLiteral("refused a request announcing %1 bytes").arg(m_head.len));
                drop();
                return;
            }
        }
        if (m_buf.size() < tsockhead::kSize + m_head.len)
            return;
        const QByteArray payload = m_buf.mid(tsockhead::kSize, m_head.len);
        releaseHeld();
        m_phase = Phase::Working;
        m_deadline.reset();

        QString error;
        std::optional<proto::DecodedRequest> request = proto::decodeRequest(m_head, payload, &error);
        std::shared_ptr<CollectorService::Shared> shared = m_shared;
        std::shared_ptr<Link> link = m_link;
        const tsockhead head = m_head;
        // The statements the request runs count their time from now, and end when its client
        // goes.
        m_request = std::make_shared<SelectLimit::Request>();
        m_request->arrived = shared->clock().now();
        m_request->stillThere = [peer = m_peer] { return !peer || peer->held(); };
        QThreadPool &pool =
            request && !Dispatcher::reachesServer(*request) ? shared->quickPool : shared->pool;
        ++shared->inWork;
        pool.start([shared, link, head, request = std::move(request), error, watch = m_request] {
            Outcome out;
            out.closeWithoutReply = true;
            if (!watch->gone()) {
                SelectLimit::Serving serving(watch);
                out = shared->answer(head, request, error);
            }
            if (watch->clientGone.load()) {
                ++shared->dropped;
                if (shared->log)
                    shared->log(QStringLiteral("%1: given up, its client has gone")
                                    .arg(request ? Dispatcher::keyOf(*request) : QStringLiteral("?")));
            }
            --shared->inWork;
            link->post([link, out = std::move(out)] {
                if (auto *c = static_cast<Connection *>(link->target))
                    c->deliver(out);
            });
        });
    }

    void releaseHeld()
    {
        m_shared->heldBytes -= m_buf.size();
        m_buf = QByteArray();
    }

    void deliver(const Outcome &out)
    {
        if (m_phase != Phase::Working)
            return;
        if (out.closeWithoutReply) {
            send(QByteArray());
            return;
        }
        const std::optional<Fault> &f = out.fault;
        if (f && f->kind == FaultKind::Delay && f->delayMs > 0) {
            m_delay = m_shared->clock().startTicker(this, f->delayMs, [this, bytes = out.bytes] {
                if (m_phase == Phase::Working)
                    send(bytes);
            });
            return;
        }
        if (f && f->kind == FaultKind::Hold && f->gate) {
            m_gate = f->gate;
            std::shared_ptr<Link> link = m_link;
            m_parked = m_gate->park([link, bytes = out.bytes] {
                link->post([link, bytes] {
                    if (auto *c = static_cast<Connection *>(link->target)) {
                        c->m_parked = 0;
                        if (c->m_phase == Phase::Working)
                            c->send(bytes);
                    }
                });
            });
            return;
        }
        send(out.bytes);
    }

    void send(const QByteArray &bytes)
    {
        m_phase = Phase::Writing;
        m_delay.reset();
        armDeadline();
        m_out = bytes;
        m_written = 0;
        writeSome();
    }

    void writeSome()
    {
        if (m_phase != Phase::Writing)
            return;
        while (m_written < m_out.size()) {
            const ssize_t n =
                ::send(m_fd, m_out.constData() + m_written, size_t(m_out.size() - m_written), MSG_NOSIGNAL);
            if (n > 0) {
                m_written += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                m_writer->setEnabled(true);
                return;
            } else {
                drop(); // the client went away
                return;
            }
        }
        m_writer->setEnabled(false);
        m_out = QByteArray();
        // Everything was written: end our side, and close once the client has read it and
        // closed its own (at once when it did so already).
        ::shutdown(m_fd, SHUT_WR);
        m_phase = Phase::Closing;
        if (m_peerClosed)
            finish();
    }

    void drop() { finish(); }

    void finish()
    {
        if (m_phase == Phase::Done)
            return;
        m_phase = Phase::Done;
        m_deadline.reset();
        m_delay.reset();
        closeSocket();
        deleteLater();
    }

    void closeSocket()
    {
        // Nobody is left to answer: work still waiting for a worker, or running, is dropped.
        if (m_request)
            m_request->clientGone.store(true);
        releaseHeld();
        if (m_fd < 0)
            return;
        m_reader->setEnabled(false);
        m_writer->setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
    }

    std::shared_ptr<CollectorService::Shared> m_shared;
    int m_fd;
    QSocketNotifier *m_reader = nullptr;
    QSocketNotifier *m_writer = nullptr;
    std::shared_ptr<Link> m_link;
    std::optional<LoopbackPeer> m_peer;
    std::shared_ptr<SelectLimit::Request> m_request;
    Phase m_phase = Phase::Reading;
    QByteArray m_buf;
    tsockhead m_head;
    bool m_headRead = false;
    bool m_peerClosed = false;
    QByteArray m_out;
    qsizetype m_written = 0;
    std::unique_ptr<korv::Ticker> m_deadline;
    std::unique_ptr<korv::Ticker> m_delay;
    std::shared_ptr<HoldGate> m_gate;
    int m_parked = 0;
};

class CollectorService::Listener : public QTcpServer
{
public:
    explicit Listener(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (m_shared->stopping.load()) {
            ::close(int(descriptor));
            return;
        }
        new Connection(m_shared, int(descriptor), this);
    }

private:
    std::shared_ptr<Shared> m_shared;
};

Outcome CollectorService::Shared::answer(const tsockhead &head,
                                         const std::optional<proto::DecodedRequest> &request,
                                         const QString &decodeError) const
{
    Outcome out;
    QString key;
    QChar kind, sub;
    QStringList params;
    if (request) {
        params = {request->p1, request->p2, request->p3, request->p4};
        key = Dispatcher::keyOf(*request);
        kind = key.at(0);
        sub = key.size() == 3 ? key.at(2) : QChar();
        params = {request->p1, request->p2, request->p3, request->p4};
    }

    out.fault = faults->take(kind, sub, params);
    const std::optional<Fault> &fault = out.fault;
    if (fault && fault->kind == FaultKind::CloseNoHead) {
        if (log)
            log(QStringLiteral("%1: closed without a reply (fault)").arg(key));
        out.closeWithoutReply = true;
        return out;
    }

    CollectorReply reply;
    if (fault && fault->kind == FaultKind::ReturnCode) {
        reply.rc = fault->rc;
    } else if (!request) {
        // Nothing the console builds; a reply would pretend it had been understood.
        if (log)
            log(QStringLiteral("malformed request: %1").arg(decodeError));
        out.closeWithoutReply = true;
        return out;
    } else {
        reply = dispatcher->handle(head, *request);
    }
    if (request && request->upload)
        reply.payload.clear(); // an upload is answered by the return code alone
    if (fault && fault->kind == FaultKind::Short)
        reply.payload.truncate(reply.payload.size() / 2); // announced and sent as whole

    tsockhead outHead;
    outHead.len = int32_t(reply.payload.size());
    outHead.retcode = reply.rc;
    outHead.servnum = head.servnum;
    outHead.encode = 0;
    outHead.clientvers = 0;
    out.bytes = outHead.pack() + reply.payload;
    if (fault && fault->kind == FaultKind::Cut) {
        // The header promises everything; half of it arrives (half the header when the reply
        // has no payload).
        out.bytes.truncate(reply.payload.isEmpty() ? tsockhead::kSize / 2
                                                   : tsockhead::kSize + reply.payload.size() / 2);
    }
    if (log) {
        log(QStringLiteral("%1 %2: rc %3, %4 bytes%5")
                .arg(key, request ? request->server : QString())
                .arg(reply.rc)
                .arg(reply.payload.size())
                .arg(fault ? QStringLiteral(" (fault %1)").arg(faultText(*fault)) : QString()));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

// The listener and the thread whose event loop it runs in.
struct CollectorService::Runtime
{
    QThread thread;
    Listener *listener = nullptr;
    std::unique_ptr<korv::Ticker> reopen; // lives on the listener's thread

    // Runs fn in the listener's thread and waits for it.
    void call(const std::function<void()> &fn)
    {
        QMetaObject::invokeMethod(listener, fn, Qt::BlockingQueuedConnection);
    }
};

CollectorService::CollectorService(const CollectorConfig &config)
    : m_config(config)
    , m_collector(std::make_unique<Collector>(config))
{}

CollectorService::~CollectorService()
{
    stop();
}

bool CollectorService::start(const QHostAddress &host, quint16 port, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_running.load())
        return fail(QStringLiteral("the service is running already"));
    // The simulator serves this machine only.
    if (!host.isLoopback())
        return fail(QStringLiteral("%1 is not a loopback address").arg(host.toString()));
    QString openError;
    if (!m_collector->open(&openError))
        return fail(openError);

    m_shared = std::make_shared<Shared>();
    m_shared->collector = m_collector.get();
    m_shared->faults = &m_faults;
    m_shared->clockSlot = &m_clock;
    m_shared->log = m_log;
    m_shared->dispatcher = std::make_unique<Dispatcher>(*m_collector);
    m_shared->pool.setMaxThreadCount(kPoolThreads);
    m_shared->quickPool.setMaxThreadCount(kQuickThreads);

    m_runtime = std::make_unique<Runtime>();
    m_runtime->listener = new Listener(m_shared);
    m_runtime->listener->moveToThread(&m_runtime->thread);
    m_runtime->thread.setObjectName(QStringLiteral("collector-listener"));
    m_runtime->thread.start();

    bool ok = false;
    QString listenError;
    Listener *listener = m_runtime->listener;
    m_runtime->call([&] {
        ok = listener->listen(host, port);
        if (!ok)
            listenError = listener->errorString();
    });
    if (!ok) {
        m_runtime->call([listener] { delete listener; });
        m_runtime->thread.quit();
        m_runtime->thread.wait();
        m_runtime.reset();
        m_shared.reset();
        return fail(QStringLiteral("cannot listen on %1 port %2: %3")
                        .arg(host.toString())
                        .arg(port)
                        .arg(listenError));
    }
    m_host = host;
    m_port = listener->serverPort();
    m_running.store(true);
    for (const Fault &f : m_faults.faults()) {
        if (f.kind == FaultKind::Refuse)
            setRefusing(true, f.delayMs);
    }
    return true;
}

void CollectorService::stop()
{
    if (!m_runtime)
        return;
    m_shared->stopping.store(true);
    // Work in flight ends at once: the statements running on the servers are interrupted.
    m_collector->selectLimit().setStopped(true);
    Runtime *rt = m_runtime.get();
    rt->call([rt] {
        rt->reopen.reset();
        rt->listener->close();
        delete rt->listener; // and every connection with it
    });
    m_runtime->thread.quit();
    m_runtime->thread.wait();
    m_shared->pool.waitForDone();
    m_shared->quickPool.waitForDone();
    m_collector->selectLimit().setStopped(false);
    m_runtime.reset();
    m_shared.reset();
    m_running.store(false);
}

proto::Endpoint CollectorService::endpoint() const
{
    proto::Endpoint ep;
    ep.ipv6 = m_host.protocol() == QAbstractSocket::IPv6Protocol;
    ep.host = m_host.toString();
    ep.port = m_port;
    return ep;
}

void CollectorService::setRefusing(bool refuse, int forMs)
{
    if (!m_runtime)
        return;
    Runtime *rt = m_runtime.get();
    korv::Clock &clock = m_shared->clock();
    const QHostAddress host = m_host;
    const quint16 port = m_port;
    rt->call([=, &clock] {
        rt->reopen.reset();
        if (refuse) {
            rt->listener->close();
            if (forMs > 0) {
                rt->reopen = clock.startTicker(rt->listener, forMs, [rt, host, port] {
                    if (!rt->listener->isListening())
                        rt->listener->listen(host, port);
                    // Once: a later tick finds the port open and does nothing.
                });
            }
        } else if (!rt->listener->isListening()) {
            rt->listener->listen(host, port);
        }
    });
}

void CollectorService::addFault(const Fault &fault)
{
    m_faults.add(fault);
    if (fault.kind == FaultKind::Refuse)
        setRefusing(true, fault.delayMs);
}

void CollectorService::clearFaults()
{
    m_faults.clear();
    setRefusing(false, 0);
}

std::shared_ptr<HoldGate> CollectorService::hold(QChar kind, QChar sub, bool once)
{
    Fault f;
    f.kind = FaultKind::Hold;
    f.reqKind = kind.toUpper();
    f.sub = sub.toUpper();
    f.once = once;
    f.gate = std::make_shared<HoldGate>();
    m_faults.add(f);
    return f.gate;
}

void CollectorService::setClock(korv::Clock *clock)
{
    m_clock.store(clock);
    m_collector->selectLimit().setClock(clock);
}

int CollectorService::requestsInWork() const
{
    return m_shared ? m_shared->inWork.load() : 0;
}

int CollectorService::requestsDropped() const
{
    return m_shared ? m_shared->dropped.load() : 0;
}

qint64 CollectorService::heldBytes() const
{
    return m_shared ? m_shared->heldBytes.load() : 0;
}

void CollectorService::watchServers()
{
    if (!m_shared || m_shared->watching.exchange(true))
        return;
    Shared *shared = m_shared.get();
    shared->pool.start([shared] {
        shared->collector->watch();
        shared->watching.store(false);
    });
}

} // namespace sim
