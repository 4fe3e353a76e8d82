// The volumes in library over 31 simulated servers of 10,000 library volumes each, from the first
// request to the grid shown with its status-bar counts (BM_LibVol31x10000), against the same
// fan-out and reply parsing into a kept grid without a window (BM_FanOutOnly31x10000), the least
// work the window cannot avoid.
#include "bench/benchsim.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "sim/collector/ispdb.h"
#include "storage/libvol.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

namespace {

constexpr int kServers = 31;
constexpr int kVolumes = 10000;

Tjform *g_bare = nullptr;
Tlibvol_f *g_window = nullptr;
int g_rows = 0;

// Every server's library volumes: kVolumes tapes in two libraries, private ones of two owners,
// scratch ones of two media types, and every fiftieth a cleaner with cleanings left.
bool filllibvolumes(sim::IspDb &db)
{
    return db.exec(QStringLiteral("DELETE FROM LIBVOLUMES")) &&
           db.exec(
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<") +
               QString::number(kVolumes) +
               QStringLiteral(
                   ") "
                   "INSERT INTO LIBVOLUMES (LIBRARY_NAME,VOLUME_NAME,STATUS,OWNER,LAST_USE,HOME_ELEMENT,"
                   "CLEANINGS_LEFT,DEVTYPE,MEDIATYPE) "
                   "SELECT (CASE i % 2 WHEN 0 THEN 'LIB1' ELSE 'LIB2' END),"
                   "printf('V%06dL8',i),"
                   "(CASE WHEN i % 50 = 0 THEN 'Cleaner' WHEN i % 3 = 0 THEN 'Scratch' ELSE 'Private' END),"
                   "(CASE WHEN i % 50 <> 0 AND i % 3 <> 0 THEN (CASE i % 4 WHEN 1 THEN 'SRV0' ELSE 'STA1' "
                   "END) "
                   "END),"
                   "(CASE WHEN i % 50 <> 0 AND i % 3 <> 0 THEN (CASE i % 5 WHEN 0 THEN 'DbBackup' ELSE "
                   "'Data' "
                   "END) END),"
                   "1000 + i,"
                   "(CASE WHEN i % 50 = 0 THEN 1 + i % 40 END),"
                   "'LTO',"
                   "(CASE WHEN i % 50 = 0 THEN 'LTO-CLEAN' WHEN i % 7 = 0 THEN 'LTO-7' ELSE 'LTO-8' END) "
                   "FROM n"));
}

void BM_FanOutOnly31x10000(benchmark::State &state)
{
    benchsim::fanoutrounds(state, g_rows, *g_bare, QStringLiteral(" from libvolumes"),
                           g_window->list->selcols());
}
BENCHMARK(BM_FanOutOnly31x10000)->Apply(benchsim::fiverounds);

void BM_LibVol31x10000(benchmark::State &state)
{
    benchsim::timerounds(
        state, g_rows,
        [] {
            g_window->showcontent();
            return g_window->hg->rowcount();
        },
        "the window lost rows");
}
BENCHMARK(BM_LibVol31x10000)->Apply(benchsim::fiverounds);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    benchsim::Fleet fleet(kServers, 1, filllibvolumes);
    if (!fleet.ok())
        return 1;

    Tjform bare(nullptr, true, 0);
    bare.capsave = QStringLiteral("Volumes in library");
    benchsim::allservers(bare);
    g_bare = &bare;
    // The window as it opens: its filter lists read from every server, each set to all.
    Tlibvol_f window(nullptr, true, Tlibvol_f::kWinnum);
    benchsim::allservers(window);
    window.librcombo->setCurrentIndex(0);
    window.statcombo->setCurrentIndex(0);
    window.ownercombo->setCurrentIndex(0);
    g_window = &window;
    window.showcontent();
    g_rows = window.hg->rowcount();
    const int rc = benchsim::runbenchmarks(g_rows, kServers * kVolumes);
    g_bare = nullptr;
    g_window = nullptr;
    return rc;
}
