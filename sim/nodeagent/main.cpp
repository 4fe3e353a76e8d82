// korvane-nodeagent-sim: a simulated node agent for the Korvane console's node access and DSMC
// and VE windows.

#include "nodeagent.h"
#include "sim/simcli.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <pthread.h>

using sim::printLine;

// Sets the agent up from the options, then waits for a signal while the agent's own threads serve.
// The exit code is 2 for a wrong option value, 1 when listening fails and 0 after a stop by
// signal.
int main(int argc, char **argv)
{
    // SIGTERM and SIGINT are taken by sigwait below; every thread started later inherits the
    // mask, so no worker is interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // sigwait needs the signals blocked in this thread too. One that arrives during the setup
    // stays pending and ends the program as soon as sigwait is reached, instead of killing it
    // halfway.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The object is needed for the option parser and Qt's sockets, but its event loop is not
    // started: the agent polls its listener in a thread of its own.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-nodeagent-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Korvane node agent: answers the console's agent commands 0 to 13 (schedulers,\n"
        "logs, option files, environment check, DSMC and ISP for VE commands, list files), one\n"
        "request per connection. It serves loopback addresses only.\n"
        "\n"
        "Faults (--fault, may be repeated): PART[,PART...][,once][@CMD]\n"
        "  delay=MS      the reply comes MS milliseconds late\n"
        "  status=N      the reply carries status N\n"
        "  reply=TEXT    the reply text is TEXT\n"
        "  close         the request is read, the connection closes without a reply\n"
        "  cut           the header announces the whole reply, half of it is sent\n"
        "  announce=N    the header announces N bytes whatever is sent\n"
        "  nofile        commands 12 and 13 answer no file name\n"
        "  ,once         only for the next matching request\n"
        "  @CMD          only for command CMD (0 to 13)"));
    parser.addHelpOption();
    const QCommandLineOption hostOpt(QStringLiteral("host"),
                                     QStringLiteral("Loopback address to listen on: 127.0.0.1 (default), "
                                                    "any 127.x.y.z, or ::1."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port (default 1952)."),
                                     QStringLiteral("port"), QStringLiteral("1952"));
    const QCommandLineOption stateOpt(QStringLiteral("state-dir"),
                                      QStringLiteral("Folder that keeps written option files and list "
                                                     "files (default: none, nothing is kept)."),
                                      QStringLiteral("folder"));
    const QCommandLineOption demoOpt(QStringLiteral("demo"),
                                     QStringLiteral("The demo node: two schedulers, DSMC and ISP for VE, "
                                                    "a VE configuration with backups."));
    const QCommandLineOption versOpt(QStringLiteral("agent-version"),
                                     QStringLiteral("Version text of command 0 (default 4.2.0.0; a text "
                                                    "beginning with 3 is an agent older than 4.0)."),
                                     QStringLiteral("text"), QStringLiteral("4.2.0.0"));
    const QCommandLineOption envOpt(QStringLiteral("environment"),
                                    QStringLiteral("Reply of command 9: DSMC and VE usable as two "
                                                   "characters 0 or 1 (default 11)."),
                                    QStringLiteral("flags"), QStringLiteral("11"));
    const QCommandLineOption lfOpt(QStringLiteral("lf-only"),
                                   QStringLiteral("Command output with LF line ends, as a Linux data "
                                                  "mover gives."));
    const QCommandLineOption faultOpt(QStringLiteral("fault"), QStringLiteral("Inject a fault (see above)."),
                                      QStringLiteral("fault"));
    parser.addOptions({hostOpt, portOpt, stateOpt, demoOpt, versOpt, envOpt, lfOpt, faultOpt});
    // Ends the program itself on --help and on unknown options, so the code below sees only
    // options declared above.
    parser.process(app);

    bool ok = false;
    const int port = parser.value(portOpt).toInt(&ok);
    // toInt gives 0 for text that is no number, and 0 is a valid port here, so ok has to be tested
    // as well.
    if (!ok || port < 0 || port > 65535) {
        printLine(QStringLiteral("--port: expected a number from 0 to 65535"), stderr);
        return 2;
    }
    const QHostAddress host = sim::loopbackHost(parser.value(hostOpt));
    // A null address is the sign that the text was refused; the agent is not even created then.
    if (host.isNull()) {
        printLine(QStringLiteral("--host: only a loopback address is served"), stderr);
        return 2;
    }

    // Declared in main and used by its threads, so it must live until stop has returned.
    sim::NodeAgent agent(parser.value(stateOpt));
    // The demo comes first and the single settings after it, so that a value given on the command
    // line has the last word.
    if (parser.isSet(demoOpt))
        agent.loadDemo();
    agent.setVersion(parser.value(versOpt));
    agent.setEnvironment(parser.value(envOpt).toLatin1());
    agent.setLfOnly(parser.isSet(lfOpt));
    // The order on the command line is kept and matters: the first fault that matches a request is
    // used, so a general one placed first hides a later one for a single command.
    for (const QString &text : parser.values(faultOpt)) {
        QString why;
        const auto fault = sim::parseAgentFault(text, &why);
        if (!fault) {
            printLine(why, stderr);
            return 2;
        }
        agent.addFault(*fault);
    }
    QString why;
    // The cast cannot cut the number, as the range was checked above. start returns after the
    // listen attempt, so a port in use is reported here and not later from a thread.
    if (!agent.start(host, quint16(port), &why)) {
        printLine(QStringLiteral("cannot listen on %1:%2: %3").arg(host.toString()).arg(port).arg(why),
                  stderr);
        return 1;
    }
    // The port is asked from the agent, not taken from the option: with --port 0 the system picks
    // a free one, and this line is where a caller learns it.
    printLine(QStringLiteral("korvane-nodeagent-sim listening on %1 port %2")
                  .arg(host.toString())
                  .arg(agent.port()));
    int sig = 0;
    sigwait(&stopSignals, &sig);
    // Returns once the accept thread and the open connections have ended, so the last line is
    // printed when nothing is being served.
    agent.stop();
    printLine(QStringLiteral("stopped"));
    return 0;
}
