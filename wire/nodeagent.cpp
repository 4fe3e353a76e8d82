#include "nodeagent.h"

#include "platform/cp1252.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>

#include <cstring>
#include <sys/mman.h>
#include <thread>

namespace agent {
namespace {

// Every blocking wait is cut into slices this long so that a cancel is seen promptly.
constexpr int kAgentSliceMs = 25;
// The socket's own read buffer and the reply's read chunk: small enough to stay in cache.
constexpr qsizetype kAgentChunk = 256 * 1024;

QString cancelledText()
{
    return QStringLiteral("cancelled");
}

// A reply of many MB is written once, front to back, into memory nobody touched before: with
// ordinary pages that costs a page fault every 4 KB, which outweighs the copying. Asks the
// system for large pages over the whole 2 MB blocks of [p, p + bytes); a hint only.
void preferHugePages(void *p, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(p);
    Q_UNUSED(bytes);
#endif
}

// The payload travels through one small buffer and is decoded into the reply text as it
// arrives: a long log is copied once from the socket and the text is the only allocation of
// its size (the reply is at most the announced length, never the whole cap). Bytes after the
// first NUL are read and dropped.
bool readReplyText(QTcpSocket &socket, qsizetype len, const std::function<bool()> &giveUp, QString &text)
{
    QString out(len, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    preferHugePages(dst, size_t(len) * sizeof(char16_t));
    QByteArray chunk(std::min<qsizetype>(len, kAgentChunk), Qt::Uninitialized);
    qsizetype decoded = 0;
    bool cut = false;
    for (qsizetype left = len; left > 0;) {
        const qsizetype n = std::min<qsizetype>(left, chunk.size());
        if (!proto::readExactly(socket, chunk.data(), n, giveUp))
            return false;
        left -= n;
        if (cut)
            continue;
        const char *nul = static_cast<const char *>(std::memchr(chunk.constData(), 0, size_t(n)));
        const qsizetype keep = nul ? nul - chunk.constData() : n;
        plat::cp1252::decodeInto(dst + decoded, chunk.constData(), keep);
        decoded += keep;
        cut = nul != nullptr;
    }
    out.truncate(decoded);
    if (cut)
        out.squeeze();
    text = std::move(out);
    return true;
}

} // namespace

QByteArray Head::pack() const
{
    QByteArray out(kAgentHeadSize, Qt::Uninitialized);
    qToLittleEndian<qint32>(command, out.data());
    qToLittleEndian<qint32>(length, out.data() + 4);
    qToLittleEndian<qint32>(status, out.data() + 8);
    return out;
}

Head Head::unpack(const char *bytes)
{
    Head h;
    h.command = qFromLittleEndian<qint32>(bytes);
    h.length = qFromLittleEndian<qint32>(bytes + 4);
    h.status = qFromLittleEndian<qint32>(bytes + 8);
    return h;
}

QByteArray requestBytesRaw(int command, const QByteArray &payload)
{
    Head h;
    h.command = command;
    h.length = qint32(payload.size());
    return h.pack() + payload;
}

std::optional<QByteArray> requestBytes(int command, const QString &payload, qsizetype *bad)
{
    const qsizetype at = plat::cp1252::firstUnencodable(payload);
    if (bad)
        *bad = at;
    if (at >= 0)
        return std::nullopt;
    return requestBytesRaw(command, plat::cp1252::encode(payload));
}

QString lineEndOf(const QString &text)
{
    const qsizetype lf = text.indexOf(u'\n');
    return lf > 0 && text.at(lf - 1) == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

std::optional<QByteArray> optionFilePayload(const QString &scheduler, const QString &text,
                                            const QString &lineEnd)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lineEnd != u"\n")
        lines.replace(u'\n', lineEnd);
    auto name = plat::cp1252::tryEncode(scheduler);
    auto body = plat::cp1252::tryEncode(lines);
    if (!name || !body)
        return std::nullopt;
    return *name + kOptionSeparator + *body;
}

Result exchange(const Target &target, const QByteArray &request, const proto::CancelToken &cancel)
{
    Result res;
    QTcpSocket socket;
    // Reply bytes wait in the kernel, not in a copy of their own, until the reply takes them.
    socket.setReadBufferSize(kAgentChunk);
    socket.connectToHost(target.host, quint16(target.port), QIODevice::ReadWrite,
                         target.ipv6 ? QAbstractSocket::IPv6Protocol : QAbstractSocket::IPv4Protocol);
    const QDeadlineTimer connectLimit(target.connectTimeoutMs);
    for (;;) {
        if (cancel.cancelled()) {
            res.cancelled = true;
            res.error = cancelledText();
            return res;
        }
        if (socket.waitForConnected(kAgentSliceMs))
            break;
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            res.error = socket.errorString();
            return res;
        }
        if (connectLimit.hasExpired()) {
            res.error = QStringLiteral("Connection timed out");
            return res;
        }
    }

    auto giveUp = [&cancel] { return cancel.cancelled(); };
    auto failed = [&](const QString &why) {
        res.cancelled = cancel.cancelled();
        res.error = res.cancelled ? cancelledText() : why;
        res.text.clear();
        return res;
    };

    if (socket.write(request) != request.size())
        return failed(socket.errorString());
    while (socket.bytesToWrite() > 0) {
        if (cancel.cancelled())
            return failed({});
        if (!socket.waitForBytesWritten(kAgentSliceMs) && socket.state() != QAbstractSocket::ConnectedState)
            return failed(socket.errorString());
    }

    char headBytes[kAgentHeadSize];
    if (!proto::readExactly(socket, headBytes, kAgentHeadSize, giveUp)) {
        if (cancel.cancelled())
            return failed({});
        // The agent closed without a header: an empty reply, not an error.
        res.completed = true;
        return res;
    }
    const Head head = Head::unpack(headBytes);
    res.status = head.status;
    const qsizetype len = std::min<qsizetype>(std::max<qint32>(head.length, 0), kAgentMaxReply);
    if (len > 0 && !readReplyText(socket, len, giveUp, res.text))
        return failed(QStringLiteral("The remote host closed the connection"));
    socket.abort();
    res.completed = true;
    return res;
}

bool agentTooOld(const QString &version)
{
    return version.startsWith(QLatin1Char('3'));
}

std::shared_ptr<AgentJob> AgentJob::start(const Target &target, QByteArray request,
                                          std::function<void()> onDone)
{
    std::shared_ptr<AgentJob> job(new AgentJob);
    job->m_onDone = std::move(onDone);
    std::thread([job, target, request = std::move(request)] {
        Result r = exchange(target, request, job->m_cancel);
        std::lock_guard lock(job->m_mutex);
        job->m_result = std::move(r);
        job->m_done = true;
        if (job->m_onDone)
            job->m_onDone();
    }).detach();
    return job;
}

void AgentJob::release()
{
    std::lock_guard lock(m_mutex);
    m_onDone = nullptr;
}

bool AgentJob::done() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

Result AgentJob::result() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

} // namespace agent
