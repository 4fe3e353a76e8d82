// The folding behind the occupancy windows, without widgets: per-node occupancy over several
// servers, the node-by-pool pivot, node disk sums, volumes per file space, pie shares and the
// node history series.
#include "clients/nodehist720.h"
#include "clients/occcalc.h"
#include "clients/occdetail.h"
#include "platform/stringgrid.h"

#include <gtest/gtest.h>

namespace {

// Rows of a fan-out: column 0 the server, its object the collector.
plat::StringGrid reply(const QList<QStringList> &rows, int cols, const QList<int> &collectors = {})
{
    // An empty reply still gets one blank row; the tag of 0 is what tells that there is no data.
    // The functions under test are therefore given the tag as count, not the number of rows.
    plat::StringGrid g;
    g.setColCount(cols);
    g.setRowCount(int(std::max<qsizetype>(rows.size(), 1)));
    for (int r = 0; r < rows.size(); ++r) {
        g.setRowCells(r, rows[r]);
        // value() falls back to collector 0 for rows beyond the list, so most callers can leave
        // the list out.
        g.setObject(0, r, collectors.value(r, 0));
    }
    g.setTag(int(rows.size()));
    return g;
}

// Fifteen digits with leading zeros, so 10 becomes "000000000000010": the form the occupancy cells
// are expected in.
QString n15(qint64 v)
{
    return QStringLiteral("%1").arg(v, 15, 10, QLatin1Char('0'));
}

} // namespace

TEST(OccFold, RowsAreKeyedByServerCollectorAndNode)
{
    // NODEZ ends SRVA's reply and starts SRVB's; NODEQ holds backup, archive and space-managed
    // data, the last two added up in the archive cells; NODEA only archive data.
    const plat::StringGrid g = reply({{"SRVA", "DOM1", "NODEA", "10", "100", "Arch"},
                                      {"SRVA", "DOM1", "NODEQ", "5", "50", "Bkup"},
                                      {"SRVA", "DOM1", "NODEQ", "7", "70", "Arch"},
                                      {"SRVA", "DOM1", "NODEQ", "3", "2500.75", "SpMg"},
                                      {"SRVA", "DOM1", "NODEZ", "1", "11", "Bkup"},
                                      {"SRVB", "DOM2", "NODEZ", "2", "22", "Bkup"},
                                      {"SRVB", "DOM2", "NODEZ", "4", "44", "Bkup"}},
                                     6, {0, 0, 0, 0, 0, 0, 1});
    const std::vector<korv::OccNode> n = korv::foldoccupancy(g, g.tag());
    ASSERT_EQ(n.size(), 5u);
    const QStringList archonly = korv::occupancycells(n[0]);
    // A node without backup data gets empty backup cells, not zeros, and its totals repeat the
    // archive figures.
    EXPECT_EQ(archonly, (QStringList{"SRVA", "DOM1", "NODEA", "", "", n15(10), n15(100), n15(10), n15(100)}));
    // Archive and space-managed files add up to 7 + 3 = 10. Their data, 70 + 2500.75, shows as
    // 2570 with the fraction cut, and the total is 50 + 2570 = 2620.
    EXPECT_EQ(korv::occupancycells(n[1]), (QStringList{"SRVA", "DOM1", "NODEQ", n15(5), n15(50), n15(10),
                                                       n15(2570), n15(15), n15(2620)}));
    EXPECT_EQ(n[2].server, QStringLiteral("SRVA"));
    EXPECT_EQ(n[2].bfiles, 1);
    // The same server name under another collector is another row.
    EXPECT_EQ(n[3].server, QStringLiteral("SRVB"));
    // 22 and 44 must stay apart. Keyed by server name and node alone, the last two rows would fold
    // into one with 66.
    EXPECT_EQ(n[3].bdata, 22);
    EXPECT_EQ(n[4].col, 1);
    EXPECT_EQ(n[4].bdata, 44);
    // Text order of the cells is numeric order.
    EXPECT_LT(korv::occnumber(99), korv::occnumber(100));
    // A value above the 32-bit range, which a narrower integer on the way would spoil.
    EXPECT_EQ(korv::occnumber(3000000000LL), QStringLiteral("000003000000000"));
}

TEST(OccPivot, PoolsSortedTotalsOnTopAndEmptyNodesLeftOut)
{
    // The third row has no node. Its pool still gets a column, but its 99 counts nowhere, so
    // COPYPOOL totals 0.00 below.
    const plat::StringGrid g = reply({{"SRVA", "DOM1", "NODE1", "TAPEPOOL", "10.50"},
                                      {"SRVA", "DOM1", "NODE1", "BACKUPPOOL", "1.25"},
                                      {"SRVA", "", "", "COPYPOOL", "99"},
                                      {"SRVB", "DOM1", "NODE1", "TAPEPOOL", "3000000000.25"},
                                      {"SRVB", "DOM2", "NODE2", "BACKUPPOOL", "4"}},
                                     5);
    const korv::Pivot p = korv::pivotoccupancy(g, g.tag());
    EXPECT_EQ(p.pools, (QStringList{"BACKUPPOOL", "COPYPOOL", "TAPEPOOL"}));
    ASSERT_EQ(p.rows.size(), 3u);
    plat::StringGrid out;
    korv::pivotgrid(p, out);
    // Three key columns, three pools and the row total make seven; the tag counts three node rows
    // and the totals row.
    ASSERT_EQ(out.colCount(), 7);
    ASSERT_EQ(out.tag(), 4);
    // Per pool over all servers: 1.25 + 4 = 5.25 and 10.50 + 3000000000.25 = 3000000010.75,
    // together 3000000016.00. Here a pool without data reads 0.00, while in a node's row it stays
    // empty.
    EXPECT_EQ(out.rowCells(0),
              (QStringList{"", "Total", "", "5.25", "0.00", "3000000010.75", "3000000016.00"}));
    EXPECT_EQ(out.rowCells(1), (QStringList{"SRVA", "DOM1", "NODE1", "1.25", "", "10.50", "11.75"}));
    EXPECT_EQ(out.rowCells(2),
              (QStringList{"SRVB", "DOM1", "NODE1", "", "", "3000000000.25", "3000000000.25"}));

    // A server without occupancy: no pool columns and no rows, not even the totals.
    plat::StringGrid none;
    const korv::Pivot empty = korv::pivotoccupancy(reply({}, 5), 0);
    korv::pivotgrid(empty, none);
    EXPECT_TRUE(empty.pools.isEmpty());
    // The key columns and the total column remain even without pools, 3 + 1 = 4.
    EXPECT_EQ(none.colCount(), 4);
    EXPECT_EQ(none.tag(), 0);
}

TEST(OccNodeDisk, SumRowsCountASpreadFilespaceOnce)
{
    // /home appears once per storage pool with the same capacity, so adding up capacity row by row
    // would count its 1000 twice. The physical space differs per pool and must be added from both
    // rows.
    const plat::StringGrid g = reply({{"NODE1", "DOM1", "/home", "1000", "40", "300", "BACKUPPOOL"},
                                      {"NODE1", "DOM1", "/home", "1000", "40", "100", "TAPEPOOL"},
                                      {"NODE1", "DOM1", "/var", "500.5", "0", "20", "TAPEPOOL"},
                                      {"NODE2", "DOM2", "/", "200", "50", "0", "BACKUPPOOL"}},
                                     7);
    plat::StringGrid out;
    korv::nodediskrows(g, g.tag(), out);
    // Four file space rows and one sum row behind each node's block.
    ASSERT_EQ(out.tag(), 6);
    // capacity, % used, free space, usage factor, space used: 300 x 10000 / (1000 x 40) = 75.
    EXPECT_EQ(out.rowCells(0),
              (QStringList{"NODE1", "DOM1", "/home", "1000", "40", "600", "75", "300", "BACKUPPOOL"}));
    // The same file space in its second pool: 100 x 10000 / (1000 x 40) = 25.
    EXPECT_EQ(out.cell(6, 1), QStringLiteral("25"));
    EXPECT_EQ(out.cell(6, 2), QString()); // 0 % used: no factor
    // Capacity is 1000 + 500 with the .5 cut, free space 600 + 500 = 1100, and space used 300 +
    // 100 + 20 = 420.00.
    EXPECT_EQ(out.rowCells(3),
              (QStringList{"Sum - NODE1", "DOM1", "", "1500.0", "", "1100", "", "420.00", ""}));
    // The object in column 0 marks a sum row with 1 and a file space row with 0. The one in the
    // capacity column keeps the sum as a plain number.
    EXPECT_EQ(out.object(0, 3), 1);
    EXPECT_EQ(out.object(0, 0), 0);
    EXPECT_EQ(out.object(3, 3), 1500);
    EXPECT_EQ(out.rowCells(5), (QStringList{"Sum - NODE2", "DOM2", "", "200.0", "", "100", "", "0.00", ""}));
    // Nothing stored at 50 % used is a real factor of 0, unlike the empty cell at 0 % used, where
    // the divisor would be zero.
    EXPECT_EQ(out.cell(6, 4), QStringLiteral("0"));

    // The result is cut, not rounded to a fixed number of digits: 10000 / (3 x 7) = 476.19 gives
    // 476. A capacity or percentage of zero, or a negative capacity, gives an empty text.
    const struct
    {
        qint64 cap, pct, phys;
        const char *factor;
    } factors[] = {
        {1000, 40, 300, "75"}, {1000, 0, 300, ""}, {0, 50, 1, ""}, {3, 7, 1, "476"}, {-5, 10, 1, ""}};
    for (const auto &f : factors)
        EXPECT_EQ(korv::usagefactor(f.cap, f.pct, f.phys), QLatin1String(f.factor)) << f.cap << " " << f.pct;

    plat::StringGrid nothing;
    korv::nodediskrows(reply({}, 7), 0, nothing);
    EXPECT_EQ(nothing.tag(), 0);
}

TEST(OccVolumes, ConsecutiveNodeAndFilespaceFormOneRow)
{
    const plat::StringGrid g = reply({{"NODE1", "/", "TAPEPOOL", "3", "1"},
                                      {"NODE1", "/", "COPYPOOL", "2", "1"},
                                      {"NODE1", "/var", "TAPEPOOL", "x", "2"},
                                      {"NODE2", "/", "ARCHPOOL", "1", "1"}},
                                     5);
    QStringList pools;
    const std::vector<korv::VolRow> v = korv::groupvolumes(g, g.tag(), pools);
    // Pools stand in order of first appearance, not sorted as in the pivot.
    EXPECT_EQ(pools, (QStringList{"TAPEPOOL", "COPYPOOL", "ARCHPOOL"}));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].total, 5);
    // counts runs parallel to pools and has its full length, so a row also gets an empty entry for
    // ARCHPOOL, which turns up only in a later row. The total is 3 + 2 = 5.
    EXPECT_EQ(v[0].counts, (std::vector<QString>{"3", "2", ""}));
    // The unreadable count "x" adds nothing, but the row itself stays in the list.
    EXPECT_EQ(v[1].total, 0); // not a number
    EXPECT_EQ(v[1].fsid, QStringLiteral("2"));
    EXPECT_EQ(v[2].counts, (std::vector<QString>{"", "", "1"}));
}

TEST(OccPie, AtMostNineteenTruncatedShares)
{
    // 25 values against a limit of 19 shares. The first is 99.9999 % of the sum and is cut to 99,
    // the others fall to 0 but keep their places.
    std::vector<double> values(25, 1.0);
    values[0] = 3000000000.5; // above 2^31 MB
    const std::vector<int> shares = korv::pieshares(values);
    ASSERT_EQ(shares.size(), 19u);
    EXPECT_EQ(shares[0], 99);
    EXPECT_EQ(shares[1], 0);
    // Three thirds give 33 each and 99 together: the missing percent is not handed to any share.
    EXPECT_EQ(korv::pieshares({1, 1, 1}), (std::vector<int>{33, 33, 33}));
    EXPECT_EQ(korv::pieshares({2.5, 7.5}), (std::vector<int>{25, 75}));
    // A sum of zero leaves nothing to divide by, so the result is empty, as for no values at all.
    EXPECT_TRUE(korv::pieshares({0, 0}).empty());
    EXPECT_TRUE(korv::pieshares({}).empty());
}

TEST(OccDetail, SelectsAndHistoryKeysOfEachMode)
{
    // The node name comes in with its quotes and goes into the condition as it is. Mode 0 lists
    // single rows, mode 1 sums per storage pool, where the flag adds the reporting_mb column.
    EXPECT_EQ(korv::occdetailselect(0, QStringLiteral("'N1'"), false),
              QStringLiteral("select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb from "
                             "occupancy where node_name='N1'"));
    EXPECT_EQ(korv::occdetailselect(1, QStringLiteral("'N1'"), true),
              QStringLiteral("select stgpool_name,sum(num_files),sum(physical_mb),sum(logical_mb),"
                             "sum(reporting_mb) from occupancy where node_name='N1' group by stgpool_name"));
    EXPECT_EQ(korv::occhistorykeys(1, QStringLiteral("N1"), QStringLiteral("TAPEPOOL")),
              QStringList{QStringLiteral("ns_N1#TAPEPOOL")});
    // Mode 2 needs two rings, so callers must handle a list. Mode 3 puts the type into the key's
    // prefix instead of behind the node, and mode 0 has no history.
    EXPECT_EQ(korv::occhistorykeys(2, QStringLiteral("N1"), QStringLiteral("/home")),
              (QStringList{QStringLiteral("fbd_N1#/home"), QStringLiteral("fad_N1#/home")}));
    EXPECT_EQ(korv::occhistorykeys(3, QStringLiteral("N1"), QStringLiteral("Arch")),
              QStringList{QStringLiteral("nArchocc_N1")});
    EXPECT_TRUE(korv::occhistorykeys(0, QStringLiteral("N1"), QStringLiteral("x")).isEmpty());
}

TEST(NodeHistory, SeriesShownByNodeType)
{
    using namespace korv;
    // Writes one character per series in table order, so a failed comparison shows at which
    // position a series is wrongly shown or hidden.
    auto shown = [](std::span<const NodeSeries> table, int type) {
        QString s;
        for (int i = 0; i < int(table.size()); ++i)
            s += nodeseriesshown(table, type, i) ? u'x' : u'.';
        return s;
    };
    EXPECT_EQ(shown(kNodeActivity, kClientNode), QStringLiteral("xxxxxxx"));
    EXPECT_EQ(shown(kNodeActivity, kUntyped), QStringLiteral("xxxxxxx"));
    EXPECT_EQ(shown(kNodeActivity, kNasNode), QStringLiteral("xx.xxx."));
    EXPECT_EQ(shown(kNodeActivity, kServerNode), QStringLiteral("xx....."));
    EXPECT_EQ(shown(kNodeOccupancy, kNasNode), QStringLiteral("xx.x"));
    EXPECT_EQ(shown(kNodeOccupancy, kServerNode), QStringLiteral("xx.."));
}

TEST(NodeHistory, OnlyPositiveDaysInDateOrder)
{
    // The next free slot is also the oldest entry of the ring, so reading starts at 2 and wraps
    // past the end to 0 and 1. Reading from index 0 would put days 103 and 104 ahead of 100.
    trec365 ring;
    ring.setnextfree(2);
    ring.setdt(2, 100); // oldest
    ring.setdat(2, 5);
    ring.setdt(3, 101);
    ring.setdat(3, 0);
    ring.setdt(4, 102);
    ring.setdat(4, -1);
    ring.setdt(0, 103);
    ring.setdat(0, 7);
    ring.setdt(1, 104);
    ring.setdat(1, 9);
    const auto days = korv::positivedays(ring);
    // Days 101 and 102 drop out for their values 0 and -1, and the slots never set add nothing.
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (std::pair<double, int32_t>{100, 5}));
    EXPECT_EQ(days[1], (std::pair<double, int32_t>{103, 7}));
    EXPECT_EQ(days[2], (std::pair<double, int32_t>{104, 9}));
    EXPECT_TRUE(korv::positivedays(trec365()).empty());
}
