/*
 * Lists the status monitor entries of one server that are active and not normal. The constructor
 * sets up the columns, each with the field it shows, and each build selects the rows afresh and
 * shows them.
 */
#include "operations/monstat.h"

#include "display/listwin.h"

#include <QVBoxLayout>

Tmonstat_f::Tmonstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("monstat_f"));
    setWindowTitle(QStringLiteral("Monitor status"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Server"), 100, -1, QStringLiteral("server")},
                                      {QStringLiteral("Status"), 80, -1, QStringLiteral("status")},
                                      {QStringLiteral("Time"), 130, -8, QStringLiteral("datetime")},
                                      {QStringLiteral("Name"), 130, -1, QStringLiteral("name")},
                                      {QStringLiteral("Activity"), 150, -1, QStringLiteral("activity_name")},
                                      {QStringLiteral("Value"), 70, -1, QStringLiteral("value"), 0, false},
                                      {QStringLiteral("Strvalue?"), 120, -1, QStringLiteral("strvalue")}});
    Loaded();
}

void Tmonstat_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The text begins at the from clause, since the column definitions name the fields. Both
    // conditions must hold: an inactive entry is left out even when its status is not NORMAL.
    list->select(scope, QStringLiteral(" from tsm_mon_status where status<>'NORMAL' and active=1"));
    list->show();
}
