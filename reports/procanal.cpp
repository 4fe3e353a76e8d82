/*
 * Shows the processes of a period three ways: as Gantt bars, as a chart of data per hour and as a
 * list. buildcontent reads the summary rows, passes them with their servers through
 * sesanal::processes and fills the three views from the one analysis. The index of a process in
 * that analysis links the views: barselect takes it from a clicked bar, shows the details and
 * looks up the grid row that carries it.
 */
#include "reports/procanal.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/mygant.h"
#include "display/pageengine.h"
#include "display/perselect.h"
#include "operations/file_sesanal.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "reports/periodrow.h"
#include "reports/sesanaldata.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

Tprocanal_f::Tprocanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("procanal_f"));
    setWindowTitle(QStringLiteral("Process analysis"));
    capsave = windowTitle();
    using korv::ListColumn;
    const auto num = [](const char *caption, int width, int format) {
        return ListColumn(QLatin1String(caption), width, format, {}, 0, false);
    };
    list = new korv::ListBlock(
        this, {ListColumn(QStringLiteral("Server"), 150, -1), ListColumn(QStringLiteral("Process"), 230, -1),
               ListColumn(QStringLiteral("Start"), 60, -17), ListColumn(QStringLiteral("Stop"), 60, -17),
               num("Total time", 60, -10), num("Wait time", 60, -10), num("Active", 60, -10),
               num("Data amount", 75, -3), num("Data rate/hour", 100, -2),
               ListColumn(QStringLiteral("Success"), 70, -1)});
    // The positions 1, 2 and 3 of these insertions build on one another: period row, legend, then
    // the splitter with the bars and the chart.
    list->layout->insertLayout(1, korv::periodrow(this, &pselect, &gobut));
    // Replaces the object name "perselect" that periodrow has just given the frame.
    pselect->setObjectName(QStringLiteral("pselect"));
    list->layout->insertLayout(
        2, korv::legendrow(this, {{u"Running OK", korv::sesanal::kRunning},
                                  {u"Running failed", korv::sesanal::kMediaWait},
                                  {u"Mediawait   (Click a bar for details)", korv::sesanal::kIdle}}));
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    barhchart = new korv::ChartWidget(this);
    barhchart->setObjectName(QStringLiteral("barhchart"));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(mg);
    split->addWidget(barhchart);
    list->layout->insertWidget(3, split, 3);
    resize(1000, 800);
    Loaded();
}

void Tprocanal_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The old views and the old analysis go before the read, so a read that fails or finds nothing
    // leaves no bars of the earlier period, and barselect finds no row for them.
    mg->clear();
    barhchart->setmodel({});
    analysis = {};
    servers.clear();
    plat::StringGrid &g = list->newrows();
    plat::StringGrid raw;
    // An expiration counts only when its entity is null; the last condition drops the others.
    list->report(
        scope,
        mydomulticmd(u'S',
                     QStringLiteral("select start_time,end_time,activity,entity,number,successful,bytes,"
                                    "examined,affected,failed,mediaw,processes from summary where "
                                    "start_time") +
                         pselect->period() +
                         QStringLiteral(" and activity is not NULL  and processes>0 and activity<>'TAPE "
                                        "MOUNT' and commmeth is NULL and not (activity='EXPIRATION' and "
                                        "entity is not NULL)"),
                     {}, {}, {}, raw, 0));
    std::vector<korv::SupportRow> rows;
    for (int r = 0; r < raw.tag(); ++r) {
        // The select names 12 columns, but 13 cells are taken, as the reply has the server in
        // front of them. processrow hands that server back through its second argument, and
        // servers grows in step with rows.
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells << raw.cell(c, r);
        QString server;
        rows.push_back(korv::sesanal::processrow(cells, server));
        servers << server;
    }
    // The list is shown even when empty. The message about missing data is kept for a read that
    // worked, since after a failed one it would be misleading.
    if (rows.empty()) {
        list->show();
        if (!scope.failed())
            plat::showMessage(QStringLiteral("Info"),
                              QStringLiteral("Sorry, no data was found in this time period"));
        return;
    }
    analysis = korv::sesanal::processes(rows, servers);
    korv::fillgantt(*mg, analysis.bars, analysis.first, analysis.last, analysis.empty);
    if (!analysis.empty)
        barhchart->setmodel(korv::slotmodel(analysis.hours, QStringLiteral("Average data transfer per hour"),
                                            QStringLiteral("MBytes"), analysis.first, analysis.last));
    g.setRowCount(int(analysis.lines.size()));
    for (int r = 0; r < int(analysis.lines.size()); ++r) {
        const korv::ProcessLine &l = analysis.lines[size_t(r)];
        g.setRowCells(r, {l.server, l.process, l.start, l.stop, QString::number(l.total),
                          QString::number(l.wait), QString::number(l.active), QString::number(l.mb), l.rate,
                          l.success});
        // The row keeps its analysis index as its object, so barselect can find it wherever
        // sorting has put it. This needs lines and rows of the analysis to have the same order.
        g.setObject(0, r, r);
    }
    g.setTag(int(analysis.lines.size()));
    list->show();
}

void Tprocanal_f::barselect(int row)
{
    if (row < 0 || size_t(row) >= analysis.rows.size())
        return;
    const korv::SupportRow &r = analysis.rows[size_t(row)];
    QStringList lines{servers.value(row) + QStringLiteral(" : ") + r.activity + u'-' + r.entity};
    lines << korv::processdetails(r);
    korv::showbardetails(*mg, lines);
    // The object is compared, not the grid position i, because the two differ once the grid is
    // sorted.
    for (int i = 0; i < list->hg->rowcount(); ++i)
        if (list->hg->objectat(0, i) == row) {
            list->hg->selectrow(i);
            break;
        }
}

void Tprocanal_f::print()
{
    // The pages follow the window from top to bottom: bars, chart, then the list, which the base
    // class prints.
    mg->print();
    korv::printbands({barhchart});
    newline(12);
    Tjtform::print();
}
