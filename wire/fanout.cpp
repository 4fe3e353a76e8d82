/*
 * Spreads one request over many servers and brings the answers together. The target functions
 * choose the servers and tell equal names apart, and selcolsfor fits the column list to a server's
 * version. FanOut runs the jobs on a limited set of threads that draw indexes from one counter
 * under a mutex. RequestResult gathers the failures and words them for the user, and mergefanout
 * copies the delivered rows into one grid with the server in column 0.
 */
#include "fanout.h"

#include "platform/cp1252.h"
#include "wire/colrec.h"
#include "wire/exchange.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace korv {

bool answered(int rc)
{
    return rc == 0 || rc == kRcNoMatch;
}

// Codes 0, 11, -1 and 9992, recorded in that order, leave two entries in failed and rc at -1.
void RequestResult::record(const QString &serv, int col, int code)
{
    if (answered(code))
        return;
    failed.append({serv, col, code});
    if (rc == 0)
        rc = code;
}

namespace {

QString failuresummary(const RequestResult &r, const std::function<QString(const ServerFailure &)> &why,
                       const std::function<QString(const QString &, int)> &label = {})
{
    QString out;
    if (!r.failed.isEmpty()) {
        QStringList names;
        for (const ServerFailure &f : r.failed)
            names.append(QStringLiteral("%1 (%2)").arg(label ? label(f.serv, f.col) : f.serv, why(f)));
        // The names go in last, so a percent sign and digit inside a name or reason is not taken
        // for a place marker. The total is never below the number of failures, even if asked was
        // not set.
        out = QStringLiteral("%1 of %2 %3 not answer: %4")
                  .arg(r.failed.size())
                  .arg(std::max(r.asked, int(r.failed.size())))
                  .arg(r.asked == 1 ? QStringLiteral("server did") : QStringLiteral("servers did"))
                  .arg(names.join(QStringLiteral(", ")));
    }
    // A stop is reported even when no server failed; after a list of failures it follows a
    // semicolon.
    if (r.cancelled)
        out += (out.isEmpty() ? QString() : QStringLiteral("; ")) +
               QStringLiteral("stopped before every server had answered");
    return out;
}

} // namespace

QString RequestResult::failuretext() const
{
    return failuresummary(*this, [](const ServerFailure &f) { return QString::number(f.rc); });
}

QString RequestResult::failurewords(const std::function<QString(int)> &collector,
                                    const std::function<QString(const QString &, int)> &label) const
{
    return failuresummary(
        *this,
        [&](const ServerFailure &f) { return failurereason(f.rc, collector ? collector(f.col) : QString()); },
        label);
}

QString failurereason(int rc, const QString &collector)
{
    const QString col =
        collector.isEmpty() ? QStringLiteral("the collector") : QStringLiteral("the collector ") + collector;
    switch (rc) {
    case proto::kRcNoConnection:
        return col + QStringLiteral(" could not be reached");
    case proto::kRcNoReply:
        return col + QStringLiteral(" broke off without a whole reply");
    case proto::kRcWaitExpired:
        return QStringLiteral("no answer within the time allowed");
    case proto::kRcRefused:
        return QStringLiteral("the request could not be sent as given");
    case proto::kRcStopped:
        return QStringLiteral("stopped before it had answered");
    case 9994:
        return col + QStringLiteral(" and this viewer are at different version levels");
    case 9995:
        return QStringLiteral("the server is unknown to ") + col;
    case 9999:
        return col + QStringLiteral(" has no connection to the ISP server");
    // Codes without wording of their own are shown as numbers.
    default:
        return QStringLiteral("return code ") + QString::number(rc);
    }
}

QString selcolsfor(const QList<tselcoldesc> &columns, int tsmvers)
{
    QString out;
    for (const tselcoldesc &c : columns) {
        if (!out.isEmpty())
            out += u',';
        // The placeholder keeps later columns at the same position for every server. If normvers
        // gives 610 for the second of two columns, a server at 550 gets the first name followed by
        // ,''.
        out += tsmvers >= normvers(c.vers) ? c.colname : QStringLiteral("''");
    }
    return out;
}

QList<FanTarget> fanouttargets(const tcolarr &cols, const tservarr &servs, const tservview &view, int pvers)
{
    QList<FanTarget> out;
    for (const ServTarget &t : multiTargets(cols, servs, view, pvers)) {
        const tservrec &r = servs.row(t.col)[t.serv];
        // The name and version are copied, so a target can be used without going back to servs.
        out.append({t.col, t.serv, r.con(tservrec::conName), r.tsmvers()});
    }
    return out;
}

QSet<QString> sharednames(const QList<FanTarget> &targets)
{
    QHash<QString, int> firstcol;
    QSet<QString> shared;
    for (const FanTarget &t : targets) {
        const QString name = t.name.toUpper();
        const auto it = firstcol.constFind(name);
        // Only a second collector makes a name shared. PROD01 on collector 0 and prod01 on
        // collector 2 give PROD01; the same name twice on one collector gives nothing.
        if (it == firstcol.cend())
            firstcol.insert(name, t.col);
        else if (*it != t.col)
            shared.insert(name);
    }
    return shared;
}

QString serverlabel(const QString &serv, const QString &collector, const QSet<QString> &shared)
{
    // The lookup is in upper case to match sharednames, while the label keeps the name's own
    // spelling.
    if (collector.isEmpty() || !shared.contains(serv.toUpper()))
        return serv;
    return serv + QStringLiteral(" (") + collector + u')';
}

namespace {

// The merged grid in the form a reply is parsed into: the cells' Windows-1252 bytes one after the
// other, each followed by one separator byte, and the bounds of each row. Built this way, a merge
// of hundreds of thousands of rows makes no string per cell: its cost is one copy of the text.
class MergedBytes
{
public:
    explicit MergedBytes(size_t entries) { m_bounds.reserve(entries); }

    // Starts a row; its cells follow.
    void startrow()
    {
        // A row has one bound for its start and then one after each cell's separator. Cells "A"
        // and "xy" in the first row give the bounds 0, 2 and 5; m_first is 1, the index of the
        // first cell's bound, and the span is {1, 2}.
        m_bounds.push_back(uint32_t(m_bytes.size()));
        m_first = uint32_t(m_bounds.size());
    }
    // Adds the next cell of the row. False, with an empty cell in its place, when the code page
    // cannot hold the text or the bytes would grow past what a grid stores: the caller writes
    // such a cell into the grid afterwards.
    bool addcell(QStringView text)
    {
        const auto size = qsizetype(m_bytes.size());
        bool whole = size + text.size() + 1 < qsizetype(plat::StringGrid::kMaxBytes) - 1;
        if (whole) {
            // Room grows by doubling, so that the text is moved only a few times.
            if (size + text.size() + 1 > m_bytes.capacity())
                m_bytes.reserve(std::max(size + text.size() + 1, 2 * m_bytes.capacity()));
            m_bytes.resize(size + text.size());
            // Taken only after the reserve and resize, as both can move the text.
            char *out = m_bytes.data() + size;
            for (const QChar ch : text) {
                const char16_t c = ch.unicode();
                const int b = c < 0x80 ? int(c) : plat::cp1252::fromUnicode(c);
                if (b < 0) {
                    whole = false;
                    // Takes back the characters already written, so the cell is truly empty.
                    m_bytes.resize(size);
                    break;
                }
                *out++ = char(b);
            }
        }
        // The separator and bound are added for a refused cell too, or the later cells of the row
        // would shift one column left.
        m_bytes.append('\0');
        m_bounds.push_back(uint32_t(m_bytes.size()));
        return whole;
    }
    // Call this after the row's last cell and before the next startrow, which overwrites m_first.
    plat::StringGrid::RowSpan rowspan() const { return {m_first, uint32_t(m_bounds.size()) - m_first}; }
    // Moves the bytes and bounds out, so this is the last call on the object.
    void adoptinto(plat::StringGrid &grid, std::vector<plat::StringGrid::RowSpan> rows, int cols)
    {
        grid.adopt(std::move(m_bytes), std::move(m_bounds), std::move(rows), cols);
    }

private:
    QByteArray m_bytes;
    std::vector<uint32_t> m_bounds;
    uint32_t m_first = 0;
};

} // namespace

// Three passes over the pieces: measure, copy the cells, then set the objects. They must skip the
// same pieces and limit rows the same way, or the row numbers drift apart. The receiver is reset
// before the copying, so it must not be the grid of a piece.
int mergefanout(const std::vector<FanPiece> &pieces, plat::StringGrid &receiver)
{
    int total = 0;
    int widest = 1;
    size_t entries = 0;
    for (const FanPiece &p : pieces) {
        if (!p.grid)
            continue;
        // A piece without delivered rows still counts for the width: two rows from a 3-column grid
        // and none from a 5-column grid give 2 rows and 6 columns.
        widest = std::max(widest, p.grid->colCount());
        if (p.cou <= 0)
            continue;
        // The count is limited to the rows the grid has, since cou comes from the request and not
        // from the grid.
        const int rows = std::min(p.cou, p.grid->rowCount());
        total += rows;
        // One bound for the row start and one for the server name come on top of the stored cells,
        // so a row of 3 cells takes 5.
        for (int r = 0; r < rows; ++r)
            entries += size_t(p.grid->storedWidth(r)) + 2;
    }
    receiver.reset();
    receiver.setColCount(widest + 1);
    if (total == 0)
        return 0;

    // Cells the bytes could not take, written as text once the rows are in place.
    struct Patch
    {
        int col;
        int row;
        QString text;
    };
    std::vector<Patch> patches;
    MergedBytes merged(entries);
    std::vector<plat::StringGrid::RowSpan> spans;
    spans.reserve(size_t(total));
    int row = 0;
    for (const FanPiece &p : pieces) {
        if (!p.grid || p.cou <= 0)
            continue;
        const int rows = std::min(p.cou, p.grid->rowCount());
        for (int r = 0; r < rows; ++r, ++row) {
            merged.startrow();
            if (!merged.addcell(p.serv))
                patches.push_back({0, row, p.serv});
            const int width = p.grid->storedWidth(r);
            for (int c = 0; c < width; ++c) {
                const QString text = p.grid->cell(c, r);
                if (!merged.addcell(text))
                    patches.push_back({c + 1, row, text});
            }
            spans.push_back(merged.rowspan());
        }
    }
    merged.adoptinto(receiver, std::move(spans), widest + 1);
    // Must follow the adoption, which puts the rows in place; the patch column already allows for
    // the server name in column 0.
    for (const Patch &p : patches)
        receiver.setCell(p.col, p.row, p.text);
    row = 0;
    for (const FanPiece &p : pieces) {
        if (!p.grid || p.cou <= 0)
            continue;
        const int rows = std::min(p.cou, p.grid->rowCount());
        for (int r = 0; r < rows; ++r, ++row)
            receiver.setObject(0, row, p.col);
    }
    receiver.setTag(total);
    return total;
}

// At least one worker is allowed, or jobs would wait with no thread to run them.
FanOut::FanOut(int maxrunning) : m_max(std::max(1, maxrunning)) {}

FanOut::~FanOut()
{
    cancel();
    join();
}

void FanOut::start(int count, std::function<void(int)> job, std::function<void()> whendone)
{
    {
        std::lock_guard lock(m_mutex);
        m_count = std::max(0, count);
        // Several workers call this one function object at once, so the job must bear parallel
        // calls. An exception leaving a job or whendone on a worker thread would end the program.
        m_job = std::move(job);
        m_whendone = std::move(whendone);
        m_workersLeft = std::min(m_max, m_count);
    }
    if (m_workersLeft == 0) {
        if (m_whendone)
            m_whendone();
        return;
    }
    m_workers.reserve(size_t(m_workersLeft));
    // The number is copied into n because workers already started may be lowering m_workersLeft
    // while this loop runs.
    for (int i = 0, n = m_workersLeft; i < n; ++i)
        m_workers.emplace_back([this] { work(); });
}

void FanOut::work()
{
    for (;;) {
        int index = -1;
        {
            std::lock_guard lock(m_mutex);
            // Checking and claiming under one lock gives each index to one worker only and lets no
            // job start after cancel has returned.
            if (!m_cancelled && m_next < m_count) {
                index = m_next++;
                ++m_running;
                m_peak = std::max(m_peak, m_running);
            }
        }
        if (index < 0)
            break;
        // The job runs without the lock, otherwise jobs would run one at a time and the counters
        // could not be read meanwhile.
        m_job(index);
        std::lock_guard lock(m_mutex);
        --m_running;
        ++m_finished;
    }
    bool last = false;
    {
        std::lock_guard lock(m_mutex);
        // Only the worker that brings the count to 0 sees last as true, so whendone runs once,
        // also after a cancel.
        last = --m_workersLeft == 0;
    }
    // Called without the lock, so whendone may ask for the counters. On a worker thread it must
    // not join or destroy this object, as the thread would then wait for itself.
    if (last && m_whendone)
        m_whendone();
}

// The flag is not cleared again: after a cancel before start, no job runs but whendone still does.
void FanOut::cancel()
{
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
}

void FanOut::join()
{
    for (std::thread &t : m_workers)
        if (t.joinable())
            t.join();
}

bool FanOut::done() const
{
    std::lock_guard lock(m_mutex);
    return m_workersLeft == 0;
}

int FanOut::started() const
{
    std::lock_guard lock(m_mutex);
    return m_next;
}

int FanOut::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

int FanOut::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

int FanOut::peak() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}

} // namespace korv
