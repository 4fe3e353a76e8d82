/*
 * Lists the database backups of the volume history and, for a single server, names the latest one
 * in the status line. The constructor defines the columns, and buildcontent selects the rows,
 * scans the filled grid with latestbackup and shows the list with the resulting text.
 */
#include "storage/dbbackup.h"

#include "display/headgrid.h"
#include "platform/stringgrid.h"
#include "wire/formatters.h"

#include <QLabel>

namespace korv::dbbackup {

// Starts from an empty string, which sorts before any time stamp, so a count of 0 returns it
// unchanged. Of "2024-01-10 08:00" and "2024-01-09 23:00" the first wins, as "1" is greater than
// "0" at the first differing character.
QString latestbackup(const plat::StringGrid &rows, int count, int col)
{
    QString latest;
    for (int r = 0; r < count; ++r)
        latest = std::max(latest, rows.cell(col, r));
    return latest;
}

} // namespace korv::dbbackup

Tdbbackup_f::Tdbbackup_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("dbbackup_f"));
    setWindowTitle(QStringLiteral("Database backups"));
    capsave = windowTitle();
    // Time must stay at index 1, the column that buildcontent passes to latestbackup.
    list = new korv::ListBlock(
        this,
        {{QStringLiteral("Server"), 80},
         {QStringLiteral("Time"), 130, -8, QStringLiteral("date_time")},
         {QStringLiteral("Volume"), 120, -1, QStringLiteral("volume_name")},
         {QStringLiteral("Type"), 100, -1, QStringLiteral("type")},
         {QStringLiteral("Series"), 50, -1, QStringLiteral("backup_series"), 0, false},
         {QStringLiteral("Seq."), 40, -1, QStringLiteral("volume_seq"), 0, false},
         {QStringLiteral("Device class"), 100, -1001, QStringLiteral("devclass")},
         {QStringLiteral("Location"), 150, -1, QStringLiteral("location")}},
        {}, {}, korv::kStatusLine);
    resize(800, 400);
    Loaded();
}

void Tdbbackup_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const korv::RequestResult r =
        list->select(scope, QStringLiteral(" from volhistory where backup_operation<>99"));
    // The latest backup is the greatest time, not the last row of a select without order; with
    // several servers the status bar stays empty.
    QString text;
    if (!crossmode && r.count > 0)
        text = QStringLiteral("Latest backup : ") +
               cutlastdot(korv::dbbackup::latestbackup(list->hg->buildgrid(), r.count, 1));
    list->show(text);
}
