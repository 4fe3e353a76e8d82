/*
 * Shows the processes found in the loaded support data as a Gantt chart, an hourly transfer chart
 * and a list. buildcontent runs the analysis once and feeds all three from it, and the result is
 * kept because a click on a bar looks up its details there. A row number means the same process in
 * the bars, the analysis rows and the list lines, so their order must stay the same.
 */
#include "operations/file_procanal.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "display/preview.h"
#include "operations/file_sesanal.h"
#include "operations/tsmsupportshow.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

Tfile_procanal_f::Tfile_procanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("file_procanal_f"));
    setWindowTitle(QStringLiteral("Process analysis from support data collected"));
    capsave = windowTitle();
    auto *legend =
        korv::legendrow(this, {{u"Running", 0x00FF00}, {u"Mediawait   (Click a bar for details)", 0x0000FF}});
    printbut = korv::printbutton(this, legend);
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    // The frame reports the row of the clicked bar, which barselect uses as an index into the last
    // analysis.
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    barhchart = new korv::ChartWidget(this);
    barhchart->setObjectName(QStringLiteral("barhchart"));
    auto *bottom = new QWidget(this);
    list = new korv::ListBlock(this, bottom, QStringLiteral("hg"), 0,
                               {{QStringLiteral("Process"), 200, -1},
                                {QStringLiteral("Start"), 0, -14, {}, 0, false},
                                {QStringLiteral("Stop"), 0, -14},
                                {QStringLiteral("Total time"), 0, -10, {}, 0, false},
                                {QStringLiteral("Wait time"), 0, -10, {}, 0, false},
                                {QStringLiteral("Active"), 0, -10, {}, 0, false},
                                {QStringLiteral("Data amount"), 0, -3, {}, 0, false},
                                {QStringLiteral("Agg. rate"), 0, -15, {}, 0, false},
                                {QStringLiteral("Success"), 0, -1}},
                               // The analysis of a file has its own print button and no top bar.
                               {}, korv::kNoTopbar);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(mg);
    split->addWidget(barhchart);
    split->addWidget(bottom);
    auto *l = new QVBoxLayout(this);
    l->addLayout(legend);
    l->addWidget(split, 1);
    resize(1000, 760);
    Loaded();
}

// Printing is turned off first and on again only at the end, so it stays off when the data holds
// no processes.
void Tfile_procanal_f::buildcontent()
{
    korv::BuildScope scope(*this);
    printbut->setEnabled(false);
    // The data set analysed, or the list of sets, could not be read: the analysis is of nothing.
    list->report(scope, korv::supportunread());
    analysis = korv::analyseprocesses(korv::supportrows(), plat::toTDateTime(korv::clock().now()));
    plat::StringGrid &g = list->newrows();
    korv::fillgantt(*mg, analysis.bars, analysis.first, analysis.last, analysis.empty);
    // The chart is given an empty model and the list is shown with its fresh rows, so nothing of
    // an earlier data set stays on the screen.
    if (analysis.empty) {
        barhchart->setmodel({});
        list->show();
        return;
    }
    barhchart->setmodel(korv::slotmodel(analysis.hours, QStringLiteral("Average data transfer per hour"), {},
                                        analysis.first, analysis.last));
    g.setRowCount(int(analysis.lines.size()));
    for (int r = 0; r < int(analysis.lines.size()); ++r) {
        const korv::ProcessLine &p = analysis.lines[size_t(r)];
        // The nine cells follow the order of the columns given in the constructor; a column added
        // there needs its cell here.
        g.setRowCells(r, {p.process, p.start, p.stop, QString::number(p.total), QString::number(p.wait),
                          QString::number(p.active), QString::number(p.mb), p.rate, p.success});
    }
    list->show();
    printbut->setEnabled(true);
}

// A row outside the analysis is ignored, which also covers a click when there are no processes.
void Tfile_procanal_f::barselect(int row)
{
    if (row < 0 || size_t(row) >= analysis.rows.size())
        return;
    korv::showbardetails(*mg, korv::processdetails(analysis.rows[size_t(row)]));
    // The list may be sorted: select the shown row of this process.
    const std::vector<int> &view = list->hg->model->view();
    // The view holds data rows in shown order, so the position found is the one to select: with a
    // view of 2, 0, 1, data row 0 is at position 1. A row that is not in the view leaves the
    // selection as it was.
    const auto at = std::find(view.begin(), view.end(), row);
    if (at != view.end())
        list->hg->selectrow(int(at - view.begin()));
}

// Prints in the order of the screen: the Gantt chart, the hourly chart, then what the base form
// prints.
void Tfile_procanal_f::print()
{
    mg->print();
    korv::printbands({barhchart});
    newline(12);
    Tjtform::print();
}
