/*
 * Turns one query, a count per node, file space and storage pool, into a cross table. The raw rows
 * land in localgrid1, groupvolumes folds them into rows and collects the pool names, and each pool
 * becomes a column behind the four fixed ones. The columns can therefore differ from build to
 * build, so buildcontent sets the header anew each time.
 */
#include "clients/nodenumvol.h"

#include "clients/occcalc.h"
#include "display/headgrid.h"
#include "display/listwin.h"

#include <QFontMetrics>

namespace {

std::vector<korv::ListColumn> fixedcolumns()
{
    return {{QStringLiteral("Nodename"), 150, -1001},
            {QStringLiteral("Filespace"), 120, -1001},
            {QStringLiteral("FSID"), 50, -1, {}, 0, false},
            {QStringLiteral("Total"), 50, -1001, {}, 0, false}};
}

} // namespace

Tnodenumvol_f::Tnodenumvol_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodenumvol_f"));
    setWindowTitle(QStringLiteral("Number of volumes used by nodes"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, fixedcolumns());
    hg = list->hg;
    localgrid1 = new plat::StringGrid;
    // The grid has no QObject parent, so the window's destroyed signal frees it. The pointer is
    // captured by value because the window's own members are already gone when that signal comes.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

void Tnodenumvol_f::buildcontent()
{
    korv::BuildScope scope(*this);
    cleargrid(*localgrid1);
    const korv::RequestResult r = list->report(
        scope,
        mydocmd(u'S',
                QStringLiteral("select node_name,filespace_name,stgpool_name,count(*),filespace_id from "
                               "volumeusage group by node_name,filespace_name,stgpool_name,filespace_id"),
                {}, {}, {}, korv::Receiver::of(*localgrid1)));
    // Filled by groupvolumes; v.counts has to run in the same order as these names. With 3 pools
    // the grid gets 4 + 3 = 7 columns and counts[0] lands in column 4.
    QStringList pools;
    const std::vector<korv::VolRow> rows = korv::groupvolumes(*localgrid1, r.count, pools);
    std::vector<korv::ListColumn> cols = fixedcolumns();
    const QFontMetrics fm(hg->font());
    for (const QString &pool : pools)
        cols.push_back({pool, fm.horizontalAdvance(pool + QStringLiteral("MM")), -1001, {}, 0, false, true});
    hg->setcolumns(korv::headercolumns(cols));
    plat::StringGrid &g = list->newrows();
    g.setColCount(int(cols.size()));
    int row = 0;
    for (const korv::VolRow &v : rows) {
        if (row >= g.rowCount())
            g.setRowCount(row + 1);
        QStringList cells = {v.node, v.filespace, v.fsid, QString::number(v.total)};
        for (const QString &c : v.counts)
            cells.append(c);
        g.setRowCells(row++, cells);
    }
    g.setTag(row);
    list->show();
}
