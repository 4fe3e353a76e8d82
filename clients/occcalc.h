#pragma once
// The folding behind the occupancy windows, without widgets: the per-node occupancy of one or
// many servers, the node-by-pool pivot, the file-space use of nodes with their sum rows, the
// volumes per node and file space, and the pie shares of the occupancy detail.

#include "platform/stringgrid.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace korv {

// One node of one server: files and data of backup and of everything else (archive and
// space-managed data together).
struct OccNode
{
    QString server;
    int col = 0; // the collector
    QString domain, node;
    int64_t bfiles = 0, bdata = 0, afiles = 0, adata = 0;
    bool hasbackup = false, hasarchive = false;
};

// Rows of the fan-out "server, domain, node, files, data, type" (the first rows rows) folded
// into one entry per server, collector and node, in reply order. "Bkup" rows give the backup
// values; rows of any other type add up into the archive values.
std::vector<OccNode> foldoccupancy(const plat::StringGrid &reply, int rows);

// The nine cells of window 10's row: server, domain, node, then backup, archive and total files
// and data as 15-digit texts (text order is numeric order); a kind with no row stays empty.
QStringList occupancycells(const OccNode &n);
QString occnumber(int64_t v);

// The node-by-pool pivot: pools sorted without duplicates, one row per server, collector and
// node with the value of each pool (by pools' index), rows without a node left out.
struct PivotRow
{
    QString server;
    int col = 0;
    QString domain, node;
    std::vector<double> values;
    std::vector<bool> has;
};
struct Pivot
{
    QStringList pools;
    std::vector<PivotRow> rows;
};
// From the fan-out "server, domain, node, pool, value".
Pivot pivotoccupancy(const plat::StringGrid &reply, int rows);
// The grid of the pivot: row 0 the totals ("Total" in the domain column), then one row per
// node; columns server, domain, node, the pools, "Total". Values with two decimals. No rows at
// all for an empty pivot. Sums over rows that were not all read are no totals: without
// complete, row 0 says "(not read)" in its node column and holds no sums.
void pivotgrid(const Pivot &p, plat::StringGrid &out, bool complete = true);

// Node disk space: reply rows "node, domain, file space, capacity, % used, physical MB, pool"
// into the window's nine columns, each node's rows followed by its sum row (object 1 in column
// 0). Capacity, free space and space used keep their whole value as the cell's object.
void nodediskrows(const plat::StringGrid &reply, int rows, plat::StringGrid &out);
// trunc(physical x 10000 / (capacity x pct)); empty when capacity x pct is 0 or less.
QString usagefactor(int64_t capacity, int64_t pct, int64_t physical);

// Volumes per node: reply rows "node, file space, pool, count, fsid" grouped by consecutive
// node and file space. pools gets each pool once, in the order they appear; every row has
// node, file space, fsid, total, then one cell per pool (empty where none).
struct VolRow
{
    QString node, filespace, fsid;
    int64_t total = 0;
    std::vector<QString> counts;
};
std::vector<VolRow> groupvolumes(const plat::StringGrid &reply, int rows, QStringList &pools);

// The pie of the occupancy detail: the shares of the first rows (at most 19) as whole
// percentages of their sum, truncated; empty when the sum is not positive.
inline constexpr int kMaxSlices = 19;
inline constexpr int kMaxBars = 20;
std::vector<int> pieshares(const std::vector<double> &values);

} // namespace korv
