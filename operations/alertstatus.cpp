/*
 * Shows the rows of tsm_mon_alert in a list window. The constructor lays out the columns, each
 * with the name of a table column, and buildcontent reads the table into that list each time the
 * content is built.
 */
#include "operations/alertstatus.h"

#include "display/listwin.h"

#include <QVBoxLayout>

Talertstatus_f::Talertstatus_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("alertstatus_f"));
    setWindowTitle(QStringLiteral("Alert status"));
    // The title has to be set first, since capsave takes its copy from it.
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("ID"), 50, -1, QStringLiteral("alertid"), 0, false},
                                      {QStringLiteral("Mes.#"), 60, -1, QStringLiteral("msgnum"), 0, false},
                                      {QStringLiteral("Source"), 100, -1, QStringLiteral("source_name")},
                                      {QStringLiteral("Type"), 70, -1, QStringLiteral("source_type")},
                                      {QStringLiteral("First occ."), 130, -8, QStringLiteral("first")},
                                      {QStringLiteral("Most recent occ."), 130, -8, QStringLiteral("latest")},
                                      {QStringLiteral("Count"), 50, -1, QStringLiteral("count"), 0, false},
                                      {QStringLiteral("Status"), 80, -101, QStringLiteral("status")},
                                      {QStringLiteral("Last status change"), 130, -8, QStringLiteral("statuschg")},
                                      {QStringLiteral("Category"), 80, -1, QStringLiteral("category")},
                                      {QStringLiteral("Message"), 300, -11, QStringLiteral("message")},
                                      {QStringLiteral("Assigned"), 90, -201, QStringLiteral("assigned")},
                                      {QStringLiteral("Resolved by"), 90, -201, QStringLiteral("resolvedby")},
                                      {QStringLiteral("Remark"), 150, -201, QStringLiteral("remark")}});
    // Comes last, once the list and its columns exist.
    Loaded();
}

void Talertstatus_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The text starts at "from": the columns asked for are the names given to the list in the
    // constructor, so a column added there needs a name that tsm_mon_alert has.
    list->select(scope, QStringLiteral(" from tsm_mon_alert"));
    list->show();
}
