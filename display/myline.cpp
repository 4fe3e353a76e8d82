/*
 * Turns timed integer values, grouped in keyed lines, into a line chart that can be scrolled,
 * printed and saved. Values enter through Tmyline_f::add and collect in LineData; shownow sorts
 * them, builds a ChartModel with scale, colours and time axis, and hands it to LineChartView,
 * which paints the slice the scroll bar selects. Legend, slider and size changes run shownow
 * again, but add and init do not draw, so call shownow after them. Legend rows, check flags and
 * the selected index share the line order of LineData. Printing uses the model shownow built last;
 * savetofile runs shownow first.
 */
#include "display/myline.h"

#include "display/export.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/datepattern.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <QStyle>

#include <algorithm>

namespace korv {

namespace {

constexpr uint32_t kLineColours[] = {0x0000FF, 0xFF0000, 0x008000, 0xFF00FF, 0x808000,
                                     0x000000, 0x00FF00, 0x800000, 0x808080};
constexpr uint32_t kFillColours[] = {0xFF8080, 0x80FF80, 0xFF00FF, 0x808000,
                                     0x000000, 0x00FF00, 0x800000, 0x808080};
constexpr double kHour = 1.0 / 24.0;

} // namespace

// Picks the smallest table step whose multiple by the step count reaches maxy. Ten steps are used
// when at least ten text lines fit in botline, otherwise five: a height of 150 with 15 pixel text
// gives ten, 149 gives five. A theight of 0 also gives five.
LineScale linescale(int maxy, int botline, int theight)
{
    LineScale s;
    s.numsteps = theight > 0 && botline / theight >= 10 ? 10 : 5;
    // The last table entry is the fallback, so the loop leaves it out; a maxy beyond its reach
    // then lies above the top of the scale.
    s.step = kLineScaleSteps[std::size(kLineScaleSteps) - 1];
    for (size_t i = 0; i + 1 < std::size(kLineScaleSteps); ++i) {
        // Multiplied in 64 bits so that a large step cannot overflow the comparison.
        if (qint64(kLineScaleSteps[i]) * s.numsteps >= maxy) {
            s.step = kLineScaleSteps[i];
            break;
        }
    }
    s.top = s.step * s.numsteps;
    return s;
}

// Colours repeat after nine lines: n = 9 gets the first again. A negative n counts as 0.
uint32_t linecolour(int n)
{
    return kLineColours[size_t(std::max(0, n)) % std::size(kLineColours)];
}

uint32_t linefillcolour(int n)
{
    // Lines beyond the eighth take the fill colours again from the first.
    return kFillColours[size_t(std::max(0, n)) % std::size(kFillColours)];
}

// A day must be strictly wider than its label; at equal width the axis stays on months.
bool linehourmode(double daywidth, double labelwidth)
{
    return labelwidth < daywidth;
}

namespace {

constexpr const char *kDayNames[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr const char *kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr uint32_t kBandColours[] = {0xD0D0D0, 0xE0E0E0};

// Day 0 of a TDateTime is 30 December 1899 and the fraction is the time of day, so 2.75 gives 1
// January 1900.
QDate dateof(double t)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(t)));
}

double dayof(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// The smallest count of units (each unitwidth pixels) that is at least minwidth pixels wide.
int unitsper(double unitwidth, double minwidth)
{
    // Written as a negation so that a NaN width also ends here, not only zero and negative ones.
    if (!(unitwidth > 0))
        return 1;
    // 30 pixels at 12 per unit is 2.5 and gives 3 units. The small tolerance keeps a ratio that
    // rounding left just above a whole number from costing one unit more.
    return std::max(1, int(std::ceil(minwidth / unitwidth - 1e-9)));
}

} // namespace

// Fills the model's bands and marks for the screen. Hour mode has a band per day and a mark every
// few hours; otherwise there is a band per month and a mark every few days. linelength is the
// width of the whole period, not of the visible part, so the spacing does not change while
// scrolling.
void linetimeaxis(ChartModel &model, double start, double stop, double linelength, double w, bool fullmode,
                  bool hourmode)
{
    model.xrows = fullmode ? 2 : 1;
    model.xbands.clear();
    model.xmarks.clear();
    model.verticallabels = false;
    // An empty period or width leaves the axis without bands and marks, and protects the divisions
    // below.
    if (!(stop > start) || !(linelength > 0))
        return;
    const double perday = linelength / (stop - start);
    int band = 0;
    if (hourmode) {
        // Starts at the midnight at or before start and clips the outer days: a period from 10.75
        // to 12.25 gives bands 10.75 to 11, 11 to 12 and 12 to 12.25, in alternating greys.
        for (QDate d = dateof(start); dayof(d) < stop; d = d.addDays(1), ++band) {
            const double from = dayof(d);
            const QString name = QString::fromLatin1(kDayNames[d.dayOfWeek() - 1]) +
                                 formatdatetime(u" dd mmm", from, consolelocale());
            model.xbands.push_back(
                {std::max(from, start), std::min(from + 1, stop), kBandColours[band % 2], name, 1});
        }
        const int hours = unitsper(perday / 24, w);
        // Counts in whole hours since day 0, so adding steps gathers no rounding error. A start of
        // 10.75 begins at hour 258, which is labelled 18. The tolerance keeps a start that lies on
        // a full hour from skipping its own mark.
        for (auto h = qint64(std::ceil(start * 24 - 1e-9)); double(h) / 24 < stop; h += hours) {
            // The remainder of a negative hour is negative in C++; adding 24 brings it back to 0
            // to 23.
            const qint64 hourofday = ((h % 24) + 24) % 24;
            model.xmarks.push_back(
                {double(h) / 24, QStringLiteral("%1").arg(hourofday, 2, 10, QLatin1Char('0'))});
        }
        return;
    }
    // Goes back to the first of start's month, then clips the first and last month to the period
    // as the day bands are clipped.
    for (QDate m = dateof(start).addDays(1 - dateof(start).day()); dayof(m) < stop;
         m = m.addMonths(1), ++band) {
        const QString name = QString::fromLatin1(kMonthNames[m.month() - 1]);
        model.xbands.push_back({std::max(dayof(m), start), std::min(dayof(m.addMonths(1)), stop),
                                kBandColours[band % 2], fullmode ? name : name.left(1), fullmode ? 1 : 0});
    }
    // linelength / w is the number of labels that fit. With 60 days, 600 pixels and w = 30, 20
    // labels fit and every third day is marked. The result is rounded down, so marks can stand
    // somewhat closer than w.
    const int days = std::max(1, int(std::trunc(std::trunc(stop - start) / (linelength / w))));
    // Marks stand at noon, the middle of their day. The small chart passes an empty text, so its
    // marks carry no day number.
    for (double t = std::floor(start) + 0.5; t < stop; t += days)
        model.xmarks.push_back({t, fullmode ? formatdatetime(u"dd", t, consolelocale()) : QString()});
}

// Replaces the screen's axis by dates for the printout, without bands. Marks start exactly at
// start and keep its time of day, at least two text heights apart: 30 days over 600 units is 20
// per day, so a text height of 15 needs 30 units and gives a mark every 2 days.
void lineprintaxis(ChartModel &model, double start, double stop, double linelength, double textheight,
                   bool hourmode)
{
    model.xrows = hourmode ? 1 : 4;
    model.verticallabels = !hourmode;
    model.xbands.clear();
    model.xmarks.clear();
    if (!(stop > start) || !(linelength > 0))
        return;
    const int days = unitsper(linelength / (stop - start), 2 * textheight);
    for (double t = start; t < stop; t += days)
        model.xmarks.push_back({t, formatdatetime(u"dd mmm", t, consolelocale())});
}

// Leaves an empty one hour period that ends two days before now. Since add only widens the period,
// the chart starts no later than that hour, even when all its points are newer.
void LineData::init(const QDateTime &now, bool pfillmode)
{
    m_lines.clear();
    m_created = 0;
    stop = plat::toTDateTime(now) - 2;
    start = stop - kHour;
    maxy = 0;
    fillmode = pfillmode;
}

// Compares with regard to case, unlike the sorting in add, so "ab" and "AB" are two separate lines
// side by side.
int LineData::find(const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].key == key)
            return int(i);
    return -1;
}

// Appends a point, creating its line on first use. Points may come in any time order, because
// settle sorts them before they are drawn.
void LineData::add(const QString &key, double ptime, int32_t data)
{
    start = std::min(start, ptime);
    stop = std::max(stop, ptime);
    int i = find(key);
    if (i < 0) {
        // The colour follows the order of creation, not the position, so a line inserted in
        // between does not recolour the others.
        LineObject o{key, linecolour(m_created++), {}};
        // Sorted by key, except in fill mode where the order of adding stacks the bands.
        auto at = m_lines.end();
        if (!fillmode)
            at = std::upper_bound(m_lines.begin(), m_lines.end(), key,
                                  [](const QString &k, const LineObject &l) {
                                      return k.compare(l.key, Qt::CaseInsensitive) < 0;
                                  });
        // Taken before the insert, which invalidates the iterator.
        i = int(at - m_lines.begin());
        m_lines.insert(at, std::move(o));
    }
    m_lines[size_t(i)].list.push_back({ptime, data});
    // maxy starts at 0 and only grows, so negative values do not move the scale, whose bottom is 0
    // too.
    if (!yscalefixed)
        maxy = std::max(maxy, data);
}

// Fixes the top value, so that later points no longer raise it. Call it after init, which sets
// maxy to 0.
void LineData::setyscale(int value)
{
    maxy = value;
    yscalefixed = true;
}

// Must run before the chart is built: it keeps the period at least an hour long, so that shownow
// can divide by it, and puts each line's points in time order. Points with equal times keep the
// order in which they were added, and running it again changes nothing.
void LineData::settle()
{
    if (stop - start < kHour)
        start = stop - kHour;
    for (LineObject &l : m_lines)
        std::stable_sort(l.list.begin(), l.list.end(),
                         [](const LinePoint &a, const LinePoint &b) { return a.ptime < b.ptime; });
}

// A single point makes no line, so one line with one point counts as no data. Two lines with one
// point each do count as data.
bool LineData::nodata() const
{
    return m_lines.empty() || (m_lines.size() == 1 && m_lines.front().list.size() <= 1);
}

// Each line gives a row with its key alone, then one row of time and value per point. A line that
// checked has no entry for is included.
std::vector<QStringList> linetext(const LineData &data, const std::vector<bool> &checked)
{
    std::vector<QStringList> out;
    const FormatLocale &loc = consolelocale();
    for (size_t i = 0; i < data.lines().size(); ++i) {
        if (i < checked.size() && !checked[i])
            continue;
        const LineObject &l = data.lines()[i];
        out.push_back({l.key});
        for (const LinePoint &p : l.list)
            out.push_back({formatdatetime(u"c", p.ptime, loc), QString::number(p.pdata)});
    }
    return out;
}

namespace {

// The same rows and selection as linetext, but with times and values as typed cells instead of
// text.
std::vector<WorkbookRow> lineworkbook(const LineData &data, const std::vector<bool> &checked)
{
    std::vector<WorkbookRow> out;
    for (size_t i = 0; i < data.lines().size(); ++i) {
        if (i < checked.size() && !checked[i])
            continue;
        const LineObject &l = data.lines()[i];
        out.push_back({WorkbookCell(l.key)});
        for (const LinePoint &p : l.list)
            out.push_back({WorkbookCell(DateCell{p.ptime}), WorkbookCell(double(p.pdata))});
    }
    return out;
}

} // namespace

// Makes one series per checked line over the whole period. selected is an index into all lines,
// hidden ones included, while shown counts only the lines that are drawn.
ChartModel linechartmodel(const LineData &data, const std::vector<bool> &checked, const LineScale &scale,
                          const QString &title, int selected)
{
    ChartModel m;
    m.title = title;
    m.xaxis = ChartXAxis::Date;
    m.ymin = 0;
    m.ymax = scale.top;
    m.xfrom = data.start;
    m.xto = data.stop;
    m.legend = false;
    m.background = kLineAboveLast;
    int shown = 0;
    for (size_t i = 0; i < data.lines().size(); ++i) {
        if (i < checked.size() && !checked[i])
            continue;
        const LineObject &l = data.lines()[i];
        ChartSeries s;
        s.title = l.key;
        s.kind = ChartKind::Line;
        s.pointcolours = false;
        s.colour = data.fillmode ? 0x000000 : l.lcolor;
        s.penwidth = int(i) == selected ? 4 : 2;
        if (data.fillmode) {
            s.fill = true;
            // The first band has a colour of its own, so the table is read one behind: the second
            // band takes entry 0, and the tenth, with index 8, takes entry 0 again.
            s.fillcolour = shown == 0 ? kLineBelowFirst : linefillcolour(shown - 1);
        }
        s.points.reserve(l.list.size());
        for (const LinePoint &p : l.list)
            s.points.push_back({p.ptime, double(p.pdata), s.colour, {}});
        m.series.push_back(std::move(s));
        ++shown;
    }
    return m;
}

LineChartView::LineChartView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("sbmain"));
    viewport()->setObjectName(QStringLiteral("pbmain"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setSingleStep(kScrollStep);
}

void LineChartView::setmodel(ChartModel model, bool nodata)
{
    m_model = std::move(model);
    m_nodata = nodata;
    updatescrollbar();
    viewport()->update();
}

void LineChartView::setnotread(bool notread)
{
    m_notread = notread;
    viewport()->update();
}

void LineChartView::setlinelength(int linelength, bool fullmode)
{
    m_linelength = linelength;
    m_fullmode = fullmode;
    updatescrollbar();
    viewport()->update();
}

// Lays the model out for the current viewport without painting, so that shownow can measure the
// plot before the model is final.
ChartLayout LineChartView::viewlayout(const ChartModel &model) const
{
    // Only the fonts matter: a small image has the screen's resolution.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    p.setFont(viewport()->font());
    return chartlayout(model, QRectF(viewport()->rect()), p);
}

// The range depends on both the line length and the model, whose labels narrow the plot, so both
// setters call this. A line of 2000 pixels in a plot of 600 scrolls from 0 to 1400, plus the tail
// in full mode.
void LineChartView::updatescrollbar()
{
    QScrollBar *bar = horizontalScrollBar();
    if (m_nodata || m_linelength <= 0) {
        bar->setRange(0, 0);
        return;
    }
    const int plot = std::max(1, int(viewlayout(m_model).plot.width()));
    bar->setPageStep(plot);
    bar->setRange(0, std::max(0, m_linelength + (m_fullmode ? kFullModeTail : 0) - plot));
}

// Turns the scroll position into the period to show. With 10 days on 2000 pixels, a scroll value
// of 500 starts 2.5 days in, and a plot of 600 pixels covers 3 days. Without a line length or a
// period, the model's own limits are returned.
void LineChartView::window(double plotwidth, double &from, double &to) const
{
    const double span = m_model.xto - m_model.xfrom;
    if (m_linelength <= 0 || !(span > 0)) {
        from = m_model.xfrom;
        to = m_model.xto;
        return;
    }
    // Whole pixels, as the time axis and the scroll range count them.
    from = m_model.xfrom + horizontalScrollBar()->value() * span / m_linelength;
    to = from + std::max(1.0, std::floor(plotwidth)) * span / m_linelength;
}

double LineChartView::shownfrom() const
{
    double from = 0, to = 0;
    window(viewlayout(m_model).plot.width(), from, to);
    return from;
}

double LineChartView::shownto() const
{
    double from = 0, to = 0;
    window(viewlayout(m_model).plot.width(), from, to);
    return to;
}

// Paints the slice at the current scroll position into any area; the area's own plot width decides
// how much time is shown.
void LineChartView::paintto(QPainter &painter, const QRectF &area) const
{
    if (m_nodata) {
        paintmodel(painter, area, m_model, true, m_notread);
        return;
    }
    // The slice goes into a copy, so m_model keeps the whole period for the next scroll and for
    // the printout.
    ChartModel shown = m_model;
    window(chartlayout(m_model, area, painter).plot.width(), shown.xfrom, shown.xto);
    const ChartLayout l = paintchart(painter, area, shown);
    // The frame closes over the plot; the small chart also at its right edge.
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(l.plot.topLeft(), l.plot.topRight());
    if (!m_fullmode)
        painter.drawLine(l.plot.topRight(), l.plot.bottomRight());
    painter.restore();
}

void LineChartView::paintmodel(QPainter &painter, const QRectF &area, const ChartModel &model, bool nodata,
                               bool notread)
{
    if (!nodata) {
        paintchart(painter, area, model);
        return;
    }
    painter.save();
    painter.fillRect(area, tcolor(kLineAboveLast));
    painter.setPen(Qt::black);
    if (!model.title.isEmpty())
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop,
                         painter.fontMetrics().elidedText(model.title, Qt::ElideRight, int(area.width())));
    painter.drawText(area, Qt::AlignCenter,
                     notread ? QStringLiteral("The data could not be read")
                             : QStringLiteral("No data available"));
    painter.restore();
}

QSizeF LineChartView::naturalsize() const
{
    return viewport()->size();
}

void LineChartView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    paintto(p, QRectF(viewport()->rect()));
}

// The signal makes the owner rebuild scale and axis for the new size, since both depend on the
// plot's pixels.
void LineChartView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updatescrollbar();
    Q_EMIT resized();
}

// The value scale stays in place while the curves move, so the viewport is repainted instead of
// its pixels being shifted.
void LineChartView::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace korv

namespace {

// Legend entries keep their line's colour when selected, on light grey instead of the
// style's highlight.
class LegendDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fg = index.data(Qt::ForegroundRole);
        const QBrush text = fg.canConvert<QBrush>() ? fg.value<QBrush>() : option->palette.text();
        // Both groups are set so that a selected entry looks the same with and without the focus.
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setBrush(g, QPalette::Highlight, korv::tcolor(0xD0D0D0));
            option->palette.setBrush(g, QPalette::HighlightedText, text);
        }
    }
};

// The least width of a chart area on which the renderer draws title whole, not cut with an
// ellipsis: measured with the renderer's own title layout, on a device of the view's resolution.
int titlewidth(const QWidget *view, const QString &title)
{
    if (title.isEmpty())
        return 0;
    QImage device(1, 1, QImage::Format_RGB32);
    // An inch is 0.0254 metres, which turns the view's dots per inch into the dots per metre
    // QImage takes.
    device.setDotsPerMeterX(qRound(view->logicalDpiX() / 0.0254));
    device.setDotsPerMeterY(qRound(view->logicalDpiY() / 0.0254));
    QPainter painter(&device);
    painter.setFont(view->font());
    korv::ChartModel model;
    model.title = title;
    const auto whole = [&](int width) {
        return korv::charttitle(model, QRectF(0, 0, width, 200), painter).text == title;
    };
    int lo = 1, hi = 64;
    // Doubles until the title fits, then halves the range: a title needing 300 pixels fits at 512
    // and is narrowed down to 300. One that does not fit at 8192 returns 8192.
    while (!whole(hi) && hi < 8192)
        hi *= 2;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (whole(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return hi;
}

} // namespace

Tmyline_f::Tmyline_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("myline_f"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    panelleft = new QFrame(this);
    panelleft->setObjectName(QStringLiteral("panelleft"));
    auto *left = new QVBoxLayout(panelleft);
    left->setContentsMargins(0, 0, 0, 0);
    legendlist = new QListWidget(panelleft);
    legendlist->setObjectName(QStringLiteral("legendlist"));
    legendlist->setItemDelegate(new LegendDelegate(legendlist));
    selectallbut = new QPushButton(QStringLiteral("Sel. all"), panelleft);
    selectallbut->setObjectName(QStringLiteral("selectallbut"));
    deselectallbut = new QPushButton(QStringLiteral("Desel. all"), panelleft);
    deselectallbut->setObjectName(QStringLiteral("deselectallbut"));
    left->addWidget(legendlist, 1);
    left->addWidget(selectallbut);
    left->addWidget(deselectallbut);
    lay->addWidget(panelleft);

    auto *main = new QVBoxLayout;
    sbmain = new korv::LineChartView(this);
    pbmain = sbmain->viewport();
    main->addWidget(sbmain, 1);
    panelslider = new QFrame(this);
    panelslider->setObjectName(QStringLiteral("panelslider"));
    auto *sl = new QHBoxLayout(panelslider);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Scale :"), panelslider));
    scale = new QSlider(Qt::Horizontal, panelslider);
    scale->setObjectName(QStringLiteral("scale"));
    scale->setMaximum(korv::kLineSliderMax);
    sl->addWidget(scale, 1);
    main->addWidget(panelslider);
    lay->addLayout(main, 1);

    connect(selectallbut, &QPushButton::clicked, this, &Tmyline_f::selectallbutClick);
    connect(deselectallbut, &QPushButton::clicked, this, &Tmyline_f::deselectallbutClick);
    connect(scale, &QSlider::valueChanged, this, [this] { shownow(); });
    // A click on an item's check box selects that item too, as a click on its name does (the
    // list leaves a press on the box to the box).
    connect(legendlist, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        legendlist->setCurrentItem(item);
        shownow();
    });
    connect(legendlist, &QListWidget::itemSelectionChanged, this, [this] { shownow(); });
    // The time axis and the value scale follow the plot's size on the screen.
    connect(sbmain, &korv::LineChartView::resized, this, [this] { shownow(); });
    init(false, false);
}

// Starts an empty chart and drops the saved selection as well. The legend is left empty, which
// makes the next shownow with lines refill it.
void Tmyline_f::init(bool pfullmode, bool pfillmode)
{
    data.init(korv::clock().now(), pfillmode);
    fullmode = pfullmode;
    legendlist->clear();
    selsave.clear();
}

void Tmyline_f::add(const QString &key, const QDateTime &ptime, int32_t value)
{
    data.add(key, plat::toTDateTime(ptime), value);
}

void Tmyline_f::add(const QString &key, double ptime, int32_t value)
{
    data.add(key, ptime, value);
}

void Tmyline_f::setyscale(int value)
{
    data.setyscale(value);
}

// Lines without a legend item count as checked, so everything is shown before the legend is first
// filled.
std::vector<bool> Tmyline_f::checked() const
{
    std::vector<bool> out(data.lines().size(), true);
    for (int i = 0; i < legendlist->count() && size_t(i) < out.size(); ++i)
        out[size_t(i)] = legendlist->item(i)->checkState() == Qt::Checked;
    return out;
}

int Tmyline_f::selectedline() const
{
    // The selected item, not the current one: the list makes its first item current, without
    // selecting it, when it takes the focus.
    const QList<QListWidgetItem *> items = legendlist->selectedItems();
    return items.isEmpty() ? -1 : legendlist->row(items.front());
}

// Builds one item per line in line order, which checked and selectedline rely on to use the row as
// line index. All boxes come back checked and the selection is lost.
void Tmyline_f::filllegend()
{
    // Setting a check state emits itemChanged, which would select the item and start a redraw for
    // each line.
    const QSignalBlocker block(legendlist);
    legendlist->clear();
    int widest = 0;
    const QFontMetrics fm(legendlist->font());
    for (const korv::LineObject &l : data.lines()) {
        auto *it = new QListWidgetItem(l.key, legendlist);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
        it->setForeground(korv::tcolor(l.lcolor));
        widest = std::max(widest, fm.horizontalAdvance(l.key));
    }
    // Its names whole beside their check boxes, with room for a scroll bar where the lines are
    // more than the list shows, and no narrower than its buttons.
    const int names =
        widest + 30 + legendlist->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, legendlist);
    panelleft->setFixedWidth(std::max(names, panelleft->layout()->minimumSize().width()));
    // The bands of fill mode stack every line, so none can be hidden.
    legendlist->setEnabled(!data.fillmode);
    selectallbut->setVisible(!data.fillmode);
    deselectallbut->setVisible(!data.fillmode);
}

// Rebuilds the whole display from the data. The steps depend on each other: the plot's height
// gives the value scale, the scale's labels give the plot's width, the width gives the line
// length, and that gives the time axis.
void Tmyline_f::shownow()
{
    // Showing panels and setting widths can resize the chart area, whose signal calls back here.
    // The flag stops that recursion, so every way out below must reset it.
    if (m_inshow)
        return;
    m_inshow = true;
    panelslider->setVisible(fullmode);
    panelleft->setVisible(data.lines().size() > 1);
    // The chart area keeps its title whole, also where the legend beside it takes room.
    sbmain->setMinimumWidth(titlewidth(sbmain->viewport(), title) + 2 * sbmain->frameWidth());
    if (data.lines().empty()) {
        korv::ChartModel empty;
        empty.title = title;
        sbmain->setmodel(std::move(empty), true);
        m_inshow = false;
        return;
    }
    data.settle();
    // Refilled only when the number of lines differs, because a refill would discard the user's
    // check marks on every redraw.
    if (legendlist->count() != int(data.lines().size()))
        filllegend();

    // The axis texts are measured in the renderer's font.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter pp(&probe);
    pp.setFont(pbmain->font());
    const QFontMetricsF fm(korv::chartlabelfont(pp), &probe);
    pp.end();
    const int theight = int(std::ceil(fm.height()));

    // The plot's height sets the scale, the scale's labels the plot's width.
    korv::ChartModel model =
        korv::linechartmodel(data, checked(), korv::linescale(data.maxy, 0, theight), title, selectedline());
    model.ylabel = ylabel;
    // Set before measuring, since the axis rows take height from the plot.
    model.xrows = fullmode ? 2 : 1;
    model.dottedgrid = true;
    // Measured with a provisional five step scale (height 0); only now is the real height known.
    scaleinfo = korv::linescale(data.maxy, int(sbmain->viewlayout(model).plot.height()), theight);
    model.ymax = scaleinfo.top;
    model.ystep = scaleinfo.step;
    const int plotwidth = std::max(1, int(sbmain->viewlayout(model).plot.width()));
    {
        const QSignalBlocker block(scale);
        // At its minimum the slider fits the whole period into the plot; at twice that value half
        // the period is visible. The small chart is held at the minimum.
        scale->setMinimum(std::min(plotwidth, korv::kLineSliderMax));
        if (!fullmode)
            scale->setValue(scale->minimum());
    }
    // The plot can be wider than the slider's maximum, so the slider value alone could leave the
    // line shorter than the plot.
    const int linelength = fullmode ? std::max(scale->value(), plotwidth) : plotwidth;
    const double days = data.stop - data.start;
    hourmode =
        korv::linehourmode(linelength / days, fm.horizontalAdvance(QString::fromUtf16(korv::kLineDayLabel)));
    korv::linetimeaxis(model, data.start, data.stop, linelength,
                       2 * fm.horizontalAdvance(QStringLiteral("24")), fullmode, hourmode);
    // Thin lines in the small chart, the selected legend line wider in full mode.
    if (!fullmode)
        for (korv::ChartSeries &s : model.series)
            s.penwidth = 1;
    // The length goes in first and the model last, so the scroll range ends up computed from the
    // new values of both.
    sbmain->setlinelength(linelength, fullmode);
    sbmain->setmodel(std::move(model), data.nodata());
    m_inshow = false;
}

// Empties the chart but keeps its full and fill modes.
void Tmyline_f::clear()
{
    init(fullmode, data.fillmode);
    shownow();
}

// The flags are kept by position, not by key, so they fit only while the lines keep their order.
void Tmyline_f::saveselection()
{
    selsave = checked();
}

void Tmyline_f::reloadselection()
{
    {
        // Blocked so that the boxes change without selecting their items, and the chart is redrawn
        // once at the end. Lines beyond the saved flags keep their state.
        const QSignalBlocker block(legendlist);
        for (int i = 0; i < legendlist->count() && size_t(i) < selsave.size(); ++i)
            legendlist->item(i)->setCheckState(selsave[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    shownow();
}

void Tmyline_f::selectallbutClick()
{
    {
        const QSignalBlocker block(legendlist);
        for (int i = 0; i < legendlist->count(); ++i)
            legendlist->item(i)->setCheckState(Qt::Checked);
    }
    shownow();
}

void Tmyline_f::deselectallbutClick()
{
    {
        const QSignalBlocker block(legendlist);
        for (int i = 0; i < legendlist->count(); ++i)
            legendlist->item(i)->setCheckState(Qt::Unchecked);
    }
    shownow();
}

void Tmyline_f::print(int site)
{
    if (data.lines().empty())
        return;
    printchart(*this, site);
}

// Works on a copy of the screen's model, so the changes for paper do not reach the window. It
// relies on shownow having run, which also set hourmode.
void Tmyline_f::paintto(QPainter &painter, const QRectF &area) const
{
    // The whole period with the printout's time grid. With more than one line the keys of all
    // lines, shown or not, are listed from the chart's top down at the left, each in its line's
    // colour, and the chart starts right of the widest.
    korv::ChartModel model = sbmain->model();
    model.legend = false;
    for (korv::ChartSeries &s : model.series)
        s.penwidth = 1;
    if (sbmain->nodata()) {
        korv::LineChartView::paintmodel(painter, area, model, true, sbmain->notread());
        return;
    }
    QRectF chart = area;
    painter.save();
    painter.setFont(korv::chartlabelfont(painter));
    const QFontMetricsF fm(painter.font(), painter.device());
    if (data.lines().size() > 1) {
        double widest = 0;
        for (const korv::LineObject &l : data.lines())
            widest = std::max(widest, fm.horizontalAdvance(l.key));
        QRectF key(area.left(),
                   model.title.isEmpty() ? area.top() : korv::charttitle(model, area, painter).rect.bottom(),
                   widest, fm.height());
        for (const korv::LineObject &l : data.lines()) {
            painter.setPen(korv::tcolor(l.lcolor));
            painter.drawText(key, Qt::AlignLeft | Qt::AlignVCenter, l.key);
            key.translate(0, fm.height());
        }
        chart.setLeft(area.left() + widest);
    }
    // The same row count that lineprintaxis sets, put in beforehand so that the plot is measured
    // with it.
    model.xrows = hourmode ? 1 : 4;
    const double plot = korv::chartlayout(model, chart, painter).plot.width();
    painter.restore();
    korv::lineprintaxis(model, data.start, data.stop, plot, fm.height(), hourmode);
    korv::LineChartView::paintmodel(painter, chart, model, false, false);
}

QSizeF Tmyline_f::naturalsize() const
{
    return pbmain->size();
}

// Writes a bitmap (1), semicolon text (2) or a workbook (3); the last two leave out unchecked
// lines. An unknown type returns false with a message. error may be null; otherwise it is
// overwritten on success too.
bool Tmyline_f::savetofile(int filetype, const QString &myfilename, QString *error)
{
    // Brings legend, scale and model up to date with points added since the last redraw.
    shownow();
    QString err;
    bool ok = false;
    switch (filetype) {
    case 1: {
        // Legend and the visible part of the chart, as the window shows them.
        const int legendw = panelleft->isVisible() ? panelleft->width() : 0;
        const QSize view = pbmain->size();
        QImage img(legendw + view.width(), view.height(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        if (legendw > 0)
            panelleft->render(&p);
        sbmain->paintto(p, QRectF(legendw, 0, view.width(), view.height()));
        // The painter must let go of the image before it is written.
        p.end();
        ok = korv::writepicture(img, korv::PictureFormat::Bmp, myfilename, &err);
        break;
    }
    case 2:
        ok = korv::writesemicolontext(korv::linetext(data, checked()), myfilename, &err);
        break;
    case 3:
        ok = korv::writeworkbook(korv::lineworkbook(data, checked()), myfilename, &err);
        break;
    default:
        err = QStringLiteral("Unknown file type");
        break;
    }
    if (error)
        *error = err;
    return ok;
}
