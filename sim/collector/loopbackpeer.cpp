#include "loopbackpeer.h"

#include <QFile>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sim {

namespace {

// An address and port as /proc/net/tcp and tcp6 print them: the address's 32-bit words as
// they lie in memory, in hex, and the port.
QByteArray tableAddress(const sockaddr_storage &a)
{
    if (a.ss_family == AF_INET) {
        const auto &in = reinterpret_cast<const sockaddr_in &>(a);
        return QString::asprintf("%08X:%04X", unsigned(in.sin_addr.s_addr), unsigned(ntohs(in.sin_port)))
            .toLatin1();
    }
    const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(a);
    quint32 w[4];
    std::memcpy(w, &in6.sin6_addr, sizeof w);
    return QString::asprintf("%08X%08X%08X%08X:%04X", unsigned(w[0]), unsigned(w[1]), unsigned(w[2]),
                             unsigned(w[3]), unsigned(ntohs(in6.sin6_port)))
        .toLatin1();
}

} // namespace

std::optional<LoopbackPeer> LoopbackPeer::of(int fd)
{
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLen) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLen) != 0 ||
        local.ss_family != peer.ss_family || (local.ss_family != AF_INET && local.ss_family != AF_INET6))
        return std::nullopt;
    LoopbackPeer p;
    p.m_ipv6 = local.ss_family == AF_INET6;
    p.m_client = tableAddress(peer);
    p.m_server = tableAddress(local);
    return p;
}

bool LoopbackPeer::held() const
{
    QFile table(m_ipv6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return true;
    // "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...": the
    // client's socket is the one whose local address is the client's and remote ours.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 9 && f[1] == m_client && f[2] == m_server)
            return f[9] != "0";
    }
    return false;
}

} // namespace sim
