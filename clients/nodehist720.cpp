/*
 * Charts the daily history of one node: a small chart for each series of a table and a large one
 * for the series last picked. Choosing a node makes showcontent request one ring per series, keep
 * it in rings and draw it; clicking a small chart only redraws the large one from the kept ring.
 * The table, rings and minic share one index, so their order must agree. The two derived windows
 * supply the table, the captions and the print heading.
 */
#include "clients/nodehist720.h"

#include "core/itemchoice.h"
#include "core/picklists.h"
#include "display/chart.h"
#include "display/histdisp.h"
#include "display/listitem.h"
#include "display/myline.h"
#include "display/pageengine.h"
#include "display/tcolor.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

// For servers the choice goes by position, the first two entries, so reordering a table changes
// what they show. NAS nodes lose three series by prefix, wherever these stand. Any other type
// shows all, and an index outside the table shows nothing.
bool nodeseriesshown(std::span<const NodeSeries> table, int nodetype, int index)
{
    if (index < 0 || index >= int(table.size()))
        return false;
    const QLatin1String prefix(table[size_t(index)].prefix);
    switch (nodetype) {
    case kNasNode:
        return prefix != QLatin1String("n4964_") && prefix != QLatin1String("n4981_") &&
               prefix != QLatin1String("nr_");
    case kServerNode:
        return index < 2;
    default:
        return true;
    }
}

// Works on an unrolled copy and leaves the ring as it was. Days with zero or less are left out, so
// the values 5, 0, 7 give two pairs, each with its own date.
std::vector<std::pair<double, int32_t>> positivedays(const trec365 &ring)
{
    trec365 ordered;
    unroll365(ring, ordered);
    std::vector<std::pair<double, int32_t>> out;
    // The count comes out of the ring data, so it is held between 0 and kSlots before it is used
    // as a loop limit.
    const int days = std::clamp(ordered.nextfree(), 0, trec365::kSlots);
    for (int i = 0; i < days; ++i)
        if (ordered.dat(i) > 0)
            out.emplace_back(ordered.dt(i), ordered.dat(i));
    return out;
}

} // namespace korv

// The table is kept as a span, not copied, so it must outlive the window. Loaded is left to the
// derived constructors, which call it after setting their names and titles.
Tnodehist720_f::Tnodehist720_f(QWidget *owner, bool crosscap, int winnum,
                               std::span<const korv::NodeSeries> table)
    : Tjgform(owner, crosscap, winnum)
    , m_table(table)
{
    rings.resize(table.size());
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    nodelist = new QListWidget(this);
    nodelist->setObjectName(QStringLiteral("nodelist"));
    // Clients in black, NAS nodes in blue and servers in green, 5 pixels from the left; the
    // selected item on the selection colour, the others on white.
    nodelist->setItemDelegate(new korv::ListItemDelegate(nodelist, korv::tcolor(korv::palette::kYellow)));
    nodelist->setMaximumWidth(200);
    left->addWidget(nodelist, 1);
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Client   "), this));
    auto *nas = new QLabel(QStringLiteral("NAS   "), this);
    nas->setStyleSheet(QStringLiteral("color: blue"));
    legend->addWidget(nas);
    auto *srv = new QLabel(QStringLiteral("Server"), this);
    srv->setStyleSheet(QStringLiteral("color: green"));
    legend->addWidget(srv);
    legend->addStretch(1);
    left->addLayout(legend);
    top->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *small = new QGridLayout;
    for (size_t i = 0; i < table.size(); ++i) {
        auto *m = new Tmyline_f(this);
        m->setObjectName(QStringLiteral("minic%1").arg(i + 1));
        m->setProperty("Tag", int(i));
        m->setMinimumHeight(110);
        // A press may arrive at the viewport inside the chart or at the chart itself, so both are
        // watched.
        m->sbmain->viewport()->installEventFilter(this);
        m->installEventFilter(this);
        // Two charts to a row: index 3 lands in row 1, column 1.
        small->addWidget(m, int(i / 2), int(i % 2));
        minic.push_back(m);
        // The small charts are numbered from 31 and the large one is 30; print uses the same
        // numbers.
        addchart(m, 31 + int(i));
    }
    right->addLayout(small, 2);
    hd = new Thistdisp_f(this);
    hd->setObjectName(QStringLiteral("hd"));
    right->addWidget(hd, 3);
    addchart(hd->mychart, 30);
    top->addLayout(right, 1);
    korv::onchoice(nodelist, [this](const QModelIndex &) {
        if (!busy())
            nodelistClick();
    });
    resize(1000, 750);
}

bool Tnodehist720_f::eventFilter(QObject *watched, QEvent *event)
{
    // Clicks are ignored while the window is busy, when rings may still be only partly renewed.
    // The event is passed on in every case, so the chart still gets its own press.
    if (event->type() == QEvent::MouseButtonPress && !busy()) {
        for (size_t i = 0; i < minic.size(); ++i)
            if (watched == minic[i] || watched == minic[i]->sbmain->viewport()) {
                minic1Click(int(i));
                break;
            }
    }
    return Tjgform::eventFilter(watched, event);
}

void Tnodehist720_f::localformshow()
{
    QList<korv::tlistitem> items;
    listtypednodes(items, QString(), mytcol(), mytserv());
    nodelist->clear();
    for (const korv::tlistitem &it : items) {
        auto *item = new QListWidgetItem(it.text, nodelist);
        // The node type travels with the item; showcontent reads it back to decide which series to
        // show.
        item->setData(Qt::UserRole, it.object);
        if (it.object == korv::kNasNode || it.object == korv::kServerNode)
            item->setForeground(it.object == korv::kNasNode ? QColor(Qt::blue) : QColor(0, 128, 0));
    }
    lastcha = 0;
    // The node given by the opener; the first one when none was given. A node that is not in
    // the list leaves nothing selected.
    int at = 0;
    if (!initselect.isEmpty()) {
        // MatchFixedString ignores case, so the opener's spelling need not match the list's. The
        // first hit is taken.
        const QList<QListWidgetItem *> found = nodelist->findItems(initselect, Qt::MatchFixedString);
        at = found.isEmpty() ? -1 : nodelist->row(found.first());
    }
    nodelist->setCurrentRow(at);
    if (at < 0)
        nodelist->clearSelection();
}

void Tnodehist720_f::buildcontent()
{
    showcontent();
}

void Tnodehist720_f::nodelistClick()
{
    showcontent();
}

void Tnodehist720_f::showcontent()
{
    korv::BuildScope scope(*this);
    // Both the current row and its selection are checked, because an item can be current without
    // being selected.
    QListWidgetItem *item = nodelist->currentRow() >= 0 ? nodelist->currentItem() : nullptr;
    if (!item || !item->isSelected()) {
        node.clear();
        nodetype = korv::kUntyped;
        for (size_t i = 0; i < minic.size(); ++i) {
            minic[i]->clear();
            // Empty rings make the large chart lose the old node's history as well.
            rings[i] = trec365();
        }
        fillmaxichart(lastcha);
        return;
    }
    node = item->text();
    nodetype = item->data(Qt::UserRole).toInt();
    for (size_t i = 0; i < m_table.size(); ++i) {
        Tmyline_f *m = minic[i];
        m->init(false, false);
        m->title = QString::fromLatin1(m_table[i].title);
        QByteArray buf;
        trec365 ring;
        const korv::RequestResult r =
            mydocmd(u'X', QStringLiteral("D"), QLatin1String(m_table[i].prefix) + node, {}, {},
                    korv::Receiver::of(buf, trec365::kSize + 1));
        // Only a whole ring is charted; anything else shows as no history.
        if (r.rc != 0 || !ring.assign(buf))
            ring = trec365();
        // Stored for hidden series too, so every index has the ring of the current node and none
        // from the one before.
        rings[i] = ring;
        for (const auto &[day, value] : korv::positivedays(ring))
            m->add(m->title, day, value);
        m->shownow();
        m->setVisible(korv::nodeseriesshown(m_table, nodetype, int(i)));
    }
    // Comes after the loop because it draws from rings. The series picked last stays when the node
    // changes.
    fillmaxichart(lastcha);
}

void Tnodehist720_f::minic1Click(int tag)
{
    fillmaxichart(tag);
}

// An index outside the table falls back to the first series, so the table must have at least one
// entry. lastcha keeps the index really drawn.
void Tnodehist720_f::fillmaxichart(int n)
{
    if (n < 0 || n >= int(m_table.size()))
        n = 0;
    hd->fillmaxichart(rings[size_t(n)], false, QString::fromLatin1(m_table[size_t(n)].title));
    lastcha = n;
}

void Tnodehist720_f::print()
{
    // Series hidden for this node type are skipped; the large chart is printed in any case, after
    // the small ones.
    for (size_t i = 0; i < minic.size(); ++i)
        if (minic[i]->isVisible())
            minic[i]->print(31 + int(i));
    printchart(*hd->mychart, 30);
}

// Saving is left to the large display, which holds the series picked last.
void Tnodehist720_f::savetofile()
{
    hd->savebutClick();
}

Tnodeact720_f::Tnodeact720_f(QWidget *owner, bool crosscap, int winnum)
    : Tnodehist720_f(owner, crosscap, winnum, korv::kNodeActivity)
{
    setObjectName(QStringLiteral("nodeact720_f"));
    setWindowTitle(QStringLiteral("Node activity history"));
    // Copied after the title is set, so that capsave holds this window's own caption.
    capsave = windowTitle();
    Loaded();
}

// Uses the node that showcontent stored; with nothing selected the name is empty and the heading
// ends after "node".
QString Tnodeact720_f::getprinthead() const
{
    return mytserv() + QStringLiteral(" - 2 year activity history for node ") + node;
}

// Differs from the activity window only in its table and texts; the loading and drawing are
// shared.
Tnodeocc720_f::Tnodeocc720_f(QWidget *owner, bool crosscap, int winnum)
    : Tnodehist720_f(owner, crosscap, winnum, korv::kNodeOccupancy)
{
    setObjectName(QStringLiteral("nodeocc720_f"));
    setWindowTitle(QStringLiteral("Node occupancy history"));
    capsave = windowTitle();
    Loaded();
}

QString Tnodeocc720_f::getprinthead() const
{
    return mytserv() + QStringLiteral(" - 2 year occupancy history for node ") + node;
}
