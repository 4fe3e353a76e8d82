#pragma once
// What the simulated collector answers to one decoded request: the checks every request passes
// (client version, server name, credentials) and a table of handlers by kind and sub-code.
// The reply payload is already in the form the kind letter demands (table, row, raw or none).

#include "wire/protocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sim {

class Collector;

struct CollectorReply
{
    int rc = 0;
    QByteArray payload;
};

class Dispatcher
{
public:
    explicit Dispatcher(Collector &collector) : m_collector(collector) {}

    CollectorReply handle(const tsockhead &head, const proto::DecodedRequest &request);

    // The key a request is known by: the kind letter in upper case, plus the sub-code for the
    // kinds that carry one in p1 ("O/L", "X/I"; as sent, so "O/l" is no key) or in the upload
    // block ("Z/B").
    static QString keyOf(const proto::DecodedRequest &request);
    // False for the requests answered without any ISP server (the ones sent before a logon,
    // and uploads other than a support run order), which therefore never wait for one.
    static bool reachesServer(const proto::DecodedRequest &request);
    // Every key the dispatcher answers, sorted.
    static QStringList handledKeys();

private:
    Collector &m_collector;
};

} // namespace sim
