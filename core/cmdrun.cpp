/*
 * Sends a command or macro to a server, waits for the reply and decides what the user sees of the
 * outcome. The public runners all go through run, which prepares the request, blocks a repeat of a
 * command still waiting, calls runcommand and hands the reply rows to cmddisplay. cmddisplay only
 * chooses between nothing, a box and the log window, and show carries that choice out. The message
 * box helpers and opencmdwindow stand apart from this path.
 */
#include "cmdrun.h"

#include "core/genlog.h"
#include "wire/globmod.h"
#include "core/request.h"
#include "core/unread.h"
#include "wire/trace.h"
#include "core/widgetui.h"
#include "core/winservices.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>

// Both names are references into the shared state, so a write through them changes what other
// users of korv::state() see.
QString &perfshowcmd = korv::state().perfshowcmd;
bool &perfshowrun = korv::state().perfshowrun;

namespace korv {
namespace {

// Commands waiting for their reply on the GUI thread. While one waits the user can still press
// the button that sent it; sending it again would define, move or start the same thing twice.
QSet<QString> g_waiting;

constexpr int kCmdWindow = 172;

const QString &stillRunningLine()
{
    static const QString line = QStringLiteral("The command may still be running on the server.");
    return line;
}

// What to show when a failed command brought no output back (the request routine may already
// have said why; this says which code ended it).
QString nooutputline(int rc)
{
    // Reached only when there is no line to show, so the user learns at least which code ended the
    // command.
    if (rc == proto::kRcNoConnection)
        return QStringLiteral("The collector could not be reached.");
    return QStringLiteral("The command ended with return code %1.").arg(rc);
}

bool onguithread()
{
    // Without an application object there is no GUI thread, and the answer is false.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

const char *runnername(CmdRunner runner)
{
    switch (runner) {
    case CmdRunner::Cmd:
        return "performcmd";
    case CmdRunner::FCmd:
        return "performfcmd";
    case CmdRunner::MCmd:
        return "performmcmd";
    }
    return "";
}

void show(const CmdDisplay &d)
{
    switch (d.show) {
    case CmdDisplay::Show::Nothing:
        return;
    case CmdDisplay::Show::Box:
        // value(0) gives an empty text when lines is empty, where an index would be out of range.
        plat::ui().messageBox(d.caption, d.lines.value(0), plat::Buttons::Ok);
        return;
    case CmdDisplay::Show::Log:
        // run may be called from a worker thread, so the log window is touched only inside ongui.
        ongui([&d] {
            Tgenlog_f *log = genlog_f();
            log->clearlines();
            for (const QString &line : d.lines)
                log->addline(line);
            // With keepcaption the window is given back its present title, so a macro's output
            // does not rename it.
            log->display(d.keepcaption ? log->windowTitle() : d.caption);
        });
        return;
    }
}

bool run(CmdRunner runner, const QString &command, const QString &message, int collector,
         const QString &server, bool limited = true)
{
    const QString name = QLatin1String(runnername(runner));
    tracelog(name + QStringLiteral(" start"));
    tracelog(name + QStringLiteral(" : ") + maskpasswords(command));
    const QChar kind = runner == CmdRunner::Cmd ? u'C' : runner == CmdRunner::FCmd ? u'F' : u'M';
    // A wait of 0 means no time limit. Macros get it always, single commands only through
    // performlongcmd.
    const int wait = runner == CmdRunner::MCmd || !limited ? 0 : kCmdLimitSeconds;
    const PreparedRequest request = preparerequest(kind, command, {}, {}, {}, server, collector);

    const bool gui = onguithread();
    // The key is built from the resolved request, so an empty server name and the same server
    // given by name count as one target. The 0x1F between the parts keeps them from running
    // together, and the kind lets the same text wait once as a C and once as an F request.
    const QString key =
        QStringList{QString(kind), QString::number(request.collector), request.server.toUpper(), command}
            .join(QChar(0x1F));
    // Only calls on the GUI thread look at or change g_waiting, so it needs no lock; calls from
    // other threads are not checked for repeats. The refused repeat returns false although the
    // first command may still succeed.
    if (gui && g_waiting.contains(key)) {
        tracelog(name + QStringLiteral(" : still waiting for the same command"));
        plat::ui().messageBox(QStringLiteral("Information"),
                              QStringLiteral("This command is still waiting for its answer from ") +
                                  request.server + QStringLiteral("."),
                              plat::Buttons::Ok);
        tracelog(name + QStringLiteral(" end"));
        return false;
    }
    // Has to be in place before runcommand, during which the same button can be pressed again.
    if (gui)
        g_waiting.insert(key);

    plat::StringGrid grid;
    int rc = 0;
    runcommand(request, Receiver::of(grid), rc, wait);
    // Taken out before the outcome is shown, so the command can be sent again while its error is
    // still on the screen.
    if (gui)
        g_waiting.remove(key);

    QStringList output;
    // Takes the smaller of the tag and the real row count, so a tag of 5 on a grid of 3 rows reads
    // 3.
    const int rows = std::min(grid.tag(), grid.rowCount());
    output.reserve(rows);
    for (int r = 0; r < rows; ++r)
        output.append(grid.cell(0, r));
    show(cmddisplay(runner, message, rc, request.server, command, output));
    tracelog(name + QStringLiteral(" end"));
    return rc == 0;
}

} // namespace

CmdDisplay cmddisplay(CmdRunner runner, const QString &message, int rc, const QString &server,
                      const QString &command, const QStringList &output)
{
    CmdDisplay d;
    if (rc == 0) {
        // On success a one-character message such as "1" or "x" is only a display code and is not
        // shown by Cmd and FCmd. MCmd has no such codes, so it confirms any text that is not
        // empty.
        const bool confirm = runner == CmdRunner::MCmd ? !message.isEmpty() : message.size() > 1;
        if (confirm) {
            d.show = CmdDisplay::Show::Box;
            d.lines = QStringList{message};
        }
        return d;
    }

    // Replies are masked as well as the command, since a server can repeat the command in its
    // messages.
    QStringList out;
    out.reserve(output.size() + 1);
    for (const QString &line : output)
        out.append(maskpasswords(line));
    // The limited wait ran out, but the server got the command and may well finish it.
    if (rc == proto::kRcWaitExpired && runner != CmdRunner::MCmd)
        out.append(stillRunningLine());
    // After this out holds at least one line, which the calls of first() below rely on. An expired
    // wait of Cmd or FCmd already has its own line and gets no return code line.
    if (out.isEmpty())
        out.append(nooutputline(rc));

    // The empty string puts a blank line between the command and its output in the log window.
    const QStringList issued{maskpasswords(command), QString()};
    switch (runner) {
    case CmdRunner::Cmd:
        // A confirming success text means the caller expected to tell the user something: a
        // failure then shows in the log window as for an empty message. Only a one-character
        // message other than "1" (callers use "x") keeps a failure silent.
        if (message.isEmpty() || (message.size() > 1 && !message.startsWith(u'1'))) {
            d.show = CmdDisplay::Show::Log;
            d.caption = QStringLiteral("Error");
            d.lines =
                QStringList{QStringLiteral("This command was issued on ") + server + QStringLiteral(":")} +
                issued + out;
        } else if (message.startsWith(u'1')) {
            // Only the first line fits the short box: the server's first line if there was output,
            // otherwise the line added above. Any text beginning with "1" comes here, so a success
            // text must not start with that digit if its failures belong in the log.
            d.show = CmdDisplay::Show::Box;
            d.caption = QStringLiteral("Error executing command on ") + server;
            d.lines = QStringList{out.first()};
        }
        break;
    case CmdRunner::FCmd:
        // Only the exact text "1" gives the box. "x", which silences a failure of Cmd, still opens
        // the log window here.
        if (message == QLatin1String("1")) {
            d.show = CmdDisplay::Show::Box;
            d.caption = QStringLiteral("Error");
            d.lines = QStringList{out.first()};
        } else {
            d.show = CmdDisplay::Show::Log;
            d.caption = QStringLiteral("Error");
            d.lines = QStringList{QStringLiteral("This command was issued :")} + issued + out;
        }
        break;
    case CmdRunner::MCmd:
        // The message plays no part in a macro's failure, and the macro text itself is not
        // repeated above the output.
        d.show = CmdDisplay::Show::Log;
        d.keepcaption = true;
        d.lines = out;
        break;
    }
    return d;
}

} // namespace korv

bool performcmd(const QString &command, const QString &message, int collector, const QString &server)
{
    return korv::run(korv::CmdRunner::Cmd, command, message, collector, server);
}

bool performlongcmd(const QString &command, const QString &message, int collector, const QString &server)
{
    // The final false lifts the time limit; kind, repeat check and display stay those of
    // performcmd.
    return korv::run(korv::CmdRunner::Cmd, command, message, collector, server, false);
}

bool performfcmd(const QString &command, const QString &message, int collector, const QString &server)
{
    return korv::run(korv::CmdRunner::FCmd, command, message, collector, server);
}

bool performmcmd(const QString &macro, const QString &message, korv::CollectorIndex collector,
                 const korv::ServerName &server)
{
    return korv::run(korv::CmdRunner::MCmd, macro, message, collector.value, server.value);
}

int opencmdwindow(const QString &command, bool runnow, int collector, const QString &server)
{
    // Both values are stored before the window is started, because it takes them when it shows. A
    // second call replaces them.
    perfshowcmd = command;
    perfshowrun = runnow;
    if (korv::services().startwindow(korv::kCmdWindow, server, QString(), collector) < 0)
        plat::ui().messageBox(QStringLiteral("Error"),
                              QStringLiteral("The Execute command window could not be opened."),
                              plat::Buttons::Ok);
    // The result is 0 even when the window did not open; the box above is the only sign of that.
    return 0;
}

int msgbox(const QString &text, const QString &caption, int flags)
{
    plat::Buttons buttons = plat::Buttons::Ok;
    bool retry = false;
    // The low four bits choose the buttons: flags of 0x24 leave 4, which is MB_YESNO. An unknown
    // value falls back to a single OK.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        buttons = plat::Buttons::OkCancel;
        break;
    case MB_ABORTRETRYIGNORE:
    case MB_RETRYCANCEL:
        buttons = plat::Buttons::OkCancel;
        // Remembers that OK stands for retry, so the caller gets IDRETRY (4) and not IDOK (1).
        // IDABORT and IDIGNORE are never returned.
        retry = true;
        break;
    case MB_YESNOCANCEL:
        buttons = plat::Buttons::YesNoCancel;
        break;
    case MB_YESNO:
        buttons = plat::Buttons::YesNo;
        break;
    default:
        break;
    }
    switch (plat::ui().messageBox(caption, text, buttons)) {
    case plat::Answer::Ok:
        return retry ? IDRETRY : IDOK;
    case plat::Answer::Yes:
        return IDYES;
    case plat::Answer::No:
        return IDNO;
    case plat::Answer::Cancel:
        break;
    }
    // Cancel ends here, as does any answer not handled above, so callers see the choice that does
    // nothing further.
    return IDCANCEL;
}

bool askyesno(const QString &text)
{
    // Any answer other than Yes counts as no.
    return plat::ui().messageBox(QStringLiteral("Attention"), text, plat::Buttons::YesNo) ==
           plat::Answer::Yes;
}
