// The page engine: units, chart slots, the page header, breaks and their limit, table
// printing of grids, replay, and the printer, PDF and RTF outputs read back by their tools.

#include "display/chart.h"
#include "display/gridsource.h"
#include "display/jtform.h"
#include "display/pageengine.h"
#include "display/pageoutput.h"
#include "display/paintable.h"
#include "display/rtfwriter.h"
#include "tests/support/cleanstate.h"
#include "tests/support/runtool.h"
#include "wire/clock.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korv::PageEngine;
using korv::pageengine;
using korv::runbuild;

using testsupport::runtool;

// All texts of a page in drawing order.
QStringList texts(const korv::PageList &page)
{
    QStringList out;
    for (const korv::PageOp &op : page.ops) {
        if (const auto *t = std::get_if<korv::pageop::Text>(&op))
            out << t->text;
        else if (const auto *r = std::get_if<korv::pageop::TextRect>(&op))
            out << r->text;
    }
    return out;
}

const korv::pageop::TextRect *findtext(const korv::PageList &page, const QString &text)
{
    for (const korv::PageOp &op : page.ops)
        if (const auto *r = std::get_if<korv::pageop::TextRect>(&op); r && r->text == text)
            return r;
    return nullptr;
}

// A page engine with a fixed page: 4 du per mm, 200 x 280 mm, the stub metrics and a
// 10-point report font (14 du characters at 101.6 dpi, line height 17).
class Engine : public testsupport::StateTest
{
protected:
    Engine()
    {
        korv::setClock(&m_clock);
        PageEngine &e = pageengine();
        e = PageEngine{};
        e.setup.pagewidthmm = 200;
        e.setup.pageheightmm = 280;
        e.setup.dpmmx = 4;
        e.setup.dpmmy = 4;
        e.setup.pagewidthdots = 800;
        e.setup.pageheightdots = 1120;
        e.metrics = &m_metrics;
        e.title = QStringLiteral("Volumes");
        printsource = nullptr;
        reportfont = QFont(QStringLiteral("Arial"), 10);
    }
    ~Engine() override
    {
        pageengine() = PageEngine{};
        korv::setClock(nullptr);
    }
    const korv::PageList &page(int n) const { return *pageengine().pages[size_t(n)]; }

    korv::ManualClock m_clock{QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3))};
    korv::FixedMetrics m_metrics;
};

TEST_F(Engine, UnitsAndMargins)
{
    pageengine().setup.dpmmx = 3.78;
    EXPECT_EQ(mmtox(10), 38); // 37.8 rounds up
    EXPECT_EQ(mmtox(1), 4);
    EXPECT_EQ(mmtoy(2), 8);
    EXPECT_EQ(leftmarginx(), 11);
    EXPECT_EQ(rightmarginx(), mmtox(197));
    EXPECT_EQ(halfpagewidth(), 100);
    // Large pages at high resolution stay exact: A3 at 2400 dpi.
    pageengine().setup.dpmmy = 2400 / 25.4;
    EXPECT_EQ(mmtoy(420), 39685);
}

TEST_F(Engine, ChartSlots)
{
    runbuild([] {});
    setypos(100);
    const int W = 800, B = 1120, T = 100, H = B - T;
    const struct
    {
        int slot;
        QRect rect;
    } cases[] = {
        {1, QRect(QPoint(0, T), QPoint(W / 2, T + H / 6))},
        {2, QRect(QPoint(W / 2, T), QPoint(W, T + H / 6))},
        {3, QRect(QPoint(0, T + H / 6), QPoint(W / 2, T + 2 * (H / 6)))},
        {4, QRect(QPoint(W / 2, T + H / 6), QPoint(W, T + 2 * (H / 6)))},
        {5, QRect(QPoint(0, T + 2 * (H / 6)), QPoint(W / 2, T + 3 * (H / 6)))},
        {6, QRect(QPoint(W / 2, T + 2 * (H / 6)), QPoint(W, T + 3 * (H / 6)))},
        {61, QRect(QPoint(0, T + 3 * (H / 6)), QPoint(W / 2, T + 4 * (H / 6)))},
        {62, QRect(QPoint(W / 2, T + 3 * (H / 6)), QPoint(W, T + 4 * (H / 6)))},
        {7, QRect(QPoint(0, T + 4 * (H / 6)), QPoint(W, B))},
        {8, QRect(QPoint(0, T), QPoint(W, B / 2))},
        {9, QRect(QPoint(0, B / 2), QPoint(W, B))},
        {31, QRect(QPoint(0, T), QPoint(W / 3, B / 5))},
        {32, QRect(QPoint(W / 3, T), QPoint(2 * (W / 3), B / 5))},
        {33, QRect(QPoint(2 * (W / 3), T), QPoint(W, B / 5))},
        {34, QRect(QPoint(0, B / 5), QPoint(W / 3, B / 5 + H / 5))},
        {35, QRect(QPoint(W / 3, B / 5), QPoint(2 * (W / 3), B / 5 + H / 5))},
        {36, QRect(QPoint(2 * (W / 3), B / 5), QPoint(W, B / 5 + H / 5))},
        {37, QRect(QPoint(0, B / 5 + H / 5), QPoint(W / 3, B / 5 + 2 * (H / 5)))},
        {38, QRect(QPoint(W / 3, B / 5 + H / 5), QPoint(2 * (W / 3), B / 5 + 2 * (H / 5)))},
        {39, QRect(QPoint(2 * (W / 3), B / 5 + H / 5), QPoint(W, B / 5 + 2 * (H / 5)))},
        {30, QRect(QPoint(0, B / 5 + 2 * (H / 5)), QPoint(W, B))},
    };
    for (const auto &c : cases) {
        const std::optional<QRect> r = chartslot(c.slot);
        ASSERT_TRUE(r) << c.slot;
        EXPECT_EQ(*r, c.rect) << "slot " << c.slot;
    }
    EXPECT_FALSE(chartslot(10));
    EXPECT_FALSE(chartslot(63));
    // Slot 9 starts at half the page whatever the current line.
    setypos(700);
    EXPECT_EQ(chartslot(9)->top(), B / 2);
}

TEST_F(Engine, OneBuildGivesOnePageWithItsHeader)
{
    ASSERT_EQ(runbuild([] {}), 1);
    const korv::PageEngine &e = pageengine();
    EXPECT_TRUE(e.ready[1]);
    EXPECT_FALSE(e.pages[2]);
    const int lh = e.lineheight;
    EXPECT_EQ(lh, 17); // 1.2 x 10 pt at 101.6 dpi
    EXPECT_EQ(bodyrect.top(), 3 * lh);
    EXPECT_EQ(bodyrect.left(), leftmarginx());
    EXPECT_EQ(bodyrect.bottom(), 1120);

    const korv::PageList &p = page(1);
    EXPECT_EQ(texts(p), (QStringList{QStringLiteral("Volumes"), QStringLiteral("07 Mar 2024"),
                                     QStringLiteral("Page : 1")}));
    const auto *title = findtext(p, QStringLiteral("Volumes"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->flags & Qt::AlignHCenter);
    EXPECT_EQ(title->rect.top(), lh);
    EXPECT_TRUE(findtext(p, QStringLiteral("Page : 1"))->flags & Qt::AlignRight);
    // The title is set in the bold font.
    bool bold = false;
    for (const korv::PageOp &op : p.ops) {
        if (const auto *f = std::get_if<korv::pageop::Font>(&op))
            bold = f->font.bold();
        if (const auto *t = std::get_if<korv::pageop::TextRect>(&op);
            t && t->text == QStringLiteral("Volumes"))
            break;
    }
    EXPECT_TRUE(bold);
}

TEST_F(Engine, ABreakKeepsTheFontAndPenAndSkipsTheLinesAsked)
{
    QFont before;
    QPen pen;
    int ypos = 0;
    runbuild([&] {
        largefont();
        pen = QPen(Qt::red, 3);
        printcanvas->setPen(pen);
        before = printcanvas->font();
        setypos(1120 - 20);
        newline(3);
        ypos = getypos();
    });
    ASSERT_EQ(pageengine().lastpage, 2);
    EXPECT_EQ(ypos, 3 * 17 + 3 * 17);
    // The header of page 2 is in its own fonts; what the print method had comes back after it.
    EXPECT_TRUE(texts(page(2)).contains(QStringLiteral("Page : 2")));
    const auto &ops = page(2).ops;
    const auto *font = std::get_if<korv::pageop::Font>(&ops[ops.size() - 3]);
    const auto *p = std::get_if<korv::pageop::Pen>(&ops[ops.size() - 2]);
    ASSERT_TRUE(font && p);
    EXPECT_EQ(font->font, before);
    EXPECT_EQ(p->pen, pen);
}

TEST_F(Engine, PageHundredIsTheLastAndEndsThePrintMethod)
{
    int after = 0;
    const int pages = runbuild([&] {
        for (int i = 0; i < 1000; ++i) {
            newpage();
            printat(10, QStringLiteral("x"), u'N');
            ++after;
        }
    });
    EXPECT_EQ(pages, 100);
    EXPECT_EQ(after, 99);
    EXPECT_FALSE(pageengine().pages[0]);
    EXPECT_EQ(printcanvas, nullptr);
    // A stop request ends the build at the next line.
    const int stopped = runbuild([&] {
        newline(1);
        pageengine().stop = true;
        newline(1);
        ADD_FAILURE() << "the print method went on after the stop";
    });
    EXPECT_EQ(stopped, 1);
}

TEST_F(Engine, TextOperations)
{
    runbuild([&] {
        EXPECT_EQ(wrappedlines(0, 20, QStringLiteral("ab ").repeated(500), u'N'), 10);
        EXPECT_EQ(wrappedlines(0, 100, QStringLiteral("short"), u'N'), 1);
        printincolumn(10, 50, QStringLiteral("r"), u'N', u'r', false);
        printincolumn(10, 50, QStringLiteral("R"), u'N', u'R', false);
        printincolumn(10, 50, QStringLiteral("c"), u'N', u'c', true);
        fixedfont();
        boldfont();
        EXPECT_EQ(printcanvas->font().family(), QStringLiteral("Lucida console"));
        EXPECT_TRUE(printcanvas->font().bold());
        printright(100, QStringLiteral("abcd"), u'N');
    });
    const korv::PageList &p = page(1);
    EXPECT_EQ(findtext(p, QStringLiteral("r"))->flags, findtext(p, QStringLiteral("R"))->flags);
    EXPECT_TRUE(findtext(p, QStringLiteral("r"))->flags & Qt::AlignRight);
    EXPECT_TRUE(findtext(p, QStringLiteral("c"))->flags & Qt::TextWordWrap);
    EXPECT_EQ(findtext(p, QStringLiteral("r"))->rect,
              QRectF(QPointF(40, 3 * 17), QPointF(200, 3 * 17 + 170)));
    // printright ends the text at the position: 4 characters of 7 du before 400.
    const auto &last = std::get<korv::pageop::Text>(p.ops.back());
    EXPECT_EQ(last.pos.x(), 400 - 4 * 7);
}

TEST_F(Engine, OutputFileName)
{
    pageengine().title = QStringLiteral("Vols (a,b.c/d:e;f)");
    EXPECT_EQ(outputfilename(), QStringLiteral("Vols _a_b_c_d_e_f__07Mar24_090503"));
}

// A grid of numbered rows; "wide" cells of the second column wrap over two lines.
korv::TableSource rowsgrid(int rows, int everywide = 0)
{
    std::vector<QStringList> data;
    for (int r = 0; r < rows; ++r) {
        const QString second = everywide && r % everywide == 0 ? QStringLiteral("ab ").repeated(40)
                                                               : QStringLiteral("v%1").arg(r);
        data.push_back({QStringLiteral("row %1").arg(r), second});
    }
    return korv::TableSource({{QStringLiteral("Name"), 100}, {QStringLiteral("Value"), 300}},
                             std::move(data));
}

TEST_F(Engine, GridPrintoutBreaksPagesBetweenWholeRows)
{
    const korv::TableSource grid = rowsgrid(150, 7);
    const int pages = runbuild([&] { korv::printgrid(grid); });
    ASSERT_GE(pages, 3);
    const int lh = pageengine().lineheight;
    int next = 0;
    for (int n = 1; n <= pages; ++n) {
        const korv::PageList &p = page(n);
        EXPECT_TRUE(texts(p).contains(QStringLiteral("Page : %1").arg(n)));
        // The caption line comes on the first page only.
        EXPECT_EQ(texts(p).contains(QStringLiteral("Name")), n == 1);
        bool first = true;
        for (const korv::PageOp &op : p.ops) {
            const auto *t = std::get_if<korv::pageop::TextRect>(&op);
            if (!t || !t->text.startsWith(QStringLiteral("row ")))
                continue;
            EXPECT_EQ(t->text, QStringLiteral("row %1").arg(next)) << "page " << n;
            // A row that did not fit starts the next page at the body top; when the advance
            // past the row before crossed the bottom, that advance is made again on the new page.
            const int height = next % 7 == 0 ? 2 : 1;
            const int before = (next - 1) % 7 == 0 ? 2 : 1;
            if (first && n > 1) {
                EXPECT_TRUE(t->rect.top() == 3 * lh || t->rect.top() == (3 + before) * lh) << t->rect.top();
            }
            first = false;
            EXPECT_LE(t->rect.top() + height * lh, 1120) << "row " << next;
            ++next;
        }
    }
    EXPECT_EQ(next, 150);
    // Column boundaries of 100 and 300 pixel columns on 200 mm: 0, 50 and 200 mm.
    EXPECT_EQ(findtext(page(1), QStringLiteral("Name"))->rect.left(), 0);
    EXPECT_EQ(findtext(page(1), QStringLiteral("Value"))->rect.left(), mmtox(50));
    EXPECT_EQ(findtext(page(1), QStringLiteral("Value"))->rect.right(), mmtox(200));
    // Odd rows lie on a silver band.
    int bands = 0;
    for (const korv::PageOp &op : page(1).ops)
        if (const auto *f = std::get_if<korv::pageop::Fill>(&op); f && f->color == QColor(0xC0, 0xC0, 0xC0))
            ++bands;
    EXPECT_GT(bands, 10);
}

// Counts the measurements of a build.
class CountingMetrics final : public korv::PageMetrics
{
public:
    double textwidth(const QFont &f, const QString &t) const override { return m_fixed.textwidth(f, t); }
    double wrappedheight(const QFont &f, double w, const QString &t) const override
    {
        ++calls;
        return m_fixed.wrappedheight(f, w, t);
    }
    mutable long calls = 0;

private:
    korv::FixedMetrics m_fixed;
};

TEST_F(Engine, AGridPrintoutEndsAtThePageLimitWithoutMeasuringTheRest)
{
    CountingMetrics counting;
    pageengine().metrics = &counting;
    const korv::TableSource grid = rowsgrid(100000);
    EXPECT_EQ(runbuild([&] { korv::printgrid(grid); }), 100);
    EXPECT_LT(counting.calls, 100 * 70 * 2);
}

class Square final : public korv::Paintable
{
public:
    void paintto(QPainter &p, const QRectF &area) const override
    {
        p.fillRect(area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4),
                   Qt::red);
    }
    QSizeF naturalsize() const override { return {200, 100}; }
};

TEST_F(Engine, OnePageReplaysAlikeAtTwoScales)
{
    const Square square;
    runbuild([&] {
        printat(20, QStringLiteral("Replay"), u'L');
        newline(2);
        printcanvas->fillRect(QRectF(100, 200, 300, 200), Qt::blue);
        printchart(square, 9);
    });
    auto render = [&](double scale) {
        QImage img(int(800 * scale), int(1120 * scale), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(scale, scale);
        korv::playpage(page(1), p);
        p.end();
        return img.scaled(400, 560, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage a = render(0.5);
    const QImage b = render(1.0);
    long diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            diff += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    EXPECT_LT(double(diff) / (400.0 * 560.0), 2.0);
    // The chart filled the middle of the lower half.
    EXPECT_EQ(b.pixelColor(200, 420), QColor(Qt::red));
    EXPECT_EQ(b.pixelColor(200, 300), QColor(Qt::white));
    EXPECT_EQ(b.pixelColor(100, 150), QColor(Qt::blue));
}

// A report-like chart: a title in capitals (no descenders) and a line of penwidth 2.
class TitledChart final : public korv::Paintable
{
public:
    TitledChart()
    {
        model.title = QStringLiteral("SPACE USED");
        model.legend = false;
        korv::ChartSeries s;
        s.penwidth = 2;
        for (int i = 0; i < 20; ++i)
            s.points.push_back({double(i), double(i % 7), 0x0000FF, QStringLiteral("%1 Mar").arg(i + 1)});
        model.series.push_back(s);
    }
    void paintto(QPainter &p, const QRectF &area) const override { korv::paintchart(p, area, model); }
    QSizeF naturalsize() const override { return {400, 300}; }
    korv::ChartModel model;
};

bool black(QRgb p)
{
    return qRed(p) < 110 && qGreen(p) < 110 && qBlue(p) < 110;
}

// The height of the first band of rows from the top that holds black ink in the middle third.
int inkrows(const QImage &image)
{
    int first = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = image.width() / 3; x < 2 * image.width() / 3 && !ink; ++x)
            ink = black(image.pixel(x, y));
        if (ink && first < 0)
            first = y;
        if (!ink && first >= 0)
            return y - first;
    }
    return 0;
}

// The title's ink height and the value axis's width in the picture of a chart.
struct ChartInk
{
    int title = 0;
    int axis = 0;
};
ChartInk chartink(const QImage &view)
{
    ChartInk ink;
    ink.title = inkrows(view);
    // The value axis: the columns black over more than a third of the height.
    for (int x = 0; x < view.width(); ++x) {
        int n = 0;
        for (int y = 0; y < view.height(); ++y)
            n += black(view.pixel(x, y)) ? 1 : 0;
        ink.axis += n > view.height() / 3 ? 1 : 0;
    }
    return ink;
}

TEST_F(Engine, ChartTextAndLinesHaveTheirSizeOnPaperAtEveryResolution)
{
    // A 100 mm x 60 mm chart on a 600-dpi printer page and on the 96-dpi page of a PDF. A
    // 10-point title is 13.3 pixels to the em at 96 dpi, its capitals about 0.7 of that: 8 to
    // 12 pixels; the axis a line of 1/96 inch, one to two pixels wide. So it is on the preview
    // at 100 % (96 pixels to the inch), and so it is on the page's own device, scaled by its
    // resolution.
    const TitledChart chart;
    for (const double dpi : {600.0, 96.0}) {
        PageEngine &e = pageengine();
        e.setup.dpmmx = e.setup.dpmmy = dpi / 25.4;
        e.setup.pagewidthmm = 200;
        e.setup.pageheightmm = 280;
        e.setup.pagewidthdots = int(200 * dpi / 25.4);
        e.setup.pageheightdots = int(280 * dpi / 25.4);
        const QRect slot(QPoint(mmtox(10), mmtoy(40)), QSize(mmtox(100), mmtoy(60)));
        runbuild([&] { printbarchart(chart, slot); });
        auto render = [&](double viewdpi) {
            const double k = viewdpi / dpi;
            QImage view(int(std::lround(slot.width() * k)), int(std::lround(slot.height() * k)),
                        QImage::Format_RGB32);
            view.setDotsPerMeterX(int(std::lround(viewdpi / 0.0254)));
            view.setDotsPerMeterY(int(std::lround(viewdpi / 0.0254)));
            view.fill(Qt::white);
            QPainter p(&view);
            p.scale(k, k);
            p.translate(-slot.topLeft());
            korv::playpage(page(1), p);
            return view;
        };
        for (const double viewdpi : {96.0, dpi}) {
            const ChartInk ink = chartink(render(viewdpi));
            const double f = viewdpi / 96;
            SCOPED_TRACE(testing::Message() << dpi << "-dpi page seen at " << viewdpi << " dpi");
            EXPECT_GE(ink.title, 8 * f);
            EXPECT_LE(ink.title, 12 * f);
            EXPECT_GE(ink.axis, std::floor(f));
            EXPECT_LE(ink.axis, 2 * f);
        }
    }
}

TEST_F(Engine, PrinterRangesAreClamped)
{
    const struct
    {
        int from, to, last;
        int first, end;
    } cases[] = {{1, 10, 10, 1, 10}, {12, 20, 10, 1, 10}, {3, 20, 10, 3, 10}, {5, 3, 10, 5, 3}};
    for (const auto &c : cases) {
        const korv::PageRange r = korv::clamprange(c.from, c.to, c.last);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.end);
    }
    runbuild([] {
        for (int i = 0; i < 9; ++i)
            newpage();
    });
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    EXPECT_EQ(korv::printpages(printer, korv::clamprange(12, 20, 10), QStringLiteral("Korvane")), 10);
    EXPECT_EQ(korv::printpages(printer, korv::clamprange(5, 3, 10), QStringLiteral("Korvane")), 0);
    EXPECT_EQ(printer.docName(), QStringLiteral("Korvane"));
}

// Real fonts on a 96-dpi document page.
class Documents : public Engine
{
protected:
    Documents()
    {
        pageengine().setup = korv::documentsetup(210, 297, korv::kTargetPdf);
        m_ref = QImage(10, 10, QImage::Format_RGB32);
        m_ref.setDotsPerMeterX(3780);
        m_ref.setDotsPerMeterY(3780);
        m_device = korv::devicemetrics(&m_ref);
        pageengine().metrics = m_device.get();
    }
    QImage m_ref;
    std::unique_ptr<korv::PageMetrics> m_device;
    QTemporaryDir m_dir;
};

TEST_F(Documents, APdfOfAThreePageGridPrintout)
{
    EXPECT_EQ(pageengine().setup.pagewidthmm, 205);
    EXPECT_EQ(pageengine().setup.pagewidthdots, int(205 * 96 / 25.4));
    // Rows to fill a bit more than two pages.
    const int perpage = (pageengine().setup.pageheightdots / int(std::lround(1.2 * 10 * 96 / 72))) - 6;
    const korv::TableSource grid = rowsgrid(2 * perpage + 10);
    ASSERT_EQ(runbuild([&] { korv::printgrid(grid); }), 3);

    const QString path = m_dir.filePath(QStringLiteral("grid.pdf"));
    QString error;
    ASSERT_TRUE(korv::writepdf(path, {210, 297, QStringLiteral("Volumes")}, &error)) << error.toStdString();
    const QString info = runtool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    const QString text =
        runtool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Volumes")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page : 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("row %1").arg(2 * perpage + 9)));
}

TEST_F(Documents, ACellWiderThanItsPrintedColumnShowsFromItsStart)
{
    // Sixteen columns of a schedule list on one page: a class name does not fit its column.
    std::vector<korv::TableColumn> columns;
    QStringList row;
    for (int c = 0; c < 16; ++c) {
        columns.push_back({QStringLiteral("Col%1").arg(c), 60});
        row << QStringLiteral("STANDARD");
    }
    const korv::TableSource grid(std::move(columns), {row});
    ASSERT_EQ(runbuild([&] { korv::printgrid(grid); }), 1);
    const QString path = m_dir.filePath(QStringLiteral("wide.pdf"));
    QString error;
    ASSERT_TRUE(korv::writepdf(path, {210, 297, QStringLiteral("Schedules")}, &error)) << error.toStdString();

    // Every cell's word starts inside its own column (a centred cut text starts left of it):
    // the PDF's word boxes, in points, against the column boundaries, 205 mm over 16 columns.
    const QString boxes =
        runtool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<double> starts;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2).contains(QStringLiteral("TANDA")))
            starts.push_back(m.captured(1).toDouble());
    }
    ASSERT_EQ(starts.size(), 16u) << boxes.toStdString();
    // Columns of 12 mm (60 of 960 pixels over 205 mm, cut to whole millimetres), the last one
    // to the page's end: 25 mm, where the word fits and stands centred.
    const double margin = starts.front();
    const double mm = 72 / 25.4;
    for (size_t c = 0; c + 1 < starts.size(); ++c)
        EXPECT_NEAR(starts[c] - margin, double(c) * 12 * mm, 1.0) << "column " << c;
    EXPECT_GT(starts.back() - margin, 15 * 12 * mm + 2);
    // Read as text, each cell gives its word whole, cut only where the next column begins.
    const QString text = runtool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("STANDARD"))) << text.toStdString();
}

TEST_F(Documents, ABoldCaptionShowsFromItsColumnsStartWithoutMetricsOfItsOutput)
{
    // A build given no metrics (as a test or a tool that prints straight to a file) still
    // measures what the PDF draws: "TCP name" in bold is 63 of the page's 96-dpi units wide.
    pageengine().metrics = nullptr;
    const double mm = 72 / 25.4;
    const struct
    {
        int columnmm;
        bool whole; // else cut at the column's end
    } cases[] = {
        {25, true}, // fits on one line, centred
        {14, true}, // words wrapped onto two lines, each centred
        {6, false}, // not even "TCP" fits: from the column's start, cut at its end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columnmm);
        // Columns of whole millimetres: "Node" from 0 to 100 mm, the caption from 100 mm on.
        const korv::TableSource grid({{QStringLiteral("Node"), 100},
                                      {QStringLiteral("TCP name"), c.columnmm},
                                      {QStringLiteral("Rest"), 105 - c.columnmm}},
                                     {});
        ASSERT_EQ(runbuild([&] { korv::printgrid(grid); }), 1);
        const QString path = m_dir.filePath(QStringLiteral("caption%1.pdf").arg(c.columnmm));
        QString error;
        ASSERT_TRUE(korv::writepdf(path, {210, 297, QStringLiteral("Nodes")}, &error)) << error.toStdString();
        const QString boxes =
            runtool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
        double margin = -1;
        QStringList caption;
        std::vector<std::pair<double, double>> spans;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(3) == u"Node")
                margin = m.captured(1).toDouble();
            if (m.captured(3) == u"TCP" || m.captured(3) == u"name") {
                caption << m.captured(3);
                spans.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
            }
        }
        ASSERT_GE(margin, 0) << boxes.toStdString();
        EXPECT_EQ(caption, (QStringList{QStringLiteral("TCP"), QStringLiteral("name")}))
            << boxes.toStdString();
        for (auto [from, to] : spans) {
            from -= margin;
            to -= margin;
            EXPECT_GE(from, 100 * mm - 1.0);
            if (c.whole)
                EXPECT_LE(to, (100 + c.columnmm) * mm + 1.0);
            else
                EXPECT_NEAR(from, 100 * mm, 1.0);
        }
    }
}

TEST_F(Documents, RtfOfAPage)
{
    korv::PageList tiny;
    {
        korv::PageCanvas c(tiny, *m_device);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(16);
        f.setBold(true);
        c.setFont(f);
        c.setPen(QPen(QColor(255, 0, 0), 2));
        c.drawText(QRectF(10, 20, 100, 16), Qt::AlignHCenter, QStringLiteral("Caf\u00e9 {1}"));
        c.drawLine(QPointF(10, 40), QPointF(110, 40));
    }
    const QByteArray rtf = korv::rtfdocument({&tiny, &tiny}, korv::RtfPage{210, 297, 5});
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil Arial;}"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16838\\margl283"));
    // 96-dpi units are 15 twips, right of the 5 mm margin.
    EXPECT_TRUE(rtf.contains(
        "{\\pard\\pvpg\\phpg\\posx433\\posy300\\absw1500\\qc\\f0\\fs24\\cf2\\b Caf\\'e9 \\{1\\}\\par}"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\dpline\\dpptx0\\dppty0\\dpptx1500\\dppty0\\dplinew30\\dplinecor255"));
    EXPECT_EQ(rtf.count("\\page\n"), 1);

    // A build written as RTF reads back with its texts.
    const korv::TableSource grid = rowsgrid(80);
    runbuild([&] { korv::printgrid(grid); });
    const QString path = m_dir.filePath(QStringLiteral("grid.rtf"));
    QString error;
    ASSERT_TRUE(korv::writertf(path, {210, 297, QStringLiteral("Volumes")}, &error)) << error.toStdString();
    const QString text = runtool(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
    EXPECT_TRUE(text.contains(QStringLiteral("Volumes")));
    EXPECT_TRUE(text.contains(QStringLiteral("row 79")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page : 2")));
}

} // namespace
