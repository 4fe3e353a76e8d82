// The all node overview over 31 simulated servers of about 5,000 nodes each, from the first
// request to the grid shown (BM_AllNodes31x5000), against the same fan-out and reply parsing
// into kept grids without a window (BM_FanOutOnly31x5000), the least work the window cannot
// avoid. One database is generated and copied for every
// server, so that the servers answer in parallel as separate databases.
#include "bench/benchsim.h"
#include "clients/allnodes2.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/filestore.h"
#include "sim/collector/ispserver.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kServers = 31;
constexpr int kScale = 1000; // 4 + 5 x scale nodes per server

Tjform *g_bare = nullptr;
Tallnodes2_f *g_window = nullptr;
int g_rows = 0;

// The collector's file name of a server's database: host and port, other characters as "_".
QString hostkey(const QString &host, const QString &port)
{
    QString key = host.toLower() + QLatin1Char('_') + port;
    for (QChar &c : key)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    return key;
}

void BM_FanOutOnly31x5000(benchmark::State &state)
{
    // The least the window's build cannot avoid: the same fan-out into a reply grid it keeps and
    // the same parse into the row grid it keeps, both emptied as its build empties them. Grids
    // made anew and freed in every round would time the allocator instead.
    plat::StringGrid reply, rows;
    for (auto _ : state) {
        cleargrid(reply);
        g_bare->mymultiselect(QStringLiteral(" from nodes order by node_name"), korv::nodeselectcolumns(),
                              reply, 0);
        korv::mapnoderows(reply, rows);
        if (rows.tag() != g_rows) {
            state.SkipWithError("the fan-out lost rows");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = g_rows;
}
BENCHMARK(BM_FanOutOnly31x5000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AllNodes31x5000(benchmark::State &state)
{
    for (auto _ : state) {
        g_window->updatecontent();
        if (g_window->hg->rowcount() != g_rows) {
            state.SkipWithError("the window lost rows");
            break;
        }
    }
    state.counters["rows"] = g_rows;
}
BENCHMARK(BM_AllNodes31x5000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir state;
    const QString ispdir = state.path() + QStringLiteral("/isp");
    sim::makePrivateFolder(ispdir);
    const QString port = QStringLiteral("1500");
    {
        // One generated server, copied for the others before the collector opens them.
        sim::GenParams params;
        params.scale = kScale;
        sim::IspServer first;
        QString error;
        const QString path =
            ispdir + u'/' + hostkey(QStringLiteral("isp0.example.net"), port) + QStringLiteral(".sqlite");
        if (!first.open(path, params, &error)) {
            fprintf(stderr, "generating the server: %s\n", qPrintable(error));
            return 1;
        }
        first.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        first.db().close();
        for (int s = 1; s < kServers; ++s)
            QFile::copy(path, ispdir + u'/' + hostkey(QStringLiteral("isp%1.example.net").arg(s), port) +
                                  QStringLiteral(".sqlite"));
    }

    sim::CollectorConfig config;
    config.stateDir = state.path();
    config.scale = kScale;
    sim::CollectorService svc(config);
    if (!benchsim::start(svc))
        return 1;
    benchsim::pointconsole(0, svc.port(), QStringLiteral("COL0"));
    for (int s = 0; s < kServers; ++s)
        if (benchsim::defineserver(svc, 0, QStringLiteral("isp%1.example.net").arg(s),
                                   QStringLiteral("SRV%1").arg(s), port) < 0)
            return 1;
    currentcol = 0;
    korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));

    Tjform bare(nullptr, true, 0);
    bare.capsave = QStringLiteral("Nodes");
    bare.settarget(QStringLiteral("All servers"), -2);
    g_bare = &bare;
    Tallnodes2_f window(nullptr, true, Tallnodes2_f::kWinnum);
    window.resize(1200, 800);
    window.settarget(QStringLiteral("All servers"), -2);
    g_window = &window;
    g_rows = window.hg->rowcount();
    if (g_rows < kServers * 5000) {
        fprintf(stderr, "the first build showed %d rows\n", g_rows);
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bare = nullptr;
    g_window = nullptr;
    return 0;
}
