/*
 * Builds the occupancy window of one node: the chosen node and mode become a select, its reply
 * lands in localgrid1, and buildcontent copies it into the visible list. In the summary modes the
 * same reply, not the visible list, goes on to fillcharts, which draws the pie from the sums and
 * asks for the history behind the bars key by key. fillstatus then runs a select of its own for
 * the totals. The mode number is the combo index throughout, and the row number ties together a
 * group's slice, bars, legend line and colour.
 */
#include "clients/occdetail.h"

#include "clients/occcalc.h"
#include "core/picklists.h"
#include "display/chart.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "platform/uiport.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"
#include "wire/history.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace korv {

// aqua, blue, yellow, gray, fuchsia, gray, green, lime, silver, maroon, navy, purple, red, olive,
// silver, sky blue, teal, yellow, medium gray, money green.
const uint32_t kOccColours[20] = {0xFFFF00, 0xFF0000, 0x00FFFF, 0x808080, 0xFF00FF, 0x808080, 0x008000,
                                  0x00FF00, 0xC0C0C0, 0x000080, 0x800000, 0x800080, 0x0000FF, 0x008080,
                                  0xC0C0C0, 0xF0CAA6, 0x808000, 0x00FFFF, 0xA4A0A0, 0xC0DCC0};

// A summary's reply has the group value in column 0, then files, physical and logical sums;
// buildcontent and fillcharts read these by position. The reporting column goes last so that the
// others keep their place when it is left out.
QString occdetailselect(int mode, const QString &nodelit, bool reporting)
{
    if (mode <= 0)
        return QStringLiteral(
                   "select type,filespace_name,stgpool_name,num_files,physical_mb,logical_mb%1 from "
                   "occupancy where node_name=%2")
            .arg(reporting ? QStringLiteral(",reporting_mb") : QString(), nodelit);
    const QString group = mode == 1   ? QStringLiteral("stgpool_name")
                          : mode == 2 ? QStringLiteral("filespace_name")
                                      : QStringLiteral("type");
    // One arg call with all three values replaces in a single pass, so a node name that itself
    // holds "%1" stays as it is. %1 stands twice: mode 1 both selects stgpool_name and groups by
    // it.
    return QStringLiteral("select %1,sum(num_files),sum(physical_mb),sum(logical_mb)%2 from occupancy where "
                          "node_name=%3 group by %1")
        .arg(group, reporting ? QStringLiteral(",sum(reporting_mb)") : QString(), nodelit);
}

// Takes the plain node name, not the SQL literal. Node N1 gives "ns_N1#POOL" for pool POOL in mode
// 1 and "nBkupocc_N1" for type Bkup in mode 3. The two keys of mode 2 are added into one bar
// series by fillcharts.
QStringList occhistorykeys(int mode, const QString &node, const QString &value)
{
    switch (mode) {
    case 1:
        return {QStringLiteral("ns_") + node + u'#' + value};
    case 2:
        return {QStringLiteral("fbd_") + node + u'#' + value, QStringLiteral("fad_") + node + u'#' + value};
    case 3:
        return {u'n' + value + QStringLiteral("occ_") + node};
    default:
        return {};
    }
}

} // namespace korv

namespace {

// The position here is the mode number that occdetailselect, occhistorykeys and the group column
// in buildcontent test for, so a change of order must be made in all of them.
const char *const kModes[] = {"All detail", "Summary by storage pool", "Summary by filespace",
                              "Summary by type (Backup / archive)"};

// Each legend line: an 11 by 11 square in the row's colour at the left, black text at x 15.
class LegendDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole line without the base class, so a selected line looks like any other. Legend
    // lines are added in slice order, so the row modulo 20 finds the colour of the slice and bars
    // of the same group.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses one painter for its items; without the save and restore this pen and brush
        // would carry over to what is drawn next.
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        const QRect r = option.rect;
        const int row = index.row();
        painter->setPen(Qt::black);
        painter->setBrush(korv::tcolor(korv::kOccColours[row % 20]));
        painter->drawRect(QRect(r.left() + 1, r.top() + (r.height() - 11) / 2, 11, 11));
        painter->drawText(QRect(r.left() + 15, r.top(), r.width() - 15, r.height()), Qt::AlignVCenter,
                          index.data().toString());
        painter->restore();
    }
};

} // namespace

Toccdetail_f::Toccdetail_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("occdetail_f"));
    setWindowTitle(QStringLiteral("Occupancy detail"));
    capsave = windowTitle();
    auto mbcol = [](const char *caption) {
        return korv::ListColumn(QString::fromLatin1(caption), 120, -3, {}, 0, false);
    };
    list = new korv::ListBlock(this, {{QStringLiteral("Type"), 80},
                                      {QStringLiteral("Filespace"), 200},
                                      {QStringLiteral("Storage pool"), 120, -1001},
                                      {QStringLiteral("# of files"), 80, -1, {}, 0, false},
                                      mbcol("Physical occ."),
                                      mbcol("Logical occ."),
                                      mbcol("Reporting occ.")});
    hg = list->hg;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Node :"), this));
    nodecombo = new QComboBox(this);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    row->addWidget(nodecombo);
    modecombo = new QComboBox(this);
    modecombo->setObjectName(QStringLiteral("modecombo"));
    for (const char *m : kModes)
        modecombo->addItem(QString::fromLatin1(m));
    row->addWidget(modecombo);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    row->addWidget(gobut);
    row->addStretch(1);
    list->layout->insertLayout(1, row);
    // A click during a running request is dropped, so that a second build does not start on the
    // same grids.
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            updatecontent();
    });

    statustext = new QLabel(this);
    statustext->setObjectName(QStringLiteral("statustext"));
    list->layout->addWidget(statustext);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    charts = splitter;
    barchart = new korv::ChartWidget(charts);
    barchart->setObjectName(QStringLiteral("barchart"));
    piechart = new korv::ChartWidget(charts);
    piechart->setObjectName(QStringLiteral("piechart"));
    legends = new QListWidget(charts);
    legends->setObjectName(QStringLiteral("legends"));
    legends->setItemDelegate(new LegendDelegate(legends));
    splitter->addWidget(barchart);
    splitter->addWidget(piechart);
    splitter->addWidget(legends);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setStretchFactor(2, 1);
    splitter->setMinimumHeight(220);
    list->layout->addWidget(splitter, 1);
    // "All detail", the first mode, has no charts.
    charts->setVisible(false);
    localgrid1 = new plat::StringGrid;
    // The grid has no parent to free it. The pointer is captured by value because destroyed is
    // emitted from the QObject destructor, when the members of this class are already gone.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

void Toccdetail_f::localformshow()
{
    korv::fillcombo(nodecombo, [this](QStringList &l) {
        return listnodes(l, QString(), QString(), mytcol(), mytserv());
    });
    // findText gives -1 when the node asked for is not in the list; the first node is taken then.
    // With an empty list the combo has no current text, and buildcontent shows an empty window.
    const int at = nodecombo->findText(initselect);
    nodecombo->setCurrentIndex(at >= 0 ? at : 0);
}

void Toccdetail_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const int mode = modecombo->currentIndex();
    const QString node = nodecombo->currentText();
    // Rows, charts, legend and totals of the previous build are emptied before the first early
    // return, so an empty or unusable node name cannot leave another node's figures on show.
    plat::StringGrid &g = list->newrows();
    barchart->setmodel({});
    piechart->setmodel({});
    legends->clear();
    charts->setVisible(mode > 0);
    statustext->clear();
    if (node.isEmpty()) {
        list->show();
        return;
    }
    const korv::Quoted lit = korv::sqlstring(u"Node", node);
    if (!lit) {
        plat::showMessage(QStringLiteral("Error"), lit.error);
        scope.fail();
        list->show();
        return;
    }
    const bool reporting = checkvers(620);
    cleargrid(*localgrid1);
    const korv::RequestResult r =
        list->report(scope, mydocmd(u'C', korv::occdetailselect(mode, lit.text, reporting), {}, {}, {},
                                    korv::Receiver::of(*localgrid1)));
    // The count is capped by the rows the grid really holds, so the loops below read no row beyond
    // it.
    const int rows = std::min(r.count, localgrid1->rowCount());
    // Summaries: the group value goes to its own column, the sums to columns 3 to 6.
    const int groupcol = mode == 1 ? 2 : mode == 2 ? 1 : 0;
    for (int i = 0; i < rows; ++i) {
        if (i >= g.rowCount())
            g.setRowCount(i + 1);
        if (mode <= 0) {
            for (int c = 0; c < 7; ++c)
                g.setCell(c, i, localgrid1->cell(c, i));
        } else {
            g.setCell(groupcol, i, localgrid1->cell(0, i));
            // Shifts the sums by two to skip the three descriptive columns: files 1 to 3, physical
            // 2 to 4, logical 3 to 5, reporting 4 to 6. The descriptive columns not grouped by
            // stay unset.
            for (int c = 1; c < 5; ++c)
                g.setCell(c + 2, i, localgrid1->cell(c, i));
        }
    }
    g.setTag(rows);
    if (mode > 0)
        fillcharts(mode, node, *localgrid1, rows);
    fillstatus(lit.text, reporting);
    list->show();
}

// g is the raw summary reply, where column 0 is the group value in every summary mode; in the
// visible list its column changes with the mode.
void Toccdetail_f::fillcharts(int mode, const QString &node, const plat::StringGrid &g, int rows)
{
    // The pie: the physical sums of the first rows.
    std::vector<double> values;
    for (int i = 0; i < rows && i < korv::kMaxSlices; ++i) {
        bool ok = false;
        const double v = g.cell(2, i).trimmed().toDouble(&ok);
        // A sum that is no number counts as 0 instead of being skipped, so that share i still
        // belongs to row i.
        values.push_back(ok ? v : 0);
    }
    // The shares refer to the rows passed in, not to the whole node when there are more than 19
    // groups. Truncation can leave them below 100 together: three equal sums give 33, 33 and 33.
    // With no positive sum there are neither slices nor legend lines.
    const std::vector<int> shares = korv::pieshares(values);
    korv::ChartModel pie;
    pie.legend = false;
    if (!shares.empty()) {
        korv::ChartSeries s;
        s.kind = korv::ChartKind::Pie;
        for (size_t i = 0; i < shares.size(); ++i) {
            s.points.push_back({double(i), double(shares[i]), korv::kOccColours[i % 20], g.cell(0, int(i))});
            legends->addItem(g.cell(0, int(i)));
        }
        pie.series.push_back(s);
    }
    piechart->setmodel(pie);

    // The bars: 24 monthly averages of each of the first 20 rows' history.
    korv::ChartModel bars;
    bars.ylabel = QStringLiteral("GB");
    bars.legend = false;
    // One row more than the pie takes: of 25 groups, 20 get bars and 19 a slice, so the last bars
    // have no legend line. Each key is a request of its own, which makes up to 40 requests in mode
    // 2.
    for (int i = 0; i < rows && i < korv::kMaxBars; ++i) {
        t24monthsum months;
        months.clear();
        for (const QString &key : korv::occhistorykeys(mode, node, g.cell(0, i))) {
            QByteArray buf;
            trec365 ring;
            const korv::RequestResult rr =
                mydocmd(u'X', QStringLiteral("D"), key, {}, {}, korv::Receiver::of(buf, trec365::kSize + 1));
            // Only a whole ring counts; anything else adds no history. A ring that could not be
            // read is told: its months are no zeros.
            if (!rr.complete())
                tellreadfailure(rr);
            else if (rr.rc == 0 && ring.assign(buf))
                months.add(ring);
        }
        korv::ChartSeries s;
        s.kind = korv::ChartKind::Bar;
        s.title = g.cell(0, i);
        s.colour = korv::kOccColours[i % 20];
        // All 24 points are added even when no history was found, so every series covers the same
        // months and row i stays series i.
        for (int m = 0; m < 24; ++m)
            s.points.push_back({double(m), double(months.value[size_t(m)]), s.colour,
                                QString(9, u' ') + months.txt[size_t(m)]});
        bars.series.push_back(s);
    }
    barchart->setmodel(bars);
}

// The totals come from the server, not from adding up the list, so they do not depend on the mode.
// Files are column 2 of the reply and reporting is column 3, while the text names reporting first;
// hence the order of the cells below.
void Toccdetail_f::fillstatus(const QString &nodelit, bool reporting)
{
    plat::StringGrid sums;
    const korv::RequestResult r = mydocmd(
        u'C',
        QStringLiteral("select sum(physical_mb),sum(logical_mb),sum(num_files)%1 from occupancy where "
                       "node_name=%2")
            .arg(reporting ? QStringLiteral(",sum(reporting_mb)") : QString(), nodelit),
        {}, {}, {}, korv::Receiver::of(sums));
    // Totals that could not be read are told, and no earlier totals stay beside them.
    if (!r.complete()) {
        statustext->clear();
        tellreadfailure(r);
        return;
    }
    if (sums.tag() <= 0)
        return;
    const korv::FormatLocale &loc = korv::consolelocale();
    statustext->setText(
        QStringLiteral(
            "Physical data : %1   Logical data : %2   Reporting data (Space used without dedup) : %3     "
            "Files : %4")
            .arg(formatmb(sums.cell(0, 0), false, loc), formatmb(sums.cell(1, 0), false, loc),
                 formatmb(sums.cell(3, 0), false, loc), sums.cell(2, 0)));
}

// Prints what the last build left on the window and asks for nothing anew: the list through the
// base class, the totals line below it, then both charts from a new page on.
void Toccdetail_f::print()
{
    Tjtform::print();
    newline(1);
    printat(0, statustext->text(), u'N');
    newpage();
    printchart(*barchart, 8);
    printchart(*piechart, 9);
}
