/*
 * Fills one grid from the servers' answers to "q export *" and acts on its selected row.
 * buildcontent() loads and shows the rows; the menu entries go through exportcommand(), which
 * sends the verb with the row's identifier and then has the rows read again.
 */
#include "operations/qexport.h"

#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

Tqexport_f::Tqexport_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("qexport_f"));
    setWindowTitle(QStringLiteral("Exports"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80},
         {QStringLiteral("Identifier"), 140, -1001},
         {QStringLiteral("Start time"), 130, -9},
         {QStringLiteral("State"), 80},
         {QStringLiteral("Process"), 60},
         {QStringLiteral("Command"), 400}},
        {ListAction(QStringLiteral("Cancel"), QStringLiteral("cancelexp"), 0, 0, n, [this] { exportcommand(QStringLiteral("cancel")); }),
         ListAction(QStringLiteral("Restart"), QStringLiteral("restartexp"), 0, 0, n, [this] { exportcommand(QStringLiteral("restart")); }),
         ListAction(QStringLiteral("Suspend"), QStringLiteral("suspendexp"), 0, 0, n, [this] { exportcommand(QStringLiteral("suspend")); })});
    // clang-format on
    hg = list->hg;
    Loaded();
}

void Tqexport_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    // The reply is written into the grid newrows() handed out. Six columns are then set to match
    // the six headings, before show() displays them.
    list->report(scope, mydomulticmd(u'S', QStringLiteral("q export *"), {}, {}, {}, g, 0));
    g.setColCount(6);
    list->show();
}

void Tqexport_f::exportcommand(const QString &verb)
{
    if (hg->rowcount() == 0)
        return;
    // Column 1 is the identifier. A refused one returns below, with no command sent and no
    // refresh.
    const korv::Quoted id = korv::ispname(u"Identifier", hg->cell(1));
    if (!id) {
        plat::showMessage(QStringLiteral("Error"), id.error);
        return;
    }
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(verb + QStringLiteral(" export ") + id.text, QString());
    updatecontent();
}
