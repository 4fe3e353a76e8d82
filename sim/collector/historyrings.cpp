#include "historyrings.h"

#include "collector.h"
#include "ispserver.h"
#include "platform/tdatetime.h"
#include "wire/history.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sim {

namespace {

enum class Of { Pool, Node, Library, Domain, Devclass, Filespace, NodePool, Schedule, Process, Vault };

struct Prefix
{
    const char *text;
    Of of;
};

// History key prefixes of the storage, client and reporting windows, by the object they name.
const Prefix kPrefixes[] = {
    {"s_", Of::Pool},
    {"su_", Of::Pool},
    {"v_", Of::Pool},
    {"sd_", Of::Pool},
    {"libtime_", Of::Library},
    {"libmounts_", Of::Library},
    {"libscratch_", Of::Library},
    {"libpriv_", Of::Library},
    {"n_", Of::Node},
    {"np_", Of::Node},
    {"nr_", Of::Node},
    {"nf_", Of::Node},
    {"n4954_", Of::Node},
    {"n4961_", Of::Node},
    {"n4964_", Of::Node},
    {"n4966_", Of::Node},
    {"n4981_", Of::Node},
    {"narch_", Of::Node},
    {"narche_", Of::Node},
    {"fbf_", Of::Filespace},
    {"fbd_", Of::Filespace},
    {"faf_", Of::Filespace},
    {"fad_", Of::Filespace},
    {"ns_", Of::NodePool},
    {"dooccgb_", Of::Domain},
    {"dooccrepgb_", Of::Domain},
    {"dooccfi_", Of::Domain},
    {"dobamb_", Of::Domain},
    {"doarmb_", Of::Domain},
    {"donasmb_", Of::Domain},
    {"ev_", Of::Schedule},
    {"dspavail_", Of::Devclass},
    {"dspfree_", Of::Devclass},
    {"dspused_", Of::Devclass},
    {"p_", Of::Process},
    {"pf_", Of::Process},
    {"pt_", Of::Process},
    {"vach_", Of::Vault},
    {"vaco_", Of::Vault},
    {"nbkupocc_", Of::Node},
    {"narchocc_", Of::Node},
    {"nspmgocc_", Of::Node},
};

// Keys of server totals: the prefix is the whole key.
const char *const kTotals[] = {
    "n_total",   "np_total",   "nr_total",  "nf_total",    "v_total",     "ev_total", "d_nodecount",
    "d_nodecap", "d_nodeuse",  "d_dbusage", "d_logusage",  "d_archusage", "t_backup", "t_archive",
    "t_restore", "t_retrieve", "t_hsmmigr", "t_hsmrecall", "t_nasbackup", "t_occlic", "t_occlicfe",
};

// Processes kept without a pool.
const char *const kPoolless[] = {"EXPIRATION", "BACKUP DB"};

// The vaults of the demo's off-site vaulting.
const char *const kVaults[] = {"VAULT1", "VAULT2"};

// Series in percent stay within 1..100.
const char *const kPercent[] = {"su_", "libtime_", "n4981_", "ev_", "ev_total", "dspused_"};

uint64_t fnv(const QString &text)
{
    uint64_t h = 1469598103934665603ull;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t mix(uint64_t a, uint64_t b)
{
    uint64_t x = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
}

bool startsWith(const QString &key, const char *prefix)
{
    return key.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

const Prefix *prefixOf(const QString &key)
{
    const Prefix *best = nullptr;
    for (const Prefix &p : kPrefixes)
        if (startsWith(key, p.text) && (!best || qstrlen(p.text) > qstrlen(best->text)))
            best = &p;
    return best;
}

bool holds(const QStringList &list, const QString &name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

QStringList column(Collector &col, int slot, const QString &select)
{
    QStringList out;
    col.withIsp(slot, [&](IspServer &isp) {
        IspResult r = isp.runSelect(select, QString());
        for (const QStringList &row : r.rows)
            out.append(row.join(u'#').toUpper());
        return r;
    });
    return out;
}

// Process keys beyond the three of every pool: offsite reclamation and protection of every
// pool, and a second reclamation of the first pool whose key goes on after a blank.
QStringList moreProcessKeys(const HistoryEntities &e);
// Rings of a few keys hold what only they have: the private volumes of a library keep the
// database-backup volumes in the low 16 bits of a value and the data volumes above them; the
// database usage has one day dated twice (the collector ran twice that day).
void shapeRing(const QString &lowerkey, trec365 &ring);
// The seed of a ring: its key, and for a server total the server too.
uint64_t ringSeed(const QString &lowerkey, const QString &server);

} // namespace

bool isHistoryKey(const QString &key, const HistoryEntities &e)
{
    for (const char *t : kTotals)
        if (key.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    const Prefix *p = prefixOf(key);
    if (!p)
        return false;
    const QString entity = key.mid(qsizetype(qstrlen(p->text)));
    if (entity.isEmpty())
        return false;
    switch (p->of) {
    case Of::Pool:
        return holds(e.pools, entity);
    case Of::Node:
        return holds(e.nodes, entity);
    case Of::Library:
        return holds(e.libraries, entity);
    case Of::Domain:
        return holds(e.domains, entity);
    case Of::Devclass:
        return holds(e.devclasses, entity);
    case Of::Filespace:
        return holds(e.filespaces, entity);
    case Of::NodePool:
        return holds(e.nodepools, entity);
    case Of::Schedule:
        return holds(e.schedules, entity);
    case Of::Vault:
        return holds(e.vaults, entity);
    case Of::Process: {
        // "<process>#<pool>[ <more>]" or a process without a pool.
        for (const char *name : kPoolless)
            if (entity.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        const qsizetype hash = entity.indexOf(u'#');
        if (hash <= 0)
            return false;
        return holds(e.pools, entity.mid(hash + 1).section(u' ', 0, 0));
    }
    }
    return false;
}

QByteArray historyRing(const QString &key, const QDate &today, bool kept, const QString &server)
{
    trec365 ring;
    if (!kept)
        return ring.record().bytes();
    const QString lower = key.toLower();
    const uint64_t seed = ringSeed(lower, server);
    bool percent = false;
    for (const char *p : kPercent)
        percent |= startsWith(lower, p);

    // The next free slot (the oldest day) inside the ring, so that the newest days wrap round.
    const int nextfree = 1 + int(seed % (trec365::kSlots - 1));
    ring.setnextfree(nextfree);
    const bool rising = (seed >> 11) & 1;
    const double base = percent ? 20 + double((seed >> 17) % 50) : 200 + double((seed >> 17) % 5000);
    const double newest = std::floor(plat::toTDateTime(plat::localdatetime(today, QTime(0, 0))));
    // One ring in three has a gap of 3 to 10 days somewhere in its older half.
    const int gapat = (seed >> 23) % 3 == 0 ? 365 + int((seed >> 27) % 300) : -1;
    const int gaplen = 3 + int((seed >> 37) % 8);
    for (int age = 0; age < trec365::kSlots; ++age) {
        const int slot = ((nextfree - 1 - age) % trec365::kSlots + trec365::kSlots) % trec365::kSlots;
        const double date = newest - age;
        ring.setdt(slot, date);
        const uint64_t r = mix(seed, uint64_t(age));
        // Some rings miss a few days altogether (the collector was down): empty slots.
        if (gapat >= 0 && age >= gapat && age < gapat + gaplen) {
            ring.setdt(slot, 0);
            ring.setdat(slot, 0);
            continue;
        }
        // About one day in thirteen has 0 and one in thirty-one no value at all.
        if (r % 13 == 0) {
            ring.setdat(slot, 0);
            continue;
        }
        if (r % 31 == 1) {
            ring.setdat(slot, -1);
            continue;
        }
        const double t = 1.0 - double(age) / (trec365::kSlots - 1); // 0 oldest .. 1 newest
        double v = base * (rising ? 0.6 + 0.8 * t : 1.4 - 0.8 * t);
        const int weekday = (int(date) + 6) % 7; // 0 Sunday
        if (weekday == 0 || weekday == 6)
            v *= 0.7;
        v *= 0.9 + double((r >> 8) % 200) / 1000.0;
        if (percent)
            v = std::clamp(v, 1.0, 100.0);
        ring.setdat(slot, int32_t(std::max(1.0, std::round(v))));
    }
    shapeRing(lower, ring);
    return ring.record().bytes();
}

QStringList historyKeys(const HistoryEntities &e)
{
    QStringList keys;
    for (const char *t : kTotals)
        keys.append(QString::fromLatin1(t).toUpper());
    for (const Prefix &p : kPrefixes) {
        const QString prefix = QString::fromLatin1(p.text).toUpper();
        QStringList names;
        switch (p.of) {
        case Of::Pool: names = e.pools; break;
        case Of::Node: names = e.nodes; break;
        case Of::Library: names = e.libraries; break;
        case Of::Domain: names = e.domains; break;
        case Of::Devclass: names = e.devclasses; break;
        case Of::Filespace: names = e.filespaces; break;
        case Of::NodePool: names = e.nodepools; break;
        case Of::Schedule: names = e.schedules; break;
        case Of::Vault: names = e.vaults; break;
        case Of::Process:
            for (const char *name : kPoolless)
                names.append(QString::fromLatin1(name));
            for (const QString &pool : e.pools)
                for (const char *proc : {"MIGRATION#", "RECLAMATION#", "STGPOOL BACKUP#"})
                    names.append(QLatin1String(proc) + pool);
            names += moreProcessKeys(e);
            break;
        }
        for (const QString &n : names)
            keys.append(prefix + n.toUpper());
    }
    return keys;
}

HistoryEntities historyEntitiesOf(Collector &col, int slot)
{
    HistoryEntities e;
    e.pools = column(col, slot, QStringLiteral("select stgpool_name from stgpools"));
    e.nodes = column(col, slot, QStringLiteral("select node_name from nodes"));
    e.libraries = column(col, slot, QStringLiteral("select library_name from libraries"));
    e.domains = column(col, slot, QStringLiteral("select domain_name from domains"));
    e.devclasses = column(col, slot, QStringLiteral("select devclass_name from devclasses"));
    e.filespaces = column(col, slot, QStringLiteral("select node_name, filespace_name from filespaces"));
    e.nodepools = column(col, slot, QStringLiteral("select node_name, stgpool_name from occupancy"));
    e.schedules =
        column(col, slot, QStringLiteral("select domain_name, schedule_name from client_schedules"));
    e.vaults = QStringList(std::begin(kVaults), std::end(kVaults));
    return e;
}

QByteArray historyRingOf(Collector &col, int slot, const QString &key)
{
    const HistoryEntities e = historyEntitiesOf(col, slot);
    return historyRing(key.trimmed(), Collector::now().date(), isHistoryKey(key.trimmed(), e), col.serverName(slot));
}

namespace {

QStringList moreProcessKeys(const HistoryEntities &e)
{
    QStringList names;
    for (const QString &pool : e.pools)
        for (const char *proc : {"ORECLAMATION#", "PROTECT STGPOOL#"})
            names.append(QLatin1String(proc) + pool);
    if (!e.pools.isEmpty())
        names.append(QStringLiteral("RECLAMATION#") + e.pools.first() + QStringLiteral(" OFFSITE"));
    return names;
}

void shapeRing(const QString &lowerkey, trec365 &ring)
{
    if (lowerkey.startsWith(QLatin1String("libpriv_"))) {
        for (int s = 0; s < trec365::kSlots; ++s) {
            const int32_t v = ring.dat(s);
            if (v > 0)
                ring.setdat(s, 1 + v % 40 + (v / 4) * 65536);
        }
    } else if (lowerkey == QLatin1String("d_dbusage")) {
        // The slot of the day three days ago carries the date of the day before it.
        const int newest = (ring.nextfree() - 1 + trec365::kSlots) % trec365::kSlots;
        const int slot = (newest - 3 + trec365::kSlots) % trec365::kSlots;
        const int older = (newest - 4 + trec365::kSlots) % trec365::kSlots;
        if (ring.dt(slot) > 0 && ring.dt(older) > 0)
            ring.setdt(slot, ring.dt(older));
    }
}

} // namespace

namespace {

// Servers removed from the server table whose history the collector keeps, and how many days
// before today each was removed.
struct Removed
{
    const char *name;
    int daysago;
};
const Removed kRemoved[] = {{"RETIRED01", 40}};

bool isTotal(const QString &lowerkey)
{
    for (const char *t : kTotals)
        if (lowerkey == QLatin1String(t))
            return true;
    return false;
}

uint64_t ringSeed(const QString &lowerkey, const QString &server)
{
    const uint64_t seed = fnv(lowerkey);
    return server.isEmpty() || !isTotal(lowerkey) ? seed : mix(seed, fnv(server.toLower()));
}

} // namespace

QStringList historyServers(Collector &col)
{
    QStringList out;
    for (const QString &name : col.serverNames())
        if (!name.isEmpty())
            out.append(name);
    for (const Removed &r : kRemoved)
        out.append(QString::fromLatin1(r.name));
    return out;
}

bool isRemovedHistoryServer(const QString &name)
{
    for (const Removed &r : kRemoved)
        if (name.trimmed().compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray removedServerRing(const QString &server, const QString &key)
{
    for (const Removed &r : kRemoved)
        if (server.trimmed().compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0)
            return historyRing(key.trimmed(), Collector::now().date().addDays(-r.daysago),
                               isTotal(key.trimmed().toLower()), QString::fromLatin1(r.name));
    return historyRing(key, Collector::now().date(), false);
}

} // namespace sim
