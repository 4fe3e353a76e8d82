/*
 * Fills two list windows from the servers' activity summary, one for NAS backup runs and one for
 * the totals of application clients. Each constructor lays out a list, a period row and a label
 * for the sum. Each buildcontent then joins the chosen period into a select, sends it to the
 * servers, reworks the returned rows and adds up their bytes. Cells are addressed by number, so
 * the select, the column list and the loop of a window have to change together.
 */
#include "reports/nassum.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "reports/activity.h"
#include "reports/periodrow.h"
#include "wire/formatters.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace korv {

// A run from 10:00 to 11:30 lasts 5400 seconds and gives "0.0625". An end before the start gives
// "0", just like a date that does not read. Twelve digits are enough for a caller to multiply by
// 86400 and round back to the same whole seconds.
QString elapseddays(const QString &start, const QString &end)
{
    const double d0 = decodedate(start), d1 = decodedate(end);
    if (d0 <= 0 || d1 <= 0 || d1 < d0)
        return QStringLiteral("0");
    // Whole seconds, so that the text holds no rounding noise.
    return QString::number(std::round((d1 - d0) * 86400.0) / 86400.0, 'g', 12);
}

} // namespace korv

namespace {

korv::ListColumn col(const char *caption, int width, int code, bool text)
{
    return korv::ListColumn(QLatin1String(caption), width, code, {}, 0, text);
}

} // namespace

Tnassum_f::Tnassum_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nassum_f"));
    setWindowTitle(QStringLiteral("NAS backup summary"));
    capsave = windowTitle();
    // The server name takes column 0, so the first selected field lands in column 1. Columns 7 and
    // 9 are not read from the server but worked out in buildcontent.
    list = new korv::ListBlock(
        this, {col("Server", 80, -1, true), col("Nodename", 100, -1001, true),
               col("Start time", 100, -9, true), col("End time", 100, -9, true),
               col("Activity", 150, -1, true), col("Act. type", 100, -1, true), col("Source", 100, -1, true),
               col("Elapsed time hh:mm", 80, -23, false), col("Data amount", 80, -2, false),
               col("Data rate per hour", 100, -2, false), col("Success", 70, -6, true)});
    list->layout->insertLayout(1, korv::periodrow(this, &period, &gobut));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    total = new QLabel(StatusBar);
    StatusBar->addWidget(total, 1);
    list->layout->addWidget(StatusBar);
    Loaded();
}

void Tnassum_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const bool extended = checkvers(640);
    // The outer parentheses keep the "or" inside the condition; without them SnapMirror runs of
    // any date would match.
    const QString cond = QStringLiteral(" and ((upper(activity) like 'NAS BACKUP%') or (upper(activity) like "
                                        "'NAS SNAPMIRROR%'))");
    // Both forms return ten fields, so that bytes always lands in cell 8 and the success flag in
    // cell 10. Where entity is repeated it only holds a place, which the loop overwrites or
    // empties. The text stops after start_time because the period supplies the comparison.
    const QString sel =
        extended
            ? QStringLiteral(
                  "select entity,start_time,end_time,activity,activity_type,activity_details,entity,"
                  "bytes,entity,successful from summary_extended where start_time")
            : QStringLiteral("select entity,start_time,end_time,activity,entity,entity,entity,bytes,entity,"
                             "successful from summary where start_time");
    plat::StringGrid &g = list->newrows();
    const korv::RequestResult read =
        list->report(scope, mydomulticmd(u'S', sel + period->period() + cond, {}, {}, {}, g, 0));
    int64_t bytes = 0;
    // The tag of the grid holds the number of rows read.
    for (int r = 0; r < g.tag(); ++r) {
        const QString days = korv::elapseddays(g.cell(2, r), g.cell(3, r));
        const int64_t b = getint64(g.cell(8, r));
        g.setCell(7, r, days);
        // The day fraction is turned back into whole seconds, for example 0.0625 into 5400, so the
        // rate rests on the same duration that the row shows.
        g.setCell(9, r, korv::rateperhour(b, qRound64(days.toDouble() * 86400.0)));
        if (!extended) {
            g.setCell(5, r, QString());
            g.setCell(6, r, QString());
        }
        bytes += b;
    }
    // The division comes after the summing, so less than one megabyte is cut off in total and not
    // in each row.
    total->setText(QStringLiteral("Total data amount : ") +
                   korv::readtotal(read, g.tag(), formatmbint(bytes / 1048576, korv::consolelocale())));
    list->show();
}

Ttdpactivity_f::Ttdpactivity_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tdpactivity_f"));
    setWindowTitle(QStringLiteral("TDP activity"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {col("Server", 80, -1, true), col("Nodename", 100, -1001, true),
                                      col("Activity", 80, -1, true), col("Data amount", 80, -2, false),
                                      col("Elapse time", 100, -1, true), col("Affected", 60, -1, false),
                                      col("Failed", 60, -1, false), col("Media wait", 70, -1, false)});
    list->layout->insertLayout(1, korv::periodrow(this, &period, &gobut));
    showsum = new QLabel(this);
    showsum->setObjectName(QStringLiteral("showsum"));
    list->layout->addWidget(showsum);
    Loaded();
}

void Ttdpactivity_f::buildcontent()
{
    // The answer is collected in a grid of its own, because its nine columns have to become the
    // eight of the list. The inner select picks nodes, not file spaces: one matching file space
    // brings in all summary rows of its node for the period. Minutes and hours are summed apart,
    // as minute() yields only the minutes part of a duration; runs of 1:50 and 0:40 arrive as 90
    // minutes and 1 hour.
    korv::BuildScope scope(*this);
    plat::StringGrid raw;
    const korv::RequestResult read = list->report(
        scope,
        mydomulticmd(u'S',
                     QStringLiteral("select entity,activity,sum(bytes),sum(minute(end_time-start_time)),"
                                    "sum(affected),sum(failed),sum(mediaw),sum(hour(end_time-start_time)) "
                                    "from summary where entity in (select node_name from filespaces where "
                                    "(filespace_type like '%API%') or (filespace_type='VSS' and "
                                    "(filespace_name not like '%SystemState%') and (filespace_name not like "
                                    "'%Hyper-V%')) group by node_name) and start_time") +
                         period->period() + QStringLiteral(" group by entity,activity"),
                     {}, {}, {}, raw, 0));
    plat::StringGrid &g = list->newrows();
    const int n = raw.tag();
    g.setRowCount(n);
    int64_t bytes = 0;
    // Raw cells 4 and 8, the minutes and the hours, become the one elapsed column; the cells
    // between them keep their order.
    for (int r = 0; r < n; ++r) {
        g.setRowCells(r, {raw.cell(0, r), raw.cell(1, r), raw.cell(2, r), raw.cell(3, r),
                          formathhmm(raw.cell(4, r), raw.cell(8, r)), raw.cell(5, r), raw.cell(6, r),
                          raw.cell(7, r)});
        // setRowCells receives texts only, so the object attached to the first cell is carried
        // over separately.
        g.setObject(0, r, raw.object(0, r));
        bytes += getint64(raw.cell(3, r));
    }
    // The rows were set by hand here, so the tag must be set as well to give their number.
    g.setTag(n);
    showsum->setText(QStringLiteral("     Total data amount : ") +
                     korv::readtotal(read, n, formatbytesfloat(double(bytes), korv::consolelocale())));
    list->show();
}
