/*
 * Shows the session analysis of a support data set as a Gantt chart, two bar charts, a grid of
 * totals and a memo, and prints the same picture. buildcontent recomputes the analysis member and
 * fills the widgets from it in one pass. A click on a bar later comes back to barselect as an
 * index into that same member, so the bars and the analysis must be replaced together. The
 * functions in korv take their charts, slots and owner as arguments and know nothing of this
 * window.
 */
#include "operations/file_sesanal.h"
#include "operations/tsmsupportshow.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "display/preview.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace korv {

// An empty analysis returns before init, so first and last need not hold a usable range then.
// Otherwise the range is set before the first bar is added, and shownow comes once all bars are
// in.
void fillgantt(Tmygant_f &mg, const std::vector<AnalysisBar> &bars, double first, double last, bool empty)
{
    if (empty) {
        mg.clear();
        return;
    }
    mg.init(first, last);
    for (const AnalysisBar &b : bars)
        mg.add(b.key, b.from, b.to, b.colour, b.item);
    mg.shownow();
}

void showbardetails(Tmygant_f &mg, const QStringList &lines)
{
    mg.memo->addItems(lines);
    mg.showmemo();
}

void printbands(std::initializer_list<const Paintable *> charts)
{
    // The space is checked once for all charts, so they stay together: two charts need 20 lines,
    // and if those are not left on the page both move to the next.
    const int band = 10 * lineheight();
    if (!linesfit(10 * int(charts.size())))
        newpage();
    // Read after the possible page change, because the bands must start from the position on the
    // page that is now being printed.
    int top = getypos();
    for (const Paintable *c : charts) {
        printbarchart(*c, QRect(bodyrect.left(), top, bodyrect.width(), band));
        top += band;
    }
}

void printanalysis(Tmygant_f &mg, std::initializer_list<const Paintable *> charts, const QPlainTextEdit &memo)
{
    mg.print();
    printbands(charts);
    // The charts are drawn into fixed rectangles counted from the current line, so the line has to
    // be moved past them here. 20 lines are two bands of ten; a call with another number of charts
    // needs another figure.
    newline(20);
    // The split keeps empty parts, so a blank line in the memo stays a blank line on paper and an
    // empty memo still takes one line.
    for (const QString &line : memo.toPlainText().split(u'\n')) {
        newline(1);
        printat(1, line, u'N');
    }
    newline(2);
}

// Turns a slot series into a chart with a single bar series. A series without slots gives a chart
// without bars but with its time range.
ChartModel slotmodel(const SlotSeries &slots, const QString &title, const QString &ylabel, double first,
                     double last, uint32_t colour)
{
    ChartModel m;
    m.title = title;
    m.ylabel = ylabel;
    m.xaxis = ChartXAxis::Date;
    m.legend = false;
    ChartSeries s;
    s.kind = ChartKind::Bar;
    s.inlegend = false;
    s.colour = colour;
    for (size_t i = 0; i < slots.values.size(); ++i) {
        // Times are day numbers, so half a slot is added as a fraction of a day: a slot one hour
        // long that starts at 14:00 is drawn and labelled at 14:30.
        const double x = slots.start(int(i)) + slots.length / 2;
        s.points.push_back(
            {x, std::round(slots.values[i]), s.colour, formatdatetime(u"hh:nn", x, consolelocale())});
    }
    m.series.push_back(std::move(s));
    // The range comes from the caller and not from the points, so charts given the same first and
    // last share one time axis, even where one has no data at the edges.
    m.xfrom = first;
    m.xto = last;
    return m;
}

// The labels belong to owner, but the layout is returned without a parent: the caller must add it
// to the window's own layout.
QHBoxLayout *legendrow(QWidget *owner, std::initializer_list<std::pair<const char16_t *, uint32_t>> items)
{
    auto *legend = new QHBoxLayout;
    for (const auto &[text, colour] : items) {
        auto *shape = new QLabel(owner);
        shape->setFixedSize(16, 12);
        // A TColor holds blue in the high byte and red in the low one, while the style sheet wants
        // red first: 0x0000FF, red, is written as "#ff0000".
        shape->setStyleSheet(QStringLiteral("background:") + tcolor(colour).name());
        legend->addWidget(shape);
        legend->addWidget(new QLabel(QString::fromUtf16(text), owner));
    }
    legend->addStretch(1);
    return legend;
}

QPushButton *printbutton(Tjform *owner, QHBoxLayout *row)
{
    auto *b = new QPushButton(QStringLiteral("Print"), owner);
    b->setObjectName(QStringLiteral("printbut"));
    b->setEnabled(false);
    row->addWidget(b);
    // owner is also the context of the connection, so the handler ends with the form it captured.
    QObject::connect(b, &QPushButton::clicked, owner, [owner] { showpreview(owner, owner); });
    return b;
}

} // namespace korv

Tfile_sesanal_f::Tfile_sesanal_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("file_sesanal_f"));
    setWindowTitle(QStringLiteral("Session analysis from support data collected"));
    capsave = windowTitle();
    auto *legend = korv::legendrow(
        this,
        {{u"Running", 0x00FF00}, {u"Idle", 0x00FFFF}, {u"Mediawait   (Click a bar for details)", 0x0000FF}});
    printbut = korv::printbutton(this, legend);
    mg = new Tmygant_f(this);
    mg->setObjectName(QStringLiteral("mg"));
    mg->onbarselect = [this](Tmygant_f *, int row) { barselect(row); };
    barqchart = new korv::ChartWidget(this);
    barqchart->setObjectName(QStringLiteral("barqchart"));
    barhchart = new korv::ChartWidget(this);
    barhchart->setObjectName(QStringLiteral("barhchart"));
    auto *bottom = new QWidget(this);
    // The columns stand in the order in which buildcontent fills the cells of a row; a column
    // added or moved here needs the same change there.
    list = new korv::ListBlock(this, bottom, QStringLiteral("hg"), 0,
                               {{QStringLiteral("Node"), 120, -1},
                                {QStringLiteral("Sessions"), 0, -1, {}, 0, false},
                                {QStringLiteral("Total time"), 0, -10, {}, 0, false},
                                {QStringLiteral("Idle time"), 0, -10, {}, 0, false},
                                {QStringLiteral("Wait time"), 0, -10, {}, 0, false},
                                {QStringLiteral("Active time"), 0, -10, {}, 0, false},
                                {QStringLiteral("Data amount"), 0, -3, {}, 0, false},
                                {QStringLiteral("Agg. rate"), 0, -4, {}, 0, false}},
                               // The analysis of a file has its own print button and no top bar.
                               {}, korv::kNoTopbar);
    ttmemo = new QPlainTextEdit(bottom);
    ttmemo->setObjectName(QStringLiteral("ttmemo"));
    ttmemo->setReadOnly(true);
    ttmemo->setMaximumWidth(260);
    auto *bl = new QHBoxLayout;
    bl->addWidget(bottom, 1);
    bl->addWidget(ttmemo);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(mg);
    split->addWidget(barqchart);
    split->addWidget(barhchart);
    auto *l = new QVBoxLayout(this);
    l->addLayout(legend);
    l->addWidget(split, 3);
    l->addLayout(bl, 1);
    resize(1000, 800);
    // Comes last, when all the widgets that buildcontent writes to exist.
    Loaded();
}

void Tfile_sesanal_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Disabled first, so that the early return for an empty analysis leaves nothing to print; only
    // a build that reaches its end enables it again.
    printbut->setEnabled(false);
    // The data set analysed, or the list of sets, could not be read: the analysis is of nothing.
    list->report(scope, korv::supportunread());
    analysis = korv::analysesessions(korv::supportrows(), plat::toTDateTime(korv::clock().now()));
    plat::StringGrid &g = list->newrows();
    ttmemo->clear();
    korv::fillgantt(*mg, analysis.bars, analysis.first, analysis.last, analysis.empty);
    if (analysis.empty) {
        // Empty models take away the charts of an earlier build, as the clear above does for the
        // memo. The list is shown on this way out too, so its old rows go as well.
        barqchart->setmodel({});
        barhchart->setmodel({});
        list->show();
        return;
    }
    barqchart->setmodel(korv::slotmodel(analysis.quarters,
                                        QStringLiteral("Number of sessions active in each 15 minute period"),
                                        {}, analysis.first, analysis.last));
    barhchart->setmodel(korv::slotmodel(analysis.hours, QStringLiteral("Average data transfer per hour"), {},
                                        analysis.first, analysis.last));
    g.setRowCount(int(analysis.totals.size()));
    for (int r = 0; r < int(analysis.totals.size()); ++r) {
        const korv::SessionTotal &t = analysis.totals[size_t(r)];
        g.setRowCells(r, {t.node, QString::number(t.sessions), QString::number(t.total),
                          QString::number(t.idle), QString::number(t.wait), QString::number(t.active),
                          QString::number(t.mb), QString::number(t.rate)});
    }
    list->show();
    ttmemo->setPlainText(QStringLiteral("Total sessions : ") + QString::number(analysis.sessions) +
                         QStringLiteral("\nTotal data : ") + formatmbint(analysis.mb, korv::consolelocale()) +
                         QStringLiteral("\nTotal wait time : ") + secstotime(analysis.waitseconds));
    printbut->setEnabled(true);
}

// The row is the item index that fillgantt gave the bar. An index outside the analysis is ignored:
// with 5 rows, 0 to 4 show details, -1 and 5 do nothing.
void Tfile_sesanal_f::barselect(int row)
{
    if (row >= 0 && size_t(row) < analysis.rows.size())
        korv::showbardetails(*mg, korv::sessiondetails(analysis.rows[size_t(row)]));
}

void Tfile_sesanal_f::print()
{
    // The charts and the memo go first and the base class prints after them, so its part follows
    // on from the line where they ended.
    korv::printanalysis(*mg, {barqchart, barhchart}, *ttmemo);
    Tjtform::print();
}
