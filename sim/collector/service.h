#pragma once
// The simulated collector on the network: a TCP listener on a loopback address that serves one
// request per connection, many connections at once. Connections are read as their bytes come,
// on the listener's event loop, so a client that sends part of a frame and stalls holds
// nothing but its socket and the bytes it sent; a frame must arrive whole within
// kFrameDeadlineMs of the connection or the connection is closed, and the bytes held for all
// frames still arriving stay within kMaxHeldBytes (a frame that would go beyond is refused).
// Only a complete frame (the 12 header bytes and the announced payload, absurd lengths
// refused) goes to a worker, which lets the dispatcher answer it with the console's own
// protocol code; the reply is written back on the event loop, also to a client that ended its
// sending side after the request. Requests that reach an ISP server and those the collector
// answers alone (hello, server table, uploads) have workers of their own, and what a request
// runs on a server is bounded in time from the request's arrival (SelectLimit), so that busy
// servers never keep a hello waiting. Work whose client has gone (its connection failed, or it
// closed its socket rather than only ending its sending side: see LoopbackPeer) is dropped,
// before it starts or while its statements run. Stopping ends the work in flight. Faults can be injected for tests and demos. Timed
// faults, the frame deadline and the time bound run on the service's clock (the real one
// unless a test sets another).
//
// In a test:
//   sim::CollectorService svc(config);
//   ASSERT_TRUE(svc.start());               // 127.0.0.1, an ephemeral port
//   proto::Request r; r.endpoint = svc.endpoint(); ...
//   svc.addFault(*sim::parseFault("rc=9996,once@C"));
//   auto gate = svc.hold(u'C');             // the next command's reply waits ...
//   gate->waitArrived(); ... gate->release(); // ... until the test lets it go

#include "collector.h"
#include "faults.h"

#include "wire/clock.h"
#include "wire/exchange.h"

#include <QHostAddress>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace sim {

class CollectorService
{
public:
    static constexpr int kMaxRequestLen = 4 * 1024 * 1024; // a longer announced request is refused
    static constexpr int kFrameDeadlineMs = 5000; // a frame (request or reply) must pass in this time
    static constexpr qint64 kMaxHeldBytes = 64 * 1024 * 1024; // for all frames still arriving

    explicit CollectorService(const CollectorConfig &config);
    ~CollectorService(); // stops the service
    CollectorService(const CollectorService &) = delete;
    CollectorService &operator=(const CollectorService &) = delete;

    // Opens the collector's state and starts listening. Port 0 takes an ephemeral port.
    bool start(const QHostAddress &host = QHostAddress::LocalHost, quint16 port = 0,
               QString *error = nullptr);
    // Stops listening, ends the connections and the work in flight (a select running on a
    // server is interrupted), and keeps the state on disk.
    void stop();
    bool running() const { return m_running.load(); }

    QHostAddress host() const { return m_host; }
    quint16 port() const { return m_port; }
    // Where the console reaches this collector.
    proto::Endpoint endpoint() const;

    Collector &collector() { return *m_collector; }
    // Runs the collector's pass over its servers on a worker, unless the last one still runs.
    void watchServers();
    // Bytes held right now for frames still arriving.
    qint64 heldBytes() const;
    // Complete requests that are not answered yet (on a worker or waiting for one).
    int requestsInWork() const;
    // Requests given up because their client had gone: never run, or ended while they ran.
    int requestsDropped() const;

    // Fault injection. A Refuse fault closes the listening port (for delayMs, or until the
    // faults are cleared); every other fault applies to the requests it matches.
    void addFault(const Fault &fault);
    void clearFaults();
    QList<Fault> faults() const { return m_faults.faults(); }
    // Holds the replies to requests of this kind (and sub-code; null for any) until the gate
    // is released. With once, only the first such request meets the gate.
    std::shared_ptr<HoldGate> hold(QChar kind, QChar sub = QChar(), bool once = true);

    // The clock of the delays and deadlines started from now on (not owned; nullptr: the real
    // one). It must outlive the service or every connection begun under it.
    void setClock(korv::Clock *clock);

    // One line per request served (key, return code, reply size; never credentials).
    void setLog(std::function<void(const QString &)> log) { m_log = std::move(log); }

private:
    class Listener;
    class Connection;
    struct Shared;
    struct Runtime;
    void setRefusing(bool refuse, int forMs);

    CollectorConfig m_config;
    std::unique_ptr<Collector> m_collector;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<Runtime> m_runtime;
    FaultPlan m_faults;
    std::function<void(const QString &)> m_log;
    QHostAddress m_host;
    quint16 m_port = 0;
    std::atomic<bool> m_running{false};
    std::atomic<korv::Clock *> m_clock{nullptr};
};

} // namespace sim
