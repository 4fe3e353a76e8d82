#pragma once
// The simulated node agent: stands in for the agent on a client node as the simulated
// collector stands in for the collector. One request per connection, many connections at
// once, each on a worker of its own, at most kMaxConnections (a connection beyond them is
// closed unanswered). A request's room grows as its bytes arrive, to twice what came; it
// must arrive whole within kRequestDeadlineMs and its reply be taken within kReplyDeadlineMs
// (after any delay fault), both on the service's clock, or the connection is closed. A client
// that ends its sending side after the request still gets the reply. It keeps schedulers
// (running state, schedule log, error log, option file), the environment flags, an ISP for VE
// configuration with its backups, and the version text; option files written through it are
// kept in the state folder (0700/0600) so that a restart keeps them. Faults (delay on the
// service's clock, a given status, close before the header or in the middle of the payload,
// an announced length that differs from what is sent, no reply file for the list and spec
// commands) come from the command line or from the in-process API. The last kKeptRequests
// requests are recorded as (command, the payload's first kKeptPayload bytes, its size).
//
// In a test:
//   sim::NodeAgent a;  a.loadDemo();
//   ASSERT_TRUE(a.start(QHostAddress("127.0.0.7")));     // port 1952 unless told
//   a.addFault({.command = 2, .delayMs = 6000});
//   ... a.requests() ...

#include "wire/clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace sim {

struct AgentScheduler
{
    bool running = false;
    QByteArray schedLog;
    QByteArray errorLog;
    QByteArray options;
};

struct AgentFault
{
    int command = -1;                  // -1: every command
    int delayMs = 0;                   // the reply waits this long on the service's clock
    std::optional<QByteArray> reply{}; // these bytes instead of the answer
    std::optional<qint32> status{};    // this status instead of 0
    bool closeBeforeHead = false;      // read the request, then close
    bool closeMidPayload = false;      // the header and half of the payload, then close
    std::optional<qint32> announced{}; // the header announces this length, the payload is sent as is
    bool noReplyFile = false;          // commands 12 and 13 answer an empty file name
    bool once = false;                 // used up by the first request it applies to
};

// "delay=MS", "status=N", "close", "cut", "announce=N", "nofile", "reply=TEXT", joined by ","
// with an optional ",once" and "@CMD", e.g. "delay=6000@2", "status=7,reply=@7".
std::optional<AgentFault> parseAgentFault(const QString &text, QString *error = nullptr);

struct AgentRequest
{
    int command = 0;
    QByteArray payload; // its first kKeptPayload bytes
    qsizetype size = 0; // of the whole payload
};

class NodeAgent
{
public:
    static constexpr int kMaxRequest = 16 * 1024 * 1024; // a longer announced request is refused
    static constexpr int kRequestDeadlineMs = 5000;      // a request must arrive whole in this time
    static constexpr int kReplyDeadlineMs = 30000;       // and its reply be taken whole in this time
    static constexpr int kMaxConnections = 32;           // served at once
    static constexpr int kKeptRequests = 1000;           // recorded, the latest
    static constexpr int kKeptPayload = 4096;            // bytes of each payload recorded

    // stateDir empty: nothing is kept on disk (list files go to a private temporary folder).
    explicit NodeAgent(const QString &stateDir = {});
    ~NodeAgent();
    NodeAgent(const NodeAgent &) = delete;
    NodeAgent &operator=(const NodeAgent &) = delete;

    bool start(const QHostAddress &host = QHostAddress::LocalHost, quint16 port = 1952,
               QString *error = nullptr);
    // Stops listening and ends every connection (a delayed reply is dropped).
    void stop();
    quint16 port() const { return m_port; }

    // The demo node: two schedulers (one with a schedule log of several MB), DSMC and VE
    // usable, a VE configuration with two data centers and two data movers and their backups.
    void loadDemo();

    void setVersion(const QString &version);
    void setEnvironment(const QByteArray &flags);
    // Command output with LF line ends only, as a Linux data mover gives.
    void setLfOnly(bool on);
    void setScheduler(const QString &name, const AgentScheduler &state);
    std::optional<AgentScheduler> scheduler(const QString &name) const;
    QStringList schedulerNames() const;
    void setVeConfig(const QByteArray &text);
    void setVeDetail(const QByteArray &text);

    void addFault(const AgentFault &fault);
    void clearFaults();

    QList<AgentRequest> requests() const;
    void clearRequests();
    // Connections being served right now (a worker each).
    int connections() const;
    // Bytes held for requests: those still arriving or being answered, and the record.
    qint64 heldBytes() const;
    // Bytes of the file a command 12 or 13 wrote (by the name it replied).
    QByteArray storedFile(const QString &name) const;

    // Clock of the delays (not owned; nullptr: the installed one).
    void setClock(korv::Clock *clock) { m_clock.store(clock); }

    // The answer to one request (status and reply bytes), without faults; for tests and the
    // workers.
    std::pair<qint32, QByteArray> answer(int command, const QByteArray &payload);

private:
    class Server;
    void serve(qintptr fd);
    void serveOne(int fd, korv::DoneSignal &stopSignal);
    korv::Clock &clock() const;
    std::optional<AgentFault> takeFault(int command);
    QString storeFile(const QByteArray &bytes);
    QByteArray lines(const QStringList &lines) const;
    void saveOptions(const QString &name, const QByteArray &text);
    void loadOptions();

    QString m_stateDir;
    QString m_tempDir;
    mutable std::mutex m_mutex;
    QString m_version = QStringLiteral("4.2.0.0");
    QByteArray m_env = "11";
    bool m_lfOnly = false;
    std::map<QString, AgentScheduler> m_scheds;
    QByteArray m_veConfig;
    QByteArray m_veDetail;
    QList<AgentFault> m_faults;
    QList<AgentRequest> m_requests;
    qint64 m_keptBytes = 0; // of the payloads in m_requests
    std::atomic<qint64> m_heldBytes{0}; // of the requests being read or answered
    int m_fileNo = 0;

    std::unique_ptr<Server> m_server;
    std::thread *m_acceptThread = nullptr;
    std::atomic<bool> m_stopping{false};
    std::shared_ptr<korv::DoneSignal> m_stopSignal;
    std::condition_variable m_idle;
    int m_connections = 0;
    quint16 m_port = 0;
    std::atomic<korv::Clock *> m_clock{nullptr};
};

} // namespace sim
