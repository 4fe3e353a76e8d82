#pragma once
// The two-year history chart windows without their widgets: each window's table of history keys
// (prefix, title, divide flag), its entity kind, small charts, print slots and page head; the
// points a small chart draws from a ring; the stacked volume distribution of a library; the
// process and vault items of the collector's key lists; and the fetch of a build's raw rings.

#include "wire/fanout.h"
#include "wire/history.h"
#include "wire/preparedrequest.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace korv {

// One row of a window's key table: the history key is prefix + entity.
struct HistKeyRow
{
    const char *prefix;
    const char *title;
    bool divide; // stored in megabytes, shown in gigabytes
};

// How a window chooses the entity of its keys.
enum class HistEntity { None, Pool, Library, Process, Vault, Domain, NodePool, NodeFilespace };

struct HistChartConfig
{
    int winnum = 0;
    const char *classname = "";
    const char *caption = "";
    HistEntity entity = HistEntity::None;
    std::vector<HistKeyRow> rows;
    // One small chart per title, chart i showing row i.
    std::vector<QString> minititles;
    // The print slot of each small chart, then of the large chart.
    std::vector<int> printslots;
    int largeslot = 7;
    // The page head: %1 the server, %2 the entity as the head names it; empty for the window's
    // own head.
    const char *head = "";
    // Every dated day is drawn, zero counts included.
    bool everyday = false;
};

// The ten windows, in window-list order of their numbers.
const std::vector<HistChartConfig> &histchartconfigs();
// The configuration of window winnum; nullptr for any other number.
const HistChartConfig *histchartconfig(int winnum);

// The history key of row for entity (prefix alone for a server-wide window).
QString histkey(const HistKeyRow &row, const QString &entity);

// A point of a small chart: day (TDateTime) and value.
struct HistPoint
{
    double day = 0;
    int32_t value = 0;
    bool operator==(const HistPoint &) const = default;
};

// The points of a small chart: the ring in date order, each day with a value above 0 (every
// dated day when everyday), trunc(value / 1024) when divide.
std::vector<HistPoint> minichartpoints(const trec365 &ring, bool divide, bool everyday);

// One day of the library's volume distribution: the three stacked lines "Scratch", "DB backup"
// and "Data".
struct VolumeDay
{
    double day = 0;
    int32_t scratch = 0, dbbackup = 0, data = 0;
    bool operator==(const VolumeDay &) const = default;
};
// The days whose private-volume value p is above 0, in date order: the scratch count s of the
// same day (0 when that day has none), s + (p mod 65536) and s + (p mod 65536) + (p div 65536).
std::vector<VolumeDay> volumedistribution(const trec365 &scratch, const trec365 &priv);

// The six process lists.
inline constexpr int kProcessLists = 6;
// "Migration", "Offsite reclamation", "Protect storage pool", "Reclamation", "Storage pool
// backup", "Other processes".
QString processlistname(int list);
// The caption part of a list's choice: "Migration history" ... "Other process history".
QString processhistoryname(int list);

// One item of a process list: what the list shows and the key it stands for (the U "I" key
// without its "P_"), by which its rings are fetched.
struct ProcessItem
{
    int list = 0;
    QString item;
    QString entity;
    bool operator==(const ProcessItem &) const = default;
};
// The items of the "P_" key list text, one key a line.
std::vector<ProcessItem> processitems(const QString &keys);
// The vault names of the "VACO_" key list text: the text after each key's first "_".
QStringList vaultnames(const QString &keys);

// The raw rings of one build, fetched together (at most ten requests at once) off the GUI
// thread. A ring that could not be fetched stays empty and is marked, and its server is named
// with the reason in result().
class RingFetch
{
public:
    explicit RingFetch(std::vector<PreparedRequest> requests);
    ~RingFetch();
    RingFetch(const RingFetch &) = delete;
    RingFetch &operator=(const RingFetch &) = delete;

    // whendone runs once, on the thread of the last request to end.
    void start(std::function<void()> whendone);
    void cancel();
    void join();

    int total() const { return int(m_requests.size()); }
    int ended() const { return m_ended.load(); }
    // After join.
    const std::vector<trec365> &rings() const { return m_rings; }
    bool fetched(int i) const { return m_ok[size_t(i)] != 0; }
    bool allfetched() const;
    // After join: the servers asked (each once) and those with a ring that could not be
    // fetched, each once with the return code of its first such ring; a ring that was not
    // whole counts as no whole reply.
    [[nodiscard]] RequestResult result() const;

private:
    std::vector<PreparedRequest> m_requests;
    std::vector<trec365> m_rings;
    std::vector<char> m_ok;
    std::vector<int> m_rc;
    std::atomic<int> m_ended{0};
    proto::CancelToken m_stop;
    FanOut m_engine;
};

} // namespace korv
