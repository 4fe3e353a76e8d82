#include "display/chart.h"

#include "wire/datepattern.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace korv {

namespace {

constexpr double kMargin = 4;
constexpr double kTickLength = 4;
// The share of its slot that a bar fills.
constexpr double kBarShare = 0.8;

bool onaxes(const ChartSeries &s)
{
    return s.visible && s.kind != ChartKind::Pie && !s.points.empty();
}

// A chart with a pie is a pie chart, also while the pie has no slices: it then shows nothing,
// neither axes nor a legend box for the series.
const ChartSeries *firstpie(const ChartModel &model)
{
    for (const ChartSeries &s : model.series)
        if (s.visible && s.kind == ChartKind::Pie)
            return &s;
    return nullptr;
}

// Device pixels per screen pixel: pens and gaps keep their look on a printer.
double devicescale(QPainter &painter)
{
    const QPaintDevice *dev = painter.device();
    const int dpi = dev ? dev->logicalDpiX() : 96;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

QFont labelfont(QPainter &painter)
{
    return chartlabelfont(painter);
}

// A thin line of the chart: one pixel of the chart's own units rather than one pixel of the
// device, so that it keeps its weight where the chart is drawn scaled (on a page).
QPen thinpen(const QColor &colour, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, 1, style);
    pen.setCosmetic(false);
    return pen;
}

// A font of pt points on painter's device, sized in pixels: a chart recorded for a page keeps
// its text size wherever the page is replayed (a point size would be taken again at the
// resolution of the printer or screen it is replayed on).
QFont sizedfont(QPainter &painter, double pt, bool bold)
{
    const QPaintDevice *dev = painter.device();
    const int dpi = dev && dev->logicalDpiY() > 0 ? dev->logicalDpiY() : 96;
    QFont f = painter.font();
    f.setPixelSize(std::max(1, int(std::lround(pt * dpi / 72.0))));
    f.setBold(bold);
    return f;
}

QFont titlefont(QPainter &painter)
{
    return sizedfont(painter, 10, true);
}

double nicestep(double range, double ticks)
{
    if (!(range > 0) || !(ticks >= 1))
        return 1;
    const double raw = range / ticks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double nice = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10;
    return nice * mag;
}

QString valuetext(double v, double step)
{
    if (std::abs(v) < step * 1e-9)
        v = 0;
    if (step >= 1)
        return QString::number(v, 'f', 0);
    const int decimals = std::clamp(int(std::ceil(-std::log10(step))), 1, 6);
    return QString::number(v, 'f', decimals);
}

struct LegendEntry
{
    QString text;
    uint32_t colour;
};

std::vector<LegendEntry> legendentries(const ChartModel &model)
{
    std::vector<LegendEntry> out;
    if (!model.legend)
        return out;
    if (const ChartSeries *pie = firstpie(model)) {
        for (const ChartPoint &p : pie->points)
            out.push_back({p.label, p.colour});
        return out;
    }
    for (const ChartSeries &s : model.series)
        if (s.visible && s.inlegend)
            out.push_back({s.title, s.colour});
    return out;
}

QString pointlabel(const ChartModel &model, const ChartPoint &p)
{
    if (!p.label.isEmpty())
        return p.label;
    if (model.xaxis == ChartXAxis::Date)
        return formatdatetime(u"d mmm", p.x, consolelocale());
    return QString::number(p.x, 'g', 6);
}

// The series whose points name the X axis: the first drawn on the axes.
const ChartSeries *labelseries(const ChartModel &model)
{
    for (const ChartSeries &s : model.series)
        if (onaxes(s))
            return &s;
    return nullptr;
}

// A legend entry placed: its colour box and its text.
struct LegendItem
{
    QRectF box;
    uint32_t colour = 0;
    ChartText text;
};

// Everything paintchart and chartlayout share: the title, legend, axes and plot rectangles.
struct Frame
{
    ChartLayout layout;
    QRectF inner; // the area inside its margins: no text reaches past it sideways
    QRectF titlerect;
    QString title; // the title as it fits the chart's width
    QRectF legendrect;
    std::vector<LegendItem> legend;
    double ystep = 1;
    double labelheight = 0; // the X label band
    QRectF ylabelrect;      // the band left of the value labels
};

// The legend in a row centred above the chart or, beside a pie, in a column at its right.
void placelegend(Frame &f, const std::vector<LegendEntry> &entries, const QFontMetricsF &fm, double scale,
                 bool column)
{
    const double box = fm.height() * 0.7;
    const double gap = 12 * scale;
    const double line = fm.height() + 2 * scale;
    double x = f.legendrect.left();
    if (!column) {
        double total = 0;
        for (const LegendEntry &e : entries)
            total += box + 4 * scale + fm.horizontalAdvance(e.text) + gap;
        x = std::max(f.legendrect.center().x() - (total - gap) / 2, f.legendrect.left());
    }
    double cy = column ? f.legendrect.top() + line / 2 : f.legendrect.center().y();
    for (const LegendEntry &e : entries) {
        LegendItem item;
        item.box = QRectF(x, cy - box / 2, box, box);
        item.colour = e.colour;
        const double w = fm.horizontalAdvance(e.text);
        item.text = {e.text, QRectF(x + box + 4 * scale, cy - fm.height() / 2, w, fm.height())};
        f.legend.push_back(std::move(item));
        if (column)
            cy += line;
        else
            x += box + 4 * scale + w + gap;
    }
}

Frame makeframe(const ChartModel &model, const QRectF &area, QPainter &painter)
{
    Frame f;
    const double scale = devicescale(painter);
    const double margin = kMargin * scale;
    QRectF rest = area.adjusted(margin, margin, -margin, -margin);
    f.inner = rest;

    if (!model.title.isEmpty()) {
        const QFontMetricsF tm(titlefont(painter), painter.device());
        f.titlerect = QRectF(rest.left(), rest.top(), rest.width(), tm.height() + 2 * scale);
        // A title wider than the chart keeps its beginning and ends in an ellipsis, rather than
        // losing both ends past the edges of a narrow chart.
        f.title = tm.elidedText(model.title, Qt::ElideRight, f.titlerect.width());
        rest.setTop(f.titlerect.bottom() + 2 * scale);
    }
    const QFontMetricsF lm(labelfont(painter), painter.device());
    const std::vector<LegendEntry> legend = legendentries(model);
    const bool pie = firstpie(model) != nullptr;
    if (!legend.empty() && !pie) {
        f.legendrect = QRectF(rest.left(), rest.top(), rest.width(), lm.height() + 2 * scale);
        rest.setTop(f.legendrect.bottom() + 2 * scale);
        placelegend(f, legend, lm, scale, false);
    }

    if (!model.ylabel.isEmpty() && !pie) {
        f.ylabelrect = QRectF(rest.left(), rest.top(), lm.height() + 2 * scale, rest.height());
        rest.setLeft(f.ylabelrect.right());
    }

    ChartLayout &l = f.layout;
    if (pie) {
        if (!legend.empty()) {
            // The slices' labels in a column right of the pie, one text line each.
            double widest = 0;
            for (const LegendEntry &e : legend)
                widest = std::max(widest, lm.horizontalAdvance(e.text));
            const double width = std::min(rest.width(), lm.height() * 0.7 + 4 * scale + widest);
            const double height = double(legend.size()) * (lm.height() + 2 * scale);
            f.legendrect = QRectF(rest.right() - width, rest.center().y() - height / 2, width, height);
            rest.setRight(f.legendrect.left() - 8 * scale);
            placelegend(f, legend, lm, scale, true);
        }
        const double side = std::max(0.0, std::min(rest.width(), rest.height()));
        l.pie = QRectF(rest.center().x() - side / 2, rest.center().y() - side / 2, side, side);
        l.plot = rest;
        return f;
    }

    chartxrange(model, l.xmin, l.xmax);
    // A bar is as wide as the closest distance between two bars allows.
    bool bars = false;
    double slot = std::numeric_limits<double>::infinity();
    for (const ChartSeries &s : model.series)
        if (onaxes(s) && s.kind == ChartKind::Bar) {
            bars = true;
            for (size_t i = 1; i < s.points.size(); ++i) {
                const double d = std::abs(s.points[i].x - s.points[i - 1].x);
                if (d > 0)
                    slot = std::min(slot, d);
            }
        }
    if (bars) {
        l.slot = std::isfinite(slot) ? slot : 1;
        l.xmin -= l.slot / 2;
        l.xmax += l.slot / 2;
    }
    if (!std::isnan(model.xfrom) && !std::isnan(model.xto) && model.xto > model.xfrom) {
        l.xmin = model.xfrom;
        l.xmax = model.xto;
    }
    if (!(l.xmax > l.xmin))
        l.xmax = l.xmin + 1;

    double lo = std::isnan(model.ymin) ? 0 : model.ymin;
    double hi = model.ymax;
    if (std::isnan(hi) || std::isnan(model.ymin)) {
        double mx = -std::numeric_limits<double>::infinity();
        double mn = std::numeric_limits<double>::infinity();
        for (const ChartSeries &s : model.series)
            if (onaxes(s))
                for (const ChartPoint &p : s.points) {
                    mx = std::max(mx, p.y);
                    mn = std::min(mn, p.y);
                }
        if (std::isnan(hi))
            hi = std::isfinite(mx) ? mx : 1;
        if (std::isnan(model.ymin))
            lo = std::isfinite(mn) ? std::min(0.0, mn) : 0;
    }
    if (!(hi > lo))
        hi = lo + 1;
    l.ymin = lo;
    l.ymax = hi;

    // The X label band from the longest point label (turned labels), capped at a third of the
    // height.
    double xband = lm.height();
    if (model.xrows > 0) {
        xband = model.xrows * lm.height();
    } else if (model.verticallabels) {
        double longest = 0;
        if (const ChartSeries *ls = labelseries(model)) {
            // Labels of one series share their length; a few samples are enough.
            const size_t n = ls->points.size();
            for (size_t i = 0; i < n; i += std::max<size_t>(1, n / 8))
                longest = std::max(longest, lm.horizontalAdvance(pointlabel(model, ls->points[i])));
        }
        xband = std::min(std::max(longest, lm.height()), rest.height() / 3);
    }
    f.labelheight = xband;
    const double top = rest.top() + lm.height() / 2;
    const double bottom = rest.bottom() - xband - (model.xrows > 0 ? 0 : kTickLength * scale + 2 * scale);
    const double height = std::max(1.0, bottom - top);
    // An owner's step, unless it would draw more lines than pixels.
    f.ystep = model.ystep > 0 && (hi - lo) / model.ystep <= height
                  ? model.ystep
                  : nicestep(hi - lo, std::max(1.0, height / (lm.height() * 2)));
    // The value labels' width from the labels drawn at both ends of the scale (the longest
    // numbers, with the decimals of the step), so that none reaches past the chart's left edge.
    const double first = std::ceil(lo / f.ystep) * f.ystep;
    const double last = first + std::floor((hi - first) / f.ystep + 1e-9) * f.ystep;
    const double ywidth = std::max(lm.horizontalAdvance(valuetext(first, f.ystep)),
                                   lm.horizontalAdvance(valuetext(last, f.ystep)));
    l.plot = QRectF(QPointF(rest.left() + ywidth + kTickLength * scale + 2 * scale, top),
                    QPointF(rest.right() - lm.averageCharWidth(), top + height));
    if (l.plot.width() < 1)
        l.plot.setWidth(1);
    return f;
}

void drawlegendboxes(QPainter &painter, const Frame &f)
{
    painter.setPen(thinpen(Qt::black));
    for (const LegendItem &e : f.legend) {
        painter.setBrush(tcolor(e.colour));
        painter.drawRect(e.box);
    }
    painter.setBrush(Qt::NoBrush);
}

void drawpie(QPainter &painter, const ChartSeries &s, const QRectF &rect)
{
    double total = 0;
    for (const ChartPoint &p : s.points)
        total += std::max(0.0, p.y);
    if (!(total > 0) || rect.isEmpty())
        return;
    painter.setPen(thinpen(Qt::black));
    double start = 90 * 16;
    for (const ChartPoint &p : s.points) {
        if (!(p.y > 0))
            continue;
        const double span = p.y / total * 360 * 16;
        painter.setBrush(tcolor(p.colour));
        painter.drawPie(rect, int(std::lround(start)), int(std::lround(span)));
        start += span;
    }
}

// Texts laid out along a line of the axis, each kept only where it lies within lo..hi and
// clears the one kept before it: what does not fit is thinned out, never drawn over another.
// A text inside a band of its own (own) needs no gap: the band's edges set it apart.
class Thinning
{
public:
    Thinning(double lo, double hi, double gap)
        : m_lo(lo)
        , m_hi(hi)
        , m_gap(gap)
    {
    }
    bool keep(const QRectF &r, bool own = false)
    {
        if (r.left() < m_lo - 0.5 || r.right() > m_hi + 0.5 || r.left() < m_last + (own ? 0 : m_gap))
            return false;
        m_last = r.right();
        return true;
    }

private:
    double m_lo, m_hi, m_gap;
    double m_last = -std::numeric_limits<double>::infinity();
};

// A text turned to read upwards whose glyphs stand on a line through x, from top down.
QRectF upwardsrect(const QFontMetricsF &fm, double x, double top, double width)
{
    return QRectF(x - fm.ascent() / 2 - 1, top, fm.height(), width);
}

// The rows below the plot that an owner's X axis fills.
QRectF xrowsrect(const ChartModel &model, const ChartLayout &l, const QFontMetricsF &fm)
{
    return QRectF(l.plot.left(), l.plot.bottom() + 1, l.plot.width() + 1, model.xrows * fm.height());
}

// The labels of an owner's X axis: each band's label centred on the part of the band in view,
// in its row; the marks' labels on the first row (turned, from its top). Labels in a row that
// would run into each other or past the axis are thinned out from the left.
void xscaletexts(const ChartModel &model, const ChartLayout &l, const QFontMetricsF &fm, double scale,
                 std::vector<ChartText> &out)
{
    const QRectF rows = xrowsrect(model, l, fm);
    const double rowh = fm.height();
    struct Candidate
    {
        int row; // -1: a turned mark label across the rows
        ChartText text;
        bool inband = false; // a band's label within the part of its band in view
    };
    std::vector<Candidate> candidates;
    for (const ChartXBand &b : model.xbands) {
        if (b.label.isEmpty() || b.row < 0 || b.row >= model.xrows)
            continue;
        const double x0 = std::max(l.xpos(b.from), rows.left());
        const double x1 = std::min(l.xpos(b.to), rows.right());
        if (x1 <= x0)
            continue;
        const double w = fm.horizontalAdvance(b.label);
        candidates.push_back(
            {b.row,
             {b.label, QRectF((x0 + x1) / 2 - w / 2, rows.top() + b.row * rowh, w, rowh), false},
             w <= x1 - x0});
    }
    for (const ChartXMark &m : model.xmarks) {
        const double x = l.xpos(m.x);
        if (m.label.isEmpty() || x < l.plot.left() - 0.5 || x > l.plot.right() + 0.5)
            continue;
        const double w = fm.horizontalAdvance(m.label);
        if (model.verticallabels)
            candidates.push_back({-1, {m.label, upwardsrect(fm, x, rows.top(), w), true}});
        else
            candidates.push_back({0, {m.label, QRectF(x - w / 2, rows.top(), w, rowh), false}});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.row != b.row ? a.row < b.row : a.text.rect.left() < b.text.rect.left();
    });
    int row = -2;
    Thinning thin(rows.left(), rows.right(), 2 * scale);
    for (Candidate &c : candidates) {
        if (c.row != row) {
            row = c.row;
            thin = Thinning(rows.left(), rows.right(), 2 * scale);
        }
        // A turned label longer than the rows are high would reach past the chart.
        if (c.text.rect.bottom() <= rows.bottom() + 0.5 && thin.keep(c.text.rect, c.inband))
            out.push_back(std::move(c.text));
    }
}

// The labels of the X axis from the points of the labelling series; ticks gets the place of
// each label kept.
void pointtexts(const ChartModel &model, const Frame &f, const QFontMetricsF &fm, double scale,
                std::vector<ChartText> &out, std::vector<double> *ticks)
{
    const ChartSeries *ls = labelseries(model);
    if (!ls)
        return;
    const ChartLayout &l = f.layout;
    const double top = l.plot.bottom() + kTickLength * scale + 2 * scale;
    // Clear of the value labels, whose lowest one reaches below the plot.
    Thinning thin(l.plot.left() - kTickLength * scale, f.inner.right(), 2 * scale);
    for (const ChartPoint &p : ls->points) {
        const double x = l.xpos(p.x);
        if (x < l.plot.left() - 0.5 || x > l.plot.right() + 0.5)
            continue;
        if (model.verticallabels) {
            // Every turned label is one text line wide: only a label that is kept is measured.
            QRectF r = upwardsrect(fm, x, top, 0);
            if (!thin.keep(r))
                continue;
            QString t = pointlabel(model, p);
            r.setHeight(fm.horizontalAdvance(t));
            out.push_back({std::move(t), r, true});
        } else {
            QString t = pointlabel(model, p);
            const double w = fm.horizontalAdvance(t);
            const QRectF r(x - w / 2, top, w, fm.height());
            if (!thin.keep(r))
                continue;
            out.push_back({std::move(t), r, false});
        }
        if (ticks)
            ticks->push_back(x);
    }
}

// The value axis's labels, right-aligned before the ticks and centred on their grid lines.
void valuetexts(const Frame &f, const QFontMetricsF &fm, double scale, std::vector<ChartText> &out)
{
    const ChartLayout &l = f.layout;
    const double first = std::ceil(l.ymin / f.ystep) * f.ystep;
    for (double v = first; v <= l.ymax + f.ystep * 1e-9; v += f.ystep) {
        QString t = valuetext(v, f.ystep);
        const double w = fm.horizontalAdvance(t);
        const double baseline = l.ypos(v) + fm.ascent() / 2 - 1;
        out.push_back({std::move(t),
                       QRectF(l.plot.left() - kTickLength * scale - 2 * scale - w, baseline - fm.ascent(), w,
                              fm.height()),
                       false});
    }
}

// Every text of the chart but its title, in the label font.
std::vector<ChartText> frametexts(const ChartModel &model, const Frame &f, const QFontMetricsF &fm, double scale,
                                  std::vector<double> *ticks)
{
    std::vector<ChartText> out;
    for (const LegendItem &e : f.legend)
        out.push_back(e.text);
    if (firstpie(model))
        return out;
    if (!f.ylabelrect.isEmpty()) {
        const double w = fm.horizontalAdvance(model.ylabel);
        out.push_back({model.ylabel,
                       QRectF(f.ylabelrect.left(), f.layout.plot.center().y() - w / 2, fm.height(), w), true});
    }
    valuetexts(f, fm, scale, out);
    if (model.xrows > 0)
        xscaletexts(model, f.layout, fm, scale, out);
    else
        pointtexts(model, f, fm, scale, out, ticks);
    return out;
}

void drawtexts(QPainter &painter, const std::vector<ChartText> &texts)
{
    const QFontMetricsF fm(painter.font(), painter.device());
    painter.setPen(Qt::black);
    for (const ChartText &t : texts) {
        if (t.upwards) {
            painter.save();
            painter.translate(t.rect.left() + fm.ascent(), t.rect.bottom());
            painter.rotate(270);
            painter.drawText(QPointF(0, 0), t.text);
            painter.restore();
        } else {
            painter.drawText(QPointF(t.rect.left(), t.rect.top() + fm.ascent()), t.text);
        }
    }
}

// An owner's X axis: the bands over the axis rows, then the marks' dotted lines.
void drawxscale(QPainter &painter, const ChartModel &model, const ChartLayout &l, const QFontMetricsF &fm)
{
    const QRectF rows = xrowsrect(model, l, fm);
    for (const ChartXBand &b : model.xbands) {
        const double x0 = std::max(l.xpos(b.from), rows.left());
        const double x1 = std::min(l.xpos(b.to), rows.right());
        if (x1 <= x0)
            continue;
        painter.fillRect(QRectF(x0, rows.top(), x1 - x0, rows.height()), tcolor(b.colour));
    }
    painter.setPen(thinpen(Qt::black, Qt::DotLine));
    for (const ChartXMark &m : model.xmarks) {
        const double x = l.xpos(m.x);
        if (x >= l.plot.left() - 0.5 && x <= l.plot.right() + 0.5)
            painter.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
    }
}

// The value grid and ticks, the axis lines, and the X axis's bands or ticks (at ticks).
void drawaxes(QPainter &painter, const ChartModel &model, const Frame &f, const std::vector<double> &ticks,
              double scale)
{
    const ChartLayout &l = f.layout;
    const QFontMetricsF fm(painter.font(), painter.device());
    const QPen gridpen = model.dottedgrid ? thinpen(Qt::black, Qt::DotLine) : thinpen(tcolor(0xE0E0E0));
    const QPen axispen = thinpen(Qt::black);
    const double first = std::ceil(l.ymin / f.ystep) * f.ystep;
    for (double v = first; v <= l.ymax + f.ystep * 1e-9; v += f.ystep) {
        const double y = l.ypos(v);
        painter.setPen(gridpen);
        painter.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        painter.setPen(axispen);
        painter.drawLine(QPointF(l.plot.left() - kTickLength * scale, y), QPointF(l.plot.left(), y));
    }
    painter.setPen(axispen);
    painter.drawLine(l.plot.bottomLeft(), l.plot.topLeft());
    painter.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    if (model.xrows > 0) {
        drawxscale(painter, model, l, fm);
        return;
    }
    for (double x : ticks)
        painter.drawLine(QPointF(x, l.plot.bottom()), QPointF(x, l.plot.bottom() + kTickLength * scale));
}

// The bars of series s, the place-th (from 0) of count bar series: the series share each
// slot side by side in their order, so that no series hides another at the same x.
void drawbars(QPainter &painter, const ChartSeries &s, const ChartLayout &l, int place, int count)
{
    const double share = std::max(1.0, (l.xpos(l.xmin + l.slot) - l.xpos(l.xmin)) * kBarShare);
    const double width = std::max(1.0, share / count);
    const double base = l.ypos(std::clamp(0.0, l.ymin, l.ymax));
    painter.setPen(Qt::NoPen);
    for (const ChartPoint &p : s.points) {
        const double left = l.xpos(p.x) - share / 2 + place * share / count;
        if (left + width < l.plot.left() || left > l.plot.right())
            continue;
        const double top = l.ypos(std::clamp(p.y, l.ymin, l.ymax));
        const QRectF bar(left, std::min(top, base), width, std::abs(base - top));
        const QColor c = tcolor(s.pointcolours ? p.colour : s.colour);
        if (s.cylinder && width >= 4) {
            QLinearGradient g(bar.left(), 0, bar.right(), 0);
            g.setColorAt(0, c.darker(150));
            g.setColorAt(0.5, c);
            g.setColorAt(1, c.darker(150));
            painter.fillRect(bar, g);
        } else {
            painter.fillRect(bar, c);
        }
    }
}

// The bands of the filling line series, each from its line down to the previous one.
void drawbands(QPainter &painter, const ChartModel &model, const ChartLayout &l)
{
    QPolygonF below;
    painter.setPen(Qt::NoPen);
    for (const ChartSeries &s : model.series) {
        if (!onaxes(s) || s.kind != ChartKind::Line || !s.fill || s.points.empty())
            continue;
        QPolygonF line;
        line.reserve(qsizetype(s.points.size()));
        for (const ChartPoint &p : s.points)
            line.append(QPointF(l.xpos(p.x), l.ypos(std::clamp(p.y, l.ymin, l.ymax))));
        QPolygonF band = line;
        if (below.isEmpty()) {
            const double zero = l.ypos(std::clamp(0.0, l.ymin, l.ymax));
            band.append(QPointF(line.back().x(), zero));
            band.append(QPointF(line.front().x(), zero));
        } else {
            for (qsizetype i = below.size() - 1; i >= 0; --i)
                band.append(below[i]);
        }
        painter.setBrush(tcolor(s.fillcolour));
        painter.drawPolygon(band);
        below = line;
    }
    painter.setBrush(Qt::NoBrush);
}

void drawline(QPainter &painter, const ChartSeries &s, const ChartLayout &l, double scale)
{
    const size_t n = s.points.size();
    QPolygonF run;
    run.reserve(qsizetype(n));
    uint32_t runcolour = 0;
    QPen pen(Qt::black, std::max(1.0, s.penwidth * scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto flush = [&] {
        if (run.size() >= 2) {
            pen.setColor(tcolor(runcolour));
            painter.setPen(pen);
            painter.drawPolyline(run);
        } else if (run.size() == 1 && n == 1) {
            pen.setColor(tcolor(runcolour));
            painter.setPen(pen);
            painter.drawPoint(run.front());
        }
    };
    QPointF prev;
    for (size_t i = 0; i < n; ++i) {
        const ChartPoint &p = s.points[i];
        const QPointF at(l.xpos(p.x), l.ypos(std::clamp(p.y, l.ymin, l.ymax)));
        const uint32_t colour = s.pointcolours ? p.colour : s.colour;
        if (i == 0) {
            run.append(at);
            runcolour = colour;
        } else if (colour == runcolour) {
            run.append(at);
        } else {
            // The segment ending at this point takes its colour: a new run from the previous point.
            flush();
            run.clear();
            run.append(prev);
            run.append(at);
            runcolour = colour;
        }
        prev = at;
    }
    flush();
}

} // namespace

double ChartLayout::xpos(double x) const
{
    return plot.left() + (x - xmin) / (xmax - xmin) * plot.width();
}

double ChartLayout::ypos(double y) const
{
    return plot.bottom() - (y - ymin) / (ymax - ymin) * plot.height();
}

double ChartLayout::xat(double px) const
{
    return xmin + (px - plot.left()) / plot.width() * (xmax - xmin);
}

void chartxrange(const ChartModel &model, double &lo, double &hi)
{
    lo = std::numeric_limits<double>::infinity();
    hi = -std::numeric_limits<double>::infinity();
    for (const ChartSeries &s : model.series)
        if (onaxes(s))
            for (const ChartPoint &p : s.points) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
    if (!std::isfinite(lo)) {
        lo = 0;
        hi = 1;
    }
}

QFont chartlabelfont(QPainter &painter)
{
    return sizedfont(painter, 8, false);
}

ChartLayout chartlayout(const ChartModel &model, const QRectF &area, QPainter &painter)
{
    return makeframe(model, area, painter).layout;
}

ChartText charttitle(const ChartModel &model, const QRectF &area, QPainter &painter)
{
    const Frame f = makeframe(model, area, painter);
    return {f.title, f.titlerect};
}

std::vector<ChartText> charttexts(const ChartModel &model, const QRectF &area, QPainter &painter)
{
    const Frame f = makeframe(model, area, painter);
    const QFontMetricsF fm(labelfont(painter), painter.device());
    return frametexts(model, f, fm, devicescale(painter), nullptr);
}

ChartLayout paintchart(QPainter &painter, const QRectF &area, const ChartModel &model)
{
    painter.save();
    const double scale = devicescale(painter);
    const Frame f = makeframe(model, area, painter);
    if (model.gradient) {
        QLinearGradient grad(area.topLeft(), area.bottomLeft());
        grad.setColorAt(0, tcolor(model.background));
        grad.setColorAt(1, tcolor(model.gradientend));
        painter.fillRect(area, grad);
    } else {
        painter.fillRect(area, tcolor(model.background));
    }

    if (!model.title.isEmpty()) {
        painter.setFont(titlefont(painter));
        painter.setPen(Qt::black);
        painter.drawText(f.titlerect, Qt::AlignCenter, f.title);
    }
    painter.setFont(labelfont(painter));
    const QFontMetricsF fm(painter.font(), painter.device());
    std::vector<double> ticks;
    const std::vector<ChartText> texts = frametexts(model, f, fm, scale, &ticks);
    drawlegendboxes(painter, f);

    if (const ChartSeries *pie = firstpie(model)) {
        drawtexts(painter, texts);
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawpie(painter, *pie, f.layout.pie);
        painter.restore();
        return f.layout;
    }

    drawaxes(painter, model, f, ticks, scale);
    drawtexts(painter, texts);
    // The depth of a three-dimensional chart: a back wall behind the plot, joined at its corners.
    const double depth = model.threed ? std::max(3.0, 6 * scale) : 0;
    if (depth > 0) {
        const QRectF plot = f.layout.plot;
        const QPointF off(depth, -depth);
        painter.setPen(QPen(Qt::gray, std::max(1.0, scale)));
        painter.drawRect(plot.translated(off));
        for (const QPointF &corner : {plot.topLeft(), plot.topRight(), plot.bottomRight()})
            painter.drawLine(corner, corner + off);
    }
    painter.save();
    painter.setClipRect(f.layout.plot.adjusted(-1, -1, 1, 1));
    const auto bars = [](const ChartSeries &s) { return onaxes(s) && s.kind == ChartKind::Bar; };
    const int nbars = int(std::count_if(model.series.begin(), model.series.end(), bars));
    int place = 0;
    for (const ChartSeries &s : model.series)
        if (bars(s))
            drawbars(painter, s, f.layout, place++, nbars);
    // Lines are drawn without smoothing: wide smoothed polylines of two years of days cost
    // several times as much and look no clearer at a few pixels apart.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawbands(painter, model, f.layout);
    if (depth > 0) {
        // Each line's shadow on the back wall, in grey.
        painter.save();
        painter.translate(depth, -depth);
        for (const ChartSeries &s : model.series)
            if (onaxes(s) && s.kind == ChartKind::Line) {
                ChartSeries shadow = s;
                shadow.pointcolours = false;
                shadow.colour = 0x909090;
                drawline(painter, shadow, f.layout, scale);
            }
        painter.restore();
    }
    for (const ChartSeries &s : model.series)
        if (onaxes(s) && s.kind == ChartKind::Line)
            drawline(painter, s, f.layout, scale);
    painter.restore();
    painter.restore();
    return f.layout;
}

// --- on screen -------------------------------------------------------------------------------

ChartWidget::ChartWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(200, 150);
    setToolTip(QStringLiteral("#000004"));
}

void ChartWidget::setmodel(ChartModel model)
{
    m_model = std::move(model);
    update();
}

void ChartWidget::resetpan()
{
    m_model.xfrom = m_model.xto = kChartAuto;
    update();
}

void ChartWidget::paintto(QPainter &painter, const QRectF &area) const
{
    paintchart(painter, area, m_model);
}

QSizeF ChartWidget::naturalsize() const
{
    return QSizeF(size());
}

void ChartWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_layout = paintchart(p, QRectF(rect()), m_model);
}

void ChartWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || firstpie(m_model)) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragx = event->position().x();
    m_dragfrom = m_layout.xmin;
    m_dragto = m_layout.xmax;
}

void ChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(m_layout.plot.width() > 0))
        return;
    // Dragging to the right shows earlier values.
    const double shift = (event->position().x() - m_dragx) / m_layout.plot.width() * (m_dragto - m_dragfrom);
    m_model.xfrom = m_dragfrom - shift;
    m_model.xto = m_dragto - shift;
    update();
}

void ChartWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace korv
