/*
 * Keeps the state of a simulated collector below one state folder: the table of watched servers,
 * the settings records, the file areas and the message log. open() loads the table and the log and
 * has to come first. Calls that need a simulated server go from the slot to its record, from there
 * to a key made of host and port, and then to an entry whose database is opened on first use.
 * m_mutex guards the table, the list of down hosts, the map of entries and the feed time; it is
 * released before an entry's own mutex is taken.
 */
#include "collector.h"

#include "ispdb.h"
#include "ispserver.h"
#include "ispvolumes.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/ispvalues.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMutexLocker>
#include <QSettings>

#include <cstring>

namespace sim {

namespace {

// The first generation counter of this slot carries the collector's version number, so the code
// that changes or hands out the record stamps it again.
constexpr int kVersionSlot = 30;

// Letter, exact size in bytes, and whether one record exists per server. storeRecord() refuses
// other sizes, and record() uses the size for its zero-filled fallback.
const RecordKind kRecordKinds[] = {
    {'A', 2200, false},  // global settings
    {'B', 848, true},    // server record, update
    {'C', 848, false},   // server record, add
    {'D', 8492, true},   // vaulting settings, per server
    {'E', 460, true},    // backup-set generation settings, per server
    {'F', 11144, true},  // per-server settings
    {'G', 12524, false}, // vaulting control table
    {'H', 160, false},   // support data collection
    {'I', 12060, false}, // daily report groups, one per server
    {'J', 672, false},   // periodic checks
    {'K', 12060, false}, // daily report groups, consolidated
};

// Takes the first eight bytes of the digest, high byte first. The value has to be the same in each
// run, because server facts and database seeds derive from it; qHash() with its per-process seed
// would not do.
uint64_t hashOf(const QString &text)
{
    const QByteArray h = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | uint8_t(h[i]);
    return v;
}

// The version of a server the collector was not told about: a mix of 7.1 and 8.1 levels.
ServerFacts factsFor(const QString &key, const QString &name)
{
    static const int levels[][3] = {{8, 1, 12}, {7, 1, 7}, {8, 1, 19}, {8, 1, 9}, {7, 1, 10},
                                    {8, 1, 21}};
    static const char *platforms[] = {"Linux x86-64", "AIX", "Windows", "Linux x86-64"};
    // Different bits choose level and platform. With h = 258, 258 % 6 = 0 gives 8.1.12, and 258 >>
    // 8 = 1 gives AIX.
    const uint64_t h = hashOf(key);
    ServerFacts f;
    f.name = name.toUpper();
    const auto &l = levels[h % std::size(levels)];
    f.version = l[0];
    f.release = l[1];
    f.level = l[2];
    f.platform = QString::fromLatin1(platforms[(h >> 8) % std::size(platforms)]);
    return f;
}

} // namespace

std::optional<RecordKind> recordKind(char sub)
{
    for (const RecordKind &k : kRecordKinds) {
        if (k.sub == sub)
            return k;
    }
    return std::nullopt;
}

// One simulated server, shared by the slots that have the same host and port. After the first
// attempt to open it either server or openError is set, and a failure is kept, so the open is not
// tried again. The mutex covers the other members.
struct Collector::IspEntry
{
    QMutex mutex;
    std::unique_ptr<IspServer> server;
    QString openError;
    QStringList nodes; // for the messages of this server
    // A placeholder; ispEntry() puts in the properly seeded generator before the entry is handed
    // out.
    MessageGenerator generator{1};
};

Collector::Collector(const CollectorConfig &config) : m_config(config) {}

Collector::~Collector() = default;

// Cuts the milliseconds off, so 12:00:05.730 becomes 12:00:05.000 and the times stored have whole
// seconds.
QDateTime Collector::now()
{
    const QDateTime t = korv::clock().now();
    return t.addMSecs(-t.time().msec());
}

bool Collector::open(QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_config.stateDir.isEmpty())
        return fail(QStringLiteral("no state folder given"));
    QDir dir(m_config.stateDir);
    // The server records hold stored passwords: the folder is for this user only, also when
    // it was there before.
    if (!makePrivateFolder(m_config.stateDir)
        || !QFile::setPermissions(m_config.stateDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner))
        return fail(QStringLiteral("cannot create the state folder %1").arg(m_config.stateDir));

    // The message log has a lock of its own, taken before the collector's and never under it
    // (its feeds ask the collector for server names).
    m_messages.setFile(dir.filePath(QStringLiteral("messages.log")));
    if (!m_messages.load())
        return fail(QStringLiteral("cannot read the message log"));

    QMutexLocker lock(&m_mutex);
    m_table.clear();
    const QString tablePath = dir.filePath(QStringLiteral("servers.dat"));
    if (QFile::exists(tablePath)) {
        QFile f(tablePath);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(tablePath));
        const QByteArray bytes = f.readAll();
        if (!m_table.assign(bytes)) {
            // Never guess at a table of the wrong size: keep it aside and start empty.
            f.close();
            QFile::rename(tablePath, tablePath + QStringLiteral(".bad"));
            m_table.clear();
        }
    }
    // Stamped after loading, so a table written under another version number shows the configured
    // one.
    m_table[kVersionSlot].setGenint(1, m_config.versionNumber);

    const QString downPath = dir.filePath(QStringLiteral("isp/down.txt"));
    QFile down(downPath);
    // A missing file is normal and means that no host is down. Each line is a key as hostKey()
    // makes it.
    if (down.open(QIODevice::ReadOnly))
        m_downHosts = QString::fromUtf8(down.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // The feed starts counting here, so the time the collector was not running is not filled with
    // messages.
    m_lastFeed = now();
    // An existing table is not rewritten. After a damaged one was moved aside the path is free,
    // and the empty table is written at once.
    if (!QFile::exists(tablePath) && !saveTable())
        return fail(QStringLiteral("cannot write %1").arg(tablePath));
    return true;
}

// Writes the whole table and takes no lock itself: the callers hold m_mutex, so the table cannot
// change while it is written.
bool Collector::saveTable()
{
    return writePrivateFile(QDir(m_config.stateDir).filePath(QStringLiteral("servers.dat")),
                            m_table.bytes());
}

// --- server records ------------------------------------------------------------------------

tservrec Collector::server(int slot) const
{
    QMutexLocker lock(&m_mutex);
    // A slot out of range yields a default record, so callers can test inuse() instead of checking
    // the slot first.
    if (slot < 0 || slot >= tservrow::count)
        return tservrec();
    return m_table[slot];
}

QByteArray Collector::serverTable() const
{
    QMutexLocker lock(&m_mutex);
    // The clearing below works on a copy; the table in memory keeps the passwords, which
    // checkStoredLogon() needs.
    tservrow out = m_table;
    for (int s = 0; s < tservrow::count; ++s) {
        // The stored administrator's password never leaves the collector in the table: clear
        // the whole field, the bytes behind the text included.
        std::memset(out[s].raw().data() + 249, 0, 81);
    }
    out[kVersionSlot].setGenint(1, m_config.versionNumber);
    return out.bytes();
}

QByteArray Collector::serverRecord(int slot) const
{
    QMutexLocker lock(&m_mutex);
    if (slot < 0 || slot >= tservrow::count)
        return QByteArray();
    // Unlike serverTable(), this hands out the record with its password field as stored.
    tservrec rec = m_table[slot];
    if (slot == kVersionSlot)
        rec.setGenint(1, m_config.versionNumber);
    return rec.bytes();
}

// Compares names without regard to case and looks at slots in use only. An empty name gives -1
// rather than matching a record without a name.
int Collector::findServer(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    if (name.isEmpty())
        return -1;
    for (int s = 0; s < tservrow::count; ++s) {
        if (m_table[s].inuse() && m_table[s].con(tservrec::conName).compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return -1;
}

QStringList Collector::serverNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    // Unused slots are included, so that the position in the list is the slot number.
    for (int s = 0; s < tservrow::count; ++s)
        out.append(m_table[s].con(tservrec::conName));
    return out;
}

QString Collector::serverName(int slot) const
{
    QMutexLocker lock(&m_mutex);
    if (slot < 0 || slot >= tservrow::count)
        return QString();
    return m_table[slot].con(tservrec::conName);
}

// Returns a snapshot in ascending order. Callers loop over it without holding m_mutex, which the
// methods they call for each slot take themselves.
QList<int> Collector::usedSlots() const
{
    QMutexLocker lock(&m_mutex);
    QList<int> out;
    for (int s = 0; s < tservrow::count; ++s) {
        if (m_table[s].inuse())
            out.append(s);
    }
    return out;
}

// Returns the slot, or -1 with the reason in rc. The index in the incoming record is ignored: the
// collector picks the slot and writes its number into the record.
int Collector::addServer(const QByteArray &record, int *rc)
{
    tservrec rec;
    if (!rec.assign(record)) {
        if (rc)
            *rc = colrc::badParameter;
        return -1;
    }
    int slot = -1;
    {
        // This block ends the lock before seedMessages(), which comes back to m_mutex through
        // ispEntry() and server().
        QMutexLocker lock(&m_mutex);
        const QString name = rec.con(tservrec::conName);
        for (int s = 0; s < tservrow::count; ++s) {
            if (m_table[s].inuse()
                && m_table[s].con(tservrec::conName).compare(name, Qt::CaseInsensitive) == 0) {
                if (rc)
                    *rc = colrc::exists;
                return -1;
            }
        }
        // Slot 30 carries the collector's version number in its schedule counters: it is
        // handed out last.
        for (int s = 0; s < tservrow::count && slot < 0; ++s) {
            if (!m_table[s].inuse())
                slot = s;
        }
        if (slot < 0) {
            if (rc)
                *rc = colrc::noRoom;
            return -1;
        }
        rec.setInuse(true);
        rec.setIndex(slot);
        if (slot == kVersionSlot)
            rec.setGenint(1, m_config.versionNumber);
        m_table[slot] = rec;
        if (!saveTable()) {
            // The slot is freed again, so that memory does not list a server the file lacks.
            m_table[slot].clear();
            if (rc)
                *rc = colrc::noRoom;
            return -1;
        }
    }
    seedMessages(slot);
    if (rc)
        *rc = colrc::ok;
    return slot;
}

// The slot comes from the record's own index, and it must already be in use: an update never
// creates a server.
int Collector::updateServer(const QByteArray &record)
{
    tservrec rec;
    if (!rec.assign(record))
        return colrc::badParameter;
    QMutexLocker lock(&m_mutex);
    const int slot = rec.index();
    if (slot < 0 || slot >= tservrow::count || !m_table[slot].inuse())
        return colrc::serverUnknown;
    const QString name = rec.con(tservrec::conName);
    for (int s = 0; s < tservrow::count; ++s) {
        // The record's own slot is left out of the comparison; otherwise saving a server under an
        // unchanged name would count as a duplicate.
        if (s != slot && m_table[s].inuse()
            && m_table[s].con(tservrec::conName).compare(name, Qt::CaseInsensitive) == 0)
            return colrc::exists;
    }
    if (slot == kVersionSlot)
        rec.setGenint(1, m_config.versionNumber);
    // Kept so that a failed write can be undone and memory stays in step with the file.
    const tservrec old = m_table[slot];
    m_table[slot] = rec;
    if (!saveTable()) {
        m_table[slot] = old;
        return colrc::noRoom;
    }
    return colrc::ok;
}

// The callback runs under m_mutex, so it should do no more than change the record it is given.
// When the write fails the result is false, but the edited record stays in memory.
bool Collector::editServer(int slot, const std::function<void(tservrec &)> &edit)
{
    QMutexLocker lock(&m_mutex);
    if (slot < 0 || slot >= tservrow::count)
        return false;
    edit(m_table[slot]);
    // Whatever the callback did to the index, a record in use ends up with its own slot number,
    // which updateServer() relies on. An unused record keeps the index it has.
    m_table[slot].setIndex(m_table[slot].inuse() ? slot : m_table[slot].index());
    if (slot == kVersionSlot)
        m_table[slot].setGenint(1, m_config.versionNumber);
    return saveTable();
}

// Removes the record, the slot's folder and its messages, but not the simulated server's database:
// adding the same address again brings back the same server.
bool Collector::deleteServer(const QString &name)
{
    const int slot = findServer(name);
    if (slot < 0)
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_table[slot].clear();
        if (slot == kVersionSlot)
            m_table[slot].setGenint(1, m_config.versionNumber);
        saveTable();
    }
    // The slot number is free for another server now, which would otherwise inherit these settings
    // and files. The folder and the messages are handled after m_mutex is released, since the
    // message log's lock must not be taken under it.
    QDir(QDir(m_config.stateDir).filePath(QStringLiteral("servers/%1").arg(slot))).removeRecursively();
    m_messages.removeServer(slot);
    return true;
}

// --- settings records ------------------------------------------------------------------------

QString Collector::recordPath(char sub, int slot) const
{
    // For example, 'F' with slot 3 gives servers/3/records/F.dat, and 'A' with slot -1 gives
    // records/A.dat.
    const QDir dir(m_config.stateDir);
    const QString file = QStringLiteral("%1.dat").arg(QLatin1Char(sub));
    if (slot >= 0)
        return dir.filePath(QStringLiteral("servers/%1/records/%2").arg(slot).arg(file));
    return dir.filePath(QStringLiteral("records/") + file);
}

int Collector::storeRecord(char sub, int slot, const QByteArray &bytes)
{
    const auto kind = recordKind(sub);
    if (!kind || bytes.size() != kind->size)
        return colrc::badParameter;
    // 'B' and 'C' are rows of the server table, not files of their own. They branch off before the
    // lock because the methods they call take m_mutex themselves; the slot argument plays no part
    // for them.
    if (sub == 'B')
        return updateServer(bytes);
    if (sub == 'C') {
        int rc = colrc::ok;
        addServer(bytes, &rc);
        return rc;
    }
    QMutexLocker lock(&m_mutex);
    // For a shared kind the slot is neither checked nor used: -1 selects the common folder.
    if (kind->perServer && (slot < 0 || slot >= tservrow::count || !m_table[slot].inuse()))
        return colrc::serverUnknown;
    return writePrivateFile(recordPath(sub, kind->perServer ? slot : -1), bytes)
               ? colrc::ok
               : colrc::noRoom;
}

// For a known kind the result has exactly the size in the table: a missing file, or one of another
// size, reads as zeros. An unknown letter gives an empty array.
QByteArray Collector::record(char sub, int slot) const
{
    const auto kind = recordKind(sub);
    if (!kind)
        return QByteArray();
    QMutexLocker lock(&m_mutex);
    QFile f(recordPath(sub, kind->perServer ? slot : -1));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        if (bytes.size() == kind->size)
            return bytes;
    }
    return QByteArray(kind->size, '\0');
}

// --- files -----------------------------------------------------------------------------------

FileStore Collector::files(Area area, int slot) const
{
    // The slot matters only for the Server and Comments areas, where a negative one gives a
    // FileStore without a folder.
    const QDir dir(m_config.stateDir);
    switch (area) {
    case Area::Files: return FileStore(dir.filePath(QStringLiteral("files")));
    case Area::Area2: return FileStore(dir.filePath(QStringLiteral("area2")));
    case Area::Vault: return FileStore(dir.filePath(QStringLiteral("vault")));
    case Area::Settings: return FileStore(dir.filePath(QStringLiteral("settings")));
    case Area::Reports: return FileStore(dir.filePath(QStringLiteral("reports")));
    case Area::Server:
        return slot < 0 ? FileStore() : FileStore(dir.filePath(QStringLiteral("servers/%1/lists").arg(slot)));
    case Area::Comments:
        return slot < 0 ? FileStore()
                        : FileStore(dir.filePath(QStringLiteral("servers/%1/comments").arg(slot)));
    }
    return FileStore();
}

bool Collector::appendFile(Area area, const QString &name, const QByteArray &bytes, int slot)
{
    // Appends in all areas go through this one mutex, apart from m_mutex, so two threads cannot
    // append at the same time and the server table stays available meanwhile.
    QMutexLocker lock(&m_appendMutex);
    return files(area, slot).append(name, bytes);
}

// --- messages --------------------------------------------------------------------------------

qint64 Collector::addMessage(int slot, char marker, const QString &text, const QDateTime &when, bool inActlog)
{
    // inActlog says that the server's own log already has the message; it then goes to the
    // collector's log alone. If no simulated server can be had for the slot, the collector's log
    // still gets it.
    const QDateTime t = when.isValid() ? when : now();
    if (!inActlog)
        if (auto entry = ispEntry(slot)) {
            QMutexLocker lock(&entry->mutex);
            entry->server->logMessage(t, text);
        }
    return m_messages.append(slot, t, marker, text);
}

// Does nothing for a slot that already has messages, so the backlog is not added twice.
void Collector::seedMessages(int slot)
{
    // A newly watched server brings the last hours of its log along.
    if (m_messages.countFor(slot) > 0)
        return;
    auto entry = ispEntry(slot);
    if (!entry)
        return;
    QMutexLocker lock(&entry->mutex);
    const QDateTime end = now();
    // 24 messages, 600 seconds apart, cover four hours: the first is dated 14400 seconds before
    // now and the last 600 seconds before. They are made oldest first, so both logs stay in order
    // of time.
    constexpr int kBacklog = 24;
    for (int i = kBacklog; i > 0; --i) {
        const QDateTime t = end.addSecs(-qint64(i) * 600);
        const auto g = entry->generator.next(entry->nodes, t);
        entry->server->logMessage(t, g.text);
        m_messages.append(slot, t, g.marker, g.text);
    }
}

void Collector::advanceFeed()
{
    if (!m_config.liveFeed)
        return;
    const QDateTime t = now();
    QDateTime from;
    {
        QMutexLocker lock(&m_mutex);
        from = m_lastFeed;
        // One message per server every 20 seconds, at most a few per poll.
        if (from.secsTo(t) < 20)
            return;
        // The feed time is moved on under the same lock that read it, so two polls at once cannot
        // both fill the same stretch.
        m_lastFeed = t;
    }
    // 47 seconds since the last feed give 2 steps, and the 7 seconds left over are dropped; 300
    // seconds would give 15 and are capped at 5.
    const int steps = int(std::min<qint64>(from.secsTo(t) / 20, 5));
    for (int slot : usedSlots()) {
        if (serverDown(slot))
            continue;
        auto entry = ispEntry(slot);
        if (!entry)
            continue;
        QMutexLocker lock(&entry->mutex);
        for (int i = 0; i < steps; ++i) {
            // Spaces the messages so that the last one falls on t: with 3 steps they are dated t -
            // 40, t - 20 and t.
            const QDateTime when = t.addSecs(-qint64(steps - 1 - i) * 20);
            const auto g = entry->generator.next(entry->nodes, when);
            entry->server->logMessage(when, g.text);
            m_messages.append(slot, when, g.marker, g.text);
        }
    }
}

// --- simulated ISP servers -------------------------------------------------------------------

QString Collector::hostKey(const tservrec &rec) const
{
    // The key serves as map key, as file name and as entry of the down list. Slots with the same
    // host and port therefore share one simulated server.
    QString key = rec.con(tservrec::conHost).trimmed().toLower() + QLatin1Char('_')
                  + rec.port().trimmed();
    for (QChar &c : key) {
        // Replaces characters that may not suit a file name: host ::1 with port 1500 becomes
        // __1_1500.
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return key;
}

// With ispDir set, several collectors can share the same servers; otherwise they live below the
// state folder. The folder is created on demand at each call.
QString Collector::ispPath(const QString &file) const
{
    const QString folder =
        m_config.ispDir.isEmpty() ? QDir(m_config.stateDir).filePath(QStringLiteral("isp")) : m_config.ispDir;
    makePrivateFolder(folder);
    return QDir(folder).filePath(file);
}

// Has to run before the server at this address is first used: ispEntry() reads the facts when it
// opens the server, and one already open does not see the change.
bool Collector::setIspFacts(const tservrec &rec, const ServerFacts &f)
{
    QSettings facts(ispPath(QStringLiteral("%1.facts").arg(hostKey(rec))), QSettings::IniFormat);
    facts.setValue(QStringLiteral("name"), f.name);
    facts.setValue(QStringLiteral("version"), f.version);
    facts.setValue(QStringLiteral("release"), f.release);
    facts.setValue(QStringLiteral("level"), f.level);
    facts.setValue(QStringLiteral("platform"), f.platform);
    facts.setValue(QStringLiteral("dateformat"), f.dateFormat);
    facts.setValue(QStringLiteral("deploydemo"), f.deployDemo);
    // Writes the file out now, so that it exists when its permissions are set and status()
    // reflects the write.
    facts.sync();
    makePrivateFile(facts.fileName());
    return facts.status() == QSettings::NoError;
}

void Collector::setServerDown(int slot, bool down)
{
    // server() takes m_mutex itself, so the key is made before the lock below.
    const QString key = hostKey(server(slot));
    QMutexLocker lock(&m_mutex);
    // Removing first keeps a host from being listed twice when it is set down again. The list goes
    // by address, so the other slots with this address are down as well.
    m_downHosts.removeAll(key);
    if (down)
        m_downHosts.append(key);
    writePrivateFile(QDir(m_config.stateDir).filePath(QStringLiteral("isp/down.txt")),
                     m_downHosts.join(QLatin1Char('\n')).toUtf8());
}

bool Collector::serverDown(int slot) const
{
    const tservrec rec = server(slot);
    const QString key = hostKey(rec);
    QMutexLocker lock(&m_mutex);
    return m_downHosts.contains(key);
}

// Finds or opens the server behind a slot; null means an unused slot, an impossible port or a
// failed open. m_mutex is held just for the map, and the slow open runs under the entry's mutex.
// Opening one server thus does not block the others, while a second caller for the same one waits
// and then finds it ready.
std::shared_ptr<Collector::IspEntry> Collector::ispEntry(int slot)
{
    const tservrec rec = server(slot);
    // No server answers on a port that cannot exist: nothing is made for it.
    if (!rec.inuse() || !korv::iswholenumber(rec.port().trimmed(), 1, 65535))
        return nullptr;
    const QString key = hostKey(rec);
    std::shared_ptr<IspEntry> entry;
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_isps.find(key);
        if (it == m_isps.end())
            it = m_isps.emplace(key, std::make_shared<IspEntry>()).first;
        entry = it->second;
    }
    QMutexLocker lock(&entry->mutex);
    if (entry->server || !entry->openError.isEmpty())
        return entry->server ? entry : nullptr;

    // Another collector on the same ISP folder may be making the server's database: wait for it
    // rather than filling the same database twice.
    QLockFile making(ispPath(QStringLiteral("%1.lock").arg(key)));
    // Zero keeps a lock from being taken for stale because of its age, since filling a database
    // may outlast the default of 30 seconds. The lock is released when this method returns.
    making.setStaleLockTime(0);
    making.lock();
    // What the collector cannot know of a server (its version, its platform) follows from its
    // address, so that the same server always comes back the same; the demo sets them.
    QSettings facts(ispPath(QStringLiteral("%1.facts").arg(key)), QSettings::IniFormat);
    ServerFacts f = factsFor(key, rec.con(tservrec::conName));
    // Values in the facts file win over the derived ones, and the outcome is written back. From
    // then on the file decides, even if the server is later listed under another name.
    f.name = facts.value(QStringLiteral("name"), f.name).toString();
    f.version = facts.value(QStringLiteral("version"), f.version).toInt();
    f.release = facts.value(QStringLiteral("release"), f.release).toInt();
    f.level = facts.value(QStringLiteral("level"), f.level).toInt();
    f.platform = facts.value(QStringLiteral("platform"), f.platform).toString();
    f.dateFormat = facts.value(QStringLiteral("dateformat"), f.dateFormat).toString();
    f.deployDemo = facts.value(QStringLiteral("deploydemo"), f.deployDemo).toString();
    facts.setValue(QStringLiteral("name"), f.name);
    facts.setValue(QStringLiteral("version"), f.version);
    facts.setValue(QStringLiteral("release"), f.release);
    facts.setValue(QStringLiteral("level"), f.level);
    facts.setValue(QStringLiteral("platform"), f.platform);
    facts.setValue(QStringLiteral("dateformat"), f.dateFormat);
    facts.setValue(QStringLiteral("deploydemo"), f.deployDemo);
    facts.sync();
    makePrivateFile(facts.fileName());

    GenParams params;
    // Mixing in the address gives each server data of its own, while the same configured seed and
    // address give the same seed again.
    params.seed = m_config.seed ^ hashOf(key);
    params.scale = m_config.scale;
    entry->generator = MessageGenerator(params.seed);
    auto server = std::make_unique<IspServer>(f);
    server->setLimit(&m_selectLimit);
    QString err;
    if (!server->open(ispPath(QStringLiteral("%1.sqlite").arg(key)), params, &err)) {
        entry->openError = err.isEmpty() ? QStringLiteral("cannot open the server") : err;
        return nullptr;
    }
    // Up to 50 node names from the database, for use in the generated messages.
    QList<QVariantList> nodes;
    server->db().query(QStringLiteral("SELECT NODE_NAME FROM NODES ORDER BY NODE_NAME LIMIT 50"), {},
                       &nodes);
    for (const QVariantList &row : nodes) {
        if (!row.isEmpty())
            entry->nodes.append(row.first().toString());
    }
    // Set last: a non-null server is the sign that the entry is complete.
    entry->server = std::move(server);
    return entry;
}

// An empty result means the server was not reached: the slot is unused, the host is down or no
// entry could be opened. An error from the server itself comes back as an IspResult. fn runs under
// the entry's mutex, which is not recursive, so calling withIsp() or addMessage() for the same
// server from inside it can deadlock.
std::optional<IspResult> Collector::withIsp(int slot, const std::function<IspResult(IspServer &)> &fn)
{
    if (!server(slot).inuse() || serverDown(slot))
        return std::nullopt;
    auto entry = ispEntry(slot);
    if (!entry)
        return std::nullopt;
    QMutexLocker lock(&entry->mutex);
    return fn(*entry->server);
}

int Collector::checkLogon(int slot, const QString &admin, const QString &password)
{
    if (!server(slot).inuse())
        return colrc::serverUnknown;
    const auto r = withIsp(slot, [&](IspServer &isp) {
        IspResult out;
        out.rc = isp.checkLogon(admin, password);
        return out;
    });
    return r ? r->rc : colrc::noIspConnection;
}

// Follows password changes made on the server: when the server reports another current password,
// the stored one is replaced before the logon is tried. If the server cannot be reached the stored
// password stays, and checkLogon() reports the missing connection.
int Collector::checkStoredLogon(int slot)
{
    const tservrec rec = server(slot);
    const QString admin = rec.con(tservrec::conAdmin);
    const QString stored = rec.con(tservrec::conPassword);
    QString current = stored;
    withIsp(slot, [&](IspServer &isp) {
        current = isp.passwordAfterChanges(admin, stored);
        return IspResult();
    });
    if (current != stored)
        editServer(slot, [&](tservrec &r) {
            // The record was read earlier without a lock being kept, so it is compared again here.
            // If administrator or password were changed in the meantime, the newer entry is left
            // alone.
            if (r.con(tservrec::conAdmin) == admin && r.con(tservrec::conPassword) == stored)
                r.setCon(tservrec::conPassword, current);
        });
    return checkLogon(slot, admin, current);
}

// One round over the servers in use, skipping those with perm() set. The slow questions to a
// server are asked first, and the results then go into the record in a single short edit.
void Collector::watch()
{
    const double stamp = plat::toTDateTime(now());
    for (int slot : usedSlots()) {
        const tservrec rec = server(slot);
        if (rec.perm())
            continue;
        const bool down = serverDown(slot);
        int logon = colrc::noIspConnection;
        QString platform;
        int vrm = 0;
        bool os390 = false;
        if (!down) {
            logon = checkStoredLogon(slot);
            withIsp(slot, [&](IspServer &isp) {
                // The record holds V*100 + R*10 + M: a level above 9 (8.1.19) is shown as 9.
                const ServerFacts &f = isp.facts();
                // 8.1.19 gives 800 + 10 + 9 = 819, and 7.1.7 gives 717. Without the cap 8.1.19
                // would come out as 829 and read as release 2.
                vrm = f.version * 100 + f.release * 10 + std::min(f.level, 9);
                platform = isp.facts().platform;
                os390 = isOs390(isp.facts());
                return IspResult();
            });
        }
        editServer(slot, [&](tservrec &r) {
            r.setTemp(down);
            // A down server gets just its temp flag; last access, logon state and version keep the
            // values of the last round that reached it.
            if (down)
                return;
            r.setLastacc(stamp);
            r.setBadlogon(logon != colrc::ok);
            // After a failed logon the version and platform seen earlier stay in the record.
            if (logon == colrc::ok) {
                r.setTsmvers(vrm);
                r.setPlat(platform);
                r.setOs390(os390);
            }
        });
    }
}

} // namespace sim
