#include "service.h"

#include "dispatcher.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QRunnable>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace sim {

namespace {

constexpr int kSliceMs = 50;
constexpr int kPoolThreads = 16;

} // namespace

// What the listener thread and the connection threads share with the service object.
struct CollectorService::Shared
{
    Collector *collector = nullptr;
    FaultPlan *faults = nullptr;
    std::function<void(const QString &)> log;
    std::unique_ptr<Dispatcher> dispatcher;
    QThreadPool pool;
    std::atomic<bool> stopping{false};

    bool readExactly(QTcpSocket &socket, char *dst, qint64 n) const;
    void pause(int ms) const;
    void serve(qintptr descriptor);
};

class CollectorService::Listener : public QTcpServer
{
public:
    explicit Listener(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        std::shared_ptr<Shared> shared = m_shared;
        if (shared->stopping.load()) {
            QTcpSocket drop;
            drop.setSocketDescriptor(descriptor);
            drop.abort();
            return;
        }
        shared->pool.start([shared, descriptor] { shared->serve(descriptor); });
    }

private:
    std::shared_ptr<Shared> m_shared;
};

bool CollectorService::Shared::readExactly(QTcpSocket &socket, char *dst, qint64 n) const
{
    QElapsedTimer timer;
    timer.start();
    return proto::readExactly(socket, dst, n,
                              [&] { return stopping.load() || timer.elapsed() > kReadTimeoutMs; });
}

void CollectorService::Shared::pause(int ms) const
{
    QElapsedTimer timer;
    timer.start();
    while (!stopping.load() && timer.elapsed() < ms)
        QThread::msleep(ulong(std::min<qint64>(kSliceMs / 5, ms - timer.elapsed())));
}

void CollectorService::Shared::serve(qintptr descriptor)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    auto finish = [&socket] {
        socket.flush();
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(1000);
    };

    char headBytes[tsockhead::kSize];
    if (!readExactly(socket, headBytes, tsockhead::kSize)) {
        socket.abort();
        return;
    }
    const tsockhead head = tsockhead::unpack(headBytes);
    if (head.len <= 0 || head.len > kMaxRequestLen) {
        if (log)
            log(QStringLiteral("refused a request announcing %1 bytes").arg(head.len));
        socket.abort();
        return;
    }
    QByteArray payload(head.len, Qt::Uninitialized);
    if (!readExactly(socket, payload.data(), head.len)) {
        socket.abort();
        return;
    }

    QString error;
    const auto request = proto::decodeRequest(head, payload, &error);
    QString key;
    QChar kind, sub;
    if (request) {
        key = Dispatcher::keyOf(*request);
        kind = key.at(0);
        sub = key.size() == 3 ? key.at(2) : QChar();
    }

    const std::optional<Fault> fault = faults->take(kind, sub);
    if (fault && fault->kind == FaultKind::CloseNoHead) {
        if (log)
            log(QStringLiteral("%1: closed without a reply (fault)").arg(key));
        finish();
        return;
    }

    CollectorReply reply;
    if (fault && fault->kind == FaultKind::ReturnCode) {
        reply.rc = fault->rc;
    } else if (!request) {
        // Nothing the console builds; a reply would pretend it had been understood.
        if (log)
            log(QStringLiteral("malformed request: %1").arg(error));
        socket.abort();
        return;
    } else {
        reply = dispatcher->handle(head, *request);
    }
    if (request && request->upload)
        reply.payload.clear(); // an upload is answered by the return code alone

    if (fault && fault->kind == FaultKind::Delay)
        pause(fault->delayMs);

    tsockhead out;
    out.len = int32_t(reply.payload.size());
    out.retcode = reply.rc;
    out.servnum = head.servnum;
    out.encode = 0;
    out.clientvers = 0;
    QByteArray bytes = out.pack() + reply.payload;
    if (fault && fault->kind == FaultKind::Cut) {
        // The header promises everything; half of it arrives (half the header when the reply
        // has no payload).
        bytes.truncate(reply.payload.isEmpty() ? tsockhead::kSize / 2
                                               : tsockhead::kSize + reply.payload.size() / 2);
    }
    if (log) {
        log(QStringLiteral("%1 %2: rc %3, %4 bytes%5")
                .arg(key, request ? request->server : QString())
                .arg(reply.rc)
                .arg(reply.payload.size())
                .arg(fault ? QStringLiteral(" (fault %1)").arg(faultText(*fault)) : QString()));
    }
    socket.write(bytes);
    finish();
}

// ---------------------------------------------------------------------------------------------

// The listener and the thread whose event loop it runs in.
struct CollectorService::Runtime
{
    QThread thread;
    Listener *listener = nullptr;
    QTimer *reopen = nullptr;

    // Runs fn in the listener's thread and waits for it.
    void call(const std::function<void()> &fn)
    {
        QMetaObject::invokeMethod(listener, fn, Qt::BlockingQueuedConnection);
    }
};

CollectorService::CollectorService(const CollectorConfig &config)
    : m_config(config), m_collector(std::make_unique<Collector>(config))
{
}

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
    m_shared->log = m_log;
    m_shared->dispatcher = std::make_unique<Dispatcher>(*m_collector);
    m_shared->pool.setMaxThreadCount(kPoolThreads);

    m_runtime = std::make_unique<Runtime>();
    m_runtime->listener = new Listener(m_shared);
    m_runtime->reopen = new QTimer(m_runtime->listener);
    m_runtime->reopen->setSingleShot(true);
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
    QObject::connect(m_runtime->reopen, &QTimer::timeout, listener, [this, listener] {
        if (!listener->isListening())
            listener->listen(m_host, m_port);
    });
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
    Listener *listener = m_runtime->listener;
    m_runtime->call([listener] {
        listener->close();
        delete listener;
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
    Listener *listener = m_runtime->listener;
    QTimer *reopen = m_runtime->reopen;
    const QHostAddress host = m_host;
    const quint16 port = m_port;
    m_runtime->call([=] {
        reopen->stop();
        if (refuse) {
            listener->close();
            if (forMs > 0)
                reopen->start(forMs);
        } else if (!listener->isListening()) {
            listener->listen(host, port);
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

} // namespace sim
