// The occupancy of every node over 31 simulated servers of about 5,000 nodes each, from the
// first request to the grid shown (BM_Occupancy31x5000), against the same fan-out, the same
// folding of the reply into one row per node and the same row cells without a window
// (BM_OccFanOutOnly31x5000), the least work the window cannot avoid.
#include "bench/benchsim.h"
#include "clients/occcalc.h"
#include "clients/occupancy.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/ispdb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kServers = 31;
constexpr int kScale = 1000; // 4 + 5 x scale nodes per server

Tjform *g_bare = nullptr;
Toccupancy_f *g_window = nullptr;
int g_rows = 0;

void BM_OccFanOutOnly31x5000(benchmark::State &state)
{
    // The reply and the rows are kept and emptied as the window keeps and empties its own.
    const QString select = g_window->occselect();
    plat::StringGrid reply, rows;
    benchsim::timerounds(
        state, g_rows,
        [&] {
            cleargrid(reply);
            const korv::RequestResult r = g_bare->mydomulticmd(u'S', select, {}, {}, {}, reply, 0);
            int row = 0;
            for (const korv::OccNode &n : korv::foldoccupancy(reply, r.count)) {
                if (row >= rows.rowCount())
                    rows.setRowCount(row + 1);
                rows.setRowCells(row, korv::occupancycells(n));
                rows.setObject(0, row, n.col);
                ++row;
            }
            rows.setTag(row);
            benchmark::DoNotOptimize(rows);
            return row;
        },
        "the fan-out lost rows");
}
BENCHMARK(BM_OccFanOutOnly31x5000)->Apply(benchsim::fiverounds);

void BM_Occupancy31x5000(benchmark::State &state)
{
    benchsim::timerounds(
        state, g_rows,
        [] {
            g_window->buildcontent();
            return g_window->hg->rowcount();
        },
        "the window lost rows");
}
BENCHMARK(BM_Occupancy31x5000)->Apply(benchsim::fiverounds);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Every node of every server that holds data is a row.
    int nodes = 0;
    benchsim::Fleet fleet(kServers, kScale, [&](sim::IspDb &db) {
        QList<QVariantList> rows;
        db.query(QStringLiteral("SELECT count(DISTINCT o.NODE_NAME) FROM OCCUPANCY o, NODES n WHERE "
                                "o.NODE_NAME=n.NODE_NAME"),
                 {}, &rows);
        nodes = rows.value(0).value(0).toInt();
        return nodes > 0;
    });
    if (!fleet.ok())
        return 1;

    Tjform bare(nullptr, true, 0);
    bare.capsave = QStringLiteral("Occupancy");
    benchsim::allservers(bare);
    g_bare = &bare;
    Toccupancy_f window(nullptr, true, Toccupancy_f::kWinnum);
    benchsim::allservers(window);
    g_window = &window;
    g_rows = window.hg->rowcount();
    const int rc = benchsim::runbenchmarks(g_rows, kServers * nodes);
    g_bare = nullptr;
    g_window = nullptr;
    return rc;
}
