/*
 * Carries one request over a TCP connection of its own and turns the answer into a Reply. The run
 * function builds the frame and picks the reply form; exchange then connects, writes, reads the
 * fixed-size header, reads the payload that header announces and parses it. The helpers report Ok,
 * Failed or Cancelled, and exchange maps these to return codes. The socket lives only inside
 * exchange, so the cancel token is what another thread uses to reach a running request.
 */
#include "exchange.h"

#include <QTcpSocket>

namespace proto {
namespace {

// Every blocking wait is cut into slices this long so that a cancel is seen promptly.
constexpr int kSliceMs = 25;

enum class Io { Ok, Failed, Cancelled };

Io connectTo(QTcpSocket &socket, const Endpoint &ep, const CancelToken &cancel)
{
    socket.connectToHost(ep.host, quint16(ep.port), QIODevice::ReadWrite,
                         ep.ipv6 ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol);
    for (;;) {
        // The token is looked at before the first wait too, so an early cancel ends as cancelled
        // and not as a failed connection.
        if (cancel.cancelled())
            return Io::Cancelled;
        if (socket.waitForConnected(kSliceMs))
            return Io::Ok;
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return Io::Failed;
    }
}

Io writeAll(QTcpSocket &socket, const QByteArray &bytes, const CancelToken &cancel)
{
    if (socket.write(bytes) != bytes.size())
        return Io::Failed;
    // write() only fills Qt's buffer; the loop runs until that buffer has gone to the operating
    // system, which does not mean the collector has read it.
    while (socket.bytesToWrite() > 0) {
        if (cancel.cancelled())
            return Io::Cancelled;
        // A wait that merely ran out leaves the socket connected and goes round again; only a lost
        // connection is a failure.
        if (!socket.waitForBytesWritten(kSliceMs) && socket.state() != QAbstractSocket::ConnectedState)
            return Io::Failed;
    }
    return Io::Ok;
}

} // namespace

bool readExactly(QTcpSocket &socket, char *dst, qsizetype n, const std::function<bool()> &giveUp)
{
    qsizetype got = 0;
    while (got < n) {
        // Reading comes before waiting, so bytes already buffered are taken first. With n of 0 the
        // loop is skipped and the result is true.
        const qint64 r = socket.read(dst + got, n - got);
        if (r < 0)
            return false;
        got += r;
        // Complete data wins over a cancel that arrives at the same moment. On a false return, dst
        // may be partly filled.
        if (got == n)
            break;
        if (giveUp())
            return false;
        // A closed peer is no failure while bytes are still buffered: the next round reads them.
        if (!socket.waitForReadyRead(kSliceMs) && socket.bytesAvailable() == 0
            && socket.state() != QAbstractSocket::ConnectedState)
            return false;
    }
    return true;
}

namespace {

// The exchange's reads: a cancel is told apart from a closed connection.
Io readOrCancel(QTcpSocket &socket, char *dst, qsizetype n, const CancelToken &cancel)
{
    if (readExactly(socket, dst, n, [&cancel] { return cancel.cancelled(); }))
        return Io::Ok;
    return cancel.cancelled() ? Io::Cancelled : Io::Failed;
}

} // namespace

Frame frameFor(const Request &request, int8_t seed)
{
    // Uploads use neither the text fields, the credentials nor the seed.
    if (request.uploadSub != 0)
        return buildUpload(request.uploadSub, request.uploadData, request.servnum, request.clientvers);
    return buildRequest(request.fields, request.admin, request.password.view(), request.servnum,
                        request.clientvers, seed);
}

Reply exchange(const Endpoint &endpoint, const Frame &frame, ReplyForm form, qsizetype rawCapacity,
               const CancelToken &cancel)
{
    Reply reply;
    QTcpSocket socket;

    switch (connectTo(socket, endpoint, cancel)) {
    case Io::Ok:
        break;
    case Io::Cancelled:
        reply.retcode = kRcNoReply;
        reply.error = QStringLiteral("cancelled");
        reply.cancelled = true;
        return reply;
    case Io::Failed:
        reply.retcode = kRcNoConnection;
        reply.error = socket.errorString();
        return reply;
    }

    QByteArray out = frame.head.pack();
    out += frame.payload;
    char headBytes[tsockhead::kSize];
    Io io = writeAll(socket, out, cancel);
    if (io == Io::Ok)
        io = readOrCancel(socket, headBytes, tsockhead::kSize, cancel);
    if (io != Io::Ok) {
        reply.retcode = kRcNoReply;
        reply.error = io == Io::Cancelled ? QStringLiteral("cancelled") : socket.errorString();
        reply.cancelled = io == Io::Cancelled;
        return reply;
    }
    reply.head = tsockhead::unpack(headBytes);
    // The collector's own code stands from here on, unless the payload cannot be read; then
    // kRcNoReply replaces it.
    reply.retcode = reply.head.retcode;

    // This must come before the buffer is made, since a negative length cannot size it.
    if (reply.head.len < 0) {
        reply.retcode = kRcNoReply;
        reply.error = QStringLiteral("reply header announces %1 bytes").arg(reply.head.len);
        return reply;
    }
    // The announced length decides how much memory is taken, so it is capped; bytes past the cap
    // are not read.
    const qsizetype len = std::min<qsizetype>(reply.head.len, kMaxReplyLen);
    QByteArray payload(len, Qt::Uninitialized);
    io = readOrCancel(socket, payload.data(), len, cancel);
    socket.abort();
    if (io != Io::Ok) {
        // A reply that cannot be read in full is a failure, never a success without data.
        reply.retcode = kRcNoReply;
        reply.error = io == Io::Cancelled ? QStringLiteral("cancelled")
                                          : QStringLiteral("reply cut short after the header");
        reply.cancelled = io == Io::Cancelled;
        return reply;
    }

    switch (form) {
    case ReplyForm::Table:
        parseTableReply(payload, reply.grid);
        break;
    case ReplyForm::Row:
        parseRowReply(payload, reply.grid);
        break;
    case ReplyForm::Raw:
        // With a capacity of 100 and a payload of 250 bytes, the first 100 are kept; a negative
        // capacity counts as 0.
        reply.raw = payload.left(std::max<qsizetype>(rawCapacity, 0));
        break;
    case ReplyForm::None:
        break;
    }
    // Delivered means the reply was read, not that the request succeeded: retcode may still hold
    // an error from the collector.
    reply.delivered = true;
    return reply;
}

Reply run(const Request &request, const CancelToken &cancel)
{
    const Frame frame = frameFor(request, drawSeed());
    if (!frame.ok()) {
        Reply reply;
        reply.retcode = kRcRefused;
        reply.error = frame.error;
        return reply;
    }
    // The kind in fields is ignored for uploads, so it must not choose the form.
    const ReplyForm form = request.uploadSub != 0 ? ReplyForm::None : replyForm(request.fields.kind);
    return exchange(request.endpoint, frame, form, request.rawCapacity, cancel);
}

} // namespace proto
