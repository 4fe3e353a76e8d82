/*
 * Records drawing calls as a list of operations and plays that list back on a painter. PageCanvas
 * appends one operation per call and keeps the current font, pen and brush, while playpage()
 * starts from default ones and repeats the operations in the order they were recorded. Charts are
 * recorded as a QPicture and take their own path in drawpicture(), because a picture depends on
 * the resolution it was recorded at. Text widths come from DeviceMetrics, which caches them, or
 * from FixedMetrics, which works them out from the number of characters.
 */
#include "display/pagecanvas.h"

#include "display/paintable.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPicture>

#include <array>
#include <cmath>
#include <optional>

namespace korv {

namespace {

class DeviceMetrics final : public PageMetrics
{
public:
    explicit DeviceMetrics(QPaintDevice *reference)
        : m_reference(reference)
    {}
    double textwidth(const QFont &font, const QString &text) const override
    {
        // Comes first because it raises m_fontnumber when the font changes, and that number is
        // part of the cache test below.
        const QFontMetricsF &fm = metricsof(font);
        // A grid row is measured for its height and again when its cells are placed: the same
        // strings, which are held here so that their memory cannot pass to another text.
        Width &w = m_widths[(reinterpret_cast<uintptr_t>(text.constData()) >> 4) % m_widths.size()];
        // Address and length stand for the contents: w.text shares the string's memory, so a
        // caller who changes its own copy gets new memory. Another text or font falling on the
        // same slot replaces the entry.
        if (w.text.constData() != text.constData() || w.text.size() != text.size() || w.font != m_fontnumber) {
            w.text = text;
            w.font = m_fontnumber;
            w.width = fm.horizontalAdvance(text);
        }
        return w.width;
    }
    double wrappedheight(const QFont &font, double width, const QString &text) const override
    {
        const QFontMetricsF &fm = metricsof(font);
        // An empty text still takes one line; wrappedlines() in the page engine relies on this for
        // its one-line cells.
        if (text.isEmpty())
            return fm.height();
        return fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e9), Qt::TextWordWrap, text).height();
    }

private:
    // A page measures cell after cell in one font: its metrics are looked up once, not per text.
    const QFontMetricsF &metricsof(const QFont &font) const
    {
        if (!m_metrics || font != m_font) {
            m_font = font;
            m_metrics.emplace(font, m_reference);
            // A font that comes back after another gets a new number, so its widths are measured
            // again. The first number is 1, so an unused slot, with font 0, does not match.
            ++m_fontnumber;
        }
        return *m_metrics;
    }

    // Not owned: the device has to live as long as this object.
    QPaintDevice *m_reference;
    mutable QFont m_font;
    mutable std::optional<QFontMetricsF> m_metrics;
    mutable quint64 m_fontnumber = 0;
    struct Width
    {
        QString text;
        quint64 font = 0;
        double width = 0;
    };
    mutable std::array<Width, 16> m_widths;
};

double pixels(const QFont &font)
{
    // Qt gives a pixel size of -1 for a font set in points; such a size is converted at 96 dpi, so
    // 12 points become 16 pixels.
    return font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF() * 96.0 / 72.0;
}

// The finest raster a picture is drawn through on a device of another resolution.
constexpr double kPictureRasterDpi = 300;

void drawpicture(QPainter &painter, const pageop::Picture &o)
{
    const QPaintDevice *device = painter.device();
    const int recorded = o.picture->logicalDpiY();
    if (!device || device->logicalDpiY() == recorded || recorded <= 0) {
        painter.save();
        painter.translate(o.rect.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), o.rect.size()), Qt::IntersectClip);
        painter.drawPicture(QPointF(0, 0), *o.picture);
        painter.restore();
        return;
    }
    // A picture replays its text sized for the resolution it was recorded at: on a device of
    // another (a printer) it goes through an image of that resolution, as fine as the device
    // shows it, up to kPictureRasterDpi.
    const QTransform &t = painter.worldTransform();
    const double devicescale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    const double inches = o.rect.height() * devicescale / device->logicalDpiY();
    // For a rect of 600 x 600 du on a 600 dpi device at scale 1, the height is 1 inch, pixels is
    // min(600, 300) = 300, k is 0.5 and the image is 300 x 300.
    const double pixels = std::min(o.rect.height() * devicescale, inches * kPictureRasterDpi);
    const double k = o.rect.height() > 0 ? pixels / o.rect.height() : 1.0;
    const QSize size(std::max(1, int(std::ceil(o.rect.width() * k))),
                     std::max(1, int(std::ceil(o.rect.height() * k))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Gives the image the picture's own resolution, so that the replay into it does not resize the
    // text: 96 dpi becomes 3780 dots per metre.
    const int dpm = int(std::lround(recorded / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        ip.setRenderHints(painter.renderHints());
        ip.scale(k, k);
        ip.setClipRect(QRectF(QPointF(0, 0), o.rect.size()));
        ip.drawPicture(QPointF(0, 0), *o.picture);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(o.rect, image);
    painter.restore();
}

} // namespace

std::unique_ptr<PageMetrics> devicemetrics(QPaintDevice *reference)
{
    return std::make_unique<DeviceMetrics>(reference);
}

double FixedMetrics::textwidth(const QFont &font, const QString &text) const
{
    return double(text.size()) * m_charwidth * pixels(font);
}

// Counts characters per line. With a charwidth of 0.5 and a 10 pixel font, a width of 50 holds 10:
// "aaaa bbbb cccc" fills 9 on the first line and moves the last word to a second, giving a height
// of 20.
double FixedMetrics::wrappedheight(const QFont &font, double width, const QString &text) const
{
    const double cw = m_charwidth * pixels(font);
    const qsizetype perline = std::max<qsizetype>(1, qsizetype(std::floor(width / cw)));
    int lines = 1;
    qsizetype used = 0;
    for (const QString &word : text.split(u' ')) {
        qsizetype len = word.size();
        const qsizetype need = used == 0 ? len : used + 1 + len;
        if (need <= perline) {
            used = need;
            continue;
        }
        if (used > 0)
            ++lines;
        // A word longer than a line is broken over as many lines as it needs.
        while (len > perline) {
            // A word of 25 characters at 10 a line adds two lines here and leaves 5 used on the
            // last.
            ++lines;
            len -= perline;
        }
        used = len;
    }
    return lines * pixels(font);
}

// Both references are kept, so page and metrics have to outlive the canvas.
PageCanvas::PageCanvas(PageList &page, const PageMetrics &metrics)
    : m_page(page)
    , m_metrics(metrics)
{}

void PageCanvas::setFont(const QFont &font)
{
    m_font = font;
    m_page.ops.emplace_back(pageop::Font{font});
}

void PageCanvas::setPen(const QPen &pen)
{
    m_pen = pen;
    m_page.ops.emplace_back(pageop::Pen{pen});
}

void PageCanvas::setBrush(const QBrush &brush)
{
    m_brush = brush;
    m_page.ops.emplace_back(pageop::Brush{brush});
}

void PageCanvas::drawText(QPointF topleft, const QString &text, double angle)
{
    m_page.ops.emplace_back(pageop::Text{topleft, text, angle});
}

void PageCanvas::drawText(const QRectF &rect, int flags, const QString &text)
{
    m_page.ops.emplace_back(pageop::TextRect{rect, flags, text});
}

void PageCanvas::drawLine(QPointF p1, QPointF p2)
{
    m_page.ops.emplace_back(pageop::Line{p1, p2});
}

void PageCanvas::drawRect(const QRectF &rect)
{
    m_page.ops.emplace_back(pageop::Rect{rect});
}

void PageCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_page.ops.emplace_back(pageop::Fill{rect, color});
}

void PageCanvas::drawRoundedRect(const QRectF &rect, double rx, double ry)
{
    m_page.ops.emplace_back(pageop::RoundRect{rect, rx, ry});
}

void PageCanvas::drawPolyline(const QPolygonF &points)
{
    m_page.ops.emplace_back(pageop::Poly{points, false});
}

void PageCanvas::drawPolygon(const QPolygonF &points)
{
    m_page.ops.emplace_back(pageop::Poly{points, true});
}

void PageCanvas::drawImage(const QRectF &rect, const QImage &image)
{
    m_page.ops.emplace_back(pageop::Image{rect, image});
}

void PageCanvas::drawPaintable(const QRectF &rect, const Paintable &chart, double dpi)
{
    auto picture = std::make_shared<QPicture>();
    {
        // The scope ends this painter, which completes the recording, before the picture is
        // stored.
        QPainter p(picture.get());
        // The picture measures fonts at its own resolution: a page of another resolution
        // scales the whole chart by the ratio.
        const double k = dpi > 0 && picture->logicalDpiY() > 0 ? dpi / picture->logicalDpiY() : 1.0;
        // With a page of 600 dpi and a picture of 96, k is 6.25: a rect 1250 wide lets the chart
        // draw in 200 units, enlarged to the full width.
        p.scale(k, k);
        chart.paintto(p, QRectF(QPointF(0, 0), rect.size() / k));
    }
    m_page.ops.emplace_back(pageop::Picture{rect, std::move(picture)});
}

void playpage(const PageList &page, QPainter &painter)
{
    painter.save();
    // A new PageCanvas starts with the same defaults, and selectfont() and shadeband() record
    // nothing for a state that is already current; what the painter had before must not show
    // through.
    painter.setFont(QFont());
    painter.setPen(QPen());
    painter.setBrush(QBrush());
    for (const PageOp &op : page.ops) {
        // A kind of operation with no branch here would be passed over silently, so a new one in
        // PageOp needs its own.
        std::visit(
            [&painter](const auto &o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, pageop::Font>) {
                    painter.setFont(o.font);
                } else if constexpr (std::is_same_v<T, pageop::Pen>) {
                    painter.setPen(o.pen);
                } else if constexpr (std::is_same_v<T, pageop::Brush>) {
                    painter.setBrush(o.brush);
                } else if constexpr (std::is_same_v<T, pageop::Text>) {
                    // The text hangs from its top-left corner: the rectangle is only an anchor of
                    // 1 x 1, which TextDontClip lets the text run out of.
                    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
                    if (o.angle == 0) {
                        painter.drawText(QRectF(o.pos, QSizeF(1, 1)), flags, o.text);
                    } else {
                        painter.save();
                        painter.translate(o.pos);
                        painter.rotate(o.angle);
                        painter.drawText(QRectF(0, 0, 1, 1), flags, o.text);
                        painter.restore();
                    }
                } else if constexpr (std::is_same_v<T, pageop::TextRect>) {
                    painter.drawText(o.rect, o.flags, o.text);
                } else if constexpr (std::is_same_v<T, pageop::Line>) {
                    painter.drawLine(o.p1, o.p2);
                } else if constexpr (std::is_same_v<T, pageop::Rect>) {
                    painter.drawRect(o.rect);
                } else if constexpr (std::is_same_v<T, pageop::Fill>) {
                    painter.fillRect(o.rect, o.color);
                } else if constexpr (std::is_same_v<T, pageop::RoundRect>) {
                    painter.drawRoundedRect(o.rect, o.rx, o.ry);
                } else if constexpr (std::is_same_v<T, pageop::Poly>) {
                    if (o.closed)
                        painter.drawPolygon(o.points);
                    else
                        painter.drawPolyline(o.points);
                } else if constexpr (std::is_same_v<T, pageop::Image>) {
                    painter.drawImage(o.rect, o.image);
                } else if constexpr (std::is_same_v<T, pageop::Picture>) {
                    drawpicture(painter, o);
                }
            },
            op);
    }
    painter.restore();
}

} // namespace korv
