/*
 * Builds the session analysis window and fills it from one select on the summary table. The select
 * is put together from the activity, period and node controls, its reply is turned into session
 * rows, and korv::sesanal::sessions computes the result from which the bars, both charts, the node
 * totals and the memo are drawn. That result stays in analysis, because a click on a bar later
 * looks up its session there by row number. The column order and the sort order of the select are
 * therefore shared rules between this code and the analysis.
 */
#include "reports/sesanal.h"

#include "display/listwin.h"
#include "display/mygant.h"
#include "display/perselect.h"
#include "operations/file_sesanal.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "reports/nodeselect.h"
#include "reports/sesanaldata.h"
#include "wire/clock.h"
#include "wire/formatters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The position of an item is the index activitycondition switches on, so a new or moved entry
// needs the same change there.
const char *const kActivities[] = {"Backup and archive", "Restore and retrieve", "HSM migrate and recall",
                                   "All activity"};

} // namespace

Tsesanal_f::Tsesanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("sesanal_f"));
    setWindowTitle(QStringLiteral("Session analysis"));
    capsave = windowTitle();
    using korv::ListColumn;
    const auto num = [](const char *caption, int width, int format) {
        return ListColumn(QLatin1String(caption), width, format, {}, 0, false);
    };
    // Column order is that of the cells buildcontent puts into each row; the two lists must change
    // together.
    list = new korv::ListBlock(this, {ListColumn(QStringLiteral("Node"), 150, -1), num("Sessions", 60, -1),
                                      num("Total time", 70, -10), num("Idle time", 70, -10),
                                      num("Wait time", 70, -10), num("Active time", 70, -10),
                                      num("Data amount", 80, -3), num("Agg. rate", 70, -4),
                                      num("Examined", 60, -1)});
    auto *controls = new QHBoxLayout;
    pselect = new Tperselect_f(this);
    pselect->setObjectName(QStringLiteral("pselect"));
    nselect = new Tnodeselect_f(this);
    actselect = new QComboBox(this);
    actselect->setObjectName(QStringLiteral("actselect"));
    for (const char *a : kActivities)
        actselect->addItem(QLatin1String(a));
    actselect->setCurrentIndex(0);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    controls->addWidget(pselect);
    controls->addWidget(nselect, 1);
    controls->addWidget(actselect);
    controls->addWidget(gobut);
    // A click during a running build is dropped, not queued.
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            updatecontent();
    });
    // The positions count on the earlier insertions: controls at 1, legend at 2, splitter at 3,
    // memo at 4. Changing one shifts those after it.
    list->layout->insertLayout(1, controls);
    list->layout->insertLayout(
        2, korv::legendrow(this, {{u"Running", korv::sesanal::kRunning},
                                  {u"Idle", korv::sesanal::kIdle},
                                  {u"Mediawait   (Click a bar for details)", korv::sesanal::kMediaWait}}));
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    barqchart = new korv::ChartWidget(this);
    barqchart->setObjectName(QStringLiteral("barqchart"));
    barhchart = new korv::ChartWidget(this);
    barhchart->setObjectName(QStringLiteral("barhchart"));
    ttmemo = new QPlainTextEdit(this);
    ttmemo->setObjectName(QStringLiteral("ttmemo"));
    ttmemo->setReadOnly(true);
    ttmemo->setMaximumHeight(70);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(mg);
    split->addWidget(barqchart);
    split->addWidget(barhchart);
    list->layout->insertWidget(3, split, 3);
    list->layout->insertWidget(4, ttmemo);
    resize(1000, 850);
    // Stands last, when the controls and their layout exist.
    Loaded();
}

// The node selector is filled on showing the form, from the form's own mytcol() and mytserv(), not
// in the constructor.
void Tsesanal_f::localformshow()
{
    nselect->init(QString(), mytcol(), true, mytserv());
}

// Index 0 takes the default branch, and so does -1, the index of a combo box without a selection,
// so the select has an activity condition in either case. Index 3 is the union of the other three
// lists.
QString Tsesanal_f::activitycondition(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("activity in ('RESTORE','RETRIEVE')");
    case 2:
        return QStringLiteral("activity in ('HSM-MIGRATE','RECALL')");
    case 3:
        return QStringLiteral("activity in ('BACKUP','ARCHIVE','RESTORE','RETRIEVE','HSM-MIGRATE','RECALL')");
    default:
        return QStringLiteral("activity in ('BACKUP','ARCHIVE')");
    }
}

// An empty result means that the node selection was refused and error says why; on success error
// is left as it was. The caller must test the result, not error.
QString Tsesanal_f::sessionselect(QString &error) const
{
    const korv::NodeCondition node = nselect->data();
    if (!node.error.isEmpty()) {
        error = node.error;
        return {};
    }
    // sessionrow reads these thirteen columns by position, so their order is fixed. The sort by
    // entity matters as much: sessions() starts a new total whenever the entity changes, and
    // unsorted rows would give one node several totals.
    return QStringLiteral("select start_time,end_time,entity,idle,mediaw,bytes,number,schedule_name,examined,"
                          "affected,failed,successful,processes from summary where ") +
           activitycondition(actselect->currentIndex()) +
           QStringLiteral(" and processes>0 and affected>0 and start_time") + pselect->period() +
           QStringLiteral(" and entity") + node.text + QStringLiteral(" order by entity,start_time");
}

// Everything is emptied before the select is made, so each early return leaves blank views and not
// those of the previous period. Resetting analysis also makes barselect ignore row numbers from
// the old bars.
void Tsesanal_f::buildcontent()
{
    korv::BuildScope scope(*this);
    ttmemo->clear();
    mg->clear();
    barqchart->setmodel({});
    barhchart->setmodel({});
    analysis = {};
    plat::StringGrid &g = list->newrows();
    QString error;
    const QString select = sessionselect(error);
    if (select.isEmpty()) {
        list->show();
        list->message(error, 1);
        return;
    }
    plat::StringGrid raw;
    list->report(scope, mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(raw)));
    std::vector<korv::SupportRow> rows;
    // The tag carries the number of rows read; as in repcopyrows, a grid may keep one blank row
    // when there are none.
    for (int r = 0; r < raw.tag(); ++r) {
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells << raw.cell(c, r);
        rows.push_back(korv::sesanal::sessionrow(cells));
    }
    if (rows.empty()) {
        list->show();
        // After a failed read the rows are missing for another reason, so the message about an
        // empty period is held back.
        if (!scope.failed())
            plat::showMessage(QStringLiteral("Info"),
                              QStringLiteral("Sorry, no data was found in this time period"));
        return;
    }
    // The current time is the upper limit for the start of the time axis.
    analysis = korv::sesanal::sessions(rows, plat::toTDateTime(korv::clock().now()));
    korv::fillgantt(*mg, analysis.bars, analysis.first, analysis.last, analysis.empty);
    // Sessions in navy, data in lime.
    barqchart->setmodel(korv::slotmodel(analysis.quarters,
                                        QStringLiteral("Number of sessions active in each 15 minute period"),
                                        QStringLiteral("Sessions"), analysis.first, analysis.last, 0x800000));
    barhchart->setmodel(korv::slotmodel(analysis.hours, QStringLiteral("Average data transfer per hour"),
                                        QStringLiteral("MBytes"), analysis.first, analysis.last, 0x00FF00));
    g.setRowCount(int(analysis.totals.size()));
    for (int r = 0; r < int(analysis.totals.size()); ++r) {
        const korv::SessionTotal &t = analysis.totals[size_t(r)];
        // Cells hold plain numbers, times in seconds and data in MB; the memo below formats its
        // own figures as text.
        g.setRowCells(r, {t.node, QString::number(t.sessions), QString::number(t.total),
                          QString::number(t.idle), QString::number(t.wait), QString::number(t.active),
                          QString::number(t.mb), QString::number(t.rate), QString::number(t.examined)});
    }
    g.setTag(int(analysis.totals.size()));
    list->show();
    ttmemo->setPlainText(QStringLiteral("Total sessions : ") + QString::number(analysis.sessions) +
                         QStringLiteral("\nTotal data : ") + formatmbint(analysis.mb, korv::consolelocale()) +
                         QStringLiteral("\nTotal wait time : ") + secstotime(analysis.waitseconds));
}

// The row is the index sessions() stored in a bar, so the running, idle and wait bars of one
// session lead to the same details. The check covers an analysis that has been emptied.
void Tsesanal_f::barselect(int row)
{
    if (row >= 0 && size_t(row) < analysis.rows.size())
        korv::showbardetails(*mg, korv::sessiondetails(analysis.rows[size_t(row)]));
}

void Tsesanal_f::print()
{
    // Bars, charts and memo are printed first, then the base class prints its part.
    korv::printanalysis(*mg, {barqchart, barhchart}, *ttmemo);
    Tjtform::print();
}
