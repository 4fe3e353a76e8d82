/*
 * Lists the backup, archive and total occupancy of each node over one or many servers, with the
 * sums of all rows in three panels at the bottom. A build sends occselect to the servers, folds
 * the reply's rows per type into one per node, and adds up the panels from the folded rows. The
 * radios change the column that occselect sums and start a new build; a double click or an action
 * opens another window for the current node.
 */
#include "clients/occupancy.h"

#include "clients/occcalc.h"
#include "clients/occtype.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>

Toccupancy_f::Toccupancy_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("occupancy_f"));
    setWindowTitle(QStringLiteral("Occupancy"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    list =
        new korv::ListBlock(this,
                            {{QStringLiteral("Server"), 80},
                             {QStringLiteral("Domain"), 100},
                             {QStringLiteral("Nodename"), 100, -1001},
                             {QStringLiteral("Backup files"), 80, -5, {}, 0, false},
                             {QStringLiteral("Backup data"), 80, -3, {}, 0, false},
                             {QStringLiteral("Archive files"), 80, -5, {}, 0, false},
                             {QStringLiteral("Archive data"), 80, -3, {}, 0, false},
                             {QStringLiteral("Total files"), 80, -5, {}, 0, false},
                             {QStringLiteral("Total data"), 80, -3, {}, 0, false}},
                            {ListAction(QStringLiteral("Details"), QStringLiteral("details"), 0, 0, n,
                                        [this] { detailsClick(); }),
                             ListAction(QStringLiteral("Show node data summary"),
                                        QStringLiteral("nodesummary"), 0, 0, n, [this] { summaryClick(); })});
    hg = list->hg;
    radios = korv::placeoccradios(this, list, &occtype);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("statusbar"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    for (QLabel *&p : panels) {
        p = new QLabel(bar);
        p->setAlignment(Qt::AlignCenter);
        row->addWidget(p, 1);
    }
    list->layout->addWidget(bar);
    connect(hg->localgrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!busy())
            detailsClick();
    });
    localgrid1 = new plat::StringGrid;
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

// Gives one row per node and type, so a node with backup and archive data comes back as two rows
// that foldoccupancy joins. occtype goes in as a column name, not as a quoted value.
QString Toccupancy_f::occselect() const
{
    return QStringLiteral(
               "select n.domain_name,o.node_name,sum(num_files),sum(%1),type from occupancy o,nodes n "
               "where o.node_name=n.node_name group by n.domain_name,o.node_name,type order by "
               "o.node_name")
        .arg(occtype);
}

void Toccupancy_f::buildcontent()
{
    korv::BuildScope scope(*this);
    cleargrid(*localgrid1);
    const korv::RequestResult r =
        list->report(scope, mydomulticmd(u'S', occselect(), {}, {}, {}, *localgrid1, 0));
    // The rows that did arrive are listed even after an incomplete read; only the panels then
    // withhold their sums.
    const std::vector<korv::OccNode> nodes = korv::foldoccupancy(*localgrid1, r.count);
    plat::StringGrid &g = list->newrows();
    // Files stand at even and data at odd places: backup 0 and 1, archive 2 and 3, total 4 and 5.
    // Panel i therefore reads its data from 2i+1 and its files from 2i, so the archive panel takes
    // 3 and 2.
    int64_t sums[6] = {};
    int row = 0;
    for (const korv::OccNode &n : nodes) {
        if (row >= g.rowCount())
            g.setRowCount(row + 1);
        g.setRowCells(row, korv::occupancycells(n));
        // The collector has no column of its own; it is kept as the object of the server cell.
        g.setObject(0, row, n.col);
        ++row;
        sums[0] += n.bfiles;
        sums[1] += n.bdata;
        sums[2] += n.afiles;
        sums[3] += n.adata;
    }
    g.setTag(row);
    sums[4] = sums[0] + sums[2];
    sums[5] = sums[1] + sums[3];
    const korv::FormatLocale &loc = korv::consolelocale();
    const char *titles[] = {"Backup : %1   %2 files", "Archive : %1   %2 files", "Total : %1   %2 files"};
    // Sums over rows that were not all read are no totals: the status line tells what failed.
    for (int i = 0; i < 3; ++i)
        panels[i]->setText(
            r.complete()
                ? QString::fromLatin1(titles[i]).arg(formatmb(QString::number(sums[2 * i + 1]), true, loc),
                                                     groupdigits(QString::number(sums[2 * i]), loc))
                : QString::fromLatin1(titles[i]).section(u':', 0, 0) + QStringLiteral(": (not read)"));
    list->show();
}

// Opens the occupancy detail, window 186, for the node in column 2 of the current row. An empty
// list or a row without a node opens nothing.
void Toccupancy_f::detailsClick()
{
    const QString node = hg->cell(2);
    if (hg->rowcount() > 0 && !node.isEmpty())
        services().startwindow(186, mytserv(), node, mytcol());
}

void Toccupancy_f::summaryClick()
{
    const QString node = hg->cell(2);
    if (hg->rowcount() > 0 && !node.isEmpty())
        services().startwindow(32, mytserv(), node, mytcol());
}
