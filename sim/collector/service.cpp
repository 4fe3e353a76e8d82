#include "service.h"

#include "dispatcher.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>

#include <mutex>

namespace sim {

namespace {

constexpr int kPoolThreads = 16;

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
    QThreadPool pool;
    std::atomic<bool> stopping{false};

    korv::Clock &clock() const
    {
        korv::Clock *c = clockSlot->load();
        return c ? *c : g_realClock;
    }
    // Decodes and answers one complete frame (on a worker).
    Outcome answer(const tsockhead &head, const QByteArray &payload) const;
};

// One client connection, read and written on the listener's event loop.
class CollectorService::Connection : public QObject
{
public:
    Connection(std::shared_ptr<CollectorService::Shared> shared, qintptr descriptor, QObject *parent)
        : QObject(parent)
        , m_shared(std::move(shared))
        , m_socket(new QTcpSocket(this))
        , m_link(std::make_shared<Link>())
    {
        m_link->target = this;
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        if (!m_socket->setSocketDescriptor(descriptor)) {
            finish();
            return;
        }
        // The request must arrive whole in time; a stalled client is dropped, whatever it sent.
        armDeadline();
    }

    ~Connection() override
    {
        m_link->cut();
        if (m_gate && m_parked != 0)
            m_gate->forget(m_parked);
    }

private:
    enum class Phase { Reading, Working, Writing, Done };

    void armDeadline()
    {
        m_deadline = m_shared->clock().startTicker(this, CollectorService::kFrameDeadlineMs, [this] {
            if (m_phase == Phase::Reading || m_phase == Phase::Writing)
                drop();
        });
    }

    void onReadyRead()
    {
        if (m_phase != Phase::Reading)
            return;
        m_buf += m_socket->readAll();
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
        // One request per connection: anything after the frame is ignored.
        const QByteArray payload = m_buf.mid(tsockhead::kSize, m_head.len);
        m_buf.clear();
        m_phase = Phase::Working;
        m_deadline.reset();
        std::shared_ptr<CollectorService::Shared> shared = m_shared;
        std::shared_ptr<Link> link = m_link;
        const tsockhead head = m_head;
        shared->pool.start([shared, link, head, payload] {
            Outcome out = shared->answer(head, payload);
            link->post([link, out = std::move(out)] {
                if (auto *c = static_cast<Connection *>(link->target))
                    c->deliver(out);
            });
        });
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
        if (!bytes.isEmpty())
            m_socket->write(bytes);
        // Closes once everything was written; disconnected() then ends the connection.
        m_socket->disconnectFromHost();
    }

    void drop()
    {
        m_socket->abort();
        finish();
    }

    void finish()
    {
        if (m_phase == Phase::Done)
            return;
        m_phase = Phase::Done;
        m_deadline.reset();
        m_delay.reset();
        deleteLater();
    }

    std::shared_ptr<CollectorService::Shared> m_shared;
    QTcpSocket *m_socket;
    std::shared_ptr<Link> m_link;
    Phase m_phase = Phase::Reading;
    QByteArray m_buf;
    tsockhead m_head;
    bool m_headRead = false;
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
            QTcpSocket drop;
            drop.setSocketDescriptor(descriptor);
            drop.abort();
            return;
        }
        new Connection(m_shared, descriptor, this);
    }

private:
    std::shared_ptr<Shared> m_shared;
};

Outcome CollectorService::Shared::answer(const tsockhead &head, const QByteArray &payload) const
{
    Outcome out;
    QString error;
    const auto request = proto::decodeRequest(head, payload, &error);
    QString key;
    QChar kind, sub;
    if (request) {
        key = Dispatcher::keyOf(*request);
        kind = key.at(0);
        sub = key.size() == 3 ? key.at(2) : QChar();
    }

    out.fault = faults->take(kind, sub);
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
            log(QStringLiteral("malformed request: %1").arg(error));
        out.closeWithoutReply = true;
        return out;
    } else {
        reply = dispatcher->handle(head, *request);
    }
    if (request && request->upload)
        reply.payload.clear(); // an upload is answered by the return code alone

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
    Runtime *rt = m_runtime.get();
    rt->call([rt] {
        rt->reopen.reset();
        rt->listener->close();
        delete rt->listener; // and every connection with it
    });
    m_runtime->thread.quit();
    m_runtime->thread.wait();
    m_shared->pool.waitForDone();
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
}

} // namespace sim
