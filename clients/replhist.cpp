/*
 * Shows replication data from the server table replicationview in two list windows. The history
 * window fills its node box when it is shown, reads the processes of the chosen node into the
 * grid, and turns the current row into a "q repli" command for the detail view. The running window
 * has no such choice: its columns carry their own select expressions and the list block puts the
 * query together. Both constructors build the list before they call Loaded(), and both
 * buildcontent methods open a BuildScope, fill the rows and then show them.
 */
#include "clients/replhist.h"

#include "display/detwin.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using korv::ListAction;
using korv::ListColumn;

Treplhist_f::Treplhist_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("replhist_f"));
    setWindowTitle(QStringLiteral("Replication history"));
    capsave = windowTitle();
    // These columns carry no select text, because buildcontent writes the whole select itself.
    // Their order must match that select, and Showdetails1Click reads node, FSID and process
    // number by position from cells 0, 2 and 5.
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Nodename"), 100, -1001), ListColumn(QStringLiteral("Filespace"), 150, -1001),
         ListColumn(QStringLiteral("FSID"), 40, -1, {}, 0, false),
         ListColumn(QStringLiteral("Start time"), 120, -8), ListColumn(QStringLiteral("End time"), 120, -8),
         ListColumn(QStringLiteral("Proc. #"), 50, -1, {}, 0, false),
         ListColumn(QStringLiteral("Status"), 100), ListColumn(QStringLiteral("Phase"), 100)},
        {ListAction(QStringLiteral("Show details..."), QStringLiteral("Showdetails1"), 0, 0, {},
                    [this] { Showdetails1Click(); })});
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Nodes :"), this);
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    nodecombo->setMinimumWidth(200);
    label->setBuddy(nodecombo);
    row->addWidget(label);
    row->addWidget(nodecombo);
    row->addStretch(1);
    // The node row goes below the toolbar when the list has one, otherwise to the top.
    list->layout->insertLayout(list->tb ? 1 : 0, row);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so filling the box in
    // localformshow starts no build. A choice made while the window is busy starts none either.
    connect(nodecombo, &QComboBox::activated, this, [this] {
        if (!busy())
            updatecontent();
    });
    Loaded();
}

void Treplhist_f::localformshow()
{
    QStringList nodes;
    tellreadfailure(
        mylist_anything(QStringLiteral("select distinct node_name from replicationview"), nodes, QString()));
    nodecombo->clear();
    nodecombo->addItems(nodes);
    // With no node handed over the first one is taken. A given name is looked up without regard to
    // case; if it is not found the index becomes -1, the box text is empty and buildcontent sends
    // no query.
    if (initselect.isEmpty())
        nodecombo->setCurrentIndex(nodecombo->count() > 0 ? 0 : -1);
    else
        nodecombo->setCurrentIndex(nodecombo->findText(initselect, Qt::MatchFixedString));
}

void Treplhist_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &rows = list->newrows();
    const korv::Quoted node = korv::sqlstring(u"Node", nodecombo->currentText());
    if (!nodecombo->currentText().isEmpty() && node)
        list->report(scope, mydocmd(u'C',
                                    QStringLiteral("select node_name,fsname,fsid,start_time,end_time,proc_id,"
                                                   "comp_state,phase from replicationview where node_name=") +
                                        node.text,
                                    {}, {}, {}, korv::Receiver::of(rows)));
    list->show();
}

void Treplhist_f::Showdetails1Click()
{
    if (list->hg->rowcount() == 0)
        return;
    const korv::Quoted node = korv::ispname(u"Node", list->hg->cell(0));
    const korv::Quoted fsid = korv::ispnumber(u"FSID", list->hg->cell(2), 0, 2147483647);
    const korv::Quoted proc = korv::ispnumber(u"Process", list->hg->cell(5), 0, 2147483647);
    if (!node || !fsid || !proc)
        return;
    // The three-argument arg() replaces the markers in one pass, so a "%2" inside a node name
    // would stay as it is. With namet=fsid the file space is given by its number: node NODE1, FSID
    // 2 and process 345 fill the places of %1, %2 and %3.
    showgendetail(QStringLiteral("Replication process details"),
                  QStringLiteral("q repli %1 %2 namet=fsid display=999 proc=%3 f=d")
                      .arg(node.text, fsid.text, proc.text),
                  mytserv(), false, mytcol(), this);
}

Treplrunning_f::Treplrunning_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("replrunning_f"));
    setWindowTitle(QStringLiteral("Running replications"));
    capsave = windowTitle();
    list = new korv::ListBlock(
        this, {ListColumn(QStringLiteral("Server"), 80),
               ListColumn(QStringLiteral("Start"), 120, -8, QStringLiteral("start_time")),
               ListColumn(QStringLiteral("Nodename"), 100, -1, QStringLiteral("node_name")),
               ListColumn(QStringLiteral("Filespace"), 150, -1, QStringLiteral("fsname")),
               ListColumn(QStringLiteral("State"), 80, -1, QStringLiteral("state")),
               ListColumn(QStringLiteral("Tgt. server"), 100, -1, QStringLiteral("bkserver")),
               ListColumn(QStringLiteral("Data still to replicate"), 130, -2,
                          QStringLiteral("totbytes_to_replicate-totbytes_replicated"), 0, false)});
    Loaded();
}

void Treplrunning_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The condition repeats the expression of the last column, so a replication with 1000 bytes to
    // send and 400 sent is listed with 600, and one with nothing left is not listed.
    list->select(scope,
                 QStringLiteral(" from replicationview where start_time>(current_timestamp-1 day) and "
                                "(totbytes_to_replicate-totbytes_replicated)>0"),
                 630);
    list->show();
}
