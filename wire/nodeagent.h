#pragma once
// The client side of the node agent link: one TCP connection per exchange (port 1952 unless
// told otherwise), a 12-byte little-endian header (command, length, status) and a payload of
// Windows-1252 text without terminator, in both directions. Synchronous and free of global
// state; every wait inside it, the connect included, can be cancelled. AgentJob runs one
// exchange on a worker of its own that never touches a widget: it hands back the reply text,
// the status and an error value, and the GUI decides what to show.

#include "wire/exchange.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace agent {

inline constexpr int kAgentPort = 1952;
inline constexpr int kAgentHeadSize = 12;
inline constexpr int kAgentMaxReply = 40000000; // a longer announced reply is read this far

// The commands of the link.
enum Command : int {
    kVersion = 0,
    kListSchedulers = 1,
    kSchedStatus = 2,
    kStartSched = 3,
    kStopSched = 4,
    kSchedLog = 5,
    kErrorLog = 6,
    kReadOptions = 7,
    kWriteOptions = 8,
    kEnvironment = 9,
    kVeCommand = 10,
    kDsmcCommand = 11,
    kStoreList = 12,
    kStoreSpec = 13,
};

// The byte that parts the scheduler name from the option file text of command 8 ("¤").
inline constexpr char kOptionSeparator = '\xA4';

struct Head
{
    qint32 command = 0;
    qint32 length = 0;
    qint32 status = 0;

    QByteArray pack() const;
    static Head unpack(const char *bytes); // reads kAgentHeadSize bytes
};

struct Target
{
    QString host;
    int port = kAgentPort;
    bool ipv6 = false;
    int connectTimeoutMs = 10000;
};

struct [[nodiscard]] Result
{
    QString text;           // the reply up to its first NUL; empty unless completed
    qint32 status = 0;      // the reply header's status
    bool completed = false; // the request went out and a reply (or a bare close) came back
    bool cancelled = false; // given up by the caller
    QString error;          // why it failed; empty when completed
};

// The request bytes: the header and the payload. The payload is the text in Windows-1252;
// text the code page cannot carry is refused (nothing, with bad set to the first such
// character's position).
std::optional<QByteArray> requestBytes(int command, const QString &payload, qsizetype *bad = nullptr);
// For a payload already in bytes (command 8's name, separator and text).
QByteArray requestBytesRaw(int command, const QByteArray &payload);

// The line end of a text read from a node: "\r\n" when its first line ends so, else "\n".
QString lineEndOf(const QString &text);
// Command 8's payload: the scheduler name, 0xA4, the whole text with every line ending in
// lineEnd (an editor hands its text back with "\n" whatever the file had); nothing when the
// name or the text cannot be carried.
std::optional<QByteArray> optionFilePayload(const QString &scheduler, const QString &text,
                                            const QString &lineEnd);

// One exchange. A reply whose header cannot be read counts as empty and completed (the agent
// closed without answering); a connect, a write or a payload read that fails gives an error
// and an empty text.
Result exchange(const Target &target, const QByteArray &request, const proto::CancelToken &cancel);

// The agent is older than 4.0: its version text begins with "3".
bool agentTooOld(const QString &version);

// One exchange on its own worker thread. The worker holds the job, so dropping the last
// outside reference after cancel() never waits for it.
class AgentJob
{
public:
    // onDone runs on the worker when the exchange ends, unless release() came first.
    static std::shared_ptr<AgentJob> start(const Target &target, QByteArray request,
                                           std::function<void()> onDone = {});
    void cancel() { m_cancel.cancel(); }
    // After this, onDone is never called (it may be running until release() returns).
    void release();
    bool done() const;
    // The result once done() (a copy).
    Result result() const;

private:
    AgentJob() = default;
    proto::CancelToken m_cancel;
    mutable std::mutex m_mutex;
    bool m_done = false;
    Result m_result;
    std::function<void()> m_onDone;
};

} // namespace agent
