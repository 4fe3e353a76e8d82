// The drive usage analysis of 30 days on a library of 20 drives: about 9,000 tape mounts and
// 30,000 activity-log messages on one simulated server (at 6.3, so that the node sessions come
// from the messages), from the requests to the filled tree, Gantt chart and bar chart. The
// baseline fetches and parses the same replies and does nothing else.
#include "bench/benchsim.h"
#include "core/jform.h"
#include "display/perselect.h"
#include "platform/tdatetime.h"
#include "reports/drvusage.h"
#include "sim/collector/ispdb.h"
#include "sim/collector/ispserver.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times the drive usage window's whole analysis and, as a floor, its fetch alone, both on one
// shared window and one simulated server. The main routine starts the collector, defines the
// server, fills its database and sets up a window whose library and period match that data; the
// benchmarks then reach the window through a global pointer. Server, data, sign-on and window
// selection have to be in place before the first analysis, whose result decides whether the
// timings run at all.
constexpr int kDrives = 20;
constexpr int kDays = 30;
constexpr int kMountsPerDrivePerDay = 15;

Tdrvusage_f *g_window = nullptr;

// 20 drives x 30 days x 15 mounts gives 9,000 mounts, numbered from 1. Each adds a mount message;
// an even number adds a migration row, an odd one five session messages. ACTLOG so gets 31,500
// rows and SUMMARY 13,500.
void fill(sim::IspDb &db, const QDateTime &anchor)
{
    db.exec(QStringLiteral("BEGIN"));
    for (int d = 0; d < kDrives; ++d)
        db.query(QStringLiteral("INSERT INTO DRIVES (LIBRARY_NAME,DRIVE_NAME,DEVICE_TYPE,ONLINE) VALUES "
                                "('BIGLIB',?,'LTO','YES')"),
                 {QStringLiteral("BIGDRV%1").arg(d, 2, 10, QLatin1Char('0'))}, nullptr);
    const auto actlog = [&db](const QDateTime &t, int msgno, const QString &text) {
        db.query(QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR) VALUES "
                                "(?,?,'I',?,'SERVER')"),
                 {sim::ispTimestamp(t), msgno, text}, nullptr);
    };
    int number = 1;
    // The anchor's own day counts as one of the 30, so the first is 29 days earlier; main computes
    // the window's period the same way, and the two must stay equal.
    const QDate first = anchor.date().addDays(-kDays + 1);
    for (int day = 0; day < kDays; ++day)
        for (int d = 0; d < kDrives; ++d)
            for (int j = 0; j < kMountsPerDrivePerDay; ++j, ++number) {
                // 5,760 s is a fifteenth of a day, and each drive starts 180 s after the one
                // before. The last mount of drive 19 starts at 14 x 5760 + 19 x 180 = 84,060 s,
                // which is 23:21.
                const QDateTime start =
                    QDateTime(first.addDays(day), QTime(0, 0)).addSecs(j * 5760 + d * 180);
                // Mounts last 30 to 70 minutes, less than the 96 between two starts, so those of
                // one drive do not overlap. Number 7 gives 1800 + 2 x 600 = 3,000 s.
                const QDateTime end = start.addSecs(1800 + (number % 5) * 600);
                const QString drive = QStringLiteral("BIGDRV%1").arg(d, 2, 10, QLatin1Char('0'));
                const QString volume = QStringLiteral("B%1L8").arg(number % 400, 5, 10, QLatin1Char('0'));
                db.query(QStringLiteral(
                             "INSERT INTO SUMMARY (START_TIME,END_TIME,ACTIVITY,LIBRARY_NAME,DRIVE_NAME,"
                             "VOLUME_NAME,PROCESSES) VALUES (?,?,'TAPE MOUNT','BIGLIB',?,?,0)"),
                         {sim::ispTimestamp(start), sim::ispTimestamp(end), drive, volume}, nullptr);
                // The number ties a mount to its user: mount 8 names process 8, which gets a
                // migration row, and mount 7 names session 7, which gets start messages.
                const bool process = number % 2 == 0;
                actlog(start, 8337,
                       QStringLiteral("ANR8337I LTO volume %1 mounted in drive %2 (/dev/rmt%3). (%4: %5)")
                           .arg(volume, drive)
                           .arg(d)
                           .arg(process ? QStringLiteral("PROCESS") : QStringLiteral("SESSION"))
                           .arg(number));
                if (process) {
                    db.query(QStringLiteral(
                                 "INSERT INTO SUMMARY (START_TIME,END_TIME,ACTIVITY,NUMBER,ENTITY,BYTES,"
                                 "PROCESSES) VALUES (?,?,'MIGRATION',?,'BIGPOOL',1048576,1)"),
                             {sim::ispTimestamp(start.addSecs(-60)), sim::ispTimestamp(end), number},
                             nullptr);
                } else {
                    // Every node session is told three times, a sharing server's twice.
                    const QString text = QStringLiteral("ANR0406I Session %1 started for node NODE%2 (Linux) "
                                                        "(Tcp/Ip 10.0.0.1(5000)). (SESSION: %1)")
                                             .arg(number)
                                             .arg(number % 300);
                    actlog(start.addSecs(-60), 406, text);
                    actlog(start.addSecs(-30), 406, text);
                    actlog(start.addSecs(-25), 406, text);
                    // Adding 1,000,000 keeps these session numbers clear of the mount numbers,
                    // which end at 9,000.
                    const QString share =
                        QStringLiteral("ANR0408I Session %1 started for server STA%2 (Linux) "
                                       "(Tcp/Ip) for library sharing. (SESSION: %1)")
                            .arg(number + 1000000)
                            .arg(number % 7);
                    actlog(start.addSecs(-20), 408, share);
                    actlog(start.addSecs(-10), 408, share);
                }
            }
    db.exec(QStringLiteral("COMMIT"));
}

void BM_DriveUsage30d(benchmark::State &state)
{
    for (auto _ : state)
        g_window->do_analysis();
    state.counters["mounts"] = double(g_window->analysis.mounts.size());
    state.counters["drives"] = g_window->numdrives;
}
BENCHMARK(BM_DriveUsage30d)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Baseline: the same replies fetched and parsed, nothing else.
void BM_DriveUsageFetch30d(benchmark::State &state)
{
    size_t messages = 0;
    for (auto _ : state) {
        QString filter, count;
        g_window->libraryfilter(filter, count);
        // The scope ends with the iteration, so each pass fetches under a new one.
        korv::BuildScope scope(*g_window);
        const korv::drvusage::Inputs in = g_window->fetchinputs(scope, filter, count);
        messages = in.messages.size() + in.nodesessions.size() + in.shares.size();
    }
    state.counters["messages"] = double(messages);
}
BENCHMARK(BM_DriveUsageFetch30d)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    benchsim::offscreen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // Declared before the service, so the directory is removed only after the service is
    // destroyed.
    QTemporaryDir state;
    sim::CollectorConfig config;
    config.stateDir = state.path();
    sim::CollectorService svc(config);
    if (!benchsim::start(svc))
        return 1;
    benchsim::pointconsole(0, svc.port(), QStringLiteral("DRV"));
    const int slot = benchsim::defineserver(svc, 0, QStringLiteral("drv.example.net"), QStringLiteral("DRV"));
    if (slot < 0)
        return 1;
    sim::ServerFacts facts;
    facts.name = QStringLiteral("DRV");
    facts.version = 6;
    facts.release = 3;
    facts.level = 0;
    svc.collector().setIspFacts(servarr.row(0)[slot], facts);
    servarr.row(0)[slot].setTsmvers(630);
    servarr.setcurrentcopy(0);
    currentcol = 0;
    servernum = slot;
    korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));
    // Taken once, so the data and the window's period agree even if midnight passes during the
    // fill.
    const QDateTime anchor = QDateTime::currentDateTime();
    svc.collector().withIsp(slot, [&](sim::IspServer &s) {
        fill(s.db(), anchor);
        return sim::IspResult{};
    });

    Tdrvusage_f window(nullptr);
    window.resize(1200, 900);
    window.settarget(QStringLiteral("DRV"), 0);
    const QDate today = anchor.date();
    window.pselect->setperiod({today.addDays(-kDays + 1), 0, today, 23});
    window.libcombo->addItem(QStringLiteral("BIGLIB"));
    // Selects the entry just appended, whatever the list already held.
    window.libcombo->setCurrentIndex(window.libcombo->count() - 1);
    g_window = &window;
    // This untimed run keeps first-use costs out of the timings and shows that the data is found;
    // an empty result would make them meaningless.
    window.do_analysis();
    if (window.analysis.mounts.empty()) {
        fprintf(stderr, "no mounts analysed\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    return 0;
}
