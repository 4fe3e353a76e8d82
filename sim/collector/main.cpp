// korvane-collector-sim: a simulated collector for the Korvane console, on a loopback port.

#include "demo.h"
#include "dispatcher.h"
#include "faults.h"
#include "platform/heap.h"
#include "service.h"
#include "sim/simcli.h"
#include "wire/colrec.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

// This type can be written in a signal handler and read by the main thread without a lock. It goes
// from 0 to 1 on the first SIGINT or SIGTERM and is not set back.
volatile std::sig_atomic_t g_stopSignal = 0;

void onSignal(int)
{
    // Setting the flag is all the handler does. A signal can interrupt code that holds a lock, so
    // printing or calling quit() from here could hang; the polling timer in main() does the
    // quitting.
    g_stopSignal = 1;
}

} // namespace

using sim::printLine;

// Works in a fixed order: read and check the options, start the service, write the console table,
// set up the demo servers, announce the port, run the event loop, stop the service. Returns 2 for
// an option value it refuses and 1 when starting, saving the table or the demo setup fails.
int main(int argc, char **argv)
{
    plat::keepHeapForReuse();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-collector-sim"));

    QCommandLineParser parser;
    // Only %1 and %2 for the demo logon are place markers here. A percent sign followed by a digit
    // anywhere else in this help text would be taken for a marker by arg() as well.
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulated Korvane collector: serves the console's requests on a loopback port from a state\n"
            "folder and simulated ISP servers.\n"
            "\n"
            "Uploads are not authenticated: the collector protocol carries no credentials for them, so\n"
            "any process that reaches the port can change the stored server records and settings\n"
            "(a server's host name included). The simulator therefore serves this machine only.\n"
            "\n"
            "Demo logon (with --demo): administrator \"%1\", password \"%2\".\n"
            "\n"
            "Faults (--fault, may be repeated): KIND[,once][@K[/S][:TEXT]]\n"
            "  refuse[=MS]   the port is closed (for MS milliseconds, or for good)\n"
            "  close         the request is read, the connection closes without a reply\n"
            "  delay=MS      the reply comes MS milliseconds late\n"
            "  cut           the reply stops halfway\n"
            "  rc=CODE       the reply is only the return code (9996 repeat, 9997 change password;\n"
            "                rc=0 an empty reply, as from a collector that holds nothing for it)\n"
            "  ,once         only for the next matching request\n"
            "  @K or @K/S    only for requests of kind K (and sub-code S), e.g. @C, @X/I, @Z/B\n"
            "  :TEXT         only for the request with a parameter that is TEXT exactly, e.g.\n"
            "                rc=12@S:select name from drives (one select of several failing alone)")
            .arg(QString::fromLatin1(sim::kDemoAdmin), QString::fromLatin1(sim::kDemoPassword)));
    parser.addHelpOption();
    const QCommandLineOption hostOpt(QStringLiteral("host"),
                                     QStringLiteral("Loopback address to listen on: 127.0.0.1 "
                                                    "(default) or ::1."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    // Defaults are text and pass through the same number() check as a typed value, so a default
    // outside the range given there would stop a plain start.
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("TCP port (default 1955; 1954 and 1953 for a "
                                                    "second and third collector; 0 for any free "
                                                    "port, printed at start)."),
                                     QStringLiteral("port"), QStringLiteral("1955"));
    const QCommandLineOption stateOpt(QStringLiteral("state-dir"),
                                      QStringLiteral("Folder that keeps the collector's state "
                                                     "(default: the user's data folder, "
                                                     "collector-<port>)."),
                                      QStringLiteral("folder"));
    const QCommandLineOption ispOpt(QStringLiteral("isp-dir"),
                                    QStringLiteral("Folder of the simulated ISP servers' databases "
                                                   "(default: isp in the state folder). Collectors "
                                                   "given the same folder watch the same servers: "
                                                   "what is changed through one, a password "
                                                   "included, is seen through the other."),
                                    QStringLiteral("folder"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"),
                                     QStringLiteral("Seed of the simulated ISP servers' data "
                                                    "(default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption scaleOpt(QStringLiteral("scale"),
                                      QStringLiteral("Size of the simulated ISP servers' data: 1 "
                                                     "a handful of objects, 1000 hundreds of "
                                                     "thousands of rows (default 1)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption helloOpt(QStringLiteral("hello"),
                                      QStringLiteral("Version text of the hello; its first three "
                                                     "characters must be the console's version "
                                                     "(default 9.5.1.0)."),
                                      QStringLiteral("text"), QStringLiteral("9.5.1.0"));
    const QCommandLineOption clientOpt(QStringLiteral("client-version"),
                                       QStringLiteral("Console version accepted, major*10+minor "
                                                      "(default 95)."),
                                       QStringLiteral("n"), QStringLiteral("95"));
    const QCommandLineOption versOpt(QStringLiteral("version-number"),
                                     QStringLiteral("Collector version number in the server "
                                                    "table (default 6212; below 6212 the "
                                                    "gadgets ask per server)."),
                                     QStringLiteral("n"), QStringLiteral("6212"));
    // Without a value name an option is a plain switch: it takes no value and is asked for with
    // isSet().
    const QCommandLineOption demoOpt(QStringLiteral("demo"),
                                     QStringLiteral("Define eight demo ISP servers when the state "
                                                    "folder has none."));
    const QCommandLineOption faultOpt(QStringLiteral("fault"),
                                      QStringLiteral("Inject a fault (see above); may be "
                                                     "repeated."),
                                      QStringLiteral("fault"));
    const QCommandLineOption watchOpt(QStringLiteral("watch"),
                                      QStringLiteral("Seconds between the collector's passes "
                                                     "over its servers (default 30, 0 = none)."),
                                      QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption stillOpt(QStringLiteral("no-live-messages"),
                                      QStringLiteral("No new server messages while running."));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"),
                                      QStringLiteral("Do not print a line per request."));
    const QCommandLineOption tableOpt(QStringLiteral("console-table"),
                                      QStringLiteral("Write a console collector table (colarr.dat) "
                                                     "at this path whose first collector is this "
                                                     "one, named by --console-name, then serve."),
                                      QStringLiteral("path"));
    const QCommandLineOption nameOpt(QStringLiteral("console-name"),
                                     QStringLiteral("Display name of this collector in the table "
                                                    "of --console-table (default \"Demo collector\")."),
                                     QStringLiteral("name"), QStringLiteral("Demo collector"));
    const QCommandLineOption slotOpt(QStringLiteral("console-slot"),
                                     QStringLiteral("Slot 0..19 of this collector in the table of "
                                                    "--console-table; the other collectors of an "
                                                    "existing table are kept (default 0)."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption keysOpt(QStringLiteral("list-requests"),
                                     QStringLiteral("Print the requests answered and exit."));
    // An option declared above but left out of this list is unknown to the parser, and process()
    // then ends the program with an error when it is given.
    parser.addOptions({hostOpt, portOpt, stateOpt, ispOpt, seedOpt, scaleOpt, helloOpt, clientOpt, versOpt,
                       demoOpt, faultOpt, watchOpt, stillOpt, quietOpt, tableOpt, nameOpt, slotOpt, keysOpt});
    // Ends the program itself for --help and for unknown options, so the code below runs only with
    // options from the list.
    parser.process(app);

    // Comes before the other values are checked and before anything is opened, so the list can be
    // printed while another collector holds the port. "--list-requests --port abc" still prints it
    // and returns 0.
    if (parser.isSet(keysOpt)) {
        printLine(sim::Dispatcher::handledKeys().join(QLatin1Char(' ')));
        return 0;
    }

    // Reads an option as a whole number from low to high, both included. On failure it prints the
    // reason and leaves *out as it was, so the caller has to look at the result.
    auto number = [&](const QCommandLineOption &opt, qint64 low, qint64 high, qint64 *out) {
        bool ok = false;
        const qint64 v = parser.value(opt).toLongLong(&ok);
        // toLongLong() gives 0 for text that is no number or does not fit 64 bits. Without the
        // test of ok, "--port abc" would pass as port 0, which asks for any free port.
        if (!ok || v < low || v > high) {
            printLine(QStringLiteral("--%1: expected a number from %2 to %3")
                          .arg(opt.names().first())
                          .arg(low)
                          .arg(high),
                      stderr);
            return false;
        }
        *out = v;
        return true;
    };
    qint64 port = 0, seed = 0, scale = 0, client = 0, vers = 0, watch = 0, ownslot = 0;
    // The chain stops at the first bad option, so one message is printed per run. The upper limits
    // also keep the casts below from cutting a value: 65535 for the quint16 port, 32767 for the
    // int16_t client version, INT32_MAX for the version number. Raise a limit only together with
    // its type.
    if (!number(portOpt, 0, 65535, &port) || !number(seedOpt, 0, INT64_MAX, &seed) ||
        !number(scaleOpt, 1, 100000, &scale) || !number(clientOpt, 1, 32767, &client) ||
        !number(versOpt, 0, INT32_MAX, &vers) || !number(watchOpt, 0, 86400, &watch) ||
        !number(slotOpt, 0, tcolarr::userCount - 1, &ownslot))
        return 2;

    const QHostAddress host = sim::loopbackHost(parser.value(hostOpt));
    if (host.isNull()) {
        printLine(QStringLiteral("--host: only a loopback address (127.0.0.1 or ::1) is served"), stderr);
        return 2;
    }

    sim::CollectorConfig config;
    config.stateDir = parser.value(stateOpt);
    // GenericDataLocation does not add the application's name, so the path spells out its own
    // folder. The port in it keeps collectors on 1955 and 1954 apart. It is the port asked for,
    // not the one opened: with --port 0 the folder is collector-0 whichever port the system picks.
    if (config.stateDir.isEmpty())
        config.stateDir =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath(QStringLiteral("Velmora/korvane-collector-sim/collector-%1").arg(port));
    // Passed on empty when the option is missing; the default described in the help is not filled
    // in here.
    config.ispDir = parser.value(ispOpt);
    config.seed = uint64_t(seed);
    config.scale = int(scale);
    config.helloText = parser.value(helloOpt);
    config.clientVersion = int16_t(client);
    config.versionNumber = int32_t(vers);
    // The option is worded as a negative, so giving it turns the feed off.
    config.liveFeed = !parser.isSet(stillOpt);

    sim::CollectorService service(config);
    // Faults are added before the port opens, so the very first request can already meet them.
    // values() returns repeated options in the order they were typed, and one that cannot be
    // parsed ends the run before any port is open.
    for (const QString &text : parser.values(faultOpt)) {
        QString why;
        const auto fault = sim::parseFault(text, &why);
        if (!fault) {
            printLine(why, stderr);
            return 2;
        }
        service.addFault(*fault);
    }
    // Set before start(), so that what is logged for the first request is printed too.
    if (!parser.isSet(quietOpt))
        service.setLog([](const QString &line) { printLine(line); });

    // Caught from before the port opens: a stop request sent once the port is announced is
    // never lost.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QString error;
    // Has to come before the table is written and the port announced, because with --port 0 the
    // real port is known only after the service has started.
    if (!service.start(host, quint16(port), &error)) {
        printLine(error, stderr);
        return 1;
    }
    if (parser.isSet(tableOpt)) {
        // The console's own record code writes the table, so its layout lives in one place.
        tcolarr table;
        // Fills in defaults before an existing table is read. Run after the load, this loop would
        // reset the ports of the other collectors that the file keeps.
        for (int slot = 0; slot < tcolarr::userCount; ++slot) {
            table[slot].setOnline(true);
            table[slot].setPort(colrec::defaultPort);
        }
        // A second simulator adds itself to the table the first one wrote.
        if (QFileInfo::exists(parser.value(tableOpt)))
            loadcolarr(table, parser.value(tableOpt), QString());
        // ownslot was checked against 0 to userCount - 1, so the index stays inside the table.
        // Only this entry is changed: with --console-slot 1 the collector in slot 0 stays as
        // loaded.
        colrec &own = table[int(ownslot)];
        own.setInuse(true);
        own.setOnline(true);
        // Taken from the service and not from the option: with --port 0 the option would put 0 in
        // the table and the console could not connect.
        own.setPort(int32_t(service.port()));
        // Both setters run before the save, so a refused value leaves the file at that path as it
        // was.
        if (!own.setHost(host.toString()) || !own.setName(parser.value(nameOpt))) {
            printLine(QStringLiteral("--console-name: the name must be at most 80 Windows-1252 characters"),
                      stderr);
            return 2;
        }
        const ColFileResult saved = savecolarr(table, parser.value(tableOpt));
        if (!saved.ok) {
            printLine(QStringLiteral("--console-table: %1").arg(saved.message), stderr);
            return 1;
        }
    }
    if (parser.isSet(demoOpt) && !sim::setupDemo(service.collector(), &error)) {
        printLine(QStringLiteral("demo data: %1").arg(error), stderr);
        return 1;
    }
    // Printed after the port is open, the table saved and the demo servers defined. A script that
    // waits for this line can read the real port from it and connect at once.
    printLine(QStringLiteral("korvane-collector-sim listening on %1 port %2, state in %3")
                  .arg(host.toString())
                  .arg(service.port())
                  .arg(QDir::toNativeSeparators(config.stateDir)));

    QTimer signalPoll;
    // The main thread only polls: the work runs on the service's workers, so a stop request is
    // seen at once however busy the servers are.
    QObject::connect(&signalPoll, &QTimer::timeout, &app, [&app] {
        // quit() has an effect only while the event loop runs, which is why it is called from a
        // timer and not straight after a signal.
        if (g_stopSignal)
            app.quit();
    });
    // A stop request is noticed within about 100 ms. One that arrives during startup stays in the
    // flag and is seen at the first tick after exec() begins.
    signalPoll.start(100);

    // Declared after the service, so it is destroyed first and its callback cannot outlive the
    // service it refers to.
    QTimer watchTimer;
    // With 0 the timer is never started. Otherwise the first pass comes after one full interval,
    // not at once. The longest interval, 86400 seconds, makes 86,400,000 ms, which fits the int
    // that start() takes.
    if (watch > 0) {
        QObject::connect(&watchTimer, &QTimer::timeout, &app, [&service] { service.watchServers(); });
        watchTimer.start(int(watch * 1000));
    }

    const int rc = app.exec();
    // The event loop has ended by now, so no timer tick can ask for another pass while the service
    // stops. After a stop signal rc is 0, the code quit() gives.
    service.stop();
    printLine(QStringLiteral("korvane-collector-sim stopped"));
    return rc;
}
