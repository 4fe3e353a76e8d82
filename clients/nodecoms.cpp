/*
 * Lists node comments in a grid and lets the user delete or edit the selected one. Both actions
 * take the node's name from the list and stop when it is empty. They reload the window with
 * updatecontent, so the grid is refilled from a new query instead of being patched in place.
 */
#include "clients/nodecoms.h"

#include "core/cmdrun.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"

Tnodecoms_f::Tnodecoms_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodecoms_f"));
    setWindowTitle(QStringLiteral("Node comments overview"));
    capsave = windowTitle();
    using korv::ListAction;
    list = new korv::ListBlock(this,
                               {{QStringLiteral("Server"), 100},
                                {QStringLiteral("Nodename"), 100},
                                {QStringLiteral("Comment"), 350, -11},
                                {QStringLiteral("Edited"), 150}},
                               {ListAction(QStringLiteral("Delete"), QStringLiteral("delcomment"), 0, 0, {},
                                           [this] { deleteClick(); }),
                                ListAction(QStringLiteral("Edit"), QStringLiteral("editcomment"), 0, 0, {},
                                           [this] { editClick(); })});
    Loaded();
}

void Tnodecoms_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &rows = list->newrows();
    list->report(scope, mydomulticmd(u'Q', QStringLiteral("L"), {}, {}, {}, rows, 0));
    list->show();
}

bool Tnodecoms_f::deleteClick()
{
    // Column 1 is "Nodename"; column 0 holds the server.
    const QString node = list->hg->cell(1);
    if (node.isEmpty() || !askyesno(QStringLiteral("Do you want to delete this comment?")))
        return false;
    int rc = 0;
    testcmd(u'Y', QStringLiteral("C"), {}, korv::commentfile(node), {}, mytserv(), {}, mytcol(), rc, this, 0);
    // The outcome is kept before the reload, which runs after a failure too, so the list shows
    // what is really stored.
    const bool deleted =
        korv::reportstored(rc, QStringLiteral("The comment for %1 was not deleted").arg(node), mytcol());
    updatecontent();
    return deleted;
}

void Tnodecoms_f::editClick()
{
    const QString node = list->hg->cell(1);
    // A false return from do_comment leaves the grid as it is, without a new query.
    if (!node.isEmpty() && do_comment(node))
        updatecontent();
}
