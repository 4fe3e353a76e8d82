// The console's start: the program body started in-process, as the tests start it, against the
// in-process simulated collector with its demo data (eight servers), with a profile whose
// command line logs on by itself and that shows the navigator, the background feed (all
// messages of the current server) and two gadgets (processes and the schedule pie of the
// current server). Measured from the start of the program body to the moment the first status
// pass was applied on screen and the feed's first fill is shown. The counters tell where the
// time went: logon_ms (main window up to the end of the logon), status_ms (first status pass
// applied), feed_ms (first fill of the feed with its gadgets shown).
#include "clients/registration.h"
#include "core/logon.h"
#include "core/registry.h"
#include "core/startup.h"
#include "display/msglines.h"
#include "display/registration.h"
#include "operations/registration.h"
#include "reports/registration.h"
#include "shell/background.h"
#include "shell/formclasses.h"
#include "shell/gadgets.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "shell/wiring.h"
#include "sim/collector/demo.h"
#include "sim/collector/service.h"
#include "storage/registration.h"
#include "wire/colrec.h"
#include "wire/globmod.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

struct Collector
{
    QTemporaryDir state;
    std::unique_ptr<sim::CollectorService> svc;
};

Collector &collector()
{
    static Collector c = [] {
        Collector out;
        sim::CollectorConfig cfg;
        cfg.stateDir = out.state.path();
        out.svc = std::make_unique<sim::CollectorService>(cfg);
        if (!out.svc->start(QHostAddress::LocalHost, 0) || !sim::setupDemo(out.svc->collector()))
            std::abort();
        return out;
    }();
    return c;
}

// A profile of a console that ran before: the collector "DEMO", no welcome window, the feed of
// all messages and two gadgets that follow the current server.
QString makeprofile(const QTemporaryDir &home)
{
    const QString data = home.path() + QStringLiteral("/data/");
    QDir().mkpath(data);
    tcolarr cols;
    cols[0].setInuse(true);
    cols[0].setOnline(true);
    cols[0].setName(u"DEMO");
    cols[0].setHost(u"127.0.0.1");
    cols[0].setPort(collector().svc->port());
    savecolarr(cols, data + QStringLiteral("colarr.dat"));
    QByteArray gadgets = korv::defaultgadgetarr();
    korv::newgadget(gadgets, 2);
    korv::newgadget(gadgets, 0);
    QFile f(data + QStringLiteral("gadgetarr.dat"));
    if (f.open(QIODevice::WriteOnly))
        f.write(gadgets);
    f.close();
    QSettings reg(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"));
    reg.clear();
    reg.setValue(QStringLiteral("initmessage"), true);
    reg.setValue(QStringLiteral("backgroundmode"), 1);
    reg.sync();
    return data;
}

void BM_StartupToFirstPass(benchmark::State &state)
{
    double logon = 0, status = 0, feed = 0;
    for (auto _ : state) {
        korv::resetstate();
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/config"));
        korv::StartOptions o;
        o.datafolder = makeprofile(home);
        o.arguments = {QStringLiteral("korvane"), QStringLiteral("DEMO"), QString::fromLatin1(sim::kDemoAdmin),
                       QString::fromLatin1(sim::kDemoPassword), QStringLiteral("PROD01")};
        QElapsedTimer clock;
        qint64 logonat = -1, statusat = -1, feedat = -1;
        // The console's own wiring, with a main window that also tells when the start ended.
        korv::clearwindowfactories();
        korv::wireconsole();
        korv::setmainwindowfactory([&] {
            auto *main = new Tmainform_f;
            korv::wiremainform(*main);
            QObject::connect(main, &Tmainform_f::statusdone, main, [&] {
                if (statusat < 0)
                    statusat = clock.nsecsElapsed();
            });
            // The end: the first pass applied and the feed's first fill shown.
            auto *poll = new QTimer(main);
            QObject::connect(poll, &QTimer::timeout, main, [&, main, poll] {
                if (logonat < 0 && korv::logonstate().loggedon)
                    logonat = clock.nsecsElapsed();
                auto *back = qobject_cast<Tbackground_f *>(main->backgroundwindow.data());
                if (feedat < 0 && back && back->fills() > 0 && back->lines->count() > 0 && back->isVisible())
                    feedat = clock.nsecsElapsed();
                if (statusat >= 0 && feedat >= 0) {
                    poll->stop();
                    main->close();
                }
            });
            poll->start(1);
            return main;
        });
        clock.start();
        korv::runconsole(o);
        if (statusat < 0 || feedat < 0) {
            state.SkipWithError("the console did not reach its first status pass and feed fill");
            break;
        }
        logon += double(logonat) / 1e6;
        status += double(statusat) / 1e6;
        feed += double(feedat) / 1e6;
        // The closing of the console is not part of the start.
        state.SetIterationTime(double(std::max(statusat, feedat)) / 1e9);
    }
    state.counters["logon_ms"] = benchmark::Counter(logon, benchmark::Counter::kAvgIterations);
    state.counters["status_ms"] = benchmark::Counter(status, benchmark::Counter::kAvgIterations);
    state.counters["feed_ms"] = benchmark::Counter(feed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToFirstPass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    korv::registercore();
    korv::registerdisplay();
    korv::registershell();
    korv::registeroperations();
    korv::registerstorage();
    korv::registerclients();
    korv::registerreports();
    korv::markregistrations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
