#pragma once
// The command runners: windows and dialogs that change something on an ISP server hand one
// command (or a macro of several lines) to performcmd, performfcmd or performmcmd, which send
// it through the collector and show the outcome the way the message argument asks. Callers
// pass "" to see errors in the log window and nothing on success, a success text (such as
// "Process was started") to have it confirmed in a box with an empty caption, "1" for a short
// error box, or a one-character text such as "x" to see nothing at all. The return code
// dialogs of the request routine (re-logon, time-out) come first in every case.
// Also the message box helpers used everywhere and the opening of the Execute command window.

#include <QString>
#include <QStringList>

#include <utility>

// Sends command to server (empty: the main window's current server) on collector (-1: the
// current collector) as a C request, waiting at most 60 seconds. True when it ended with
// return code 0.
[[nodiscard]] bool performcmd(const QString &command, const QString &message, int collector,
                              const QString &server);
// The same without the 60-second limit, for a command that waits for the process it starts
// (such as "expi inv wait=YES"): the ordinary modal wait, which the user can stop.
[[nodiscard]] bool performlongcmd(const QString &command, const QString &message, int collector,
                                  const QString &server);
// The same as an F request; failures other than message "1" go to the log window.
[[nodiscard]] bool performfcmd(const QString &command, const QString &message, int collector,
                               const QString &server);
namespace korv {
// The target of a runner call as types of their own, so that a collector index and a server
// name cannot be passed in each other's place.
struct CollectorIndex
{
    explicit CollectorIndex(int index)
        : value(index)
    {}
    int value; // -1: the current collector
};
struct ServerName
{
    explicit ServerName(QString name)
        : value(std::move(name))
    {}
    QString value; // empty: the main window's current server
};
} // namespace korv

// A macro of several lines as an M request with the ordinary modal wait (no time limit). True
// when it ended with return code 0; a non-empty message is then shown in a box.
[[nodiscard]] bool performmcmd(const QString &macro, const QString &message, korv::CollectorIndex collector,
                               const korv::ServerName &server);

// Keeps command and runnow for the Execute command window (window number 172) and asks the
// window factory of the console's window services to open it for server and collector.
// Returns 0.
int opencmdwindow(const QString &command, bool runnow, int collector, const QString &server);
// What the Execute command window takes when it shows.
extern QString &perfshowcmd;
extern bool &perfshowrun;

// Message box buttons and results as the console's callers pass and test them.
inline constexpr int MB_OK = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_ABORTRETRYIGNORE = 2;
inline constexpr int MB_YESNOCANCEL = 3;
inline constexpr int MB_YESNO = 4;
inline constexpr int MB_RETRYCANCEL = 5;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A message box with the buttons of flags (icon bits are ignored); the button pressed as an
// ID value. Abort/Retry/Ignore and Retry/Cancel are offered as OK/Cancel, OK meaning retry.
int msgbox(const QString &text, const QString &caption, int flags);
// Yes/No captioned "Attention"; true for Yes.
bool askyesno(const QString &text);

namespace korv {

// The limit of performcmd and performfcmd.
inline constexpr int kCmdLimitSeconds = 60;

enum class CmdRunner { Cmd, FCmd, MCmd };

// What a runner shows for an outcome.
struct CmdDisplay
{
    enum class Show { Nothing, Box, Log };
    Show show = Show::Nothing;
    QString caption;          // of the box, or of the log window unless keepcaption
    bool keepcaption = false; // the log window keeps the caption it has
    QStringList lines;        // the box's text (one line) or the log window's lines
};

// The display for a command that ended with rc and output (column 0 of the reply rows), sent
// to server (as resolved). Passwords in the command and the output are masked.
CmdDisplay cmddisplay(CmdRunner runner, const QString &message, int rc, const QString &server,
                      const QString &command, const QStringList &output);

} // namespace korv
