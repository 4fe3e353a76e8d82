/*
 * Lists the client schedules and draws the history of the chosen one as a line over dates.
 * localformshow joins each domain and schedule name with a "#"; that text later serves as the
 * chart's title and, behind "ev_", as the name buildcontent requests the history by, so changing
 * its form breaks the request. The bytes received are assigned to a ring, which schedringseries
 * turns into points. Each path through buildcontent sets a model, so the line of the schedule
 * chosen before does not stay on screen.
 */
#include "clients/sched365.h"

#include "core/itemchoice.h"
#include "core/topbar.h"
#include "display/chart.h"
#include "display/tcolor.h"
#include "platform/stringgrid.h"
#include "wire/datepattern.h"
#include "wire/history.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace korv {

ChartSeries schedringseries(const trec365 &ring, const FormatLocale &loc)
{
    ChartSeries s;
    s.title = QStringLiteral("series0");
    s.kind = ChartKind::Line;
    s.pointcolours = false;
    s.inlegend = false;
    const int start = ring.startslot();
    for (int i = 0; i < trec365::kSlots; ++i) {
        // The index wraps at the end of the ring: from a start of 5 the slots read are 5, 6 and on
        // to the last, then 0 to 4. Nothing sorts the points by date afterwards.
        const int slot = (start + i) % trec365::kSlots;
        const double date = ring.dt(slot);
        if (date <= 0)
            continue;
        s.points.push_back({date, double(ring.dat(slot)), 0, formatdatetime(u"d mmm", date, loc)});
    }
    return s;
}

} // namespace korv

using namespace korv;

Tsched365_F::Tsched365_F(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("sched365_F"));
    setWindowTitle(QStringLiteral("Client schedule success rate"));
    capsave = windowTitle();
    tb = new Ttopbar_f(this);
    tb->setObjectName(QStringLiteral("topbar"));
    schedlist = new QListWidget(this);
    schedlist->setObjectName(QStringLiteral("schedlist"));
    schedlist->setToolTip(QStringLiteral("#000007"));
    schedlist->setStyleSheet(QStringLiteral("QListWidget{background:%1}").arg(tcolor(0x80FFFF).name()));
    schedlist->setMaximumWidth(220);
    mychart = new ChartWidget(this);
    mychart->setObjectName(QStringLiteral("mychart"));
    mychart->setMinimumSize(400, 250);
    auto *body = new QHBoxLayout;
    body->addWidget(schedlist);
    body->addWidget(mychart, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tb);
    layout->addLayout(body, 1);
    // A choice made while the window is busy is dropped, so that it does not start a second build
    // during a running one.
    korv::onchoice(schedlist, [this](const QModelIndex &) {
        if (!busy())
            schedlistClick();
    });
    addchart(mychart);
    Loaded();
}

void Tsched365_F::localformshow()
{
    schedlist->clear();
    plat::StringGrid g;
    // A list that could not be read is told, not shown as no schedules.
    const korv::RequestResult read =
        mydocmd(u'S', QStringLiteral("select domain_name,schedule_name from client_schedules"), {}, {}, {},
                Receiver::of(g));
    tellreadfailure(read);
    // None found: the server's "no match" message is no schedule.
    for (int r = 0; !read.nomatch && r < g.tag(); ++r)
        schedlist->addItem(g.cell(0, r) + u'#' + g.cell(1, r));
    // With an empty list there is no current item, and buildcontent then shows a chart without a
    // series.
    if (schedlist->count() > 0)
        schedlist->setCurrentRow(0);
}

void Tsched365_F::schedlistClick()
{
    buildcontent();
}

void Tsched365_F::buildcontent()
{
    BuildScope scope(*this);
    ChartModel model;
    model.xaxis = ChartXAxis::Date;
    model.legend = false;
    model.ylabel = QStringLiteral("Percent");
    const QListWidgetItem *item = schedlist->currentItem();
    if (!item) {
        mychart->setmodel(std::move(model));
        return;
    }
    QByteArray buf;
    trec365 ring;
    const RequestResult r =
        scope.take(mydocmd(u'X', QStringLiteral("D"), QStringLiteral("ev_") + item->text(), {}, {},
                           Receiver::of(buf, trec365::kSize + 1)));
    model.title = item->text();
    if (!r.complete() || !ring.assign(buf)) {
        // No history was read: an empty chart, and the top bar says why; too few days it is not.
        if (r.complete() && !r.cancelled) {
            // Reached only when the request went through but its bytes do not form a ring. A
            // failed or cancelled request gets the empty chart without this message.
            scope.fail();
            tellbuildfailure(
                QStringLiteral("The history of %1 could not be read: the collector sent %2 bytes "
                               "instead of %3.")
                    .arg(item->text())
                    .arg(buf.size())
                    .arg(trec365::kSize));
        }
        mychart->setmodel(std::move(model));
        return;
    }
    model.series.push_back(schedringseries(ring, consolelocale()));
    // Counted before the next line moves the model away; afterwards its series can no longer be
    // relied on.
    const int points = int(model.series.back().points.size());
    mychart->setmodel(std::move(model));
    checkforpoints(points);
}
