/*
 * Draws what a server did over a chosen period as a column of strips on one shared time axis, on
 * screen and on paper. Talltime_f::buildcontent reads the rows and samples, sets the axis and
 * turns a plan into strips; the canvas owns these, scrolls them and passes clicks on the "?" box
 * back to opendetail. A strip holds no rows of its own: bars, curves and detail texts come from
 * the window's data, block and axis. These must therefore be filled before a strip is made, and
 * the strips dropped before the data is refilled. Screen and paper share the bar spans and the
 * choice of hour marks, but place them through different axis functions.
 */
#include "reports/alltime.h"
#include "core/jformos390.h"
#include "wire/consolekey.h"

#include "core/quarterhourfetch.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "display/perselect.h"
#include "display/tcolor.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "reports/periodrow.h"
#include "wire/datepattern.h"
#include "wire/globmod.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using korv::StripKind;

namespace {

// The lowest byte is red and the highest blue, so 0x8080FF is a light red and 0xFF8080 a light
// blue.
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kDriveBlue = 0xFF8080;
constexpr uint32_t kProcGreen = 0x80FF80;
constexpr uint32_t kProcRed = 0x8080FF;
constexpr uint32_t kSesRun = 0x00FF00;
constexpr uint32_t kSesIdle = 0x00FFFF;
constexpr uint32_t kSesMedia = 0x0000FF;
constexpr uint32_t kCurve = 0x0000FF;
constexpr uint32_t kDetailYellow = 0x80FFFF;

// Settings key of the client check box, written when the window closes and read when it is shown.
const QString kClientsKey = QStringLiteral("alltime_clients");

// The kinds drawn as spans of time. They are also the ones with a "?" box, a detail window and a
// caption for it, so a new bar kind needs a case in forbars, details and detailcaption too.
bool isbar(StripKind k)
{
    return k == StripKind::Drive || k == StripKind::Process || k == StripKind::Session;
}

// The kinds drawn as a curve, whose values the strip's constructor works out. A kind that is
// neither bar nor graph is drawn as a scale of hours.
bool isgraph(StripKind k)
{
    return k == StripKind::ProcessData || k == StripKind::DiskPool || k == StripKind::Log ||
           k == StripKind::Sessions || k == StripKind::SessionData;
}

// The hour of the day of t, which counts seconds, as two digits: 90000 / 3600 is 25, and 25 % 24
// gives "01".
QString hourlabel(int64_t t)
{
    return QStringLiteral("%1").arg(int((t / 3600) % 24), 2, 10, QLatin1Char('0'));
}

// The y of value v in a graph of height h, axis half a text height from either edge.
int graphy(int64_t v, double scale, int bottom, int half)
{
    // With bottom 100, half 8 and scale 0.84, the value 50 lands at 100 - 8 - 42 = 50 and the
    // value 0 at 92.
    return bottom - half - int(std::trunc(double(v) * scale));
}

} // namespace

// --- strips ------------------------------------------------------------------------------------

Talltimestrip::Talltimestrip(Talltime_f *owner, korv::StripPlan plan)
    : m_owner(owner)
    , m_plan(std::move(plan))
{
    // The curve is worked out once, here, from the owner's axis, data and block as they are now; a
    // later change of period needs new strips. Bar kinds fetch nothing yet and look up their rows
    // when drawn.
    const korv::TimeAxis &a = owner->axis;
    switch (m_plan.kind) {
    case StripKind::ProcessData:
        m_graph = korv::quarterhourdata(owner->data, false, a.start, a.stop);
        break;
    case StripKind::SessionData:
        m_graph = korv::quarterhourdata(owner->data, true, a.start, a.stop);
        break;
    case StripKind::DiskPool:
        m_graph = korv::sampledata(owner->block, korv::SampleValue::DiskPool, m_plan.key, a.start, a.stop);
        break;
    case StripKind::Log:
        m_graph = korv::sampledata(owner->block, korv::SampleValue::Log, {}, a.start, a.stop);
        break;
    case StripKind::Sessions:
        m_graph = korv::sampledata(owner->block, korv::SampleValue::Sessions, {}, a.start, a.stop);
        break;
    default:
        break;
    }
}

bool Talltimestrip::hasdetail() const
{
    return isbar(m_plan.kind);
}

// Where the caption column ends and the plot begins. Graph strips have their own caption width, as
// they also set aside room for value labels inside the plot.
int Talltimestrip::boxleft() const
{
    return isgraph(m_plan.kind) ? kGraphLabWidth : kLabWidth;
}

// Expects the painter's origin at the strip's top left corner, which the canvas sets up before the
// call.
void Talltimestrip::paint(QPainter &p, int width) const
{
    const int h = height();
    const int left = boxleft();
    // The caption on silver.
    const int capwidth = hasdetail() ? kLabWidth - kDetailWidth : left;
    // On bar strips the caption stops where the "?" box starts; clickat tests the same range of x,
    // so the two must change together.
    p.fillRect(QRect(0, 0, capwidth, h), korv::tcolor(kSilver));
    p.setPen(Qt::black);
    p.drawText(QRect(2, 0, capwidth - 4, h), Qt::AlignLeft | Qt::AlignVCenter, m_plan.caption);
    if (hasdetail()) {
        const QRect b(capwidth, 2, kDetailWidth, 16);
        p.fillRect(b, QColor(0xF0, 0xF0, 0xF0));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(b.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(b, Qt::AlignCenter, QStringLiteral("?"));
    }
    // A window narrower than the caption column leaves a plot of width 0, not a negative one.
    const int boxwidth = std::max(0, width - left);
    p.save();
    // From here x 0 is the left edge of the plot, as the paint routines below expect. The clip
    // keeps a span that reaches past the plot from being drawn over the caption.
    p.translate(left, 0);
    p.setClipRect(QRect(0, 0, boxwidth, h));
    if (isgraph(m_plan.kind))
        paintgraph(p, boxwidth);
    else if (isbar(m_plan.kind))
        paintbars(p, boxwidth);
    else
        drawmarks(p, boxwidth, false);
    p.restore();
}

// Places the node's sessions on first use and keeps the result, so that bars, paper and detail
// texts work from the same placement. It is never refreshed, which holds as long as the data stays
// unchanged while the strip lives.
const std::vector<std::vector<korv::SessionEntry>> &Talltimestrip::lines() const
{
    if (!m_lines) {
        const korv::TimingData &d = m_owner->data;
        m_lines = m_plan.kind == StripKind::Session ? korv::placesessions(d, d.node(m_plan.key))
                                                    : std::vector<std::vector<korv::SessionEntry>>();
    }
    return *m_lines;
}

// Copies the canvas's cached scale instead of drawing the hours again for each strip; marks picks
// the version with ticks, otherwise the one with hour numbers.
void Talltimestrip::drawmarks(QPainter &p, int boxwidth, bool marks) const
{
    p.drawPixmap(0, 0, m_owner->dockhome->hourscale(p, boxwidth, marks));
}

void Talltimestrip::paintbars(QPainter &p, int boxwidth) const
{
    // The scale goes first: it has a solid background and would cover the bars.
    drawmarks(p, boxwidth, true);
    const korv::TimeAxis &a = m_owner->axis;
    p.setPen(Qt::black);
    const auto bar = [&p, &a](int64_t from, int64_t to, uint32_t colour) {
        p.setBrush(korv::tcolor(colour));
        // A QRect made from two points includes both of them, so a span that starts and ends on
        // the same pixel still shows as a bar one pixel wide.
        p.drawRoundedRect(QRect(QPoint(a.x(from), 4), QPoint(a.x(to), 16)), 2.5, 2.5);
    };
    forbars(bar);
    p.setBrush(Qt::NoBrush);
}

// Hands the strip's spans to bar as start, end and colour, leaving the drawing to the caller;
// paintbars and printbars thus show the same spans. Graph and hour strips yield none.
void Talltimestrip::forbars(const std::function<void(int64_t, int64_t, uint32_t)> &bar) const
{
    const korv::TimingData &d = m_owner->data;
    switch (m_plan.kind) {
    case StripKind::Drive:
        for (const int r : d.mounts(m_plan.library, m_plan.key))
            bar(d.rows()[size_t(r)].start, d.rows()[size_t(r)].end, kDriveBlue);
        break;
    case StripKind::Process:
        for (const int r : d.process(m_plan.key)) {
            const korv::TimingRow &row = d.rows()[size_t(r)];
            bar(row.start, row.end, row.successful ? kProcGreen : kProcRed);
        }
        break;
    case StripKind::Session:
        for (const auto &line : lines())
            for (const korv::SessionEntry &e : line) {
                // Three spans laid end to end: a session with start 0, activeend 60, idleend 90
                // and end 100 gives green 0 to 60, yellow 60 to 90 and red 90 to 100. Where
                // neighbours share a pixel, the later one covers the earlier.
                bar(e.start, e.activeend, kSesRun);
                bar(e.activeend, e.idleend, kSesIdle);
                bar(e.idleend, e.end, kSesMedia);
            }
        break;
    default:
        break;
    }
}

void Talltimestrip::paintgraph(QPainter &p, int boxwidth) const
{
    const korv::TimeAxis &a = m_owner->axis;
    const QFontMetrics fm = p.fontMetrics();
    // Room for a label of eight digits at the left of the plot; the grid lines and the curve begin
    // to the right of it.
    const int axisw = fm.horizontalAdvance(QStringLiteral("99999999"));
    const int half = fm.height() / 2;
    const int h = height();
    p.fillRect(QRect(0, 0, boxwidth, h), korv::tcolor(kSilver));
    const int64_t step = korv::graphstep(m_graph.maxvalue);
    // Four steps fill the height less half a text line at either edge, so that the top and bottom
    // labels are not cut. With h 100, half 8 and step 25 the scale is 84 / 100 = 0.84, which puts
    // the value 100 at y 8. The step has to be above 0, since it is a divisor.
    const double scale = double(h - 2 * half) / double(4 * step);
    p.setPen(QPen(korv::tcolor(kGrey), 1, Qt::DotLine));
    for (int i = 0; i <= 4; ++i) {
        const QString label = QString::number(i * step);
        const int y = graphy(i * step, scale, h, half);
        p.setPen(Qt::black);
        // Right-aligned with one space before the axis. The y of drawText is the baseline, so half
        // a line up and the ascent down centres the number on its grid line.
        p.drawText(axisw - fm.horizontalAdvance(label + QLatin1Char(' ')), y - half + fm.ascent(), label);
        p.setPen(QPen(korv::tcolor(kGrey), 1, Qt::DotLine));
        p.drawLine(axisw, y, boxwidth, y);
    }
    if (m_graph.count > 0) {
        QPolygon curve;
        // An extra first point repeats the first value at the axis, so the curve starts with a
        // level stretch up to the first sample.
        curve << QPoint(axisw, graphy(m_graph.values[0], scale, h, half));
        for (int k = 0; k < m_graph.count; ++k)
            curve << QPoint(axisw + a.x(m_graph.times[size_t(k)]),
                            graphy(m_graph.values[size_t(k)], scale, h, half));
        p.setPen(QPen(korv::tcolor(kCurve), 2, Qt::SolidLine));
        p.drawPolyline(curve);
    }
}

// Label and value pairs for the detail window, made from the same rows or session lines that
// forbars draws.
korv::DetailLines Talltimestrip::details() const
{
    const korv::TimingData &d = m_owner->data;
    const korv::FormatLocale &loc = korv::consolelocale();
    switch (m_plan.kind) {
    case StripKind::Drive:
        return korv::drivedetails(d, d.mounts(m_plan.library, m_plan.key), loc);
    case StripKind::Process:
        return korv::processdetails(d, d.process(m_plan.key), loc);
    case StripKind::Session:
        return korv::sessiondetails(d, lines(), loc);
    default:
        return {};
    }
}

QString Talltimestrip::detailcaption() const
{
    switch (m_plan.kind) {
    case StripKind::Drive:
        return QStringLiteral("Mount info for ") + m_plan.caption;
    case StripKind::Process:
        return QStringLiteral("Process info for ") + m_plan.caption;
    case StripKind::Session:
        return QStringLiteral("Session info for ") + m_plan.caption;
    default:
        return {};
    }
}

// --- printing ----------------------------------------------------------------------------------

void Talltimestrip::printmarks(bool marks) const
{
    // Prints the hour scale at the current line: with marks a rule and ticks for a bar strip,
    // without them the hour numbers. It reads printleft, printplot and printtext, which
    // Talltime_f::print sets beforehand.
    const korv::TimeAxis &a = m_owner->axis;
    const int left = m_owner->printleft, plot = m_owner->printplot;
    const int y = getypos() + pixtodots(10);
    // The least distance between marks is twice the width of an hour number, which keeps
    // neighbouring numbers apart when the period is long.
    const int gap = int(2 * printcanvas->textwidth(QStringLiteral("24")));
    if (marks) {
        printcanvas->setPen(QPen(korv::tcolor(kGrey), 2));
        printcanvas->drawLine(QPointF(0, y), QPointF(left - gap, y));
        printcanvas->setPen(QPen(Qt::black, 1, Qt::DashLine));
        printcanvas->drawLine(QPointF(left, y), QPointF(pagewidthdots(), y));
        printcanvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    }
    // The third argument is the length of one hour in dots: printx counts from the page edge, so
    // the left margin is taken off again.
    const korv::HourMarks m =
        korv::hourmarks(a.start, a.stop, a.printx(a.start + 3600, left, plot) - left, gap);
    const int bar = int(printcanvas->textwidth(QStringLiteral("|")));
    const int ty = getypos() + m_owner->printtext;
    for (const int64_t t : m.times) {
        if (marks)
            printcanvas->drawText(QPointF(a.printx(t, left, plot) - bar / 2, ty), QStringLiteral("|"));
        else
            printcanvas->drawText(QPointF(a.printx(t, left, plot) - gap / 4, ty), hourlabel(t));
    }
}

void Talltimestrip::printbars() const
{
    // Moves to the strip's own line before anything is drawn, because the positions below are
    // taken from getypos.
    newline(1);
    printmarks(true);
    printcanvas->drawText(QPointF(0, getypos() + m_owner->printtext), m_plan.caption);
    const korv::TimeAxis &a = m_owner->axis;
    const int left = m_owner->printleft, plot = m_owner->printplot;
    // From 6 to 14 pixels below the line position, centred on the rule that printmarks draws at
    // 10.
    const int top = getypos() + pixtodots(6), bottom = getypos() + pixtodots(14);
    const double corner = pixtodots(5) / 2.0;
    printcanvas->setPen(QPen(Qt::black, 1));
    const auto bar = [&](int64_t from, int64_t to, uint32_t colour) {
        printcanvas->setBrush(korv::tcolor(colour));
        printcanvas->drawRoundedRect(
            QRectF(QPointF(a.printx(from, left, plot), top), QPointF(a.printx(to, left, plot), bottom)),
            corner, corner);
    };
    forbars(bar);
    // Takes the last bar's colour off the brush, so that shapes printed later are not filled with
    // it.
    printcanvas->setBrush(Qt::white);
}

void Talltimestrip::printgraph() const
{
    const korv::TimeAxis &a = m_owner->axis;
    const int left = m_owner->printleft, plot = m_owner->printplot;
    const int boxh = pixtodots(80);
    // Goes down far enough for the box first, as the box is then drawn upwards from the new
    // position. With a box of 480 dots and lines of 100 that is 4 + 2 = 6 lines; the max avoids a
    // division by 0.
    newline(boxh / std::max(1, lineheight()) + 2);
    const int64_t step = korv::graphstep(m_graph.maxvalue);
    const int half = lineheight() / 2;
    // The box is one line taller than boxh, while the scale uses boxh alone. The top grid line
    // therefore lies a line and a half below the upper edge.
    const QRect r(QPoint(left, getypos() - boxh), QPoint(left + plot, getypos() + lineheight()));
    const double scale = double(boxh - 2 * half) / double(4 * step);
    printcanvas->drawText(QPointF(0, r.top() + pixtodots(40) - half), m_plan.caption);
    printcanvas->setPen(QPen(Qt::black, 1));
    printcanvas->setBrush(Qt::NoBrush);
    printcanvas->drawRect(r);
    for (int i = 0; i <= 4; ++i) {
        const int y = graphy(i * step, scale, r.bottom(), half);
        const QString label = QString::number(i * step);
        printcanvas->setPen(QPen(korv::tcolor(kGrey), pixtodots(1), Qt::DotLine));
        printcanvas->drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        printcanvas->setPen(QPen(Qt::black, 1));
        const double w = printcanvas->textwidth(label + QLatin1Char(' '));
        // The white patch has to come before the number: it clears the part of a long caption that
        // reaches into the label column.
        printcanvas->fillRect(QRectF(left - w, y - half, w, 2 * half), Qt::white);
        printcanvas->drawText(QPointF(left - w, y - half), label);
    }
    if (m_graph.count > 0) {
        QPolygonF curve;
        curve << QPointF(r.left(), graphy(m_graph.values[0], scale, r.bottom(), half));
        for (int k = 0; k < m_graph.count; ++k)
            curve << QPointF(a.printx(m_graph.times[size_t(k)], left, plot),
                             graphy(m_graph.values[size_t(k)], scale, r.bottom(), half));
        printcanvas->setPen(QPen(korv::tcolor(kCurve), pixtodots(2)));
        printcanvas->drawPolyline(curve);
    }
    // Back to a thin black pen, since the next strip may print its caption without setting one.
    printcanvas->setPen(QPen(Qt::black, 1));
}

void Talltimestrip::print() const
{
    if (isgraph(m_plan.kind)) {
        printgraph();
    } else if (isbar(m_plan.kind)) {
        printbars();
    } else {
        newline(1);
        boldfont();
        printcanvas->drawText(QPointF(0, getypos() + m_owner->printtext), m_plan.caption);
        // Back to the normal font before printmarks, which measures its gap and offsets in the
        // font that is set at that moment.
        normalfont();
        printmarks(false);
    }
}

// --- canvas ------------------------------------------------------------------------------------

Talltimecanvas::Talltimecanvas(Talltime_f *owner)
    : QAbstractScrollArea(owner)
    , m_owner(owner)
    , m_tops{0}
{
    setFrameShape(QFrame::NoFrame);
    // No sideways scrolling is needed, because the time axis is scaled to the width of the
    // viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    // render fills the whole background itself, so Qt need not clear the viewport first.
    viewport()->setAutoFillBackground(false);
}

// Takes over the strips and destroys the previous ones; an empty vector just drops them. m_tops
// gets one entry more than there are strips, the last being the total: heights 20, 20 and 100 give
// 0, 20, 40, 140.
void Talltimecanvas::setstrips(std::vector<std::unique_ptr<Talltimestrip>> strips)
{
    m_strips = std::move(strips);
    m_tops.assign(1, 0);
    for (const auto &s : m_strips)
        m_tops.push_back(m_tops.back() + s->height());
    verticalScrollBar()->setValue(0);
    updatescroll();
    viewport()->update();
}

// The strip at height y of the whole column, or -1 outside it. With tops 0, 20, 40, 140 the first
// top above y 20 is at index 2, so the result is 1: a boundary belongs to the strip that starts
// there.
int Talltimecanvas::stripat(int y) const
{
    if (y < 0 || y >= totalheight())
        return -1;
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return int(it - m_tops.begin()) - 1;
}

// Paints the part of the column that starts at top, beginning with the strip that covers top and
// ending before the first one that starts below the area. Strips out of view cost nothing, however
// many nodes there are.
void Talltimecanvas::render(QPainter &p, int top, int height) const
{
    const int width = viewport()->width();
    p.fillRect(QRect(0, 0, width, height), palette().window());
    for (int i = std::max(0, stripat(top));
         i >= 0 && i < int(m_strips.size()) && m_tops[size_t(i)] < top + height; ++i) {
        p.save();
        p.translate(0, m_tops[size_t(i)] - top);
        m_strips[size_t(i)]->paint(p, width);
        p.restore();
    }
}

// Returns the scale from one of two slots, with ticks or with numbers, and redraws it when the
// width, axis, font or pixel ratio differs from the last call. The reference is to the slot
// itself, so a later call may change the picture behind it.
const QPixmap &Talltimecanvas::hourscale(const QPainter &painter, int boxwidth, bool marks) const
{
    const korv::TimeAxis &a = m_owner->axis;
    const QFont font = painter.font();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    Scale &s = m_scales[marks ? 1 : 0];
    if (s.boxwidth == boxwidth && s.width == a.width && s.start == a.start && s.stop == a.stop &&
        s.font == font.key() && s.ratio == ratio)
        return s.pixmap;
    // Sized in device pixels: at ratio 2 a box of 600 by 20 gets 1200 by 40. The width is at least
    // 1, since a painter cannot open on an empty pixmap.
    s = Scale{QPixmap(QSize(std::max(1, boxwidth), 20) * ratio),
              boxwidth,
              a.width,
              a.start,
              a.stop,
              font.key(),
              ratio};
    // Has to be set before the painter opens, so that the drawing below can use the same
    // coordinates as the strip.
    s.pixmap.setDevicePixelRatio(ratio);
    QPainter p(&s.pixmap);
    p.setFont(font);
    p.fillRect(QRect(0, 0, boxwidth, 20), korv::tcolor(kSilver));
    if (marks) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(0, 10, a.width, 10);
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    }
    const QFontMetrics fm = p.fontMetrics();
    const int gap = 2 * fm.horizontalAdvance(QStringLiteral("24"));
    const korv::HourMarks m = korv::hourmarks(a.start, a.stop, a.x(a.start + 3600), gap);
    const int bar = fm.horizontalAdvance(QStringLiteral("|"));
    p.setPen(Qt::black);
    for (const int64_t t : m.times) {
        if (marks)
            p.drawText(a.x(t) - bar / 2, 3 + fm.ascent(), QStringLiteral("|"));
        else
            p.drawText(a.x(t) - gap / 4, 3 + fm.ascent(), hourlabel(t));
    }
    return s.pixmap;
}

void Talltimecanvas::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    render(p, verticalScrollBar()->value(), viewport()->height());
}

void Talltimecanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The strips take the new width at their next paint.
    m_owner->axis.width = Talltime_f::graphwidth(viewport()->width());
    updatescroll();
}

void Talltimecanvas::updatescroll()
{
    QScrollBar *b = verticalScrollBar();
    b->setPageStep(viewport()->height());
    // Stops scrolling when the last strip reaches the lower edge: 500 high in a viewport of 300
    // gives 0 to 200. A column that fits gives a range of 0.
    b->setRange(0, std::max(0, totalheight() - viewport()->height()));
}

// pos is in the viewport, so the scroll offset is added to find the strip; x needs none. Only x is
// compared with the "?" box, so the whole height of the strip at that place reacts.
void Talltimecanvas::clickat(QPoint pos)
{
    const int y = pos.y() + verticalScrollBar()->value();
    const int i = stripat(y);
    if (i < 0 || !m_strips[size_t(i)]->hasdetail())
        return;
    const int x = pos.x();
    if (x >= Talltimestrip::kLabWidth - Talltimestrip::kDetailWidth && x < Talltimestrip::kLabWidth)
        m_owner->opendetail(i);
}

void Talltimecanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clickat(event->position().toPoint());
}

// --- window ------------------------------------------------------------------------------------

Talltime_f::Talltime_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("alltime_f"));
    setWindowTitle(QStringLiteral("Timing for all events"));
    capsave = windowTitle();
    // The summary rows the strips read; the frame stays hidden.
    std::vector<korv::ListColumn> cols;
    for (const char *c : {"start_time", "end_time", "activity", "entity", "commmeth", "idle", "mediaw",
                          "successful", "drive_name", "library_name", "volume_name", "last_use", "number",
                          "examined", "affected", "failed", "bytes", "processes", "schedule_name"})
        cols.emplace_back(QLatin1String(c), 80);
    list = new korv::ListBlock(this, std::move(cols));
    list->hg->setObjectName(QStringLiteral("localgrid0"));
    list->hg->hide();
    QHBoxLayout *row = korv::periodrow(this, &pselect, &gobut);
    pselect->setObjectName(QStringLiteral("pselect"));
    clientcheck = new QCheckBox(QStringLiteral("Include client schedule timing"), this);
    clientcheck->setObjectName(QStringLiteral("clientcheck"));
    row->insertWidget(row->count() - 1, clientcheck);
    list->layout->insertLayout(1, row);
    dockhome = new Talltimecanvas(this);
    dockhome->setObjectName(QStringLiteral("dockhome"));
    list->layout->insertWidget(2, dockhome, 1);
    // Drops whatever connections the button already has to this window, so that one click starts
    // one build, through gobutClick.
    disconnect(gobut, nullptr, this, nullptr);
    connect(gobut, &QPushButton::clicked, this, &Talltime_f::gobutClick);
    resize(854, 604);
    Loaded();
}

void Talltime_f::localformshow()
{
    const QVariant v = korv::consolekey().value(kClientsKey);
    // Without a stored value the box keeps the state it has.
    if (v.isValid())
        clientcheck->setChecked(v.toBool());
}

// Saves the check box on the way out and never refuses the close.
bool Talltime_f::localclosequery()
{
    korv::consolekey().setValue(kClientsKey, clientcheck->isChecked());
    return true;
}

void Talltime_f::gobutClick()
{
    // Always builds, also after a period the last build refused.
    updatecontent();
}

// Runs a select of one column and returns its values. read tells whether the reply was complete
// and is set on both ways out; a return code other than 0 gives an empty list, while a partial
// reply with code 0 keeps the rows that came.
QStringList Talltime_f::column(korv::BuildScope &scope, const QString &select, bool &read)
{
    plat::StringGrid g;
    const korv::RequestResult r = scope.take(mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(g)));
    QStringList out;
    read = r.complete();
    if (r.rc != 0)
        return out;
    for (int i = 0; i < g.tag(); ++i)
        out.append(g.cell(0, i));
    return out;
}

void Talltime_f::buildcontent()
{
    // Both refusals return before anything is changed, so the strips of the last build stay on
    // view.
    if (pselect->overmaxperiod(korv::kTimingMaxHours))
        return;
    if (pselect->periodhours() <= 0) {
        plat::showMessage(QStringLiteral("Info"),
                          QStringLiteral("Sorry, the period must end after it starts"));
        return;
    }
    // The reads below go through this scope, which is asked at the end whether one of them failed.
    korv::BuildScope scope(*this);
    // The axis comes before the strips, whose constructors cut their curves to its start and stop.
    axis.width = graphwidth(dockhome->viewport()->width());
    axis.start = korv::tdatetosecs(plat::toTDateTime(pselect->start()));
    axis.stop = korv::tdatetosecs(plat::toTDateTime(pselect->stop()));
    // The strips and the data read the frame's rows, which the select refills.
    dockhome->setstrips({});
    data.clear();
    // Notes for each read whether it came in full; buildplan gets this along with the lists, so
    // that an empty list can be told from one that was not read.
    korv::StripReads reads;
    plat::StringGrid &g = list->newrows();
    reads.timing = list->report(scope, mydocmd(u'S', korv::timingselect(pselect->period()), {}, {}, {},
                                              korv::Receiver::of(g)))
                       .complete();
    data.assign(g, axis.start, axis.stop);
    // A block that did not come is cleared, so that no graph shows an earlier build's samples.
    reads.samples = scope.take(fetchquarterhours(this, block)).complete();
    std::vector<std::pair<QString, QString>> drives;
    const bool os390 = targetos390(*this);
    if (!os390) {
        plat::StringGrid dg;
        reads.drives = scope.take(mydocmd(u'S',
                                          QStringLiteral("select library_name,drive_name from drives order by "
                                                         "library_name,drive_name"),
                                          {}, {}, {}, korv::Receiver::of(dg)))
                           .complete();
        // A partial list of drives is not used at all.
        if (reads.drives)
            for (int i = 0; i < dg.tag(); ++i)
                drives.emplace_back(dg.cell(0, i), dg.cell(1, i));
    }
    const QStringList pools =
        column(scope, QStringLiteral("select stgpool_name from stgpools where devclass='DISK'"), reads.pools);
    QStringList nodes;
    // Read once, so that the select and the plan agree on whether clients are included.
    const bool clients = clientcheck->isChecked();
    if (clients)
        nodes = column(scope, QStringLiteral("select node_name from nodes"), reads.nodes);
    std::vector<std::unique_ptr<Talltimestrip>> strips;
    for (korv::StripPlan &p : korv::buildplan(os390, drives, data.processkeys(), pools, nodes, reads, clients))
        strips.push_back(std::make_unique<Talltimestrip>(this, std::move(p)));
    dockhome->setstrips(std::move(strips));
    list->show();
    dockhome->setFocus();
    // Asked last, after the final read, and kept for the detail windows opened later.
    m_partread = scope.failed();
}

// Returns nullptr for an index out of range and for a strip without details. The texts are copied
// into the new window, so it can stay open while a later build destroys the strip.
QWidget *Talltime_f::opendetail(int index)
{
    const auto &strips = dockhome->strips();
    if (index < 0 || index >= int(strips.size()) || !strips[size_t(index)]->hasdetail())
        return nullptr;
    const Talltimestrip &s = *strips[size_t(index)];
    // Every click opens another window, owned by this one.
    auto *d = new Talltime_detail_f(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // The flag speaks for the whole build, not for this strip: one failed read marks every detail
    // window opened from it.
    d->setWindowTitle(m_partread ? s.detailcaption() + QStringLiteral("  (not read)") : s.detailcaption());
    for (const auto &[label, value] : s.details())
        d->adddata(label, value);
    if (m_partread)
        d->tellbuildfailure(QStringLiteral("Part of the timing data could not be read: the details may be "
                                           "incomplete."));
    d->show();
    return d;
}

void Talltime_f::print()
{
    // The table window's base print (its grids as tables) is left out: this window shows no
    // table. Its one grid frame is the hidden store of the summary rows the strips are drawn
    // from; printed, it would put every raw row of the select on the pages before the strips.
    printleft = pixtodots(200);
    // The strips read these three values, so they are set before the loop. The plot takes what is
    // left of the page beside 200 pixels of captions.
    printplot = pagewidthdots() - printleft;
    // Half a line above the 10 pixel mark, so that a line of text with its top there is centred on
    // the rule.
    printtext = pixtodots(10) - lineheight() / 2;
    for (const auto &s : dockhome->strips())
        s->print();
}

// --- detail window -----------------------------------------------------------------------------

namespace {

// "label : " right-aligned in the left half, the value from the middle, black on yellow.
class DetailDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Takes label and value from the two user roles that adddata fills. Selection and focus are
    // not drawn, so a clicked row looks like the others.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        p->fillRect(r, korv::tcolor(kDetailYellow));
        p->setPen(Qt::black);
        const int mid = r.left() + r.width() / 2;
        p->drawText(QRect(r.left(), r.top(), mid - r.left(), r.height()), Qt::AlignRight | Qt::AlignVCenter,
                    index.data(Qt::UserRole).toString() + QStringLiteral(" : "));
        p->drawText(QRect(mid, r.top(), r.right() - mid, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::UserRole + 1).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {100, 16}; }
};

} // namespace

Talltime_detail_f::Talltime_detail_f(QWidget *owner)
    : Tjform(owner, false, 0)
{
    setObjectName(QStringLiteral("alltime_detail_f"));
    // Makes it a window of its own; with an owner alone it would be a child widget inside that
    // owner.
    setWindowFlag(Qt::Window);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    list->setItemDelegate(new DetailDelegate(list));
    // Rows have one fixed height, so the view can measure a single item for a long list.
    list->setUniformItemSizes(true);
    QPalette pal = list->palette();
    // Colours the area below the last row, which the delegate does not paint.
    pal.setColor(QPalette::Base, korv::tcolor(kDetailYellow));
    list->setPalette(pal);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(list);
    resize(565, 319);
}

void Talltime_detail_f::adddata(const QString &label, const QString &value)
{
    // Creating the item with the list as parent appends it and gives the list ownership, so rows
    // appear in the order of the calls. The blank text is never drawn.
    auto *item = new QListWidgetItem(QStringLiteral(" "), list);
    item->setData(Qt::UserRole, label);
    item->setData(Qt::UserRole + 1, value);
}
