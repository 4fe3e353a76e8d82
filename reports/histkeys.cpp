/*
 * Holds the data side of the two-year history charts: the table of windows and their key prefixes,
 * the turning of rings into chart points, the sorting of process keys into lists, and the fetching
 * of rings on other threads. A window is looked up by number, and histkey joins one of its
 * prefixes to an entity to name a ring. RingFetch collects such rings, which minichartpoints and
 * volumedistribution then turn into drawable values. A RingFetch has to be started, joined and
 * only then read, because its workers store their results without a lock.
 */
#include "reports/histkeys.h"

#include "reports/repcompute.h"
#include "wire/requestworker.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace korv {

namespace {

// Keeps the order of the rows, so that title i belongs to row i. Windows whose small charts need
// wording other than their key table pass their own list instead.
std::vector<QString> titlesof(const std::vector<HistKeyRow> &rows)
{
    std::vector<QString> out;
    for (const HistKeyRow &r : rows)
        out.push_back(QString::fromLatin1(r.title));
    return out;
}

// The entries are filled by position, so a new field in HistChartConfig belongs after the existing
// ones, or the values here land in the wrong fields. The print slots run parallel to the small
// chart titles: node activity has seven titles and the seven slots 1 to 6 and 61.
std::vector<HistChartConfig> makeconfigs()
{
    const std::vector<HistKeyRow> server = {
        {"n_total", "Logical data stored (GB)", false},
        {"np_total", "Physical data stored (GB)", false},
        {"nr_total", "Reporting data stored (GB)", false},
        {"nf_total", "Total files stored", false},
        {"v_total", "Total volumes used", false},
        {"d_nodecount", "Number of nodes", false},
        {"d_nodecap", "Total node data capacity (GB)", false},
        {"d_nodeuse", "Total node data in use (GB)", false},
    };
    const std::vector<HistKeyRow> pool = {
        {"s_", "Data stored (GB)", false},
        {"su_", "Pct. Utilized", false},
        {"v_", "Volumes used", false},
        {"sd_", "Space saved by deduplication (GB)", false},
    };
    const std::vector<HistKeyRow> library = {
        {"libtime_", "Daily utilization (percent)", false},
        {"libmounts_", "Daily number of mounts", false},
        {"libscratch_", "Number of scratch volumes left", false},
        {"libpriv_", "Number of private volumes", false},
    };
    const std::vector<HistKeyRow> activity = {
        {"t_backup", "Daily backup amount (GBytes)", true},
        {"t_archive", "Daily archive amount (GBytes)", true},
        {"t_restore", "Daily restore amount (GBytes)", true},
        {"t_retrieve", "Daily retrieve amount (GBytes)", true},
        {"t_hsmmigr", "Daily HSM migrate amount (GBytes)", true},
        {"t_hsmrecall", "Daily HSM recall amount (GBytes)", true},
        {"t_nasbackup", "Daily NAS backup amount (GBytes)", true},
    };
    // Only the data amount is divided by 1024; a file count or a number of minutes would become
    // meaningless.
    const std::vector<HistKeyRow> process = {
        {"p_", "Daily data amount (GB)", true},
        {"pf_", "Number of files affected", false},
        {"pt_", "Elapse time(minutes)", false},
    };
    const std::vector<HistKeyRow> vault = {
        {"vaco_", "Volumes in vault", false},
        {"vach_", "Volumes checked out", false},
    };
    const std::vector<HistKeyRow> domain = {
        {"dooccgb_", "Logical occupancy (GB)", false}, {"dooccrepgb_", "Reporting occupancy (GB)", false},
        {"dooccfi_", "Number of files stored", false}, {"dobamb_", "Amount backed up (MB)", false},
        {"doarmb_", "Amount archived (MB)", false},    {"donasmb_", "Amount backed up from NAS (MB)", false},
    };
    const std::vector<HistKeyRow> database = {
        {"d_dbusage", "Database usage (GB)", true},
        {"d_logusage", "Max. daily Log usage (GB)", true},
        {"d_archusage", "Max. daily archive log filespace usage (GB)", true},
    };
    const std::vector<HistKeyRow> filespace = {
        {"fbf_", "Stored backup files", false},
        {"fbd_", "Backed up logical occupancy (GB)", false},
        {"faf_", "Stored archive files", false},
        {"fad_", "Archived logical occupancy (GB)", false},
    };
    const char *serverhead = "%1 - 2 year history for server";
    std::vector<HistChartConfig> c;
    c.push_back({28,
                 "Tseqpool365_f",
                 "Storage pool history",
                 HistEntity::Pool,
                 pool,
                 titlesof(pool),
                 {1, 2, 3, 4},
                 7,
                 "%1 - 2 year history for storage pool %2"});
    // The closing true sets everyday, so a day with no volumes in the vault is drawn as 0 instead
    // of being left out.
    c.push_back({41,
                 "Tvaulthist_f",
                 "Vaulting history",
                 HistEntity::Vault,
                 vault,
                 titlesof(vault),
                 {1, 2},
                 7,
                 "%1 - 2 year history for vaulting %2",
                 true});
    c.push_back({42,
                 "Tdomainhist_f",
                 "Domain history",
                 HistEntity::Domain,
                 domain,
                 titlesof(domain),
                 {1, 2, 3, 4, 5, 6},
                 7,
                 "%1 - 2 year history for domain %2"});
    c.push_back({112,
                 "Tserv365_f",
                 "Server history",
                 HistEntity::None,
                 server,
                 titlesof(server),
                 {1, 2, 3, 4, 5, 6, 61, 62},
                 7,
                 serverhead});
    c.push_back({113,
                 "Tnoact365_f",
                 "Totals for node activity",
                 HistEntity::None,
                 activity,
                 titlesof(activity),
                 {1, 2, 3, 4, 5, 6, 61},
                 7,
                 serverhead});
    c.push_back({114,
                 "Tprocess730_f",
                 "Process history",
                 HistEntity::Process,
                 process,
                 titlesof(process),
                 {1, 2, 3},
                 7,
                 ""});
    c.push_back({151,
                 "Tlibrary365_f",
                 "Library history",
                 HistEntity::Library,
                 library,
                 {QStringLiteral("Daily utilization (Percent)"), QStringLiteral("Daily number of mounts"),
                  QStringLiteral("Number of scratch volumes left"), QStringLiteral("Volume distribution")},
                 {1, 2, 3, 4},
                 7,
                 "%1 - 2 year history for library %2"});
    c.push_back({187,
                 "Tfilespace730_f",
                 "Node occupancy by filespace",
                 HistEntity::NodeFilespace,
                 filespace,
                 {QStringLiteral("Backup files"), QStringLiteral("Backup data (GB)"),
                  QStringLiteral("Archive files"), QStringLiteral("Archive data (GB)")},
                 {1, 2, 3, 4},
                 7,
                 "%1 - 2 year filespace occupancy history for %2"});
    // One key row without titles or slots means no small charts: only the large chart remains, and
    // it prints in slot 8 instead of 7.
    c.push_back({189,
                 "Tnodepool730_f",
                 "Node occupancy by pool",
                 HistEntity::NodePool,
                 {{"ns_", "Occupancy (GB)", false}},
                 {},
                 {},
                 8,
                 "%1 - 2 year node occupancy history for %2"});
    c.push_back({216,
                 "Tdb365_f",
                 "Database history",
                 HistEntity::None,
                 database,
                 titlesof(database),
                 {1, 2, 3},
                 7,
                 serverhead});
    return c;
}

struct ProcessList
{
    const char *name;
    const char *history;
    const char *keyhead; // what the key holds before the item, up to its "#"
};

// The position in this table is the list number. The switch in processitems assigns 0 to 4 by
// letter and the last position takes the keys without "#", so reordering the entries means
// changing that function too.
const ProcessList kLists[kProcessLists] = {
    {"Migration", "Migration history", "MIGRATION#"},
    {"Offsite reclamation", "Offsite reclamation history", "ORECLAMATION#"},
    {"Protect storage pool", "Protect storage pool history", "PROTECT STGPOOL#"},
    {"Reclamation", "Reclamation history", "RECLAMATION#"},
    {"Storage pool backup", "Storage pool backup history", "STGPOOL BACKUP#"},
    {"Other processes", "Other process history", ""},
};

} // namespace

// Built on the first call and kept until the program ends, so the pointers that histchartconfig
// hands out stay valid. A local static is initialised once even when several threads arrive
// together.
const std::vector<HistChartConfig> &histchartconfigs()
{
    static const std::vector<HistChartConfig> configs = makeconfigs();
    return configs;
}

const HistChartConfig *histchartconfig(int winnum)
{
    for (const HistChartConfig &c : histchartconfigs())
        if (c.winnum == winnum)
            return &c;
    return nullptr;
}

// Nothing is put between the two parts, since a prefix brings its own underscore: "su_" and
// "POOLA" give "su_POOLA", while "n_total" with an empty entity stays "n_total".
QString histkey(const HistKeyRow &row, const QString &entity)
{
    return QString::fromLatin1(row.prefix) + entity;
}

// Days are filtered on the stored value, before the division. With divide, a stored 2047 therefore
// gives 1, and a stored 500 still gives a point, with the value 0.
std::vector<HistPoint> minichartpoints(const trec365 &ring, bool divide, bool everyday)
{
    trec365 ordered;
    unroll365(ring, ordered);
    std::vector<HistPoint> out;
    // The count comes out of fetched data, so it is held to the number of slots before it steers
    // the loop.
    const int days = std::clamp(ordered.nextfree(), 0, trec365::kSlots);
    for (int i = 0; i < days; ++i) {
        const int32_t v = ordered.dat(i);
        if (everyday ? v < 0 : v <= 0)
            continue;
        out.push_back({ordered.dt(i), divide ? v / 1024 : v});
    }
    return out;
}

// The private ring decides which days appear; a day found only in the scratch ring yields nothing.
// Each line includes the ones below it, so the three values never fall from scratch to dbbackup to
// data.
std::vector<VolumeDay> volumedistribution(const trec365 &scratch, const trec365 &priv)
{
    // The scratch count of each day, by day number.
    trec365 s;
    unroll365(scratch, s);
    std::map<int64_t, int32_t> byday;
    // The whole part of the date is the key, so entries of the two rings match even if their times
    // of day differ. If a day occurs twice the later entry wins, and a negative count is taken as
    // 0.
    for (int i = 0; i < std::clamp(s.nextfree(), 0, trec365::kSlots); ++i)
        byday[int64_t(std::floor(s.dt(i)))] = std::max(0, s.dat(i));
    trec365 p;
    unroll365(priv, p);
    std::vector<VolumeDay> out;
    for (int i = 0; i < std::clamp(p.nextfree(), 0, trec365::kSlots); ++i) {
        const int32_t v = p.dat(i);
        if (v <= 0)
            continue;
        const auto it = byday.find(int64_t(std::floor(p.dt(i))));
        const int32_t sc = it == byday.end() ? 0 : it->second;
        // One number packs two counts, the remainder and the quotient of 65536. For example 196618
        // is 3 * 65536 + 10; with 5 scratch volumes the lines stand at 5, 15 and 18. Values of 0
        // or less were skipped above, so neither part can be negative.
        const int32_t db = sc + (v % 65536);
        out.push_back({p.dt(i), sc, db, db + v / 65536});
    }
    return out;
}

// A number outside the table gives a null string instead of an access past its end.
QString processlistname(int list)
{
    return list >= 0 && list < kProcessLists ? QString::fromLatin1(kLists[list].name) : QString();
}

QString processhistoryname(int list)
{
    return list >= 0 && list < kProcessLists ? QString::fromLatin1(kLists[list].history) : QString();
}

std::vector<ProcessItem> processitems(const QString &keys)
{
    std::vector<ProcessItem> out;
    for (const RepEntity &e : repentitiesfromkeys(u'P', keys)) {
        const QString &entity = e.name;
        const qsizetype hash = entity.indexOf(u'#');
        // Without a "#" there is no item part to cut out, so the whole text serves as both item
        // and entity in the last list.
        if (hash < 0) {
            out.push_back({kProcessLists - 1, entity, entity});
            continue;
        }
        // The first letter of the process decides its list.
        int list = -1;
        // The text holds at least the "#" found above, so it has a first character to read.
        switch (entity.at(0).toUpper().unicode()) {
        case u'M':
            list = 0;
            break;
        case u'O':
            list = 1;
            break;
        case u'P':
            list = 2;
            break;
        case u'R':
            list = 3;
            break;
        case u'S':
            list = 4;
            break;
        default:
            break;
        }
        // The last list takes only keys without "#"; one that has it but starts with another
        // letter is left out.
        if (list < 0)
            continue;
        // "RECLAMATION#POOLA 2" gives "POOLA 2" here and "POOLA" after the cut below. Two keys can
        // thus show the same item and differ only in their entity, so an item text does not
        // identify a ring.
        QString item = entity.mid(hash + 1);
        // The reclamations name the pool up to the next blank; the item keeps its whole key.
        if (list == 1 || list == 3)
            item = item.section(u' ', 0, 0);
        out.push_back({list, item, entity});
    }
    return out;
}

QStringList vaultnames(const QString &keys)
{
    QStringList out;
    for (const RepEntity &e : repentitiesfromkeys(u'V', keys))
        out.append(e.name);
    return out;
}

// Members are initialised in the order of their declaration, so m_requests must stay declared
// first: the other vectors take their size from it after the move. They get their full length here
// because the workers write to their own elements without a lock. That also needs char flags,
// since a vector of bool packs neighbours into shared bytes.
RingFetch::RingFetch(std::vector<PreparedRequest> requests)
    : m_requests(std::move(requests))
    , m_rings(m_requests.size())
    , m_ok(m_requests.size(), 0)
    , m_rc(m_requests.size(), 0)
{}

// The workers use this object through the captured pointer, so they must have ended before its
// members go. Cancelling first keeps the wait short.
RingFetch::~RingFetch()
{
    cancel();
    join();
}

// Each request leaves either a set m_ok or a code in m_rc. A reply with return code 0 whose data
// does not make a whole ring is stored as kRcNoReply, so that a failure is not recorded with the
// code of a success.
void RingFetch::start(std::function<void()> whendone)
{
    m_engine.start(
        total(),
        [this](int i) {
            const PreparedRequest &req = m_requests[size_t(i)];
            // A request that cannot be sent as prepared is refused, never sent otherwise.
            proto::Reply reply;
            if (req.error.isEmpty())
                reply = exchangeoffgui(req, &m_stop, 0);
            else
                reply.retcode = proto::kRcRefused;
            // Only a whole ring counts; anything else leaves the ring empty.
            if (reply.retcode == 0 && m_rings[size_t(i)].assign(reply.raw))
                m_ok[size_t(i)] = 1;
            else
                m_rc[size_t(i)] = reply.retcode != 0 ? reply.retcode : proto::kRcNoReply;
            // Counted after the outcome is stored and for failures too, so ended() measures
            // progress and not success.
            m_ended.fetch_add(1);
        },
        std::move(whendone));
}

// The token goes to the exchanges themselves, while the engine has to be told separately. The
// results may be read only after join, also after a cancel.
void RingFetch::cancel()
{
    m_stop.cancel();
    m_engine.cancel();
}

void RingFetch::join()
{
    m_engine.join();
}

RequestResult RingFetch::result() const
{
    RequestResult out;
    QStringList asked, failed;
    for (size_t i = 0; i < m_requests.size(); ++i) {
        const PreparedRequest &req = m_requests[i];
        // The collector is part of the key, so one server name asked under two collectors counts
        // as two.
        const QString key = QString::number(req.collector) + u'/' + req.server;
        if (!asked.contains(key))
            asked.append(key);
        // The server already stands in asked at this point, so failing ones are counted as well.
        // The code reported is that of the first failed ring in request order, not in order of
        // time.
        if (m_ok[i] || failed.contains(key))
            continue;
        failed.append(key);
        out.record(req.server, req.collector, m_rc[i]);
    }
    out.asked = int(asked.size());
    // This counts rings, whereas asked counts servers: three rings of one server with two failures
    // give asked 1, count 1 and one recorded failure.
    out.count = int(std::count(m_ok.begin(), m_ok.end(), char(1)));
    out.cancelled = m_stop.cancelled();
    return out;
}

// With no requests at all the answer is true.
bool RingFetch::allfetched() const
{
    for (char ok : m_ok)
        if (!ok)
            return false;
    return true;
}

} // namespace korv
