#pragma once
// A server defined on a simulated collector and, as the console's status pass would record it,
// in use in the console's server table row: logon ADMIN/admin, the given version.
#include "sim/collector/collector.h"
#include "sim/collector/ispdb.h"
#include "wire/servrec.h"

#include <QDateTime>
#include <QString>

#include <algorithm>

namespace testsupport {

// The slot the collector gave the server; -1 when it refused it.
inline int defineserver(sim::Collector &collector, tservrow &row, const QString &name, int vers,
                        const QString &host = QStringLiteral("127.0.0.1"))
{
    tservrec r;
    r.initnew(QDateTime::currentDateTime());
    r.setCon(tservrec::conHost, host);
    r.setCon(tservrec::conName, name);
    r.setCon(tservrec::conAdmin, u"ADMIN");
    r.setCon(tservrec::conPassword, u"admin");
    const int slot = collector.addServer(r.bytes());
    if (slot < 0)
        return slot;
    r.setInuse(true);
    r.setTsmvers(vers);
    row[slot] = r;
    return slot;
}

// As defineserver, with the simulated server itself at the level and on the platform of facts
// (set before the collector opens its database: afterwards they no longer count).
inline int defineserverat(sim::Collector &collector, tservrow &row, const sim::ServerFacts &facts,
                          const QString &host)
{
    tservrec r;
    r.initnew(QDateTime::currentDateTime());
    r.setCon(tservrec::conHost, host);
    if (!collector.setIspFacts(r, facts))
        return -1;
    return defineserver(collector, row, facts.name,
                        facts.version * 100 + facts.release * 10 + std::min(facts.level, 9), host);
}

// A server of level version.release.0 defined as defineserverat does, in both copies of the
// console's table (rows 0 and -1 of servarr). Call it before anything reads the server.
inline int definelevelserver(sim::Collector &collector, tservarr &servers, const char *name, int version,
                             int release)
{
    sim::ServerFacts facts;
    facts.name = QLatin1String(name);
    facts.version = version;
    facts.release = release;
    facts.level = 0;
    const int s = defineserverat(collector, servers.row(0), facts,
                                 QStringLiteral("%1.example.net").arg(QString::fromLatin1(name).toLower()));
    if (s >= 0)
        servers.row(-1)[s] = servers.row(0)[s];
    return s;
}

} // namespace testsupport
