// The client schedule status over 31 simulated servers of about 5,000 nodes each, one day back,
// from the first request to the grid and the pie shown (BM_SchedStatus31x5000), against the same
// "q ev" fan-out and reply parsing into a kept grid without a window
// (BM_EventFanOutOnly31x5000), the least work the window cannot avoid.
#include "bench/benchsim.h"
#include "clients/schedstat.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <benchmark/benchmark.h>

namespace {

constexpr int kServers = 31;
constexpr int kScale = 1000; // 4 + 5 x scale nodes per server

Tjform *g_bare = nullptr;
Tschedstat_f *g_window = nullptr;
QString g_command;
int g_rows = 0;

void BM_EventFanOutOnly31x5000(benchmark::State &state)
{
    // The same command into a grid that is kept and emptied as the window's build empties its own.
    plat::StringGrid rows;
    benchsim::timerounds(
        state, g_rows,
        [&] {
            cleargrid(rows);
            const int count = g_bare->mydomulticmd(u'C', g_command, {}, {}, {}, rows, 0).count;
            benchmark::DoNotOptimize(rows);
            return count;
        },
        "the fan-out lost rows");
}
BENCHMARK(BM_EventFanOutOnly31x5000)->Apply(benchsim::fiverounds);

void BM_SchedStatus31x5000(benchmark::State &state)
{
    benchsim::timerounds(
        state, g_rows,
        [] {
            g_window->buildcontent();
            return g_window->pieser.empty() ? -1 : g_window->hg->rowcount();
        },
        "the window lost rows or its pie");
}
BENCHMARK(BM_SchedStatus31x5000)->Apply(benchsim::fiverounds);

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
    bare.capsave = QStringLiteral("Client schedule status");
    benchsim::allservers(bare);
    g_bare = &bare;
    Tschedstat_f window(nullptr, true, Tschedstat_f::kWinnum);
    benchsim::allservers(window);
    window.numdays->setValue(1);
    window.exceptions->setChecked(false);
    window.allnodes->setChecked(true);
    g_window = &window;
    QString error;
    g_command = korv::schedstatcommand({1, false, {}, false}, &error);
    window.buildcontent();
    g_rows = window.hg->rowcount();
    const int rc = benchsim::runbenchmarks(g_rows, kServers * 5000);
    g_bare = nullptr;
    g_window = nullptr;
    return rc;
}
