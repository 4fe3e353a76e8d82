#pragma once
// One printed page as a display list in device units (du): what a print method draws is
// recorded once and replayed onto the preview's page boxes (scaled), a printer, a PDF writer,
// or walked by the RTF writer. Fonts are kept with their size in du (pixel size), so a page
// looks the same on every device it is replayed on.
//
// Text is measured through a PageMetrics: the fonts of the reference device (the printer, or a
// 96-dpi device for PDF and RTF), or a fixed stub in tests.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QPaintDevice;
class QPicture;

namespace korv {

class Paintable;

// Measures text as the page will show it; fonts have their size in du.
class PageMetrics
{
public:
    virtual ~PageMetrics() = default;
    virtual double textwidth(const QFont &font, const QString &text) const = 0;
    // The height text takes word-wrapped within width (a single line: the font's line pitch).
    virtual double wrappedheight(const QFont &font, double width, const QString &text) const = 0;
};

// The fonts of a paint device (the printer or a 96-dpi stand-in of the PDF and RTF writers).
std::unique_ptr<PageMetrics> devicemetrics(QPaintDevice *reference);

// A stub for tests and benchmarks of layout: every character is charwidth x the font's pixel
// size wide, and a line pitch is the pixel size; text wraps at blanks.
class FixedMetrics final : public PageMetrics
{
public:
    explicit FixedMetrics(double charwidth = 0.5)
        : m_charwidth(charwidth)
    {}
    double textwidth(const QFont &font, const QString &text) const override;
    double wrappedheight(const QFont &font, double width, const QString &text) const override;

private:
    double m_charwidth;
};

namespace pageop {
struct Font
{
    QFont font;
};
struct Pen
{
    QPen pen;
};
struct Brush
{
    QBrush brush;
};
// Text with its top-left corner at pos, turned by angle degrees clockwise (270: reading
// downwards) around that corner.
struct Text
{
    QPointF pos;
    QString text;
    double angle = 0;
};
// Text inside a rectangle with Qt alignment and wrap flags.
struct TextRect
{
    QRectF rect;
    int flags = 0;
    QString text;
};
struct Line
{
    QPointF p1, p2;
};
struct Rect
{
    QRectF rect;
};
struct Fill
{
    QRectF rect;
    QColor color;
};
struct RoundRect
{
    QRectF rect;
    double rx = 0, ry = 0;
};
struct Poly
{
    QPolygonF points;
    bool closed = false;
};
struct Image
{
    QRectF rect;
    QImage image;
};
// A chart recorded as a picture of its own, drawn into rect.
struct Picture
{
    QRectF rect;
    std::shared_ptr<QPicture> picture;
};
} // namespace pageop

using PageOp =
    std::variant<pageop::Font, pageop::Pen, pageop::Brush, pageop::Text, pageop::TextRect, pageop::Line,
                 pageop::Rect, pageop::Fill, pageop::RoundRect, pageop::Poly, pageop::Image, pageop::Picture>;

struct PageList
{
    std::vector<PageOp> ops;
};

// Records drawing onto one page; keeps the current font, pen and brush as a painter does.
class PageCanvas
{
public:
    PageCanvas(PageList &page, const PageMetrics &metrics);

    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    void setPen(const QPen &pen);
    const QPen &pen() const { return m_pen; }
    void setBrush(const QBrush &brush);
    const QBrush &brush() const { return m_brush; }

    void drawText(QPointF topleft, const QString &text, double angle = 0);
    void drawText(const QRectF &rect, int flags, const QString &text);
    void drawLine(QPointF p1, QPointF p2);
    void drawRect(const QRectF &rect);
    void fillRect(const QRectF &rect, const QColor &color);
    void drawRoundedRect(const QRectF &rect, double rx, double ry);
    void drawPolyline(const QPolygonF &points);
    void drawPolygon(const QPolygonF &points);
    void drawImage(const QRectF &rect, const QImage &image);
    // Lets what draws itself paint into rect of the page, whose du are dpi to the inch: the
    // chart draws as on a screen and is scaled to the page, so that its text and lines have
    // the same size on paper at every resolution (0: drawn in du as they are).
    void drawPaintable(const QRectF &rect, const Paintable &chart, double dpi = 0);

    double textwidth(const QString &text) const { return m_metrics.textwidth(m_font, text); }
    double wrappedheight(double width, const QString &text) const
    {
        return m_metrics.wrappedheight(m_font, width, text);
    }
    const PageMetrics &metrics() const { return m_metrics; }
    PageList &page() { return m_page; }

private:
    PageList &m_page;
    const PageMetrics &m_metrics;
    QFont m_font;
    QPen m_pen;
    QBrush m_brush;
};

// Draws a page onto painter, whose coordinates are the page's du (scale the painter first to
// show it smaller or larger).
void playpage(const PageList &page, QPainter &painter);

} // namespace korv
