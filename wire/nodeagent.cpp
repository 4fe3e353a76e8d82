#include "nodeagent.h"

#include "platform/cp1252.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QtEndian>

#include <thread>

namespace agent {
namespace {

// Every blocking wait is cut into slices this long so that a cancel is seen promptly.
constexpr int kAgentSliceMs = 25;

QString cancelledText()
{
    return QStringLiteral("cancelled");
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

std::optional<QByteArray> optionFilePayload(const QString &scheduler, const QString &text)
{
    auto name = plat::cp1252::tryEncode(scheduler);
    auto body = plat::cp1252::tryEncode(text);
    if (!name || !body)
        return std::nullopt;
    return *name + kOptionSeparator + *body;
}

Result exchange(const Target &target, const QByteArray &request, const proto::CancelToken &cancel)
{
    Result res;
    QTcpSocket socket;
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
    QByteArray payload;
    if (len > 0) {
        // Only what the header announces is allocated, never the whole cap.
        payload.resize(len);
        if (!proto::readExactly(socket, payload.data(), len, giveUp))
            return failed(QStringLiteral("The remote host closed the connection"));
    }
    socket.abort();
    const qsizetype nul = payload.indexOf('\0');
    res.text = plat::cp1252::decode(payload.constData(), nul < 0 ? payload.size() : nul);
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
