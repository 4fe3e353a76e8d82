/*
 * Lets the user pick a node and draws its backup and archive sessions as Gantt bars. localformshow
 * fills the node list; buildcontent turns the chosen item into a quoted name, reads the summary
 * table into rows and derives from them the bars and the daily average. Picking another node
 * starts an update, and a clicked bar leads through barselect back to its entry in rows.
 */
#include "reports/nosessum.h"

#include "core/picklists.h"
#include "display/mygant.h"
#include "operations/file_sesanal.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/clock.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

Tnosessum_f::Tnosessum_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nosessum_f"));
    setWindowTitle(QStringLiteral("Single node session summary"));
    capsave = windowTitle();
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Node :"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setToolTip(QStringLiteral("#000006"));
    nodecombo->setMaxVisibleItems(20);
    nodecombo->setMinimumContentsLength(24);
    top->addWidget(nodecombo);
    top->addLayout(korv::legendrow(this, {{u"Running", korv::sesanal::kRunning},
                                          {u"Idle", korv::sesanal::kIdle},
                                          {u"Mediawait", korv::sesanal::kMediaWait}}),
                   1);
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    mg->sbmain->usedaytext = false;
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    statbar = new QStatusBar(this);
    statbar->setObjectName(QStringLiteral("statbar"));
    statbar->setSizeGripEnabled(false);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(mg, 1);
    l->addWidget(statbar);
    // activated fires only on a choice by the user, so filling the list in localformshow starts no
    // update from here. A choice made while the window is busy starts none either.
    connect(nodecombo, &QComboBox::activated, this, [this] {
        if (!busy())
            updatecontent();
    });
    resize(900, 600);
    Loaded();
}

void Tnosessum_f::localformshow()
{
    QStringList items;
    listproxynodes(items, QString(), mytcol(), mytserv());
    nodecombo->clear();
    nodecombo->addItems(items);
    // MatchFixedString ignores case. A preset that is not in the list gives -1 and falls back to
    // the first item; an empty list leaves no choice, and buildcontent then returns at once.
    const int preset = initselect.isEmpty() ? -1 : nodecombo->findText(initselect, Qt::MatchFixedString);
    nodecombo->setCurrentIndex(preset >= 0 ? preset : (items.isEmpty() ? -1 : 0));
}

void Tnosessum_f::buildcontent()
{
    // Returning ahead of the scope and the clearing leaves the present drawing as it is.
    if (nodecombo->currentIndex() < 0)
        return;
    korv::BuildScope scope(*this);
    mg->clear();
    rows.clear();
    days = {};
    // A proxy item "NODE (AGENT)" stands for the sessions of NODE.
    const korv::Quoted node =
        korv::sqlstring(u"Node", korv::sesanal::nodeofitem(nodecombo->currentText().trimmed()));
    if (!node) {
        plat::showMessage(QStringLiteral("Error"), node.error);
        scope.fail();
        return;
    }
    plat::StringGrid raw;
    scope.take(
        mydocmd(u'S',
                QStringLiteral("select start_time,end_time,entity,idle,mediaw,number,schedule_name,examined,"
                               "affected,failed,bytes,successful,processes from summary where "
                               "(activity='BACKUP' or activity='ARCHIVE') and entity=") +
                    node.text + QStringLiteral(" and affected>0 order by start_time"),
                {}, {}, {}, korv::Receiver::of(raw)));
    // One reading of the clock serves the whole loop, so the rows are worked out against the same
    // moment.
    const double now = plat::toTDateTime(korv::clock().now());
    for (int r = 0; r < raw.tag(); ++r) {
        // The 13 cells stand in the order of the select and reach nodesessionrow by position: a
        // column added or moved there has to be followed here and in that function.
        QStringList cells;
        for (int c = 0; c < 13; ++c)
            cells << raw.cell(c, r);
        rows.push_back(korv::sesanal::nodesessionrow(cells, now));
    }
    days = korv::sesanal::nodedays(rows);
    mg->init(0, 2);
    for (const korv::AnalysisBar &b : days.bars)
        mg->add(b.key, b.from, b.to, b.colour, b.item);
    mg->shownow();
    statbar->showMessage(QStringLiteral("Average data per day : ") +
                         formatbytesfloat(days.average, korv::consolelocale()));
}

void Tnosessum_f::barselect(int row)
{
    // The number is used as an index into rows, so rows must keep its order while the bars are
    // shown.
    if (row >= 0 && size_t(row) < rows.size())
        korv::showbardetails(*mg, korv::sessiondetails(rows[size_t(row)]));
}

void Tnosessum_f::print()
{
    mg->print();
}
