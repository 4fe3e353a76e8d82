// The volume history over 31 simulated servers of 20,000 entries each, from the first request to
// the grid shown (BM_VolHist31x20000), against the same fan-out and reply parsing into a kept
// grid without a window (BM_FanOutOnly31x20000), the least work the window cannot avoid.
#include "bench/benchsim.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/ispdb.h"
#include "storage/volhist.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kServers = 31;
constexpr int kEntries = 20000;

// Both pointers lead to windows on main's stack and are valid while the benchmarks run; g_rows is
// the row count of the untimed first fill.
Tjform *g_bare = nullptr;
Tvolhist_f *g_window = nullptr;
int g_rows = 0;

// Every server's history: kEntries entries of every type over two years.
bool fillhistory(sim::IspDb &db)
{
    // The old rows go first, so exactly kEntries remain. The modulus 1051200 is 730 days in
    // minutes: entry 20000 gives 1060000 % 1051200 = 8800 minutes before now, type STGNEW and
    // volume H20000L8.
    return db.exec(QStringLiteral("DELETE FROM VOLHISTORY")) &&
           db.exec(
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<") +
               QString::number(kEntries) +
               QStringLiteral(
                   ") "
                   "INSERT INTO VOLHISTORY (DATE_TIME,\"UNIQUE\",TYPE,BACKUP_SERIES,BACKUP_OPERATION,"
                   "VOLUME_SEQ,DEVCLASS,VOLUME_NAME,LOCATION,COMMAND) "
                   "SELECT strftime('%Y-%m-%d %H:%M:%S.000000','now','-' || (i*53 % 1051200) || ' minutes'),"
                   "0,(CASE i % 6 WHEN 0 THEN 'BACKUPFULL' WHEN 1 THEN 'BACKUPINCR' WHEN 2 THEN 'STGNEW' "
                   "WHEN 3 THEN 'STGDELETE' WHEN 4 THEN 'STGREUSE' ELSE 'EXPORT' END),"
                   "i / 6,i % 6,1,'LTOCLASS',printf('H%05dL8',i),"
                   "(CASE WHEN i % 7 = 0 THEN 'VAULT' ELSE '' END),"
                   "(CASE WHEN i % 6 = 5 THEN 'EXPORT NODE * DEVCLASS=LTOCLASS' ELSE '' END) FROM n"));
}

void BM_FanOutOnly31x20000(benchmark::State &state)
{
    // The column list comes from the real window, so both benchmarks ask for the same columns.
    benchsim::fanoutrounds(state, g_rows, *g_bare, QStringLiteral(" from volhistory"),
                           g_window->list->selcols());
}
BENCHMARK(BM_FanOutOnly31x20000)->Apply(benchsim::fiverounds);

void BM_VolHist31x20000(benchmark::State &state)
{
    benchsim::timerounds(
        state, g_rows,
        [] {
            g_window->builddata();
            return g_window->hg->rowcount();
        },
        "the window lost rows");
}
BENCHMARK(BM_VolHist31x20000)->Apply(benchsim::fiverounds);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Declared before the two windows, so the servers are destroyed after them.
    benchsim::Fleet fleet(kServers, 1, fillhistory);
    if (!fleet.ok())
        return 1;

    Tjform bare(nullptr, true, 0);
    bare.capsave = QStringLiteral("Volume history");
    benchsim::allservers(bare);
    g_bare = &bare;
    Tvolhist_f window(nullptr, true, Tvolhist_f::kWinnum);
    benchsim::allservers(window);
    // The expected 620,000 rows need a list that neither the type nor the volume field narrows.
    window.typecombo->setCurrentIndex(0);
    window.edvol->clear();
    g_window = &window;
    // This first fill is not timed. Its row count goes to runbenchmarks together with the expected
    // 31 * 20000, and to both benchmarks through g_rows.
    window.builddata();
    g_rows = window.hg->rowcount();
    const int rc = benchsim::runbenchmarks(g_rows, kServers * kEntries);
    g_bare = nullptr;
    g_window = nullptr;
    return rc;
}
