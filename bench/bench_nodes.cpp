// The all node overview over 31 simulated servers of about 5,000 nodes each, from the first
// request to the grid shown (BM_AllNodes31x5000), against the same fan-out and reply parsing
// into kept grids without a window (BM_FanOutOnly31x5000), the least work the window cannot
// avoid.
#include "bench/benchsim.h"
#include "clients/allnodes2.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "wire/globmod.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kServers = 31;
constexpr int kScale = 1000; // 4 + 5 x scale nodes per server

Tjform *g_bare = nullptr;
Tallnodes2_f *g_window = nullptr;
int g_rows = 0;

void BM_FanOutOnly31x5000(benchmark::State &state)
{
    // The least the window's build cannot avoid: the same fan-out into a reply grid it keeps and
    // the same parse into the row grid it keeps, both emptied as its build empties them. Grids
    // made anew and freed in every round would time the allocator instead.
    plat::StringGrid reply, rows;
    benchsim::timerounds(
        state, g_rows,
        [&] {
            cleargrid(reply);
            benchmark::DoNotOptimize(g_bare
                                         ->mymultiselect(QStringLiteral(" from nodes order by node_name"),
                                                         korv::nodeselectcolumns(), reply, 0)
                                         .count);
            korv::mapnoderows(reply, rows);
            benchmark::DoNotOptimize(rows);
            return rows.tag();
        },
        "the fan-out lost rows");
}
BENCHMARK(BM_FanOutOnly31x5000)->Apply(benchsim::fiverounds);

void BM_AllNodes31x5000(benchmark::State &state)
{
    benchsim::timerounds(
        state, g_rows,
        [] {
            g_window->updatecontent();
            return g_window->hg->rowcount();
        },
        "the window lost rows");
}
BENCHMARK(BM_AllNodes31x5000)->Apply(benchsim::fiverounds);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    benchsim::Fleet fleet(kServers, kScale);
    if (!fleet.ok())
        return 1;

    Tjform bare(nullptr, true, 0);
    bare.capsave = QStringLiteral("Nodes");
    benchsim::allservers(bare);
    g_bare = &bare;
    Tallnodes2_f window(nullptr, true, Tallnodes2_f::kWinnum);
    benchsim::allservers(window);
    g_window = &window;
    g_rows = window.hg->rowcount();
    const int rc = benchsim::runbenchmarks(g_rows, kServers * 5000);
    g_bare = nullptr;
    g_window = nullptr;
    return rc;
}
