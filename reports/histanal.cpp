/*
 * Asks the collector for one of eight averages over a period and shows first, average, last and
 * change per entity, with totals in a status bar. A click on the button stores the chosen analysis
 * and period and starts an update; buildcontent works from these stored values, so later changes
 * in the controls do not mix into a repeated update. The table row of the analysis supplies the
 * title, the prefix sent with the request and the number format. print reads the totals back from
 * the status bar texts, so their form matters to it.
 */
#include "reports/histanal.h"

#include "display/gridsource.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/nodesel.h"
#include "display/pageengine.h"
#include "platform/stringgrid.h"
#include "reports/repui.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace korv {

// The order is that of the list on screen, whose row number is used as the index here. The number
// is the format code for the value columns and the totals, where -1 stands for a plain count.
const std::array<HistAnalysis, 8> kHistAnalyses = {{
    {"Average occupancy for each node during a period", "NR_", -13},
    {"Average number of files backed up daily by each node during a period", "N4954_", -1},
    {"Average data amount backed up daily by each node during a period", "N4961_", -3},
    {"Average data amount archived daily by each node during a period", "NARCH_", -3},
    {"Average data amount stored in each storage pool during a period", "S_", -13},
    {"Average number of volumes used by each storage pool during a period", "V_", -1},
    {"Average daily node activity during a period", "T_", -3},
    {"Average schedule succes rate during a period", "EV_", -1},
}};

QStringList histanalperiods()
{
    QStringList out;
    for (int d : {10, 20, 30, 60, 90, 120, 150, 180, 360, 720})
        out << QStringLiteral("%1 days").arg(d);
    return out;
}

// Adds up grid columns 2 to 5 into t[0] to t[3]: first, average, last and value change. Cells that
// are not whole numbers are skipped, so the grid has to hold raw values and not formatted ones.
std::array<int64_t, 4> histanaltotals(const plat::StringGrid &grid, int rows)
{
    std::array<int64_t, 4> t{};
    for (int r = 0; r < rows; ++r)
        for (int c = 2; c < 6; ++c) {
            bool ok = false;
            const qlonglong v = grid.cell(c, r).trimmed().toLongLong(&ok);
            if (ok)
                t[size_t(c - 2)] += v;
        }
    return t;
}

// Returns five texts in the order of panels 1 to 5. The percentage is taken from the first and
// last totals: 200 and 250 give 50 / 2.0 = 25.0 percent. The value change shown is the summed
// column, not this difference.
QStringList histanalpanels(const std::array<int64_t, 4> &t, int code, const FormatLocale &loc)
{
    auto text = [&](int64_t v) {
        return code == -1 ? QString::number(v) : formatcell(code, QString::number(v), loc).trimmed();
    };
    QStringList out{QStringLiteral("First : ") + text(t[0]), QStringLiteral("Average : ") + text(t[1]),
                    QStringLiteral("Last : ") + text(t[2]), QStringLiteral("Value change : ") + text(t[3])};
    // No percent of a first total of 0 or below: the panel is emptied, since a percent left from
    // an earlier analysis would pass for this one's.
    if (t[0] > 0)
        out << QString::asprintf("Percent change : %.1f %%", double(t[2] - t[0]) / (double(t[0]) / 100.0));
    else
        out << QString();
    return out;
}

// Has to return five texts like histanalpanels, because buildcontent reads five from either one.
// The last is empty since no percentage can be given.
QStringList histanalunread()
{
    return {QStringLiteral("First : (not read)"), QStringLiteral("Average : (not read)"),
            QStringLiteral("Last : (not read)"), QStringLiteral("Value change : (not read)"), QString()};
}

} // namespace korv

using namespace korv;

namespace {

const QString kCaption = QStringLiteral("History analysis");

// The first, average, last and change columns share the format code of the analysis, while the
// days stay a plain number.
std::vector<ListColumn> columns(int code)
{
    return {ListColumn(QStringLiteral("Server"), 100),
            ListColumn(QStringLiteral("Entity"), 160),
            ListColumn(QStringLiteral("First"), 90, code, QString(), 0, false),
            ListColumn(QStringLiteral("Average"), 90, code, QString(), 0, false),
            ListColumn(QStringLiteral("Last"), 90, code, QString(), 0, false),
            ListColumn(QStringLiteral("Value change"), 90, code, QString(), 0, false),
            ListColumn(QStringLiteral("Days"), 50, -1, QString(), 0, false)};
}

} // namespace

Thistanal_f::Thistanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("histanal_f"));
    setWindowTitle(kCaption);
    capsave = windowTitle();
    // The first analysis only supplies a starting format; buildcontent sets the columns again for
    // the analysis asked for.
    list = new ListBlock(this, columns(kHistAnalyses[0].code));
    auto *row = new QHBoxLayout;
    analysislist = new QListWidget(this);
    analysislist->setObjectName(QStringLiteral("analysislist"));
    analysislist->setMaximumHeight(140);
    row->addWidget(analysislist, 3);
    auto *right = new QVBoxLayout;
    auto *p = new QHBoxLayout;
    p->addWidget(new QLabel(QStringLiteral("Period :"), this));
    period = new QComboBox(this);
    period->setObjectName(QStringLiteral("period"));
    period->addItems(histanalperiods());
    period->setCurrentText(QStringLiteral("30 days"));
    p->addWidget(period);
    right->addLayout(p);
    ns = new Tnodesel_f(this);
    ns->setObjectName(QStringLiteral("ns"));
    right->addWidget(ns);
    doitbut = new QPushButton(QStringLiteral("Do it"), this);
    doitbut->setObjectName(QStringLiteral("doitbut"));
    right->addWidget(doitbut);
    row->addLayout(right, 2);
    list->layout->insertLayout(1, row);
    statusbar = new QStatusBar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    statusbar->setSizeGripEnabled(false);
    // Panel 0 keeps the fixed label "Totals :", and panels 1 to 5 take the values. Later loops
    // therefore start at panel 1.
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = new QLabel(statusbar);
        panels[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        statusbar->addWidget(panels[i], 1);
    }
    panels[0]->setText(QStringLiteral("Totals :"));
    list->layout->addWidget(statusbar);
    connect(doitbut, &QPushButton::clicked, this, &Thistanal_f::doitbutClick);
    Loaded();
}

// Passes the window's current target to the node selection and forgets an earlier request, so
// showing the window does not by itself send a query.
void Thistanal_f::localformshow()
{
    ns->mytserv = mytserv();
    ns->mytcol = mytcol();
    analysislist->clear();
    for (const HistAnalysis &a : kHistAnalyses)
        analysislist->addItem(QLatin1String(a.title));
    analysislist->setCurrentRow(0);
    m_analysis = 0;
    m_period = period->currentText();
    m_asked = false;
}

void Thistanal_f::doitbutClick()
{
    if (busy())
        return;
    // The list reports row -1 when nothing is selected, and the clamp turns that into the first
    // analysis.
    m_analysis = std::clamp(analysislist->currentRow(), 0, int(kHistAnalyses.size()) - 1);
    m_period = period->currentText();
    // Must be set before the update, otherwise buildcontent takes the branch for an empty window.
    m_asked = true;
    updatecontent();
}

void Thistanal_f::buildcontent()
{
    // "Do it" asks the collector for an analysis: the window opens with an empty grid, and an
    // update repeats the last "Do it".
    if (!m_asked) {
        capsave = kCaption;
        BuildScope scope(*this);
        list->newrows().setTag(0);
        for (size_t i = 1; i < panels.size(); ++i)
            panels[i]->clear();
        list->show();
        return;
    }
    const HistAnalysis &a = kHistAnalyses[size_t(m_analysis)];
    // The frame puts the target (the server, or the view of several servers) before it.
    capsave = QLatin1String(a.title) + QStringLiteral(" of ") + m_period;
    // Values of different analyses need different formats, so the headers are replaced before the
    // new rows arrive.
    list->hg->setcolumns(headercolumns(columns(a.code)));
    BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    plat::StringGrid reply;
    // The period is sent as its bare number: "30 days" is cut at the first space to "30". The
    // prefix tells the collector which analysis is wanted.
    const RequestResult r =
        list->report(scope, mydomulticmd(u'H', QStringLiteral("A"), ns->selection(),
                                         m_period.section(u' ', 0, 0), QLatin1String(a.prefix), reply, 0));
    const int n = r.count;
    repcopyrows(reply, g, n);
    // Totals over the servers that answered would pass for the totals of all: none is shown
    // then.
    const QStringList texts =
        r.complete() ? histanalpanels(histanaltotals(reply, n), a.code, consolelocale()) : histanalunread();
    for (int i = 0; i < 5; ++i)
        panels[size_t(i + 1)]->setText(texts[i]);
    list->show();
}

// Prints the grid and then a line of totals aligned with it. The column edges are computed from
// the same source that was printed, so the totals follow the widths used on screen.
void Thistanal_f::print()
{
    const std::unique_ptr<GridSource> source = framesource(*list->hg);
    printgrid(*source);
    newline(1);
    // The totals under the printed table's columns 1 to 6.
    std::vector<int> widths;
    for (int c = 0; c < source->columncount(); ++c)
        widths.push_back(source->width(c));
    const std::vector<int> edges = printboundaries(widths, pagewidthmm());
    // Gives the left edge of a column and that of the next one. A column beyond the known edges
    // gets 0 for both, and the last edge gets a width of zero, so no index runs past the end.
    auto span = [&edges](int col, int &x1, int &x2) {
        x1 = col < int(edges.size()) ? edges[size_t(col)] : 0;
        x2 = col + 1 < int(edges.size()) ? edges[size_t(col + 1)] : x1;
    };
    int x1 = 0, x2 = 0;
    span(1, x1, x2);
    printincolumn(x1, x2, QStringLiteral("Totals : "), u'B', u'L', false);
    // Panel p belongs under column p + 1: the first total under column 2 and the percentage under
    // column 6, which is headed "Days".
    for (int p = 1; p <= 5; ++p) {
        const QString text = panels[size_t(p)]->text();
        span(p + 1, x1, x2);
        // Only the part after ": " is printed, as the column header already names the value:
        // "First : 120" gives "120". An empty panel has no such mark, so the search returns -1 and
        // mid(1) of the empty text is still empty.
        printincolumn(x1, x2, text.mid(text.indexOf(QStringLiteral(": ")) + 2), u'B', u'C', false);
    }
    newline(1);
}
