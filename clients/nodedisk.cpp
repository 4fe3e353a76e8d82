/*
 * Shows client file space capacity and use beside the server's occupancy, for one node or all of
 * them. Choosing a node starts updatecontent; buildcontent then gets its SQL from diskselect,
 * collects the raw reply in localgrid1 and has nodediskrows turn it into the visible rows. The
 * combo box must be filled by localformshow first, because without a real choice the list stays
 * empty.
 */
#include "clients/nodedisk.h"

#include "clients/occcalc.h"
#include "core/palette.h"
#include "core/picklists.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace {
// Serves both as the combo entry and as the value diskselect compares with, so the leading space
// is part of it.
const QString kAllNodes = QStringLiteral(" All nodes");
}

Tnodedisk_f::Tnodedisk_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodedisk_f"));
    setWindowTitle(QStringLiteral("Node disk space status"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Nodename"), 100, -1001},
                                      {QStringLiteral("Domain"), 100, -1001},
                                      {QStringLiteral("Filespace"), 150, -1001},
                                      {QStringLiteral("Capacity"), 80, -3, {}, 0, false, true},
                                      {QStringLiteral("% used"), 80, -1, {}, 0, false, true},
                                      {QStringLiteral("Free space"), 80, -3, {}, 0, false, true},
                                      {QStringLiteral("Usage factor"), 80, -1, {}, 0, false, true},
                                      {QStringLiteral("TSM space used"), 80, -3, {}, 0, false, true},
                                      {QStringLiteral("Stgpool"), 80, -1001}});
    hg = list->hg;
    // Sum rows belong with their node's rows, an order that sorting would break.
    hg->sortedgrid = false;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Node :"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    row->addWidget(nodecombo);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // QComboBox::activated fires on a user's choice, so setCurrentIndex in localformshow does not
    // trigger this.
    connect(nodecombo, &QComboBox::activated, this, [this] {
        if (!busy())
            updatecontent();
    });
    localgrid1 = new plat::StringGrid;
    // The lambda holds its own copy of the pointer, since the form's members are already gone when
    // QObject emits destroyed.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

void Tnodedisk_f::localformshow()
{
    QStringList nodes;
    listnodes(nodes, QString(), QString(), mytcol(), mytserv());
    nodes.sort();
    nodecombo->clear();
    nodecombo->addItem(QStringLiteral(" "));
    nodecombo->addItem(kAllNodes);
    nodecombo->addItems(nodes);
    // With nodes A and B at 2 and 3, "B" selects 3; an unknown name gives -1 and falls back to the
    // blank entry 0.
    const int at = initselect.isEmpty() ? -1 : nodecombo->findText(initselect);
    nodecombo->setCurrentIndex(at > 0 ? at : 0);
}

QString Tnodedisk_f::diskselect(const QString &node, QString *error) const
{
    // These are inner joins: a file space without occupancy is left out, and one held in two
    // storage pools comes twice with the same capacity.
    QString sel =
        QStringLiteral("select o.node_name,p.domain_name,o.filespace_name,capacity,pct_util,physical_mb,"
                       "o.stgpool_name from occupancy o, filespaces f, nodes p where "
                       "o.node_name=p.node_name and o.node_name=f.node_name and "
                       "o.filespace_name=f.filespace_name");
    if (node != kAllNodes) {
        const korv::Quoted lit = korv::sqlstring(u"Node", node);
        if (!lit) {
            if (error)
                *error = lit.error;
            return {};
        }
        sel += QStringLiteral("  and p.node_name=") + lit.text;
    }
    // The sum rows need each node's rows together and a file space's pools one after another.
    return sel + QStringLiteral(" order by o.node_name,o.filespace_name");
}

void Tnodedisk_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    // Index 0 is the blank entry and -1 means no entry, so the list is shown empty without a
    // query.
    if (nodecombo->currentIndex() <= 0) {
        list->show();
        return;
    }
    QString error;
    const QString sel = diskselect(nodecombo->currentText(), &error);
    if (sel.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        scope.fail();
        list->show();
        return;
    }
    // localgrid1 outlives a build, so the last node's rows must go first.
    cleargrid(*localgrid1);
    const korv::RequestResult r =
        list->report(scope, mydocmd(u'C', sel, {}, {}, {}, korv::Receiver::of(*localgrid1)));
    korv::nodediskrows(*localgrid1, r.count, g);
    list->show();
}

int32_t Tnodedisk_f::gethgrowcolor(int row, int32_t org)
{
    // A node's sum row lies on the selection yellow.
    return hg->objectat(0, row) == 1 ? int32_t(korv::palette::kYellow) : org;
}

bool Tnodedisk_f::gethgrowbold(int row)
{
    // Tests the same mark as gethgrowcolor, so colour and bold stay together.
    return hg->objectat(0, row) == 1;
}
