#include "fanout.h"

#include "wire/colrec.h"
#include "wire/exchange.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace korv {

bool answered(int rc)
{
    return rc == 0 || rc == 11;
}

void RequestResult::record(const QString &serv, int col, int code)
{
    if (answered(code))
        return;
    failed.append({serv, col, code});
    if (rc == 0)
        rc = code;
}

namespace {

QString failuresummary(const RequestResult &r, const std::function<QString(const ServerFailure &)> &why)
{
    QString out;
    if (!r.failed.isEmpty()) {
        QStringList names;
        for (const ServerFailure &f : r.failed)
            names.append(QStringLiteral("%1 (%2)").arg(f.serv, why(f)));
        out = QStringLiteral("%1 of %2 %3 not answer: %4")
                  .arg(r.failed.size())
                  .arg(std::max(r.asked, int(r.failed.size())))
                  .arg(r.asked == 1 ? QStringLiteral("server did") : QStringLiteral("servers did"))
                  .arg(names.join(QStringLiteral(", ")));
    }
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

QString RequestResult::failurewords(const std::function<QString(int)> &collector) const
{
    return failuresummary(*this, [&](const ServerFailure &f) {
        return failurereason(f.rc, collector ? collector(f.col) : QString());
    });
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
    case 9994:
        return col + QStringLiteral(" and this viewer are at different version levels");
    case 9995:
        return QStringLiteral("the server is unknown to ") + col;
    case 9999:
        return col + QStringLiteral(" has no connection to the ISP server");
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
        out += tsmvers >= normvers(c.vers) ? c.colname : QStringLiteral("''");
    }
    return out;
}

QList<FanTarget> fanouttargets(const tcolarr &cols, const tservarr &servs, const tservview &view, int pvers)
{
    QList<FanTarget> out;
    for (const ServTarget &t : multiTargets(cols, servs, view, pvers)) {
        const tservrec &r = servs.row(t.col)[t.serv];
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
        if (it == firstcol.cend())
            firstcol.insert(name, t.col);
        else if (*it != t.col)
            shared.insert(name);
    }
    return shared;
}

QString serverlabel(const QString &serv, const QString &collector, const QSet<QString> &shared)
{
    if (collector.isEmpty() || !shared.contains(serv.toUpper()))
        return serv;
    return serv + QStringLiteral(" (") + collector + u')';
}

int mergefanout(const std::vector<FanPiece> &pieces, plat::StringGrid &receiver)
{
    int total = 0;
    int widest = 1;
    for (const FanPiece &p : pieces) {
        if (!p.grid)
            continue;
        widest = std::max(widest, p.grid->colCount());
        if (p.cou > 0)
            total += std::min(p.cou, p.grid->rowCount());
    }
    receiver.reset();
    receiver.setColCount(widest + 1);
    receiver.setRowCount(total);
    int row = 0;
    for (const FanPiece &p : pieces) {
        if (!p.grid || p.cou <= 0)
            continue;
        const int rows = std::min(p.cou, p.grid->rowCount());
        const int cols = p.grid->colCount();
        for (int r = 0; r < rows; ++r, ++row) {
            receiver.setCell(0, row, p.serv);
            receiver.setObject(0, row, p.col);
            for (int c = 0; c < cols; ++c)
                receiver.setCell(c + 1, row, p.grid->cell(c, r));
        }
    }
    receiver.setTag(total);
    return total;
}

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
    for (int i = 0, n = m_workersLeft; i < n; ++i)
        m_workers.emplace_back([this] { work(); });
}

void FanOut::work()
{
    for (;;) {
        int index = -1;
        {
            std::lock_guard lock(m_mutex);
            if (!m_cancelled && m_next < m_count) {
                index = m_next++;
                ++m_running;
                m_peak = std::max(m_peak, m_running);
            }
        }
        if (index < 0)
            break;
        m_job(index);
        std::lock_guard lock(m_mutex);
        --m_running;
        ++m_finished;
    }
    bool last = false;
    {
        std::lock_guard lock(m_mutex);
        last = --m_workersLeft == 0;
    }
    if (last && m_whendone)
        m_whendone();
}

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
