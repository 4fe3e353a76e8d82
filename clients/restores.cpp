/*
 * Lists the rows of the server table restores and lets the user cancel the current one. The list
 * block builds the query from the select names of the columns; the two actions share cancelClick
 * and differ in the command verb they hand to it. A cancel that succeeds leads back to a fresh
 * build of the list.
 */
#include "clients/restores.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

Trestores_f::Trestores_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("restores_f"));
    setWindowTitle(QStringLiteral("Restore sessions"));
    capsave = windowTitle();
    using korv::ListAction;
    using C = korv::ListColumn;
    const QString n;
    // clang-format off
    list = new korv::ListBlock(this,
        {C(QStringLiteral("Server"), 80),
         C(QStringLiteral("Session"), 50, -1, QStringLiteral("session"), 0, false),
         C(QStringLiteral("State"), 120, -1, QStringLiteral("restore_state")),
         C(QStringLiteral("Elap. minutes"), 80, -1, QStringLiteral("restore_minutes"), 0, false),
         C(QStringLiteral("Node"), 100, -1, QStringLiteral("node_name")),
         C(QStringLiteral("FSID"), 50, -1, QStringLiteral("filespace_id"), 0, false),
         C(QStringLiteral("FS name"), 120, -1, QStringLiteral("filespace_name")),
         C(QStringLiteral("File spec."), 150, -1, QStringLiteral("filespec"))},
        {ListAction(QStringLiteral("Cancel restore"), QStringLiteral("cancelrestore"), 0, 0, n,
                    [this] { cancelClick(QStringLiteral("cancel restore")); }),
         ListAction(QStringLiteral("Cancel session"), QStringLiteral("cancelsession"), 0, 0, n,
                    [this] { cancelClick(QStringLiteral("cancel session")); })});
    // clang-format on
    Loaded();
}

void Trestores_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from restores"));
    list->show();
}

// The verb is joined to the command as it is, so it must be a fixed text, as both callers pass:
// "cancel session" and session 12 give "cancel session 12".
void Trestores_f::cancelClick(const QString &verb)
{
    if (list->hg->rowcount() == 0)
        return;
    // Cell 1 is the Session column; moving that column means changing this index too.
    const korv::Quoted session = korv::ispnumber(u"Session", list->hg->cell(1), 0, 2147483647);
    if (!session) {
        plat::showMessage(QStringLiteral("Error"), session.error);
        return;
    }
    // The list is rebuilt only when the command succeeded, so after a failure the rows stay as
    // they were.
    if (myperformcmd(verb + u' ' + session.text, QString()))
        updatecontent();
}
