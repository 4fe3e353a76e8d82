/*
 * Lists the running sessions of the servers and sends the commands that cancel them or switch
 * kinds of session off and on. The constructor describes columns and actions in one ListBlock,
 * buildcontent fills that block with a select, and the action handlers send the commands.
 * Cancelling rebuilds the list when its callback runs, while enabling and disabling leave the list
 * as it is.
 */
#include "clients/sessions.h"

#include "core/cmdrun.h"
#include "display/headgrid.h"
#include "display/listwin.h"

#include <QPointer>

#include <algorithm>

Tsessions_f::Tsessions_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("sessions_f"));
    setWindowTitle(QStringLiteral("Sessions running"));
    capsave = windowTitle();
    using korv::ListAction;
    using C = korv::ListColumn;
    const QString n;
    // Makes one enable or disable action. The inner lambda keeps the kind and done pointers until
    // the click, so they must point to text that lives as long as the action, as string literals
    // do. The client pair passes an empty kind and version 0, the other kinds 540.
    auto access = [this](const char *caption, const char *name, int vers, bool enable, const char *kind,
                         const char *done) {
        return ListAction(
            QLatin1String(caption), QLatin1String(name), vers, -1, {},
            [this, enable, kind, done] { accessClick(enable, QLatin1String(kind), QLatin1String(done)); });
    };
    // clang-format off
    list = new korv::ListBlock(this,
        {C(QStringLiteral("Server"), 80),
         C(QStringLiteral("ID"), 60, -1001, QStringLiteral("session_id"), 0, false),
         C(QStringLiteral("Type"), 70, -1, QStringLiteral("session_type")),
         C(QStringLiteral("Nodename"), 80, -1001, QStringLiteral("client_name")),
         C(QStringLiteral("Start time"), 120, -9, QStringLiteral("start_time")),
         C(QStringLiteral("Bytes sent"), 80, -2, QStringLiteral("bytes_sent"), 0, false),
         C(QStringLiteral("Bytes received"), 80, -2, QStringLiteral("bytes_received"), 0, false),
         C(QStringLiteral("Wait "), 50, -1, QStringLiteral("wait_seconds"), 0, false),
         C(QStringLiteral("State"), 60, -1, QStringLiteral("state"))},
        {ListAction(QStringLiteral("Cancel session"), QStringLiteral("cancelses"), 0, 1, n, [this] { cancelClick(); }),
         ListAction(),
         access("Disable admin sessions", "disadmin", 540, false, "admin", "Admin sessions has been disabled"),
         access("Disable all sessions", "disall", 540, false, "all", "All sessions has been disabled"),
         access("Disable client sessions", "disclient", 0, false, "", "Client sessions has been disabled"),
         access("Disable server sessions", "disserver", 540, false, "server", "Server sessions has been disabled"),
         ListAction(),
         access("Enable admin sessions", "enaadmin", 540, true, "admin", "Admin sessions has been enabled"),
         access("Enable all sessions", "enaall", 540, true, "all", "All sessions has been enabled"),
         access("Enable client sessions", "enaclient", 0, true, "", "Client sessions has been enabled"),
         access("Enable server sessions", "enaserver", 540, true, "server", "Server sessions has been enabled")},
        {}, korv::kStatusLine);
    // clang-format on
    list->hg->setrangeselect(true);
    // Comes after the list has been made and its grid set up.
    Loaded();
}

void Tsessions_f::buildcontent()
{
    // The scope object lives to the end of the method, so both the select and the status line fall
    // inside the build.
    korv::BuildScope scope(*this);
    const korv::RequestResult r = list->select(scope, QStringLiteral(" from sessions"));
    list->show(korv::countline(r, r.count, QStringLiteral("%1 sessions")));
}

// Does nothing on an empty list, where there is no row to take a session from.
void Tsessions_f::cancelClick()
{
    if (list->hg->rowcount() == 0)
        return;
    // The callback may run after the window has been closed and deleted; the guarded pointer is
    // null then and the refresh is skipped.
    QPointer<Tsessions_f> self(this);
    list->hg->docommand(QStringLiteral("can ses %s"), 1, -1, [self] {
        if (self)
            self->updatecontent();
    });
}

// Builds the command from the two parts: false with "admin" gives "disable sessions admin", true
// with an empty kind gives plain "enable sessions". Answering no to the question ends the method
// before a command is built.
void Tsessions_f::accessClick(bool enable, const QString &kind, const QString &done)
{
    if (!enable && !askyesno(QStringLiteral("Are you sure you want to disable?")))
        return;
    QString cmd = enable ? QStringLiteral("enable sessions") : QStringLiteral("disable sessions");
    if (!kind.isEmpty())
        cmd += u' ' + kind;
    // The command runner tells a failure in the log window and confirms a success in a box.
    (void)myperformcmd(cmd, done);
}
