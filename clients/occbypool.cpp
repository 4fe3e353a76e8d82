/*
 * Shows node occupancy with the storage pools turned into columns. A build sends one grouped
 * select and collects the reply in a private grid; pivotoccupancy then turns pool names into
 * columns and pivotgrid writes the list's rows. The column set depends on the pools found, so the
 * headers are set anew on each build and must keep the order pivotgrid writes: three fixed
 * columns, the pools, the total.
 */
#include "clients/occbypool.h"

#include "clients/occcalc.h"
#include "clients/occtype.h"
#include "display/headgrid.h"
#include "display/listwin.h"

#include <QFontMetrics>
#include <QVBoxLayout>

Toccbypool_f::Toccbypool_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("occbypool_f"));
    setWindowTitle(QStringLiteral("Node occupancy by storage pool"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Server"), 150},
                                      {QStringLiteral("Domain"), 150},
                                      {QStringLiteral("Nodename"), 200},
                                      {QStringLiteral("Total"), 70, -3, {}, 0, false}});
    hg = list->hg;
    // The totals row stays on top whatever the sort.
    hg->fixedrows = 1;
    radios = korv::placeoccradios(this, list, &occtype);
    localgrid1 = new plat::StringGrid;
    // The grid is freed by hand when the window goes. The pointer is captured by value because
    // destroyed is emitted from the QObject destructor, when this class's members are already
    // gone.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

QString Toccbypool_f::occselect() const
{
    return QStringLiteral(
               "select n.domain_name,o.node_name,o.stgpool_name,sum(%1) from occupancy o,nodes n where "
               "o.node_name=n.node_name group by n.domain_name,o.node_name,stgpool_name")
        .arg(occtype);
}

void Toccbypool_f::setpoolcolumns(const korv::Pivot &p)
{
    std::vector<korv::ListColumn> cols = {
        {QStringLiteral("Server"), 150}, {QStringLiteral("Domain"), 150}, {QStringLiteral("Nodename"), 200}};
    const QFontMetrics fm(hg->font());
    for (const QString &pool : p.pools)
        cols.push_back({pool, fm.horizontalAdvance(pool + QStringLiteral("MMM")), -3, {}, 0, false});
    cols.push_back({QStringLiteral("Total"), 70, -3, {}, 0, false});
    hg->setcolumns(korv::headercolumns(cols));
}

void Toccbypool_f::buildcontent()
{
    korv::BuildScope scope(*this);
    cleargrid(*localgrid1);
    const korv::RequestResult r =
        list->report(scope, mydomulticmd(u'S', occselect(), {}, {}, {}, *localgrid1, 0));
    const korv::Pivot p = korv::pivotoccupancy(*localgrid1, r.count);
    plat::StringGrid &g = list->newrows();
    // An incomplete reply still shows the rows that came; only its totals are withheld.
    korv::pivotgrid(p, g, r.complete());
    setpoolcolumns(p);
    list->show();
}
