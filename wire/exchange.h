#pragma once
// One request to a collector and its reply: connect, send, read, parse. Synchronous and free of
// global state, so that it runs on a worker thread, on a command thread or inline; every wait
// inside it can be cancelled, the connect included.

#include "catalogue.h"
#include "protocol.h"
#include "platform/secret.h"
#include "platform/stringgrid.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;

namespace proto {

// Return codes set by the console itself.
inline constexpr int kRcNoConnection = -1;  // the collector could not be reached
inline constexpr int kRcNoReply = 9992;     // no reply header, a reply cut short, or cancelled
inline constexpr int kRcWaitExpired = 9993; // a limited wait ran out
inline constexpr int kRcRefused = 9990;     // never sent: the request could not be built as given
inline constexpr int kRcStopped = 9989;     // of a fan-out: the user stopped the wait before it answered

struct Endpoint
{
    QString host;
    int port = 1955;
    bool ipv6 = false;
};

// Shared between the waiter and the worker; cancelling makes the exchange return promptly.
class CancelToken
{
public:
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Everything one request needs, built on the calling thread: no worker reads global state.
struct Request
{
    RequestFields fields;          // kind, server, p1..p4 (ignored for uploads)
    QString admin;                 // credentials snapshot
    plat::Secret password;
    Endpoint endpoint;
    int8_t servnum = -1;           // target server slot
    int16_t clientvers = 0;
    char uploadSub = 0;            // 'A'..'K' for an upload (kind Z)
    QByteArray uploadData;
    qsizetype rawCapacity = 0;     // most bytes a raw (X) reply may deliver
};

struct [[nodiscard]] Reply
{
    int retcode = 0;
    tsockhead head;                // the reply header as read
    plat::StringGrid grid;         // table and row replies; Tag = rows delivered
    QByteArray raw;                // raw replies, at most the request's capacity
    QString error;                 // why the request was not sent or failed, for the log
    bool delivered = false;        // a complete reply was read and parsed
    bool cancelled = false;        // the cancel token ended it (retcode 9992)
};

// Reads exactly n bytes from a connected socket in short slices. Gives up (false) when the
// peer closes first or when giveUp() returns true between two slices.
bool readExactly(QTcpSocket &socket, char *dst, qsizetype n, const std::function<bool()> &giveUp);

// Builds the frame for a request (upload or text); see buildRequest and buildUpload.
Frame frameFor(const Request &request, int8_t seed);

// Connects, sends the frame, reads the reply and parses it in the given form.
// retcode: -1 when the connection failed, 9992 when the reply header or the announced payload
// could not be read or the token was cancelled, else the collector's code.
Reply exchange(const Endpoint &endpoint, const Frame &frame, ReplyForm form, qsizetype rawCapacity,
               const CancelToken &cancel);

// frameFor + exchange. A request that cannot be built is not sent: kRcRefused with error set.
Reply run(const Request &request, const CancelToken &cancel);

} // namespace proto
