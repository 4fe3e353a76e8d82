/*
 * Builds requests as self-contained values from the global collector, server and credentials
 * state. Both builders resolve the collector first, check what they were given, copy the endpoint
 * and finish with the credentials. A request that cannot be sent comes back with its error text
 * set, so callers must look at that before sending. After a renewal, takecredentials alone
 * refreshes a request that is already built.
 */
#include "preparedrequest.h"

#include "wire/colrec.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "wire/servrec.h"

#ifndef KORV_CLIENTVERS
#define KORV_CLIENTVERS 0
#endif

namespace korv {
namespace {

// Collector slot -1 is the current collector.
int resolveCollector(int collector)
{
    // Resolves only -1; the result may still be out of range, so both builders check it before
    // indexing colarr.
    return collector == -1 ? currentcol : collector;
}

// The slot of server name in collector col's table, looked up as targetrecord does.
int findServer(int col, const QString &name)
{
    auto look = [&](const tservrow &row) {
        for (int s = 0; s < tservrow::count; ++s)
            if (row[s].inuse() && row[s].con(tservrec::conName).compare(name, Qt::CaseInsensitive) == 0)
                return s;
        return -1;
    };
    int slot = look(servarr.row(col));
    // Only the current collector has a second table to search, row -1; for others a miss in their
    // own row is final.
    if (slot < 0 && col == currentcol)
        slot = look(servarr.row(-1));
    return slot;
}

// Indexes colarr unchecked: r.collector must already be within range.
void fillEndpoint(PreparedRequest &r)
{
    const colrec &c = colarr[r.collector];
    r.wire.endpoint.host = c.host();
    r.wire.endpoint.port = c.port();
    r.wire.endpoint.ipv6 = c.bol(colrec::bolIpv6);
}

} // namespace

const tservrec &targetrecord(int col, int slot)
{
    const tservrec &own = servarr.row(col)[slot];
    if (!own.inuse() && col == currentcol)
        return servarr.row(-1)[slot];
    return own;
}

void takecredentials(PreparedRequest &r)
{
    // One snapshot supplies all three values, so the generation matches the name and password
    // sent.
    Credentials cred = credentials().snapshot();
    r.wire.admin = cred.admin;
    r.wire.password = cred.password;
    r.generation = cred.generation;
}

PreparedRequest preparerequest(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                               const QString &p4, const QString &server, int collector)
{
    PreparedRequest r;
    r.collector = resolveCollector(collector);
    r.server = server;
    if (r.server.isEmpty() && servernum >= 0)
        r.server = servarr.row(-1)[servernum].con(tservrec::conName);
    r.wire.fields = proto::RequestFields{kind.toUpper(), r.server, p1, p2, p3, p4};
    r.bypassrc = p4 == QStringView(kBypassRc);
    r.wire.clientvers = KORV_CLIENTVERS;
    // This early return leaves the endpoint, slot and credentials at their defaults.
    if (r.collector < 0 || r.collector >= tcolarr::count) {
        r.error = QStringLiteral("No collector is selected.");
        return r;
    }
    fillEndpoint(r);
    r.servslot = r.server.isEmpty() ? -1 : findServer(r.collector, r.server);
    // Applies only when the caller named no server: with servernum 3 and its name not found, slot
    // 3 is used. An explicit name that is not found stays at -1.
    if (r.servslot < 0 && server.isEmpty() && r.collector == currentcol)
        r.servslot = servernum;
    r.wire.servnum = int8_t(r.servslot);
    const auto form = proto::replyForm(kind);
    if (form == proto::ReplyForm::Raw)
        r.wire.rawCapacity = proto::kMaxReplyLen;
    takecredentials(r);
    return r;
}

PreparedRequest prepareupload(char sub, const QByteArray &record, int collector, int servslot,
                              const QString &server)
{
    PreparedRequest r;
    r.collector = resolveCollector(collector);
    r.server = server;
    r.servslot = servslot;
    r.wire.fields.kind = u'Z';
    r.wire.uploadSub = sub;
    r.wire.uploadData = record;
    r.wire.servnum = int8_t(servslot);
    r.wire.clientvers = KORV_CLIENTVERS;
    const int expected = proto::uploadSize(sub);
    // A size of 0 marks an unknown sub-code, so it is tested before the length comparison.
    if (expected == 0)
        r.error = QStringLiteral("\"%1\" is no upload of the collector.").arg(QChar::fromLatin1(sub));
    else if (record.size() != expected)
        r.error = QStringLiteral("The record for upload %1 has %2 bytes instead of %3; it was not sent.")
                      .arg(QChar::fromLatin1(sub))
                      .arg(record.size())
                      .arg(expected);
    else if (r.collector < 0 || r.collector >= tcolarr::count)
        r.error = QStringLiteral("No collector is selected.");
    else if (servslot < -1 || servslot >= tservrow::count)
        r.error = QStringLiteral("The upload has no valid target server.");
    // The collector index is known to be valid only when no check failed.
    if (r.error.isEmpty())
        fillEndpoint(r);
    takecredentials(r);
    return r;
}

} // namespace korv
