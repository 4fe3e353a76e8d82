/*
 * Builds a printed document page by page from drawing calls that work on a current line.
 * runbuild() opens the first page, prepares the fonts, draws the head and runs the caller's print
 * function; newline() and newpage() end a page and open the next. The state sits in one PageEngine
 * and a few globals, so only one build can run at a time, and setup has to be filled in before it
 * starts. A stop or a refused page leaves the print function by a BuildStopped exception, which
 * runbuild() catches.
 */
#include "display/pageengine.h"

#include "core/jform.h"
#include "display/paintable.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/datepattern.h"

#include <QImage>
#include <QPrinter>
#include <QStringList>

#include <cmath>
#include <map>

// Points at the canvas owned by the engine and is null while no page is open; beginpage() and
// endpage() keep it so.
korv::PageCanvas *printcanvas = nullptr;
QRect bodyrect;
Tjform *printsource = nullptr;
QFont reportfont(QStringLiteral("Arial"), 10);

namespace korv {

namespace {

PageEngine &eng()
{
    return pageengine();
}

// A build that was given no metrics of its output measures with the fonts of an image of the
// page's own resolution: a PDF or printer page then draws each text as wide as it was measured,
// and what was measured to fit its column is not cut at both ends.
const PageMetrics &metrics()
{
    if (eng().metrics)
        return *eng().metrics;
    // DeviceMetrics keeps a pointer to its device, so image and metrics stay together here, and a
    // std::map does not move its entries when others are added.
    struct Reference
    {
        QImage image;
        std::unique_ptr<PageMetrics> metrics;
    };
    // One per resolution, kept for the program's life: a page canvas holds on to its metrics.
    static std::map<std::pair<int, int>, Reference> references;
    const auto dpm = [](double dpmm) { return std::max(1, int(std::lround(dpmm * 1000))); };
    const std::pair<int, int> key(dpm(eng().setup.dpmmx), dpm(eng().setup.dpmmy));
    Reference &r = references[key];
    if (!r.metrics) {
        r.image = QImage(1, 1, QImage::Format_RGB32);
        r.image.setDotsPerMeterX(key.first);
        r.image.setDotsPerMeterY(key.second);
        r.metrics = devicemetrics(&r.image);
    }
    return *r.metrics;
}

QPen headrulepen()
{
    QPen pen(Qt::black);
    // Half a millimetre, but at least 1, since Qt draws a pen of width 0 as one pixel at any
    // scale.
    pen.setWidth(std::max(1, mmtoy(1) / 2));
    return pen;
}

void usefont(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case u'B':
        boldfont();
        break;
    case u'N':
        normalfont();
        break;
    case u'L':
        largefont();
        break;
    default:
        break;
    }
}

// Moves the current line without a page break.
void moveline(int n)
{
    PageEngine &e = eng();
    e.linerect.moveTop(e.linerect.top() + n * e.lineheight);
    e.linerect.setHeight(e.lineheight);
}

// Ends the current page and opens the next, keeping the canvas state; throws when refused.
void breakpage()
{
    PageEngine &e = eng();
    if (printcanvas) {
        // Saved before endpage(), which destroys the canvas that holds them; restorestate() puts
        // them on the next page once its head is drawn.
        e.savedfont = printcanvas->font();
        e.savedpen = printcanvas->pen();
        e.savedbrush = printcanvas->brush();
        endpage();
    }
    // The page just ended is kept, and printcanvas is null at this point, so runbuild() does not
    // end that page a second time.
    if (e.stop || e.pagecounter >= e.pagelimit)
        throw BuildStopped{};
    beginpage();
    pagehead();
}

// The length of the longest part of text from `from` on that is at most width wide; at least one
// character, so that every line takes something.
qsizetype fitlength(const QString &text, qsizetype from, double width)
{
    // A binary search, which takes it that a longer part is not narrower than a shorter one. mid
    // is rounded up so that lo advances in every round that fits. With 10 characters of which 4
    // fit, mid runs 6, 3, 4, 5 and the result is 4.
    qsizetype lo = 1;
    qsizetype hi = text.size() - from;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (printcanvas->textwidth(text.mid(from, mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// text as lines of at most width in the current font: broken at the last blank that fits, or
// inside a word that is wider than the whole line. Runs of blanks within a line are kept.
QStringList breaklines(const QString &text, double width)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype from = 0;
    while (from < n) {
        if (printcanvas->textwidth(text.mid(from)) <= width) {
            out.append(text.mid(from));
            break;
        }
        // With room for 6 characters, "abc defgh" is first cut at 6, inside the second word, and
        // goes back to the blank at 3: the lines are "abc" and "defgh".
        qsizetype cut = from + fitlength(text, from, width);
        if (cut < n && text.at(cut) != u' ') {
            // Leading blanks do not count as a place to break, or the line would come out empty
            // and the word would move down for nothing.
            qsizetype ink = from;
            while (ink < cut && text.at(ink) == u' ')
                ++ink;
            const qsizetype blank = text.lastIndexOf(u' ', cut - 1);
            if (blank > ink)
                cut = blank;
        }
        qsizetype end = cut;
        while (end > from && text.at(end - 1) == u' ')
            --end;
        out.append(text.mid(from, end - from));
        from = cut;
        while (from < n && text.at(from) == u' ')
            ++from;
    }
    return out;
}

void restorestate()
{
    PageEngine &e = eng();
    printcanvas->setFont(e.savedfont);
    printcanvas->setPen(e.savedpen);
    printcanvas->setBrush(e.savedbrush);
}

} // namespace

PageSetup printersetup(QPrinter &printer, double screendpi)
{
    // The sizes cover the printable area, not the sheet. The dots per mm come from the millimetres
    // before they are cut to whole ones.
    PageSetup s;
    s.target = kTargetPrinter;
    const QRect dots = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    s.pagewidthdots = dots.width();
    s.pageheightdots = dots.height();
    s.pagewidthmm = int(mm.width());
    s.pageheightmm = int(mm.height());
    s.dpmmx = mm.width() > 0 ? double(dots.width()) / mm.width() : 1;
    s.dpmmy = mm.height() > 0 ? double(dots.height()) / mm.height() : 1;
    // A 600 dpi printer against a 96 dpi screen gives 6.25, so pixtodots(10) is 62.
    s.pixelfactor = screendpi > 0 ? double(printer.resolution()) / screendpi : 1;
    return s;
}

PageSetup documentsetup(double printermmw, double printermmh, int target)
{
    PageSetup s;
    s.target = target;
    s.pagewidthmm = int(printermmw - kDocumentLeftMarginMm);
    s.pageheightmm = int(printermmh);
    s.dpmmx = kDocumentDpi / 25.4;
    s.dpmmy = kDocumentDpi / 25.4;
    s.pagewidthdots = int(s.pagewidthmm * s.dpmmx);
    s.pageheightdots = int(s.pageheightmm * s.dpmmy);
    s.pixelfactor = 1;
    return s;
}

PageEngine &pageengine()
{
    static PageEngine engine;
    return engine;
}

// Returns the number of the last page ended. The pages of an earlier build are dropped first, and
// without a printsource the title set before is kept.
int runbuild(const std::function<void()> &print)
{
    PageEngine &e = eng();
    e.stop = false;
    e.pagecounter = 0;
    e.lastpage = 0;
    for (int i = 0; i <= kPageLimit; ++i) {
        e.pages[size_t(i)].reset();
        e.ready[size_t(i)] = false;
    }
    if (printsource)
        e.title = printsource->getprinthead();
    try {
        // The order matters: preparefonts() selects a font on the canvas that beginpage() makes,
        // and pagehead() needs the line height that preparefonts() works out.
        beginpage();
        preparefonts();
        pagehead();
        if (print)
            print();
    } catch (const BuildStopped &) {
    }
    // A page is still open when print ran to its end or newline() threw at a stop; after a refusal
    // in breakpage() it has been ended already.
    if (printcanvas)
        endpage();
    freefonts();
    return e.lastpage;
}

// With 5 pages, 0 to 3 gives 1 to 3, and 7 to 9 gives 1 to 5: a start beyond the end falls back to
// the first page, not the last.
PageRange clamprange(int from, int to, int lastpage)
{
    PageRange r;
    r.first = from > lastpage ? 1 : std::max(1, from);
    r.last = to > lastpage ? lastpage : to;
    return r;
}

} // namespace korv

using korv::eng;

void preparefonts()
{
    korv::PageEngine &e = eng();
    const double pt = reportfont.pointSizeF() > 0 ? reportfont.pointSizeF() : 10.0;
    // Points become dots through the vertical resolution: at 96 dpi, 10 points give a normal font
    // of 13, a large one of 27 and a line height of 16.
    const double dpi = e.setup.dpmmy * 25.4;
    e.normal = reportfont;
    e.normal.setPixelSize(std::max(1, int(std::lround(pt * dpi / 72.0))));
    e.bold = e.normal;
    e.bold.setBold(true);
    e.large = e.normal;
    e.large.setPixelSize(std::max(1, int(std::lround(2 * pt * dpi / 72.0))));
    e.lineheight = std::max(1, int(std::lround(1.2 * pt * dpi / 72.0)));
    e.linerect.setHeight(e.lineheight);
    normalfont();
}

void freefonts()
{
    korv::PageEngine &e = eng();
    e.normal = e.bold = e.large = QFont();
}

void selectfont(const QFont &font)
{
    if (!printcanvas)
        return;
    QFont f = font;
    if (!eng().fixedfontname.isEmpty())
        f.setFamily(eng().fixedfontname);
    // The font in use already records nothing: a grid asks for its font at every cell.
    if (f == printcanvas->font())
        return;
    printcanvas->setFont(f);
}

void normalfont()
{
    selectfont(eng().normal);
}

void boldfont()
{
    selectfont(eng().bold);
}

void largefont()
{
    selectfont(eng().large);
}

// Takes effect at the next selectfont(), which replaces the family and keeps the size and weight
// of the font asked for.
void fixedfont()
{
    // The console's fixed font on Linux.
    QFont::insertSubstitution(QStringLiteral("Lucida console"), QStringLiteral("DejaVu Sans Mono"));
    eng().fixedfontname = QStringLiteral("Lucida console");
}

int mmtox(double mm)
{
    return int(std::lround(mm * eng().setup.dpmmx));
}

int mmtoy(double mm)
{
    return int(std::lround(mm * eng().setup.dpmmy));
}

int leftmarginx()
{
    return mmtox(3);
}

int rightmarginx()
{
    return mmtox(eng().setup.pagewidthmm - 3);
}

int pixtodots(int n)
{
    return int(n * eng().setup.pixelfactor);
}

double xyratio()
{
    return eng().setup.dpmmx / eng().setup.dpmmy;
}

int lineheight()
{
    return eng().lineheight;
}

int pagewidthmm()
{
    return eng().setup.pagewidthmm;
}

int pagewidthdots()
{
    return eng().setup.pagewidthdots;
}

int pageheightdots()
{
    return eng().setup.pageheightdots;
}

int halfpagewidth()
{
    return eng().setup.pagewidthmm / 2;
}

int getypos()
{
    return eng().linerect.top();
}

void setypos(int y)
{
    eng().linerect.moveTop(y);
}

bool linesfit(int n)
{
    return getypos() + n * lineheight() <= pageheightdots();
}

// Pages are numbered from 1, and the number is the index in pages and ready. A page does not count
// as ready until endpage().
void beginpage()
{
    korv::PageEngine &e = eng();
    ++e.pagecounter;
    const size_t n = size_t(e.pagecounter);
    e.pages[n] = std::make_shared<korv::PageList>();
    e.ready[n] = false;
    e.canvas = std::make_unique<korv::PageCanvas>(*e.pages[n], korv::metrics());
    printcanvas = e.canvas.get();
}

void endpage()
{
    korv::PageEngine &e = eng();
    printcanvas = nullptr;
    e.canvas.reset();
    if (e.pagecounter >= 1 && e.pagecounter <= korv::kPageLimit)
        e.ready[size_t(e.pagecounter)] = true;
    e.lastpage = e.pagecounter;
    if (e.pagedone)
        e.pagedone(e.pagecounter);
}

void pagehead()
{
    korv::PageEngine &e = eng();
    // One line stays free above. With a line height of 16 the head stands at 16, the rule at 32
    // and the body starts at 48.
    e.headertop = e.lineheight;
    e.linerect =
        QRect(QPoint(leftmarginx(), e.headertop), QPoint(rightmarginx(), e.headertop + e.lineheight));
    // A QRect built from two corners includes both, which would make the line one dot too high.
    e.linerect.setHeight(e.lineheight);
    const QRectF line(e.linerect);
    boldfont();
    printcanvas->drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, e.title);
    normalfont();
    const QString today =
        korv::formatdatetime(u"dd mmm yyyy", plat::toTDateTime(korv::clock().now()), korv::consolelocale());
    printcanvas->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, today);
    printcanvas->drawText(line, Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                          QStringLiteral("Page : ") + QString::number(e.pagecounter));
    korv::moveline(1);
    printcanvas->setPen(korv::headrulepen());
    printcanvas->drawLine(QPointF(e.linerect.left(), e.linerect.top()),
                          QPointF(e.linerect.right(), e.linerect.top()));
    korv::moveline(1);
    bodyrect = QRect(QPoint(leftmarginx(), e.linerect.top()), QPoint(rightmarginx(), e.setup.pageheightdots));
}

bool newpage()
{
    korv::breakpage();
    korv::restorestate();
    return true;
}

// Stays on the page as long as the line moved to fits in full; otherwise the page is broken and
// the n lines are counted again from the top of the new body. A stop is acted on before anything
// moves, so a stopped build ends at its next line.
bool newline(int n)
{
    korv::PageEngine &e = eng();
    if (e.stop)
        throw korv::BuildStopped{};
    korv::moveline(n);
    if (e.linerect.top() + e.lineheight <= e.setup.pageheightdots)
        return true;
    korv::breakpage();
    korv::moveline(n);
    korv::restorestate();
    return true;
}

void printat(int xmm, const QString &text, QChar fontletter)
{
    korv::usefont(fontletter);
    printcanvas->drawText(QPointF(mmtox(xmm), getypos()), text);
}

void printright(int xmm, const QString &text, QChar fontletter)
{
    korv::usefont(fontletter);
    printcanvas->drawText(QPointF(mmtox(xmm) - printcanvas->textwidth(text), getypos()), text);
}

void printcentered(const QString &text, QChar fontletter)
{
    korv::usefont(fontletter);
    printcanvas->drawText(QRectF(eng().linerect), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

void printincolumn(int x1mm, int x2mm, const QString &text, QChar fontletter, QChar alignletter, bool wrap)
{
    korv::usefont(fontletter);
    int flags = Qt::AlignTop;
    switch (alignletter.toUpper().unicode()) {
    case u'C':
        flags |= Qt::AlignHCenter;
        break;
    case u'R':
        flags |= Qt::AlignRight;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    if (wrap)
        flags |= Qt::TextWordWrap;
    // A text that cannot fit its column (a line, or a word of a wrapped text) shows from its
    // start and is cut only at the column's end, as a grid cell on the screen: centred or
    // right-aligned it would lose its start as well. Left-aligned text starts there anyway, and
    // a text that fits on one line has no line or word wider than the column.
    const double width = mmtox(x2mm) - mmtox(x1mm);
    if (!(flags & Qt::AlignLeft) && printcanvas->textwidth(text) > width) {
        // In a wrapped text the widest word counts: two words of 30 in a column of 40 are too wide
        // together, but keep their alignment because each fits a line.
        double widest = 0;
        for (const QString &line : text.split(u'\n'))
            for (const QString &piece : wrap ? line.split(u' ', Qt::SkipEmptyParts) : QStringList{line})
                widest = std::max(widest, printcanvas->textwidth(piece));
        if (widest > width)
            flags = (flags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
    }
    // Ten lines deep, which matches the most that wrappedlines() reports.
    const QRectF r(QPointF(mmtox(x1mm), getypos()), QPointF(mmtox(x2mm), getypos() + 10 * lineheight()));
    printcanvas->drawText(r, flags, text);
}

void printwrapped(int x1mm, int x2mm, const QString &text, QChar fontletter)
{
    korv::usefont(fontletter);
    const double width = mmtox(x2mm) - mmtox(x1mm);
    const double one = printcanvas->wrappedheight(1e9, QStringLiteral("abc"));
    const double h = printcanvas->wrappedheight(width, text);
    const QRectF r(QPointF(mmtox(x1mm), getypos()), QSizeF(width, h));
    printcanvas->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // Leaves the current line on the last line of the text, not below it: a height of 3 lines
    // moves on by 2, and a single line by none.
    if (one > 0)
        newline(int(h / one) - 1);
}

int wrappedlines(int x1mm, int x2mm, const QString &text, QChar fontletter)
{
    korv::usefont(fontletter);
    const double width = mmtox(x2mm) - mmtox(x1mm);
    // Most cells are one line narrower than their column: their height is a line's, and only
    // the others are laid out, which costs many times a width.
    const bool oneline = !text.contains(u'\n') && printcanvas->textwidth(text) < width;
    const double h = printcanvas->wrappedheight(width, oneline ? QString() : text);
    const int lh = std::max(1, lineheight());
    // A height of 40 with lines of 16 gives 2 + 1 = 3, and a height of 15 gives 1.
    return std::min(10, int(h / lh) + 1);
}

// Each line after the first is reached through newline(), so a long text can run over onto further
// pages. An empty text draws nothing and moves nothing; otherwise the current line ends on the
// last one drawn.
void printwrappedlines(int x1mm, int x2mm, const QString &text, QChar fontletter)
{
    korv::usefont(fontletter);
    const QStringList lines = korv::breaklines(text, mmtox(x2mm) - mmtox(x1mm));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            newline(1);
        printcanvas->drawText(QPointF(mmtox(x1mm), getypos()), lines.at(i));
    }
}

void printvertical(int x, int y, const QString &text, bool centred)
{
    // At 90 degrees the text runs down the page from top, so its width lies along y and centring
    // takes half of it off y.
    double top = y;
    if (centred)
        top -= printcanvas->textwidth(text) / 2;
    printcanvas->drawText(QPointF(x, top), text, 90);
}

void hline(int x1mm, int x2mm)
{
    QPen pen = printcanvas->pen();
    pen.setWidth(std::max(1, mmtoy(1) / 4));
    printcanvas->setPen(pen);
    const double y = getypos() + lineheight() / 2;
    printcanvas->drawLine(QPointF(mmtox(x1mm), y), QPointF(mmtox(x2mm), y));
}

void shadeband(int n)
{
    const QColor silver(0xC0, 0xC0, 0xC0);
    // Operations replay in the order they are recorded, so the band has to come before the text
    // that stands on it. It starts at the page's edge, not at the left margin.
    printcanvas->fillRect(
        QRectF(QPointF(0, getypos()), QPointF(eng().linerect.right(), getypos() + n * lineheight())), silver);
    // Set only when they differ: a grid shades every other row.
    if (printcanvas->brush().style() != Qt::NoBrush)
        printcanvas->setBrush(Qt::NoBrush);
    if (printcanvas->pen().color() != Qt::black) {
        QPen pen = printcanvas->pen();
        pen.setColor(Qt::black);
        printcanvas->setPen(pen);
    }
}

// Slots 1 to 6, 61 and 62 are four rows of two, each a sixth of the space below the current line,
// and slot 7 takes the rest: with T = 100 and B = 1060 a sixth is 160 and slot 7 runs from 740 to
// 1060. Slots 8 and 9 meet at half the page height. Slots 31 to 39 are three rows of three, the
// first ending at B / 5, with slot 30 below them. The corners are inclusive, so neighbours share
// an edge.
std::optional<QRect> chartslot(int slot)
{
    const int W = pagewidthdots();
    const int B = pageheightdots();
    const int T = getypos();
    const int H = B - T;
    auto r = [](int l, int t, int rr, int b) { return QRect(QPoint(l, t), QPoint(rr, b)); };
    const int h6 = H / 6;
    const int h5 = H / 5;
    switch (slot) {
    case 1:
        return r(0, T, W / 2, T + h6);
    case 2:
        return r(W / 2, T, W, T + h6);
    case 3:
        return r(0, T + h6, W / 2, T + 2 * h6);
    case 4:
        return r(W / 2, T + h6, W, T + 2 * h6);
    case 5:
        return r(0, T + 2 * h6, W / 2, T + 3 * h6);
    case 6:
        return r(W / 2, T + 2 * h6, W, T + 3 * h6);
    case 61:
        return r(0, T + 3 * h6, W / 2, T + 4 * h6);
    case 62:
        return r(W / 2, T + 3 * h6, W, T + 4 * h6);
    case 7:
        return r(0, T + 4 * h6, W, B);
    case 8:
        return r(0, T, W, B / 2);
    case 9:
        return r(0, B / 2, W, B);
    case 31:
        return r(0, T, W / 3, B / 5);
    case 32:
        return r(W / 3, T, 2 * (W / 3), B / 5);
    case 33:
        return r(2 * (W / 3), T, W, B / 5);
    case 34:
        return r(0, B / 5, W / 3, B / 5 + h5);
    case 35:
        return r(W / 3, B / 5, 2 * (W / 3), B / 5 + h5);
    case 36:
        return r(2 * (W / 3), B / 5, W, B / 5 + h5);
    case 37:
        return r(0, B / 5 + h5, W / 3, B / 5 + 2 * h5);
    case 38:
        return r(W / 3, B / 5 + h5, 2 * (W / 3), B / 5 + 2 * h5);
    case 39:
        return r(2 * (W / 3), B / 5 + h5, W, B / 5 + 2 * h5);
    case 30:
        return r(0, B / 5 + 2 * h5, W, B);
    default:
        return std::nullopt;
    }
}

void printchart(const korv::Paintable &chart, int slot)
{
    QRect rect;
    if (slot == 10) {
        const int B = pageheightdots();
        const int T = getypos();
        const int screenh = int(chart.naturalsize().height());
        const int bottom = std::min(B, (screenh / 20) * ((B - T) / 70));
        rect = QRect(QPoint(0, T), QPoint(pagewidthdots(), bottom));
    } else if (const std::optional<QRect> r = chartslot(slot)) {
        rect = *r;
    } else {
        return;
    }
    printbarchart(chart, rect);
}

// Nothing is drawn without an open page, or into a rectangle without width or height, which
// chartslot() can give when little of the page is left.
void printbarchart(const korv::Paintable &chart, const QRect &rect)
{
    if (printcanvas && rect.width() > 0 && rect.height() > 0)
        printcanvas->drawPaintable(QRectF(rect), chart, eng().setup.dpmmy * 25.4);
}

// Blanks in the title stay and the date and time are added after the replacement: "Nodes: all"
// becomes "Nodes_ all_" followed by the time to the second. The result has no directory and no
// extension.
QString outputfilename()
{
    QString name = korv::pageengine().title;
    if (printsource)
        name = printsource->getprinthead();
    for (QChar c : {u'(', u')', u',', u'.', u'/', u':', u';'})
        name.replace(c, u'_');
    return name + u'_' +
           korv::formatdatetime(u"ddmmmyy_hhnnss", plat::toTDateTime(korv::clock().now()),
                                korv::consolelocale());
}
