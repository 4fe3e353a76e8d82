#pragma once
// What the simulators' command lines share: printing a line a starting script waits for, and
// reading the loopback address they are told to listen on.

#include <QHostAddress>
#include <QString>

#include <cstdio>

namespace sim {

// One line, flushed at once: a script that waits for "listening on" sees it without delay.
inline void printLine(const QString &text, FILE *to = stdout)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
    std::fflush(to);
}

// The address --host names ("localhost" is 127.0.0.1); a null address for anything that is not
// a loopback address, which the simulators never serve.
inline QHostAddress loopbackHost(const QString &text)
{
    const QHostAddress host(text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("127.0.0.1")
                                : text);
    return host.isLoopback() ? host : QHostAddress();
}

} // namespace sim
