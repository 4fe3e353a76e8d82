#pragma once
// The collector's two-year daily history (X/D): one 730-slot ring (trec365) per history key.
// The simulator makes every ring from its key: a key made of a known prefix and an object of
// the simulated ISP server (a storage pool, node, library, domain, device class, node and file
// space, node and pool, domain and schedule, a process on a pool) or a server total, matched
// without regard to case, has its 730 days up to today: a rising or falling
// line with a weekly swing, some days at 0 and some without a value (-1), in some rings a gap
// of empty slots, and the ring's next free slot somewhere inside so that readers wrap around.
// Any other key has an empty ring.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace sim {

class Collector;

// The objects of one simulated server that history keys name, upper-cased ("NODE#FS" pairs
// joined with "#").
struct HistoryEntities
{
    QStringList pools, nodes, libraries, domains, devclasses;
    QStringList filespaces; // node#filespace
    QStringList nodepools;  // node#pool
    QStringList schedules;  // domain#schedule
    QStringList vaults;
};

// Whether key names a series the simulator keeps for a server with these objects.
bool isHistoryKey(const QString &key, const HistoryEntities &e);

// The 8768-byte ring of key with its newest day on today; empty slots when kept is false. The
// server totals of different servers differ: server (when given) goes into their seed.
QByteArray historyRing(const QString &key, const QDate &today, bool kept = true, const QString &server = {});

// Every key kept for a server with these objects, upper-cased.
QStringList historyKeys(const HistoryEntities &e);

// The objects of the server of slot, read from its database.
HistoryEntities historyEntitiesOf(Collector &col, int slot);

// The ring of key on the server of slot: the objects are read from its database.
QByteArray historyRingOf(Collector &col, int slot, const QString &key);

// The servers the collector keeps history for: those of its server table, then the servers
// removed from the table whose history it still keeps.
QStringList historyServers(Collector &col);
// A server removed from the server table whose history the collector keeps.
bool isRemovedHistoryServer(const QString &name);
// The ring of key of such a server: its server totals, ending the day it was removed; any
// other key has an empty ring.
QByteArray removedServerRing(const QString &server, const QString &key);

} // namespace sim
