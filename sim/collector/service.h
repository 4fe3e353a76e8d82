#pragma once
// The simulated collector on the network: a TCP listener on a loopback address that serves one
// request per connection, many connections at once, each on a thread of a small pool. It reads
// exactly the 12 header bytes and the announced payload (refusing absurd lengths), decodes the
// request with the console's own protocol code, lets the dispatcher answer it and writes the
// reply header and payload. Faults can be injected for tests and demos.
//
// In a test:
//   sim::CollectorService svc(config);
//   ASSERT_TRUE(svc.start());               // 127.0.0.1, an ephemeral port
//   proto::Request r; r.endpoint = svc.endpoint(); ...
//   svc.addFault(*sim::parseFault("rc=9996,once@C"));

#include "collector.h"
#include "faults.h"

#include "core/exchange.h"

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
    static constexpr int kReadTimeoutMs = 30000;           // a client that stops sending is dropped

    explicit CollectorService(const CollectorConfig &config);
    ~CollectorService(); // stops the service
    CollectorService(const CollectorService &) = delete;
    CollectorService &operator=(const CollectorService &) = delete;

    // Opens the collector's state and starts listening. Port 0 takes an ephemeral port.
    bool start(const QHostAddress &host = QHostAddress::LocalHost, quint16 port = 0,
               QString *error = nullptr);
    // Stops listening, waits for the connections being served, and keeps the state on disk.
    void stop();
    bool running() const { return m_running.load(); }

    QHostAddress host() const { return m_host; }
    quint16 port() const { return m_port; }
    // Where the console reaches this collector.
    proto::Endpoint endpoint() const;

    Collector &collector() { return *m_collector; }

    // Fault injection. A Refuse fault closes the listening port (for delayMs, or until the
    // faults are cleared); every other fault applies to the requests it matches.
    void addFault(const Fault &fault);
    void clearFaults();
    QList<Fault> faults() const { return m_faults.faults(); }

    // One line per request served (key, return code, reply size; never credentials).
    void setLog(std::function<void(const QString &)> log) { m_log = std::move(log); }

private:
    class Listener;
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
};

} // namespace sim
