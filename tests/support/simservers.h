#pragma once
// A server defined on a simulated collector and, as the console's status pass would record it,
// in use in the console's server table row: logon ADMIN/admin, the given version.
#include "sim/collector/collector.h"
#include "sim/collector/ispdb.h"
#include "wire/clock.h"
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
    r.initnew(korv::clock().now());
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
    r.initnew(korv::clock().now());
    r.setCon(tservrec::conHost, host);
    if (!collector.setIspFacts(r, facts))
        return -1;
    return defineserver(collector, row, facts.name,
                        facts.version * 100 + facts.release * 10 + std::min(facts.level, 9), host);
}

// A server of level version.release.0 defined as defineserver does, in both copies of the
// console's table (rows 0 and -1 of servarr), whose simulated server runs that level too. Call it
// before anything reads the server: the simulator takes the level when it first opens its data.
inline int definelevelserver(sim::Collector &collector, tservarr &servers, const char *name, int version,
                             int release)
{
    const int s = defineserver(collector, servers.row(0), QLatin1String(name), version * 100 + release * 10,
                               QStringLiteral("%1.example.net").arg(QString::fromLatin1(name).toLower()));
    if (s < 0)
        return s;
    servers.row(-1)[s] = servers.row(0)[s];
    sim::ServerFacts facts;
    facts.name = QLatin1String(name);
    facts.version = version;
    facts.release = release;
    facts.level = 0;
    collector.setIspFacts(servers.row(0)[s], facts);
    return s;
}

} // namespace testsupport
