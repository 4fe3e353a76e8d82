/*
 * Shows NAS runs of a chosen period as bars on a time chart, with the details of a run on a click.
 * The rows are read into a list whose grid stays hidden, and each one is drawn as a pair of bars
 * that carry its row number. A click hands that number back, and the details are read from the
 * hidden grid. The chart and the grid must therefore come from the same build.
 */
#include "reports/nastime.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/mygant.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "reports/activity.h"
#include "reports/periodrow.h"
#include "wire/clock.h"
#include "wire/formatters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The chart colours hold red in the lowest byte, the reverse of the "#rrggbb" texts used for the
// legend. A colour changed here has to be changed there too.
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0x0000FF;

QLabel *swatch(QWidget *owner, const char *colour)
{
    auto *l = new QLabel(owner);
    l->setFixedSize(16, 12);
    l->setStyleSheet(QStringLiteral("background:") + QLatin1String(colour));
    return l;
}

} // namespace

Tnastime_f::Tnastime_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nastime_f"));
    setWindowTitle(QStringLiteral("NAS backup timing"));
    capsave = windowTitle();
    // The rows read; the chart shows them, the frame stays hidden.
    list = new korv::ListBlock(
        this,
        {korv::ListColumn(QStringLiteral("Start"), 120), korv::ListColumn(QStringLiteral("End"), 120),
         korv::ListColumn(QStringLiteral("Entity"), 100), korv::ListColumn(QStringLiteral("Media wait"), 60),
         korv::ListColumn(QStringLiteral("Bytes"), 80), korv::ListColumn(QStringLiteral("Successful"), 60),
         korv::ListColumn(QStringLiteral("Activity"), 120)});
    list->hg->setObjectName(QStringLiteral("localgrid"));
    list->hg->hide();
    auto *legend = new QHBoxLayout;
    legend->addWidget(swatch(this, "#00ff00"));
    legend->addWidget(new QLabel(QStringLiteral("Process"), this));
    legend->addWidget(swatch(this, "#ff0000"));
    legend->addWidget(new QLabel(QStringLiteral("Media wait    Click a bar for details"), this));
    legend->addStretch(1);
    list->layout->insertLayout(1, legend);
    list->layout->insertLayout(2, korv::periodrow(this, &period, &gobut));
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    // The number passed on is the one given to add for the bar, which is the row in the list.
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    list->layout->insertWidget(3, mg, 1);
    resize(900, 600);
    Loaded();
}

void Tnastime_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    // The field order is fixed by the column list, by the four cells handed to nasrun and by the
    // cell numbers in bardetails.
    list->report(
        scope,
        mydocmd(u'S',
                QStringLiteral("select start_time,end_time,entity,mediaw,bytes,successful,activity from "
                               "summary where start_time") +
                    period->period() +
                    QStringLiteral(" and ((upper(activity) like 'NAS RESTORE%') or (upper(activity) "
                                   "like 'NAS BACKUP%') or (upper(activity) like 'NAS SNAPMIRROR%'))"),
                {}, {}, {}, korv::Receiver::of(g)));
    // The bars of the previous build are removed first, then the time axis is set to the chosen
    // period before new ones are added.
    mg->clear();
    mg->init(plat::toTDateTime(period->start()), plat::toTDateTime(period->stop()));
    // Read once before the loop, so that all rows are worked out against the same moment.
    const double now = plat::toTDateTime(korv::clock().now());
    for (int r = 0; r < g.tag(); ++r) {
        // The two bars meet at mediastart, so together they cover the run without a gap. The red
        // part stands at the end as one block and shows how long the wait was, not when it
        // happened. Both carry r, so a click on either opens the same details.
        const korv::NasRun run = korv::nasrun({g.cell(0, r), g.cell(1, r), g.cell(2, r), g.cell(3, r)}, now);
        mg->add(run.node, run.start, run.mediastart, kGreen, r);
        mg->add(run.node, run.mediastart, run.end, kRed, r);
    }
    mg->shownow();
    list->show();
}

// Start and end are kept as the raw cell texts, because elapsedtime works on them while formatcell
// makes the readable form. A row outside the grid gives an empty list.
QStringList Tnastime_f::bardetails(int row) const
{
    const Theadgrid_f *hg = list->hg;
    if (row < 0 || row >= hg->rowcount())
        return {};
    const korv::FormatLocale &loc = korv::consolelocale();
    const QString start = hg->cellat(0, row), end = hg->cellat(1, row);
    return {QStringLiteral("NAS node : ") + hg->cellat(2, row),
            QStringLiteral("Activity : ") + hg->cellat(6, row),
            QStringLiteral("Start : ") + formatcell(-8, start, loc),
            QStringLiteral("End : ") + formatcell(-8, end, loc),
            QStringLiteral("Elapsed time : ") + elapsedtime(start, end),
            QStringLiteral("Media wait : ") + formatcell(-10, hg->cellat(3, row), loc),
            QStringLiteral("Data amount : ") + formatcell(-2, hg->cellat(4, row), loc),
            QStringLiteral("Successful : ") + hg->cellat(5, row)};
}

// The memo is emptied first, or the lines of the bar clicked before would stay above the new ones.
void Tnastime_f::barselect(int row)
{
    mg->memo->clear();
    mg->memo->addItems(bardetails(row));
    mg->showmemo();
}

// Prints the chart, as the grid behind it is never shown.
void Tnastime_f::print()
{
    mg->print();
}
