/*
 * Shows coloured bars on named rows along a time axis, on screen, on paper and as a picture file.
 * Times are in days, with midnight at whole numbers. GanttData clips each bar to its time range
 * and moves overlapping bars to overflow rows, so the range must be set by init before bars are
 * added. GanttView turns times into pixels in layoutnow and stores each bar's rectangle while
 * painting, and clicks are later matched against these rectangles. Tmygant_f owns the data and the
 * view; after adding bars, call shownow to lay out and repaint.
 */
#include "display/mygant.h"

#include "display/export.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"
#include "wire/clock.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

constexpr double kHour = 1.0 / 24.0;
constexpr int kExpandedHourWidth = 100;
constexpr uint32_t kBandDark = 0xD0D0D0;
constexpr uint32_t kBandLight = 0xE0E0E0;

bool overlaps(const GanttBar &b, double start, double stop)
{
    // Bars that only touch don't overlap: 10:00 to 11:00 and 11:00 to 12:00 can share a row.
    return b.start < stop && b.stop > start;
}

QString dayname(double t)
{
    static const char *const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    const int dow = plat::fromTDateTime(t).date().dayOfWeek();
    // Qt counts Monday as 1 and gives 0 for an invalid date; the clamp keeps that inside the
    // table.
    return QLatin1String(names[std::clamp(dow, 1, 7) - 1]);
}

QString hourtext(double t)
{
    // The added 1e-7 day is about 9 milliseconds. It keeps a mark that rounding put just below
    // 13:00 from being labelled 12.
    return QStringLiteral("%1").arg(plat::fromTDateTime(t + 1e-7).time().hour(), 2, 10, QLatin1Char('0'));
}

// Day bands from start, each to the next midnight or stop, alternately dark and light; with
// names, the day's name centred in its band. Works on a QPainter and on a page canvas.
template <class Canvas, class X>
void daybands(Canvas &c, double start, double stop, const X &x, double top, double height, bool names)
{
    bool dark = true;
    for (double from = start; from < stop;) {
        // From 100.25 to 102.5 the bands are 100.25 to 101, 101 to 102 and 102 to 102.5. The 1e-9
        // keeps a start just below midnight from making a sliver of a band.
        const double to = std::min(stop, std::floor(from + 1e-9) + 1);
        const QRectF band(QPointF(x(from), top), QPointF(x(to), top + height));
        c.fillRect(band, tcolor(dark ? kBandDark : kBandLight));
        if (names) {
            c.setPen(QPen(Qt::black));
            c.drawText(band, Qt::AlignHCenter | Qt::AlignTop, dayname(from));
        }
        dark = !dark;
        from = to;
    }
}

int rowsfit(int top, int pageheight, int h)
{
    // Two lines less than fit below top: with top 100, page height 1000 and h 20 that is 45 - 2 =
    // 43. The minimum of 1 makes sure that the page loops advance.
    return h > 0 ? std::max(1, (pageheight - top) / h - 2) : 1;
}

} // namespace

void GanttData::init(double pstart, double pstop)
{
    // Every row goes, so bar names returned by earlier add calls no longer refer to anything.
    m_rows.clear();
    start = pstart;
    stop = pstop;
}

int GanttData::find(const QString &key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString GanttData::add(const QString &key, double pstart, double pstop, uint32_t color, int32_t itemdata)
{
    // Only the part inside the axis is kept. The negated comparison below turns away empty and
    // reversed spans and also NaN.
    pstart = std::max(pstart, start);
    pstop = std::min(pstop, stop);
    if (!(pstart < pstop))
        return {};
    QString rowkey = key;
    int r = find(rowkey);
    // Tries the main row, then overflow rows 1, 2 and so on, until one has room or doesn't exist
    // yet. With 10 to 12 in the main row, 11 to 13 goes to overflow row 1, while a later 12 to 13
    // fits the main row again.
    for (int n = 1; r >= 0; ++n) {
        const std::vector<GanttBar> &list = m_rows[size_t(r)].list;
        if (std::none_of(list.begin(), list.end(),
                         [&](const GanttBar &b) { return overlaps(b, pstart, pstop); }))
            break;
        rowkey = key + kGanttOverflow + QString::number(n);
        r = find(rowkey);
    }
    if (r < 0) {
        // Inserting at the sorted place keeps the rows in display order without a separate sort.
        auto at =
            std::upper_bound(m_rows.begin(), m_rows.end(), rowkey, [](const QString &k, const GanttRow &row) {
                return ganttrowbefore(k, row.key);
            });
        // The index is taken before the insertion, which invalidates the iterator.
        r = int(at - m_rows.begin());
        m_rows.insert(at, GanttRow{rowkey, {}});
    }
    std::vector<GanttBar> &list = m_rows[size_t(r)].list;
    list.push_back({pstart, pstop, color, itemdata, {}});
    // Names the bar by row key and position in the row. Row indexes shift when rows are inserted,
    // but keys don't, and bars are only appended, so the name stays valid until init.
    return rowkey + kGanttBarMark + QString::number(list.size() - 1);
}

void GanttData::setbarcolor(const QString &data, uint32_t color)
{
    // The last mark is the one add appended, so a key that contains the mark itself is still split
    // correctly.
    const qsizetype mark = data.lastIndexOf(kGanttBarMark);
    if (data.isEmpty() || mark < 0)
        return;
    const int r = find(data.left(mark));
    bool ok = false;
    const qlonglong index = data.mid(mark + kGanttBarMark.size(), 12).toLongLong(&ok);
    // Unknown rows, malformed numbers and positions past the end are ignored.
    if (r < 0 || !ok || index < 0 || size_t(index) >= m_rows[size_t(r)].list.size())
        return;
    m_rows[size_t(r)].list[size_t(index)].colour = color;
}

bool ganttrowbefore(const QString &a, const QString &b)
{
    // By the row's name, then the main row before its overflow rows in their number's order: a
    // name that is the start of another ("NODE1", "NODE10") keeps its overflow rows with it.
    const qsizetype ia = a.indexOf(kGanttOverflow);
    const qsizetype ib = b.indexOf(kGanttOverflow);
    const int byname = QStringView(a)
                           .left(ia < 0 ? a.size() : ia)
                           .compare(QStringView(b).left(ib < 0 ? b.size() : ib), Qt::CaseInsensitive);
    if (byname != 0)
        return byname < 0;
    const auto number = [](const QString &k, qsizetype i) {
        // The main row counts as 0 and overflow numbers start at 1. They are compared as numbers,
        // so 2 comes before 10.
        return i < 0 ? 0LL : QStringView(k).mid(i + kGanttOverflow.size()).toLongLong();
    };
    return number(a, ia) < number(b, ib);
}

QString ganttdisplayname(const QString &key)
{
    const qsizetype i = key.indexOf(kGanttOverflow);
    return i < 0 ? key : key.left(i);
}

int gantthourstep(double hourwidth, double labelwidth)
{
    const double w = std::max(1.0, hourwidth);
    // How many hours apart labels must be so as not to collide: a label needing 30 pixels at 12.5
    // per hour gives 2.4, so every 3 hours. The 1e-9 keeps an exact 2 from being rounded up to 3.
    return std::max(1, int(std::ceil(labelwidth / w - 1e-9)));
}

std::vector<double> gantthourmarks(double start, double stop, int step)
{
    std::vector<double> out;
    step = std::max(1, step);
    // The first full hour after start; a start exactly on the hour gets no mark of its own. Start
    // 10.02 is hour 240.48, so the first mark is hour 241, which is 01:00.
    const double first = (std::floor(start * 24 + 1e-7) + 1) * kHour;
    for (long long n = 0;; n += step) {
        // Multiplied out from the first mark instead of added up, so rounding errors don't grow
        // along the axis. A mark at stop is left out.
        const double t = first + double(n) * kHour;
        if (!(t < stop - 1e-9))
            break;
        out.push_back(t);
    }
    return out;
}

int ganttheight(int rows, int lineheight, int screenheight)
{
    // Ten rows of 16 need 232 and get the minimum of 240. Fifty rows need 872, but a screen of
    // 1080 limits them to 680. The minimum also wins on very small screens.
    return std::max(240, std::min(rows * lineheight + 72, screenheight - 400));
}

std::optional<int32_t> gantthit(const GanttData &data, const QPoint &at, int lineheight)
{
    // Tested before the division, because -5 / 20 is 0 and would hit the first row.
    if (lineheight <= 0 || at.y() < 0)
        return std::nullopt;
    const size_t row = size_t(at.y() / lineheight);
    if (row >= data.rows().size())
        return std::nullopt;
    std::optional<int32_t> hit;
    for (const GanttBar &b : data.rows()[row].list)
        if (b.rect.contains(at))
            hit = b.itemdata;
    // Bars with negative item data are drawn but don't answer clicks.
    if (hit && *hit < 0)
        return std::nullopt;
    return hit;
}

std::vector<int> ganttpagerows(int rows, int firsttop, int bodytop, int pageheight, int h)
{
    std::vector<int> out;
    int done = 0;
    int top = firsttop;
    do {
        // With firsttop 200, bodytop 100, page height 1000 and h 20, 100 rows are split into 38,
        // 43 and 19. No rows still give one page with 0.
        const int n = std::min(rowsfit(top, pageheight, h), rows - done);
        out.push_back(n);
        done += n;
        top = bodytop;
    } while (done < rows);
    return out;
}

// --- on screen -------------------------------------------------------------------------------

GanttView::GanttView(GanttData &data, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("sbmain"));
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
}

QRect GanttView::chartarea() const
{
    const QRect v = viewport()->rect();
    // In viewport coordinates. The left edge depends on namewidth, so the result is current only
    // after layoutnow has set it.
    return QRect(QPoint(namewidth, kTopStrip), QPoint(v.right(), v.bottom() - kBottomStrip));
}

int GanttView::ganttx(double t) const
{
    const double span = m_data.stop - m_data.start;
    // Gives chart coordinates, before scrolling: on a day's axis 960 pixels long, 06:00 lies at
    // 240. An empty axis puts everything at 0 instead of dividing by zero.
    return span > 0 ? int(std::trunc((t - m_data.start) / span * barlength)) : 0;
}

void GanttView::layoutnow()
{
    const QFontMetrics fm(font());
    int widest = 55;
    for (const GanttRow &r : m_data.rows())
        widest = std::max(widest, fm.horizontalAdvance(ganttdisplayname(r.key)));
    // The order matters from here on: the name width fixes the chart area, that fixes the bar
    // length, and both the scroll ranges and ganttx depend on the bar length.
    namewidth = widest + 20;
    lineheight = std::max(1, fm.height());
    const QRect area = chartarea();
    const double hours = (m_data.stop - m_data.start) / kHour;
    // Expanded, a day takes 24 * 100 = 2400 pixels, or the area's width if that is larger;
    // compressed, the axis just fills the area.
    barlength = expmode ? std::max(area.width(), int(std::trunc(hours)) * kExpandedHourWidth) : area.width();
    const int graphheight = int(m_data.rows().size()) * lineheight;
    horizontalScrollBar()->setRange(0, std::max(0, barlength - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    verticalScrollBar()->setRange(0, std::max(0, graphheight - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    // Marks are computed for the whole axis; only those in view are drawn.
    const double labelw = 2.0 * fm.horizontalAdvance(QStringLiteral("24"));
    const double hourwidth = hours > 0 ? barlength / hours : 1;
    // marktimes and marks run in parallel: painting takes the position from one and the text from
    // the other at the same index.
    marktimes = gantthourmarks(m_data.start, m_data.stop, gantthourstep(hourwidth, labelw));
    marks.clear();
    for (double t : marktimes)
        marks.push_back(ganttx(t));
    viewport()->update();
}

void GanttView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect v = viewport()->rect();
    const QRect area = chartarea();
    const int sx = horizontalScrollBar()->value();
    const int sy = verticalScrollBar()->value();
    const QFontMetrics fm(font());
    const double labelw = 2.0 * fm.horizontalAdvance(QStringLiteral("24"));
    p.fillRect(v, Qt::white);

    // The chart, moved by the scroll positions.
    p.save();
    p.setClipRect(area);
    // From here on drawing uses chart coordinates, and the scroll positions only decide what is
    // visible.
    p.translate(area.left() - sx, area.top() - sy);
    QPen dotted(Qt::gray, 0, Qt::DotLine);
    p.setPen(dotted);
    for (int x : marks)
        if (x >= sx - 1 && x <= sx + area.width() + 1)
            p.drawLine(x, sy, x, sy + area.height());
    p.setRenderHint(QPainter::Antialiasing, true);
    for (size_t i = 0; i < m_data.rows().size(); ++i) {
        const int top = int(i) * lineheight;
        p.setPen(dotted);
        p.drawLine(sx, top + lineheight / 2, sx + area.width(), top + lineheight / 2);
        for (GanttBar &b : m_data.rows()[i].list) {
            // Set before the visibility test, so bars out of view get a rectangle too. It holds
            // chart coordinates and stays valid when scrolled, which is what gantthit relies on.
            b.rect = QRect(QPoint(ganttx(b.start), top), QPoint(ganttx(b.stop), top + lineheight));
            if (b.rect.right() < sx || b.rect.left() > sx + area.width() || top > sy + area.height() ||
                top + lineheight < sy)
                continue;
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(tcolor(b.colour));
            p.drawRoundedRect(b.rect, 2.5, 2.5);
        }
    }
    p.restore();

    // Top and bottom strips, moved sideways with the chart.
    auto x = [&](double t) { return double(area.left() + ganttx(t) - sx); };
    p.save();
    p.setClipRect(QRect(area.left(), 0, area.width(), kTopStrip));
    daybands(p, m_data.start, m_data.stop, x, 0, kTopStrip / 2.0, usedaytext);
    p.setPen(Qt::black);
    for (size_t i = 0; i < marks.size(); ++i)
        p.drawText(QPointF(area.left() + marks[i] - sx - labelw / 4, 14 + fm.ascent()),
                   hourtext(marktimes[i]));
    p.restore();
    p.save();
    p.setClipRect(QRect(area.left(), area.bottom() + 1, area.width(), kBottomStrip));
    daybands(p, m_data.start, m_data.stop, x, area.bottom() + 1, kBottomStrip, false);
    p.setPen(Qt::black);
    for (size_t i = 0; i < marks.size(); ++i)
        p.drawText(QPointF(area.left() + marks[i] - sx - labelw / 4, area.bottom() + 2 + fm.ascent()),
                   hourtext(marktimes[i]));
    p.restore();

    // The names beside the chart, moved up and down with it.
    p.save();
    p.setClipRect(QRect(0, area.top(), namewidth, area.height()));
    p.setPen(Qt::black);
    for (size_t i = 0; i < m_data.rows().size(); ++i)
        p.drawText(QPointF(2, area.top() + int(i) * lineheight - sy + fm.ascent()),
                   ganttdisplayname(m_data.rows()[i].key));
    p.restore();
}

void GanttView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The bar length and scroll ranges follow the size of the viewport.
    layoutnow();
}

void GanttView::mousePressEvent(QMouseEvent *event)
{
    const QRect area = chartarea();
    const QPoint at = event->position().toPoint();
    if (!area.contains(at) || !onchartclick)
        return;
    // Turned into chart coordinates, as in the bar rectangles: with the chart's corner at (80, 30)
    // and a sideways scroll of 200, a click at (100, 50) becomes (220, 20).
    onchartclick(at - area.topLeft() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void GanttView::scrollContentsBy(int, int)
{
    // Repaints everything, because the names move only vertically and the strips only sideways, so
    // the old pixels can't simply be shifted.
    viewport()->update();
}

} // namespace korv

Tmygant_f::Tmygant_f(QWidget *owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("mygant_f"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    paneltitle = new QLabel(this);
    paneltitle->setObjectName(QStringLiteral("paneltitle"));
    paneltitle->setAlignment(Qt::AlignCenter);
    paneltitle->hide();
    lay->addWidget(paneltitle);
    auto *top = new QHBoxLayout;
    modebut = new QPushButton(QStringLiteral("<Expand>"), this);
    modebut->setObjectName(QStringLiteral("modebut"));
    top->addWidget(modebut);
    top->addStretch(1);
    lay->addLayout(top);
    sbmain = new korv::GanttView(bars, this);
    lay->addWidget(sbmain, 1);
    // A child of the viewport, so it floats over the chart and takes no space in the layout.
    memo = new QListWidget(sbmain->viewport());
    memo->setObjectName(QStringLiteral("memo"));
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    memo->setPalette(pal);
    memo->hide();
    connect(modebut, &QPushButton::clicked, this, &Tmygant_f::modebutClick);
    connect(memo, &QListWidget::itemClicked, this, &Tmygant_f::memoClick);
    sbmain->onchartclick = [this](const QPoint &p) { barclick(p); };
    const double now = plat::toTDateTime(korv::clock().now());
    // Starts with the last 24 hours, so the axis has a length before a caller sets its own range.
    bars.init(now - 1, now);
}

void Tmygant_f::init(double pstart, double pstop)
{
    // Doesn't repaint; the chart shows the change after shownow.
    bars.init(pstart, pstop);
}

QString Tmygant_f::add(const QString &key, double pstart, double pstop, uint32_t color, int32_t itemdata)
{
    return bars.add(key, pstart, pstop, color, itemdata);
}

void Tmygant_f::shownow()
{
    modebut->setText(sbmain->expmode ? QStringLiteral(">Compress<") : QStringLiteral("<Expand>"));
    // The memo may describe a bar that is no longer there.
    memo->hide();
    sbmain->layoutnow();
}

void Tmygant_f::clear()
{
    // Removes the bars but keeps the time range.
    bars.init(bars.start, bars.stop);
    shownow();
}

void Tmygant_f::adjustheight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int sh = screen ? screen->availableGeometry().height() : 1000;
    // Uses the current number of rows, so call it after the bars have been added. Without a
    // screen, 1000 is assumed, which limits the height to 600.
    setFixedHeight(
        korv::ganttheight(int(bars.rows().size()), std::max(1, QFontMetrics(font()).height()), sh));
}

void Tmygant_f::settitle(const QString &t)
{
    paneltitle->setText(t);
    paneltitle->setVisible(!t.isEmpty());
}

QString Tmygant_f::title() const
{
    return paneltitle->text();
}

void Tmygant_f::modebutClick()
{
    sbmain->expmode = !sbmain->expmode;
    shownow();
}

void Tmygant_f::memoClick()
{
    memo->hide();
}

void Tmygant_f::showmemo()
{
    const QRect area = sbmain->chartarea();
    const QFontMetrics fm(memo->font());
    int width = 0;
    for (int i = 0; i < memo->count(); ++i)
        width = std::max(width, fm.horizontalAdvance(memo->item(i)->text()));
    const int frame = 2 * memo->frameWidth() + 4;
    const int height = memo->count() * (fm.height() + 2) + frame;
    // Sized from the items present, so they have to be added first. The chart area is the upper
    // limit; a longer list scrolls inside the memo.
    memo->setGeometry(QRect(
        area.topLeft(), QSize(std::min(width + frame + 20, area.width()), std::min(height, area.height()))));
    memo->show();
    memo->raise();
}

void Tmygant_f::barclick(const QPoint &chartpoint)
{
    // Hidden before the hit test, so a click beside the bars closes an open memo.
    memo->hide();
    if (!onbarselect)
        return;
    const std::optional<int32_t> data = korv::gantthit(bars, chartpoint, sbmain->lineheight);
    if (!data)
        return;
    memo->clear();
    // The two fixed rows come first; the handler can then append its own lines and call showmemo.
    memo->addItem(QStringLiteral("[X] Click to close"));
    memo->addItem(QString(78, u'-'));
    onbarselect(this, *data);
}

void Tmygant_f::print()
{
    korv::PageCanvas *c = printcanvas;
    if (!c)
        return;
    const int h = std::max(1, lineheight());
    int widest = 0;
    for (const korv::GanttRow &r : bars.rows())
        widest = std::max(widest, int(c->textwidth(korv::ganttdisplayname(r.key))));
    pbarstart = widest + 10;
    pbarlength = std::max(1, pagewidthdots() - pbarstart);
    // The lower limit keeps px and the hour step from dividing by zero on an empty axis.
    const double span = std::max(1e-9, bars.stop - bars.start);
    auto px = [&](double t) {
        return double(int(std::trunc((t - bars.start) / span * pbarlength)) + pbarstart);
    };
    // Bars are an eighth of a row smaller at top and bottom: at h = 40 that is 5, leaving a bar 30
    // high.
    const int inset = h / 8;
    const double corner = h / 2;
    const double labelw = 2 * c->textwidth(QStringLiteral("24"));
    const double hours = span * 24;
    pmarks.clear();
    const std::vector<double> times =
        korv::gantthourmarks(bars.start, bars.stop, korv::gantthourstep(pbarlength / hours, labelw));
    for (double t : times)
        pmarks.push_back(int(px(t)));
    // Captures c by reference, so after a page change it draws on the new canvas.
    auto hourlabels = [&](int y) {
        c->setPen(QPen(Qt::black));
        for (size_t i = 0; i < times.size(); ++i) {
            const QString t = korv::hourtext(times[i]);
            c->drawText(QPointF(pmarks[i] - c->textwidth(t) / 2, y), t);
        }
    };

    const int rows = int(bars.rows().size());
    int done = 0;
    bool first = true;
    do {
        // Every page takes at least one row, counted from where this page's rows begin.
        if (!first) {
            // A new page has a canvas of its own; the old one is gone.
            newpage();
            c = printcanvas;
            if (!c)
                return;
        }
        first = false;
        // The first page may start lower, below what is already printed, so the number of rows is
        // worked out anew for each page. A chart without rows still prints its bands and hours
        // once.
        const int n = std::min(korv::rowsfit(getypos(), pageheightdots(), h), rows - done);
        int y = getypos();
        korv::daybands(*c, bars.start, bars.stop, px, y, h, true);
        y += h;
        hourlabels(y);
        y += h;
        c->setPen(QPen(korv::tcolor(0x808080), 2, Qt::DashLine));
        // Drawn before the rows, so the bars cover the hour lines.
        for (int m : pmarks)
            c->drawLine(QPointF(m, y), QPointF(m, y + n * h));
        for (int i = done; i < done + n; ++i) {
            const korv::GanttRow &r = bars.rows()[size_t(i)];
            c->setPen(QPen(Qt::black));
            c->drawText(QPointF(0, y), korv::ganttdisplayname(r.key));
            c->setPen(QPen(korv::tcolor(0x808080), 0, Qt::DashLine));
            c->drawLine(QPointF(pbarstart, y + h / 2.0), QPointF(pagewidthdots(), y + h / 2.0));
            c->setPen(QPen(Qt::black, 0));
            for (const korv::GanttBar &b : r.list) {
                c->setBrush(QBrush(korv::tcolor(b.colour)));
                // Printing leaves the bars' stored rectangles alone; they belong to the screen and
                // its clicks.
                c->drawRoundedRect(
                    QRectF(QPointF(px(b.start), y + inset), QPointF(px(b.stop), y + h - inset)), corner / 2,
                    corner / 2);
            }
            c->setBrush(Qt::NoBrush);
            y += h;
        }
        hourlabels(y);
        y += h;
        // Passes on the position below the chart, so that later output continues there.
        setypos(y);
        done += n;
    } while (done < rows);
}

bool Tmygant_f::savetofile(const QString &myfilename, QString *error)
{
    // The picture is taken of the viewport, and in expanded mode the axis can be wider than that.
    if (sbmain->expmode) {
        plat::showMessage(QStringLiteral("Warning"),
                          QStringLiteral("Saving to file can only be done in compressed mode"));
        if (error)
            *error = QStringLiteral("Saving to file can only be done in compressed mode");
        return false;
    }
    // Lays out the current bars and hides the memo, which as a child of the viewport would
    // otherwise be in the picture.
    shownow();
    const QImage img = sbmain->viewport()->grab().toImage();
    QString err;
    const bool ok = korv::writepicture(img, korv::PictureFormat::Bmp, myfilename, &err);
    // Written on success too, so a message from an earlier call doesn't remain.
    if (error)
        *error = err;
    return ok;
}
