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

} // namespace testsupport
