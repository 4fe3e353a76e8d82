/*
 * Sets up a simulated collector for the benchmarks and times work against it. A Fleet generates
 * one server database in a temporary folder, copies it for the other servers, starts the service
 * on that folder and enters the port and the servers in the console's global tables colarr and
 * servarr, where forms under test find them. The order counts: the databases must be complete
 * before the service starts, and the port is known only after that. Benchmark bodies then hand a
 * round to timerounds, which checks its row count.
 */
#include "bench/benchsim.h"

#include "core/jform.h"
#include "display/jtform.h"
#include "platform/stringgrid.h"
#include "sim/collector/demo.h"
#include "sim/collector/filestore.h"
#include "sim/collector/ispserver.h"
#include "sim/collector/service.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>

#include <cstdio>
#include <cstdlib>

namespace benchsim {

void offscreen()
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool start(sim::CollectorService &svc, bool demo)
{
    // Port 0 lets the system pick a free port, so callers must read svc.port() afterwards. The
    // demo servers are tried only once the service runs, and one error text serves both steps.
    QString error;
    if (!svc.start(QHostAddress::LocalHost, 0, &error) ||
        (demo && !sim::setupDemo(svc.collector(), &error))) {
        fprintf(stderr, "simulated collector: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void pointconsole(int col, quint16 port, const QString &name)
{
    colarr[col].setInuse(true);
    colarr[col].setOnline(true);
    colarr[col].setHost(u"127.0.0.1");
    colarr[col].setPort(port);
    if (!name.isEmpty())
        colarr[col].setName(name);
}

int defineserver(sim::CollectorService &svc, int col, const QString &host, const QString &name,
                 const QString &port)
{
    tservrec rec;
    rec.initnew(QDateTime::currentDateTime());
    rec.setCon(tservrec::conHost, host);
    rec.setCon(tservrec::conName, name);
    rec.setCon(tservrec::conAdmin, u"ADMIN");
    rec.setCon(tservrec::conPassword, u"admin");
    if (!port.isEmpty())
        rec.setPort(port);
    // The collector picks the slot, so the record goes to it without one; the in-use mark, index
    // and version are filled in afterwards for the console's own copy.
    const int slot = svc.collector().addServer(rec.bytes());
    if (slot < 0) {
        fprintf(stderr, "server %s not defined\n", qPrintable(name));
        return -1;
    }
    rec.setInuse(true);
    rec.setIndex(slot);
    rec.setTsmvers(813);
    servarr.row(col)[slot] = rec;
    return slot;
}

namespace {

// The collector's file name of a server's database: host and port, other characters as "_".
QString hostkey(const QString &host, const QString &port)
{
    // Host "Isp_A" with port "1500" gives "isp_a_1500"; dots and hyphens stay as they are.
    QString key = host.toLower() + QLatin1Char('_') + port;
    for (QChar &c : key)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    return key;
}

QString fleethost(int s)
{
    return QStringLiteral("isp%1.example.net").arg(s);
}

} // namespace

Fleet::Fleet(int servers, int scale, const std::function<bool(sim::IspDb &)> &fill)
{
    const QString ispdir = m_state.path() + QStringLiteral("/isp");
    sim::makePrivateFolder(ispdir);
    const QString port = QStringLiteral("1500");
    {
        sim::GenParams params;
        params.scale = scale;
        sim::IspServer first;
        QString error;
        const QString path = ispdir + u'/' + hostkey(fleethost(0), port) + QStringLiteral(".sqlite");
        if (!first.open(path, params, &error)) {
            fprintf(stderr, "generating the server: %s\n", qPrintable(error));
            return;
        }
        if (fill && !fill(first.db())) {
            fprintf(stderr, "filling the server failed\n");
            return;
        }
        // Just the .sqlite file is copied, so rows still in the write-ahead log must be moved into
        // it, and the database closed, before the copies are made.
        first.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        first.db().close();
        for (int s = 1; s < servers; ++s)
            QFile::copy(path, ispdir + u'/' + hostkey(fleethost(s), port) + QStringLiteral(".sqlite"));
    }

    sim::CollectorConfig config;
    config.stateDir = m_state.path();
    config.scale = scale;
    m_svc = std::make_unique<sim::CollectorService>(config);
    if (!start(*m_svc))
        return;
    pointconsole(0, m_svc->port(), QStringLiteral("COL0"));
    for (int s = 0; s < servers; ++s)
        if (defineserver(*m_svc, 0, fleethost(s), QStringLiteral("SRV%1").arg(s), port) < 0)
            return;
    currentcol = 0;
    korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));
    // Every earlier return leaves m_ok false. When generating failed, m_svc is still null, so
    // callers must check ok() before service().
    m_ok = true;
}

// Defined here because the header only forward-declares CollectorService. Members go in reverse
// order, so the service ends before the temporary folder with its databases is removed.
Fleet::~Fleet() = default;

void allservers(Tjform &form)
{
    form.resize(1200, 800);
    form.settarget(QStringLiteral("All servers"), -2);
}

int runbenchmarks(int shown, int least)
{
    if (shown < least) {
        fprintf(stderr, "the first build showed %d rows\n", shown);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void fiverounds(benchmark::internal::Benchmark *b)
{
    b->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

void timerounds(benchmark::State &state, int rows, const std::function<int()> &round, const char *lost)
{
    for (auto _ : state) {
        // SkipWithError does not leave the loop by itself, hence the break. Without the check, a
        // round that lost rows would pass for a fast one.
        if (round() != rows) {
            state.SkipWithError(lost);
            break;
        }
    }
    state.counters["rows"] = rows;
}

void fanoutrounds(benchmark::State &state, int rows, Tjform &bare, const QString &tail,
                  const QList<tselcoldesc> &columns)
{
    plat::StringGrid grid;
    timerounds(
        state, rows,
        [&] {
            cleargrid(grid);
            const int count = bare.mymultiselect(tail, columns, grid, 0).count;
            benchmark::DoNotOptimize(grid);
            return count;
        },
        "the fan-out lost rows");
}

} // namespace benchsim
