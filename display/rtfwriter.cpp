/*
 * Turns recorded page operations into one RTF document. rtfdocument passes the pages to a single
 * Writer, which walks each page's operations in order, tracks the current font, pen and brush, and
 * appends frames, drawing objects and pictures to its body. The font and colour tables grow as the
 * body refers to them but have to stand before it in the output, so document() is called after the
 * last page and joins header, tables and body.
 */
#include "display/rtfwriter.h"

#include "display/export.h"
#include "platform/cp1252.h"

#include <QPainter>
#include <QPicture>

#include <cmath>
#include <map>

namespace korv {

namespace {

constexpr double kTwipsPerDu = 15.0; // 96-dpi device units
// An inch is 1440 twips or 25.4 mm; a paper width of 210 mm comes to 11906 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;

int tw(double du)
{
    return int(std::lround(du * kTwipsPerDu));
}

QByteArray num(int v)
{
    return QByteArray::number(v);
}

// Text as RTF: the control characters escaped, Windows-1252 bytes as \'hh, the rest as \uN.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\n') {
            // The space ends the control word and is not part of the text.
            out += "\\line ";
        } else if (c >= 0x20 && c < 0x80) {
            out += char(c);
        } else if (const int b = plat::cp1252::fromUnicode(c); b >= 0x80) {
            // For example, U+00E9 is byte E9 in Windows-1252 and is written as \'e9.
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            // RTF takes the number as signed 16 bits, so U+FFFD is written as -3. The question
            // mark is what readers without Unicode support show. A character outside the basic
            // plane arrives as two surrogates and gives two such escapes.
            out += "\\u" + num(int(int16_t(c))) + '?';
        }
    }
    return out;
}

class Writer
{
public:
    explicit Writer(const RtfPage &paper)
        : m_paper(paper)
        , m_left(paper.leftmarginmm * kTwipsPerMm)
    {
        // Registers black first, so it is colour 1 in every document.
        colour(Qt::black);
    }

    void page(const PageList &page, bool first)
    {
        // The break goes before each page but the first, so no empty page follows the last one.
        if (!first)
            m_body += "\\pard\\plain\\page\n";
        // Font, pen and brush start afresh here: nothing set on one page carries over to the next.
        QFont font;
        QColor pencolour = Qt::black;
        int penwidth = 1;
        QColor brushcolour;
        bool brush = false;
        for (const PageOp &op : page.ops) {
            if (const auto *f = std::get_if<pageop::Font>(&op)) {
                font = f->font;
            } else if (const auto *p = std::get_if<pageop::Pen>(&op)) {
                pencolour = p->pen.color();
                // A pen of width 0 is drawn one unit wide.
                penwidth = std::max(1, p->pen.width());
            } else if (const auto *b = std::get_if<pageop::Brush>(&op)) {
                // Only the style's presence counts; a patterned brush is written as a solid fill
                // in its colour.
                brush = b->brush.style() != Qt::NoBrush;
                brushcolour = b->brush.color();
            } else if (const auto *t = std::get_if<pageop::Text>(&op)) {
                // A plain text has a position but no width, so it gets the paper width less its x:
                // 210 mm is about 793.7 units, which leaves 693.7 at x = 100.
                const double width = m_paper.widthmm * 96.0 / 25.4 - t->pos.x();
                frame(QRectF(t->pos, QSizeF(std::max(1.0, width), 1)), Qt::AlignLeft, t->text, font,
                      pencolour);
            } else if (const auto *tr = std::get_if<pageop::TextRect>(&op)) {
                frame(tr->rect, tr->flags, tr->text, font, pencolour);
            } else if (const auto *l = std::get_if<pageop::Line>(&op)) {
                line(l->p1, l->p2, pencolour, penwidth);
            } else if (const auto *r = std::get_if<pageop::Rect>(&op)) {
                rect(r->rect, pencolour, penwidth, brush ? std::optional<QColor>(brushcolour) : std::nullopt);
            } else if (const auto *fi = std::get_if<pageop::Fill>(&op)) {
                rect(fi->rect, std::nullopt, 0, fi->color);
            } else if (const auto *rr = std::get_if<pageop::RoundRect>(&op)) {
                rect(rr->rect, pencolour, penwidth,
                     brush ? std::optional<QColor>(brushcolour) : std::nullopt);
            } else if (const auto *po = std::get_if<pageop::Poly>(&op)) {
                // A polygon becomes separate lines, n points giving n - 1 of them. The closing
                // line needs more than two points, as with two it would repeat the only line.
                for (qsizetype i = 1; i < po->points.size(); ++i)
                    line(po->points[i - 1], po->points[i], pencolour, penwidth);
                if (po->closed && po->points.size() > 2)
                    line(po->points.back(), po->points.front(), pencolour, penwidth);
            } else if (const auto *im = std::get_if<pageop::Image>(&op)) {
                picture(im->rect, im->image);
            } else if (const auto *pi = std::get_if<pageop::Picture>(&op)) {
                // A recorded picture is painted at one pixel per device unit. The size is at least
                // 1 x 1, because a painter cannot work on an empty image.
                QImage img(pi->rect.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
                // A new QImage holds uninitialised pixels, so the background has to be filled.
                img.fill(Qt::white);
                QPainter p(&img);
                p.drawPicture(QPointF(0, 0), *pi->picture);
                p.end();
                picture(pi->rect, img);
            }
        }
    }

    QByteArray document() const
    {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
        for (size_t i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + num(int(i)) + "\\fnil " + escaped(m_fonts[i]) + ";}";
        // The lone semicolon is entry 0, the automatic colour; this is why colour() counts from 1.
        out += "}\n{\\colortbl;";
        for (const QColor &c : m_colours)
            out += "\\red" + num(c.red()) + "\\green" + num(c.green()) + "\\blue" + num(c.blue()) + ';';
        out += "}\n";
        out += "\\paperw" + num(int(std::lround(m_paper.widthmm * kTwipsPerMm))) + "\\paperh" +
               num(int(std::lround(m_paper.heightmm * kTwipsPerMm))) + "\\margl" +
               num(int(std::lround(m_left))) + "\\margr0\\margt0\\margb0\n";
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    // The position in m_fonts is the \f number already written into the body, so entries may be
    // appended but not removed or reordered.
    int fontindex(const QString &family)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i] == family)
                return int(i);
        m_fonts.push_back(family);
        return int(m_fonts.size() - 1);
    }
    int colour(const QColor &c)
    {
        // rgb() leaves out transparency, so colours that differ only in alpha share an entry.
        const QRgb key = c.rgb();
        for (size_t i = 0; i < m_colours.size(); ++i)
            if (m_colours[i].rgb() == key)
                return int(i) + 1;
        m_colours.push_back(c);
        return int(m_colours.size());
    }
    // Only horizontal positions get the margin. With 5 mm, which rounds to 283 twips, x = 10 gives
    // 283 + 150 = 433.
    int x(double du) const { return int(std::lround(m_left)) + tw(du); }

    void frame(const QRectF &r, int flags, const QString &text, const QFont &font, const QColor &c)
    {
        // pixelSize() is -1 for a font set in points, which is then converted. RTF wants half
        // points: 12 pt is 16 px and ends as 24.
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        const int halfpoints = std::max(1, int(std::lround(px * 72.0 / 96.0 * 2)));
        QByteArray align = "\\ql";
        if (flags & Qt::AlignHCenter)
            align = "\\qc";
        else if (flags & Qt::AlignRight)
            align = "\\qr";
        // The braces keep the formatting inside this frame. The space before the text ends the
        // last control word; without it the text "5" after \cf1 would read as \cf15.
        m_body += "{\\pard\\pvpg\\phpg\\posx" + num(x(r.left())) + "\\posy" + num(tw(r.top())) + "\\absw" +
                  num(std::max(1, tw(r.width()))) + align + "\\f" + num(fontindex(font.family())) + "\\fs" +
                  num(halfpoints) + "\\cf" + num(colour(c)) + (font.bold() ? "\\b" : "") +
                  (font.italic() ? "\\i" : "") + ' ' + escaped(text) + "\\par}\n";
    }

    QByteArray place(const QRectF &r) const
    {
        return "\\dobxpage\\dobypage\\dpx" + num(x(r.left())) + "\\dpy" + num(tw(r.top())) + "\\dpxsize" +
               num(tw(r.width())) + "\\dpysize" + num(tw(r.height()));
    }

    void line(QPointF p1, QPointF p2, const QColor &c, int width)
    {
        // The object is placed by its box, and its end points count from the box's corner. A line
        // from (30,10) to (10,10) has its box at (10,10) and runs from 300 to 0 twips within it.
        const QRectF box = QRectF(p1, p2).normalized();
        const QPointF a = p1 - box.topLeft();
        const QPointF b = p2 - box.topLeft();
        // The \* mark lets readers that do not know drawing objects skip the whole group.
        m_body += "{\\*\\do" + place(box) + "\\dpline\\dpptx" + num(tw(a.x())) + "\\dppty" + num(tw(a.y())) +
                  "\\dpptx" + num(tw(b.x())) + "\\dppty" + num(tw(b.y())) + "\\dplinew" + num(tw(width)) +
                  "\\dplinecor" + num(c.red()) + "\\dplinecog" + num(c.green()) + "\\dplinecob" +
                  num(c.blue()) + "}\n";
    }

    void rect(const QRectF &r, std::optional<QColor> pen, int width, std::optional<QColor> fill)
    {
        QByteArray out = "{\\*\\do" + place(r) + "\\dprect";
        if (pen)
            out += "\\dplinew" + num(tw(width)) + "\\dplinecor" + num(pen->red()) + "\\dplinecog" +
                   num(pen->green()) + "\\dplinecob" + num(pen->blue());
        else
            out += "\\dplinehollow";
        // Foreground and background get the same colour, so the area is that colour throughout.
        if (fill)
            out += "\\dpfillbgcr" + num(fill->red()) + "\\dpfillbgcg" + num(fill->green()) + "\\dpfillbgcb" +
                   num(fill->blue()) + "\\dpfillfgcr" + num(fill->red()) + "\\dpfillfgcg" +
                   num(fill->green()) + "\\dpfillfgcb" + num(fill->blue()) + "\\dpfillpat1";
        m_body += out + "}\n";
    }

    void picture(const QRectF &r, const QImage &image)
    {
        const QByteArray jpeg = jpegbytes(image);
        QByteArray hex = jpeg.toHex();
        // \picw and \pich are the image's pixels, the goal sizes are twips; the picture is thus
        // scaled to the rectangle whatever its resolution.
        m_body += "{\\pard\\pvpg\\phpg\\posx" + num(x(r.left())) + "\\posy" + num(tw(r.top())) + "\\absw" +
                  num(std::max(1, tw(r.width()))) + "{\\pict\\jpegblip\\picw" + num(image.width()) +
                  "\\pich" + num(image.height()) + "\\picwgoal" + num(tw(r.width())) + "\\pichgoal" +
                  num(tw(r.height())) + '\n';
        // Breaks the hex into lines of 64 bytes; mid() cuts the last line short by itself.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            m_body += hex.mid(i, 128) + '\n';
        m_body += "}\\par}\n";
    }

    RtfPage m_paper;
    double m_left;
    std::vector<QString> m_fonts;
    std::vector<QColor> m_colours;
    QByteArray m_body;
};

} // namespace

// The pointers must not be null. An empty list still gives a document with header and tables but
// no content.
QByteArray rtfdocument(const std::vector<const PageList *> &pages, const RtfPage &paper)
{
    Writer w(paper);
    for (size_t i = 0; i < pages.size(); ++i)
        w.page(*pages[i], i == 0);
    return w.document();
}

} // namespace korv
