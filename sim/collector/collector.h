#pragma once
// The state of one simulated collector: its 31 server records, the settings records uploaded to
// it, its text files, the messages it records from its servers, and the simulated ISP servers
// it watches. Everything lives in a state folder, written atomically, so that a collector
// started again on the same folder keeps what was stored. Safe to use from every connection
// thread at once.

#include "wire/servrec.h"
#include "filestore.h"
#include "ispresult.h"
#include "messagelog.h"
#include "selectlimit.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sim {

class IspServer;
struct ServerFacts;

// Return codes the collector gives of its own (the ISP codes come from the servers).
namespace colrc {
inline constexpr int ok = 0;
inline constexpr int badParameter = 3;      // a malformed parameter, an unusable file name
inline constexpr int exists = 10;           // a server definition with a name already in use
inline constexpr int noRoom = 12;           // all 31 server slots are in use
inline constexpr int versionLevels = 9994;  // the console's client version is not accepted
inline constexpr int serverUnknown = 9995;  // no such server (or server slot) on this collector
inline constexpr int repeat = 9996;
inline constexpr int mustChangePassword = 9997;
inline constexpr int notImplemented = 9998; // a request this simulator does not answer
inline constexpr int noIspConnection = 9999;
} // namespace colrc

struct CollectorConfig
{
    QString stateDir;                              // required
    uint64_t seed = 1;                             // generator seed of the ISP servers
    int scale = 1;                                 // generator scale of the ISP servers
    QString helloText = QStringLiteral("9.5.1.0"); // O/L; its first three characters are the
                                                   // console version it serves
    int16_t clientVersion = 95;                    // the console version accepted
    int32_t versionNumber = 6212;                  // genint[1] of server record 30
    bool liveFeed = false; // new server messages arrive as time passes (polls bring them)
    // Folder of the simulated ISP servers' databases and facts; empty: "isp" in the state
    // folder. Collectors given the same folder stand for collectors watching the same servers:
    // a change made through one (an administrator's new password) is seen through the other.
    QString ispDir;
};

// The settings records an upload (kind Z) stores, by sub-code.
struct RecordKind
{
    char sub = 0;         // 'A'..'K'
    int size = 0;
    bool perServer = false; // kept per server slot (the header's servnum names it)
};
std::optional<RecordKind> recordKind(char sub);

// The file areas of a collector. Per-server areas belong to one server slot and go with it
// when the definition is deleted.
enum class Area {
    Files,     // collector text files, report definitions, selection sets (O/X, P/X, Y/B ...)
    Area2,     // owners and daily report lists (O/Y, P/Y)
    Vault,     // vaulting texts (O/R, P/L)
    Settings,  // small lists of the collector (web users, message filter, backup-set nodes)
    Server,    // one server's lists (excluded nodes, notepad)
    Comments,  // one server's comment files (O/U, P/N, Y/C)
    Reports,   // generated history reports (P/F, O/P, X/Z "F", Y/I)
};

class Collector
{
public:
    explicit Collector(const CollectorConfig &config);
    ~Collector();
    Collector(const Collector &) = delete;
    Collector &operator=(const Collector &) = delete;

    // Creates the state folder or reads what it holds. False with the reason on failure.
    bool open(QString *error = nullptr);
    const CollectorConfig &config() const { return m_config; }

    // --- server records -----------------------------------------------------------------
    tservrec server(int slot) const;
    // The 31 records as X/I sends them: the password field blanked, slot 30 carrying the
    // collector's version number.
    QByteArray serverTable() const;
    // One record as X/C sends it (whole); empty for a slot outside 0..30.
    QByteArray serverRecord(int slot) const;
    // The in-use slot whose display name equals name without regard to case, or -1.
    int findServer(const QString &name) const;
    QString serverName(int slot) const;
    // serverName of all 31 slots.
    QStringList serverNames() const;
    QList<int> usedSlots() const;
    // Z/C: stored in the first free slot (0..29 first, 30 last) as in use with its index set.
    // Returns the slot, or -1 with rc colrc::exists or colrc::noRoom.
    int addServer(const QByteArray &record, int *rc = nullptr);
    // Z/B: replaces the in-use slot named by the record's index; the bytes are kept as sent.
    int updateServer(const QByteArray &record);
    // Changes a record in place (tests, demo, the requests that set flags) and saves the table.
    bool editServer(int slot, const std::function<void(tservrec &)> &edit);
    // D: removes the definition, its records, files and messages. False when unknown.
    bool deleteServer(const QString &name);

    // --- settings records ----------------------------------------------------------------
    // Stores an upload; per-server records need an in-use slot. A collector return code.
    int storeRecord(char sub, int slot, const QByteArray &bytes);
    // The stored bytes, or a zero record of the right size when none was uploaded yet.
    QByteArray record(char sub, int slot) const;

    // --- files -----------------------------------------------------------------------------
    FileStore files(Area area, int slot = -1) const;
    // Adds bytes at the end of a file of an area, one writer at a time (the logs it keeps).
    bool appendFile(Area area, const QString &name, const QByteArray &bytes, int slot = -1);

    // --- messages --------------------------------------------------------------------------
    MessageLog &messages() { return m_messages; }
    // A message the server logged: it goes to the feed and, unless the server wrote it to its
    // activity log itself, to the activity log too.
    qint64 addMessage(int slot, char marker, const QString &text,
                      const QDateTime &when = QDateTime(), bool inActlog = false);
    // With liveFeed: the messages the servers have logged since the last call.
    void advanceFeed();

    // --- simulated ISP servers -------------------------------------------------------------
    // What the simulated ISP server at the record's address is (its name, version and
    // platform), for a server not created yet; otherwise its address decides.
    bool setIspFacts(const tservrec &rec, const ServerFacts &facts);
    // A server that does not respond answers every request with 9999; the next watch pass
    // marks its record as not responding.
    void setServerDown(int slot, bool down);
    bool serverDown(int slot) const;
    // Runs fn on the slot's ISP server (created and filled on first use), one request at a
    // time per server. Nothing when the slot is not in use or the server does not respond.
    std::optional<IspResult> withIsp(int slot, const std::function<IspResult(IspServer &)> &fn);
    // The bound on what one request runs on a server, shared by all of them.
    SelectLimit &selectLimit() { return m_selectLimit; }
    // Checks an administrator on the slot's server: its return code, 9999 when it does not
    // respond, 9995 when the slot is not in use.
    int checkLogon(int slot, const QString &admin, const QString &password);
    // Logs on with the administrator the collector holds for the slot's server. A new password
    // of that administrator set on the server through a collector (this one or another one
    // watching the same server) replaces the stored one first, as the collector that made the
    // change keeps it.
    int checkStoredLogon(int slot);
    // The collector's own pass over its servers: reachability, last access, its stored
    // administrator's logon and the server's version and platform.
    void watch();

    static QDateTime now();

private:
    struct IspEntry;
    bool saveTable();
    QString recordPath(char sub, int slot) const;
    std::shared_ptr<IspEntry> ispEntry(int slot);
    QString hostKey(const tservrec &rec) const;
    QString ispPath(const QString &file) const;
    void seedMessages(int slot);

    CollectorConfig m_config;
    mutable QMutex m_mutex;
    QMutex m_appendMutex; // appendFile
    tservrow m_table;
    MessageLog m_messages;
    QDateTime m_lastFeed;
    SelectLimit m_selectLimit; // before the servers that point to it
    std::map<QString, std::shared_ptr<IspEntry>> m_isps;
    QStringList m_downHosts;
};

} // namespace sim
