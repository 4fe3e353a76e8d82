/*
 * Lists the VMware and Hyper-V runs that summary_extended holds for the chosen period. The column
 * definitions name the fields, and buildcontent supplies only the rest of the select. It then
 * tidies the fresh rows in place, which has to happen between the select and show.
 */
#include "reports/vmschedstat.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "reports/periodrow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using korv::ListColumn;

Tvmschedstat_f::Tvmschedstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vmschedstat_f"));
    setWindowTitle(QStringLiteral("VM schedule status"));
    capsave = windowTitle();
    // buildcontent edits cells by position, with VM name at 2 and Success at 5, so a column added
    // before them shifts both.
    list = new korv::ListBlock(
        this, {ListColumn(QStringLiteral("Server"), 80),
               ListColumn(QStringLiteral("Schedule name"), 120, -1, QStringLiteral("schedule_name")),
               ListColumn(QStringLiteral("VM name"), 100, -1, QStringLiteral("sub_entity")),
               ListColumn(QStringLiteral("Start"), 100, -8, QStringLiteral("start_time")),
               ListColumn(QStringLiteral("Stop"), 100, -8, QStringLiteral("end_time")),
               ListColumn(QStringLiteral("Success"), 50, -1, QStringLiteral("successful")),
               ListColumn(QStringLiteral("Activity"), 60, -1, QStringLiteral("activity")),
               ListColumn(QStringLiteral("Act. type"), 150, -1, QStringLiteral("activity_type")),
               ListColumn(QStringLiteral("Data amount"), 80, -2, QStringLiteral("bytes"), 0, false),
               ListColumn(QStringLiteral("Node backing up"), 100, -1, QStringLiteral("entity"))});
    list->layout->insertLayout(list->tb ? 1 : 0, korv::periodrow(this, &pselect, &gobut));
    Loaded();
}

void Tvmschedstat_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The clause stops at start_time because the period's text completes the condition, so nothing
    // may come between them.
    list->select(scope, QStringLiteral(" from summary_extended where (activity_details='VMware' or "
                                       "activity_details like '%Hyper%') and start_time") +
                            pselect->period());
    // Without fresh rows there is nothing to tidy, and the list is still shown.
    if (plat::StringGrid *rows = list->hg->freshrows())
        for (int r = 0; r < std::min(rows->tag(), rows->rowCount()); ++r) {
            if (rows->cell(2, r).trimmed().isEmpty())
                rows->setCell(2, r, QStringLiteral("?"));
            // Case and blanks are evened out first: "Yes " becomes "yes", while a value other than
            // yes or no stays in upper case.
            const QString ok = rows->cell(5, r).trimmed().toUpper();
            rows->setCell(5, r,
                          ok == u"YES"  ? QStringLiteral("yes")
                          : ok == u"NO" ? QStringLiteral("no")
                                        : ok);
        }
    list->show();
}
