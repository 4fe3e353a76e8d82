/*
 * Turns a flat list of associations, one row per node and schedule, into a grid with one row per
 * node and its schedules side by side. buildcontent reads the associations, has schedulerows fold
 * them and schedulecolumns size the grid, and gives the header the same column count. A second
 * select then fills the box under the grid with the nodes that have no association at all.
 */
#include "clients/nodesched.h"

#include "display/listwin.h"
#include "platform/stringgrid.h"

#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace korv {

int schedulerows(const plat::StringGrid &reply, plat::StringGrid &out)
{
    QHash<QString, int> rowof;
    QList<int> counts;
    int widest = 0;
    out.setColCount(3);
    out.setRowCount(0);
    for (int r = 0; r < std::min(reply.tag(), reply.rowCount()); ++r) {
        const QString node = reply.cell(1, r).trimmed();
        // The zero characters keep the three parts apart: without them server "A" with collector
        // 12 would make the same key as server "A1" with collector 2.
        const QString key =
            reply.cell(0, r) + QChar(0) + QString::number(reply.object(0, r)) + QChar(0) + node;
        auto it = rowof.find(key);
        if (it == rowof.end()) {
            const int row = int(counts.size());
            it = rowof.insert(key, row);
            counts.append(0);
            out.setRowCount(row + 1);
            out.setCell(0, row, reply.cell(0, r));
            out.setObject(0, row, reply.object(0, r));
            out.setCell(1, row, node);
            out.setCell(2, row, reply.cell(2, r).trimmed());
        }
        const int row = it.value();
        // counts holds how many schedules the row has so far: the first goes to column 3, the
        // third to column 5, and the grid grows when a node passes the widest row yet.
        const int col = 3 + counts[row]++;
        if (col >= out.colCount())
            out.setColCount(col + 1);
        out.setCell(col, row, reply.cell(3, r).trimmed());
        widest = std::max(widest, counts[row]);
    }
    out.setTag(int(counts.size()));
    return widest;
}

// Up to 3 schedules give 4 columns and 5 give 6, so at least one column stays blank after the last
// schedule.
int schedulecolumns(int widest)
{
    return std::max(4, widest + 1);
}

} // namespace korv

namespace {
// The schedule columns with a heading; those beyond have none.
constexpr int kHeadings = 45;

std::vector<korv::ListColumn> schedcolumns(int count)
{
    std::vector<korv::ListColumn> cols = {{QStringLiteral("Server"), 100},
                                          {QStringLiteral("Node"), 100, -1001},
                                          {QStringLiteral("Domain"), 100, -1001}};
    for (int i = 1; i <= count; ++i)
        cols.emplace_back(i <= kHeadings ? QStringLiteral("Schedule %1").arg(i) : QString(), 100,
                          i <= 10 ? -1001 : -1);
    return cols;
}
} // namespace

Tnodesched_f::Tnodesched_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodesched_f"));
    setWindowTitle(QStringLiteral("Nodes and their schedules"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, schedcolumns(korv::schedulecolumns(0)));
    auto *caption = new QLabel(QStringLiteral("Nodes with no schedules associated  (Server - Node)"), this);
    list1 = new QListWidget(this);
    list1->setObjectName(QStringLiteral("list1"));
    list1->setMaximumHeight(150);
    list->layout->addWidget(caption);
    list->layout->addWidget(list1);
    Loaded();
}

void Tnodesched_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &rows = list->newrows();
    plat::StringGrid reply;
    list->report(scope,
                 mydomulticmd(u'S',
                              QStringLiteral("select node_name,domain_name,schedule_name from associations "
                                             "order by node_name"),
                              {}, {}, {}, reply, 0));
    const int count = korv::schedulecolumns(korv::schedulerows(reply, rows));
    // schedulerows widens the grid only as far as the schedules reach; this adds the spare
    // columns, so that rows and header both have 3 + count.
    rows.setColCount(3 + count);
    list->hg->setcolumns(korv::headercolumns(schedcolumns(count)));

    plat::StringGrid none;
    list->report(scope, mydomulticmd(u'S',
                                     QStringLiteral("select node_name from nodes where not node_name in "
                                                    "(select node_name from associations)"),
                                     {}, {}, {}, none, 0));
    list1->clear();
    // The select names only the node, yet the reply has the server in column 0 and the node in
    // column 1.
    for (int r = 0; r < std::min(none.tag(), none.rowCount()); ++r)
        list1->addItem(none.cell(0, r) + QStringLiteral(" - ") + none.cell(1, r).trimmed());
    list->show();
}
