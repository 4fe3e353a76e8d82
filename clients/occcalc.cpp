/*
 * Turns the text replies of occupancy, disk usage and volume queries into rows, sums and shares
 * for display. The folding functions walk a reply once in its own order and compare a row only
 * with the group last opened, so the rows of a group must be adjacent. The pivot is done in two
 * steps: pivotoccupancy collects numbers by pool, then pivotgrid writes them as text with a totals
 * row. Row counts passed in are cut to the size of the reply grid, and nothing is kept between
 * calls.
 */
#include "clients/occcalc.h"

#include "wire/formatters.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace korv {
namespace {

// A size as the server sends it ("1234.56"); whole numbers with the ISP rules otherwise.
double readmb(const QString &text)
{
    bool ok = false;
    // The decimal parse goes first so that fractions survive; only text it rejects falls back to
    // the whole-number reader.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : double(getint64(text));
}

QString twodecimals(double v)
{
    return QString::number(v, 'f', 2);
}

// Grid objects hold an int, so a larger amount sticks at the limit instead of wrapping to a wrong
// sign: 3000000000 becomes 2147483647. The cell text keeps the full number.
int clampobject(int64_t v)
{
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

std::vector<OccNode> foldoccupancy(const plat::StringGrid &reply, int rows)
{
    std::vector<OccNode> out;
    rows = std::min(rows, reply.rowCount());
    for (int r = 0; r < rows; ++r) {
        const QString server = reply.cell(0, r);
        const int col = reply.object(0, r);
        const QString node = reply.cell(2, r);
        // The server and the object number are compared as well, so nodes of the same name on two
        // servers stay separate.
        if (out.empty() || out.back().node != node || out.back().server != server || out.back().col != col) {
            OccNode n;
            n.server = server;
            n.col = col;
            n.domain = reply.cell(1, r);
            n.node = node;
            out.push_back(n);
        }
        OccNode &n = out.back();
        const int64_t files = getint64(reply.cell(3, r));
        const int64_t data = getint64(reply.cell(4, r));
        if (reply.cell(5, r).trimmed().compare(QLatin1String("Bkup"), Qt::CaseInsensitive) == 0) {
            n.bfiles += files;
            n.bdata += data;
            n.hasbackup = true;
        } else {
            // The select groups by node and type, so a node's archive and space-managed data
            // come as rows of their own: the archive cells add them up, since keeping only the
            // later row would drop the other from the node's archive and total amounts.
            n.afiles += files;
            n.adata += data;
            n.hasarchive = true;
        }
    }
    return out;
}

QString occnumber(int64_t v)
{
    // Zero padding to 15 digits makes text order equal numeric order for amounts that are not
    // negative: 950 becomes 000000000000950 and sorts before 000000000001234.
    return QStringLiteral("%1").arg(v, 15, 10, QLatin1Char('0'));
}

QStringList occupancycells(const OccNode &n)
{
    QStringList c = {n.server, n.domain, n.node};
    // An empty cell means that no row of that kind came; a kind that came with amount 0 shows
    // padded zeros. The totals are filled in either case.
    c << (n.hasbackup ? occnumber(n.bfiles) : QString()) << (n.hasbackup ? occnumber(n.bdata) : QString());
    c << (n.hasarchive ? occnumber(n.afiles) : QString()) << (n.hasarchive ? occnumber(n.adata) : QString());
    c << occnumber(n.bfiles + n.afiles) << occnumber(n.bdata + n.adata);
    return c;
}

// Works in two passes. The first collects and sorts the pool names, so that the position of a pool
// is final before the second stores amounts by it. With pools B and A in the reply, A gets index 0
// and B index 1 in each row's values.
Pivot pivotoccupancy(const plat::StringGrid &reply, int rows)
{
    Pivot p;
    rows = std::min(rows, reply.rowCount());
    for (int r = 0; r < rows; ++r) {
        const QString pool = reply.cell(3, r);
        if (!pool.isEmpty() && !p.pools.contains(pool))
            p.pools.append(pool);
    }
    p.pools.sort();
    for (int r = 0; r < rows; ++r) {
        const QString node = reply.cell(2, r);
        if (node.isEmpty())
            continue;
        const QString server = reply.cell(0, r);
        const int col = reply.object(0, r);
        if (p.rows.empty() || p.rows.back().node != node || p.rows.back().server != server ||
            p.rows.back().col != col) {
            PivotRow row;
            row.server = server;
            row.col = col;
            row.domain = reply.cell(1, r);
            row.node = node;
            row.values.assign(size_t(p.pools.size()), 0);
            row.has.assign(size_t(p.pools.size()), false);
            p.rows.push_back(row);
        }
        const qsizetype i = p.pools.indexOf(reply.cell(3, r));
        // The node's row is already made at this point, so a node whose reply row names no pool
        // still appears, with a total of 0.00.
        if (i < 0)
            continue;
        p.rows.back().values[size_t(i)] += readmb(reply.cell(4, r));
        // Tells a pool holding 0 from one the node does not use: pivotgrid leaves the latter's
        // cell empty.
        p.rows.back().has[size_t(i)] = true;
    }
    return p;
}

void pivotgrid(const Pivot &p, plat::StringGrid &out, bool complete)
{
    const int npools = int(p.pools.size());
    out.reset();
    out.setColCount(3 + npools + 1);
    if (p.rows.empty()) {
        // The tag carries the number of filled rows, so an empty pivot gets 0 and no totals row.
        out.setTag(0);
        return;
    }
    out.setRowCount(int(p.rows.size()) + 1);
    std::vector<double> totals(size_t(npools), 0);
    double grand = 0;
    // Row 0 is kept for the totals, which are known only after the last node.
    int r = 1;
    for (const PivotRow &row : p.rows) {
        out.setCell(0, r, row.server);
        out.setObject(0, r, row.col);
        out.setCell(1, r, row.domain);
        out.setCell(2, r, row.node);
        double sum = 0;
        for (int i = 0; i < npools; ++i) {
            if (!row.has[size_t(i)])
                continue;
            out.setCell(3 + i, r, twodecimals(row.values[size_t(i)]));
            sum += row.values[size_t(i)];
            totals[size_t(i)] += row.values[size_t(i)];
        }
        out.setCell(3 + npools, r, twodecimals(sum));
        grand += sum;
        ++r;
    }
    out.setCell(1, 0, QStringLiteral("Total"));
    out.setTag(out.rowCount());
    // The sum columns format their cells as sizes: the words go to the node column.
    if (!complete) {
        out.setCell(2, 0, QStringLiteral("(not read)"));
        return;
    }
    for (int i = 0; i < npools; ++i)
        out.setCell(3 + i, 0, twodecimals(totals[size_t(i)]));
    out.setCell(3 + npools, 0, twodecimals(grand));
}

// Physical space as a whole percentage of the used part of the capacity, cut and not rounded.
// Capacity 1000 at 50 percent used with 250 physical gives 250 * 10000 / 50000 = 50. A zero or
// negative base gives an empty text, which also avoids dividing by zero.
QString usagefactor(int64_t capacity, int64_t pct, int64_t physical)
{
    const double base = double(capacity) * double(pct);
    if (base <= 0)
        return {};
    return QString::number(int64_t(std::trunc(double(physical) * 10000.0 / base)));
}

// Copies each reply row with its free space and usage factor added, and closes each run of rows of
// one node with a "Sum - " row. The output grows by one row at a time, since the number of sum
// rows is not known beforehand.
void nodediskrows(const plat::StringGrid &reply, int rows, plat::StringGrid &out)
{
    rows = std::min(rows, reply.rowCount());
    out.reset();
    out.setColCount(9);
    int r = 0;
    auto newrow = [&] {
        if (r >= out.rowCount())
            out.setRowCount(r + 1);
        return r++;
    };
    QString node, domain, lastfs;
    int64_t capsum = 0, freesum = 0, usedsum = 0;
    bool open = false;
    auto sumrow = [&] {
        const int s = newrow();
        out.setCell(0, s, QStringLiteral("Sum - ") + node);
        out.setObject(0, s, 1);
        out.setCell(1, s, domain);
        out.setCell(3, s, QString::number(capsum) + QStringLiteral(".0"));
        out.setObject(3, s, clampobject(capsum));
        out.setCell(5, s, QString::number(freesum));
        out.setObject(5, s, clampobject(freesum));
        out.setCell(7, s, QString::number(usedsum) + QStringLiteral(".00"));
        out.setObject(7, s, clampobject(usedsum));
    };
    for (int i = 0; i < rows; ++i) {
        const QString n = reply.cell(0, i);
        if (open && n != node) {
            sumrow();
            open = false;
        }
        if (!open) {
            node = n;
            domain = reply.cell(1, i);
            // Without this, a node whose first file space has the same name as the previous node's
            // last one would lose that size from its sum.
            lastfs.clear();
            capsum = freesum = usedsum = 0;
            open = true;
        }
        const QString fs = reply.cell(2, i);
        const int64_t cap = getint64(reply.cell(3, i));
        const int64_t pct = getint64(reply.cell(4, i));
        const int64_t phys = getint64(reply.cell(5, i));
        // Free space is cut to a whole number: capacity 101 at 50 percent used gives 50, not 50.5.
        const int64_t freespace = int64_t(std::trunc(double(cap) * double(100 - pct) / 100.0));
        const int w = newrow();
        out.setCell(0, w, n);
        out.setCell(1, w, reply.cell(1, i));
        out.setCell(2, w, fs);
        out.setCell(3, w, reply.cell(3, i));
        out.setObject(3, w, clampobject(cap));
        out.setCell(4, w, reply.cell(4, i));
        out.setCell(5, w, QString::number(freespace));
        out.setObject(5, w, clampobject(freespace));
        out.setCell(6, w, usagefactor(cap, pct, phys));
        out.setCell(7, w, reply.cell(5, i));
        out.setObject(7, w, clampobject(phys));
        out.setCell(8, w, reply.cell(6, i));
        // A file space held in several pools comes once per pool: its size counts once.
        if (fs != lastfs) {
            capsum += cap;
            freesum += freespace;
        }
        lastfs = fs;
        usedsum += phys;
    }
    // A sum row is otherwise written only when the next node begins, so the last node needs its
    // own here.
    if (open)
        sumrow();
    out.setTag(r);
    if (r == 0)
        out.setRowCount(1);
}

// The caller's pool list is extended in order of first appearance, and names already in it keep
// their index. Each row's counts follow that list.
std::vector<VolRow> groupvolumes(const plat::StringGrid &reply, int rows, QStringList &pools)
{
    std::vector<VolRow> out;
    rows = std::min(rows, reply.rowCount());
    QString last;
    for (int r = 0; r < rows; ++r) {
        const QString node = reply.cell(0, r);
        const QString fs = reply.cell(1, r);
        const QString key = node + fs;
        if (out.empty() || key != last) {
            VolRow v;
            v.node = node;
            v.filespace = fs;
            v.fsid = reply.cell(4, r);
            out.push_back(v);
            last = key;
        }
        const QString pool = reply.cell(2, r);
        qsizetype i = pools.indexOf(pool);
        if (i < 0) {
            pools.append(pool);
            i = pools.size() - 1;
        }
        VolRow &v = out.back();
        if (v.counts.size() <= size_t(i))
            v.counts.resize(size_t(i) + 1);
        v.counts[size_t(i)] = reply.cell(3, r);
        bool ok = false;
        const int64_t n = reply.cell(3, r).trimmed().toLongLong(&ok);
        // A count that is not a number stays visible as text but adds nothing to the total.
        v.total += ok ? n : 0;
    }
    // Rows finished before a later pool turned up are shorter; this gives every row one entry per
    // pool.
    for (VolRow &v : out)
        v.counts.resize(size_t(pools.size()));
    return out;
}

// Percentages are cut, so they can add up to less than 100: three equal values give 33, 33 and 33.
// Values beyond kMaxSlices count neither as slices nor in the sum.
std::vector<int> pieshares(const std::vector<double> &values)
{
    const size_t n = std::min(values.size(), size_t(kMaxSlices));
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += values[i];
    // Written as a negation so that a NaN sum also ends here, as does a sum of zero or less.
    if (!(sum > 0))
        return {};
    std::vector<int> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(int(std::trunc(values[i] * 100.0 / sum)));
    return out;
}

} // namespace korv
