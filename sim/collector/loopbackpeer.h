#pragma once
// Whether the client's end of a loopback connection is still held by a process. A client that
// ends its sending side after its request and waits for the reply sends the same FIN as one
// that closed its socket and left: on the wire the two look alike until a reply is written.
// On loopback both ends are sockets of this machine, and the kernel's socket table tells them
// apart: a socket its process has closed belongs to no one any more (inode 0), or is gone.

#include <QByteArray>

#include <optional>

namespace sim {

class LoopbackPeer
{
public:
    // The two ends of the connected socket fd; nothing when they cannot be read.
    static std::optional<LoopbackPeer> of(int fd);

    // False once the client's socket is closed. True while a process holds it, and when the
    // socket table cannot be read (the reply is then kept, as for any client still there).
    bool held() const;

private:
    bool m_ipv6 = false;
    QByteArray m_client; // the addresses as the table writes them, e.g. "0100007F:9C40"
    QByteArray m_server;
};

} // namespace sim
