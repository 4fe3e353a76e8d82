#include "wire/utils.h"
#include "display/griddelegate.h"
#include "display/gridmodel.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace korv;

TEST(FormatCode, SplitsIntoIconButtonAndDisplayCode)
{
    struct Case
    {
        int code;
        bool info;
        int drop;
        int display;
    };
    const Case cases[] = {
        {-1, false, 0, -1},   {-1001, true, 0, -1},  {-1007, true, 0, -7}, {-101, false, 1, -1},
        {-107, false, 1, -7}, {-1101, true, 1, -1},  {-201, false, 2, -1}, {-1201, true, 2, -1},
        {-18, false, 0, -18}, {-2024, true, 0, -24}, {3, false, 0, 3},
    };
    for (const Case &c : cases) {
        const FormatCode f = splitformatcode(c.code);
        EXPECT_EQ(f.info, c.info) << c.code;
        EXPECT_EQ(f.drop, c.drop) << c.code;
        EXPECT_EQ(f.display, c.display) << c.code;
    }
}

namespace {

plat::StringGrid column(const QStringList &cells)
{
    plat::StringGrid g;
    g.setColCount(2);
    g.setRowCount(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r) {
        g.setCell(0, r, cells[r]);
        g.setCell(1, r, QString::number(r));
    }
    return g;
}

std::vector<int> rowsof(const plat::StringGrid &g)
{
    std::vector<int> v;
    for (int r = 0; r < g.rowCount(); ++r)
        v.push_back(r);
    return v;
}

// The row numbers (column 1) of a grid sorted by sortgridrows.
std::vector<int> bysortgridrows(plat::StringGrid g, bool ascending, bool astext, const FormatLocale &loc)
{
    sortgridrows(g, 0, ascending, astext, loc);
    std::vector<int> v;
    for (int r = 0; r < g.rowCount(); ++r)
        v.push_back(g.cell(1, r).toInt());
    return v;
}

} // namespace

// The frame sorts index vectors, sortgridrows whole grids; both give the same order.
TEST(SortedRows, OrdersAsSortgridrows)
{
    const FormatLocale cloc;
    FormatLocale german = FormatLocale::fromQLocale(QLocale(QLocale::German, QLocale::Germany));
    const QList<QStringList> columns = {
        {QString::fromUtf16(u"10"), QString::fromUtf16(u"9.5"), QString::fromUtf16(u""),
         QString::fromUtf16(u"1,000.25"), QString::fromUtf16(u"-3"), QString::fromUtf16(u"x"),
         QString::fromUtf16(u"9.50"), QString::fromUtf16(u" 7 "), QString::fromUtf16(u"1e3")},
        {QString::fromUtf16(u""), QString::fromUtf16(u"1.000,5"), QString::fromUtf16(u"2,25"),
         QString::fromUtf16(u"2,3"), QString::fromUtf16(u"-0,5"), QString::fromUtf16(u"17")},
        {QString::fromUtf16(u"beta"), QString::fromUtf16(u"Beta"), QString::fromUtf16(u"alpha"),
         QString::fromUtf16(u""), QString::fromUtf16(u"\u00c4rger"), QString::fromUtf16(u"beta"),
         QString::fromUtf16(u"b"), QString::fromUtf16(u"\u20ac5"), QString::fromUtf16(u"Zeta")},
        // Texts sharing a long start, one of them no longer than it.
        {QString::fromUtf16(u"NODE_10"), QString::fromUtf16(u"NODE_9"), QString::fromUtf16(u"NODE_1"),
         QString::fromUtf16(u"NODE_"), QString::fromUtf16(u"NODE_10"), QString::fromUtf16(u"NODE_0999999")},
    };
    for (const QStringList &cells : columns) {
        const plat::StringGrid g = column(cells);
        for (const bool astext : {false, true})
            for (const bool ascending : {true, false})
                for (const FormatLocale *loc : std::initializer_list<const FormatLocale *>{&cloc, &german}) {
                    std::vector<int> mine = sortedrows(g, rowsof(g), 0, ascending, astext, *loc);
                    EXPECT_EQ(mine, bysortgridrows(g, ascending, astext, *loc))
                        << cells.join(u'|').toStdString() << " text " << astext << " asc " << ascending;
                }
    }
}

TEST(SortedRows, SortsOnlyTheRowsGiven)
{
    const plat::StringGrid g = column({QString::fromUtf16(u"5"), QString::fromUtf16(u"1"),
                                       QString::fromUtf16(u"4"), QString::fromUtf16(u"2")});
    EXPECT_EQ(sortedrows(g, {0, 2, 3}, 0, true, false, FormatLocale()), (std::vector<int>{3, 2, 0}));
}

// A column repeated whole, as over many servers: rows of one text keep their order in either
// direction, also when more texts lie between them than the sort remembers at once.
TEST(SortedRows, RowsOfOneTextFarApartKeepTheirOrder)
{
    constexpr int kTexts = 20000;
    plat::StringGrid g;
    g.setColCount(1);
    g.setRowCount(2 * kTexts);
    // Row r holds text kTexts - 1 - r % kTexts.
    for (int r = 0; r < 2 * kTexts; ++r)
        g.setCell(0, r, QStringLiteral("T%1").arg(kTexts - 1 - r % kTexts, 6, 10, QLatin1Char('0')));
    for (const bool ascending : {true, false}) {
        std::vector<int> expected;
        for (int k = 0; k < kTexts; ++k) {
            const int t = ascending ? k : kTexts - 1 - k;
            expected.push_back(kTexts - 1 - t);
            expected.push_back(2 * kTexts - 1 - t);
        }
        EXPECT_EQ(sortedrows(g, rowsof(g), 0, ascending, true, FormatLocale()), expected) << ascending;
    }
}

TEST(HeadgridModel, PassesTheModelTesterThroughLoadsSortsAndFilters)
{
    HeadgridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setcolumns({HeadgridColumn{QString::fromUtf16(u"Name"), 80, false, -1, true},
                      HeadgridColumn{QString::fromUtf16(u"Size"), 60, true, -3, false}});
    EXPECT_EQ(model.rowCount(), 0);

    plat::StringGrid g =
        column({QString::fromUtf16(u"c"), QString::fromUtf16(u"a"), QString::fromUtf16(u"b")});
    model.load(std::move(g), {1, 2, 0}, {1, 2, 0});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0), HeadgridModel::RawRole).toString(), QString::fromUtf16(u"a"));
    const QPersistentModelIndex held = model.index(0, 0);
    model.reorderview({0, 2, 1});
    EXPECT_EQ(held.row(), 2); // the persistent index follows its row
    model.setview({2});
    EXPECT_EQ(model.rowCount(), 1);
    model.setraw(0, 0, QString::fromUtf16(u"changed"));
    model.setview({0, 1, 2});
    EXPECT_EQ(model.raw(0, 2), QString::fromUtf16(u"changed")); // written through to the store
    model.clearrows();
    EXPECT_EQ(model.rowCount(), 0);

    // A build that brought nothing is one blank row in the grid and no row in the model.
    plat::StringGrid blank;
    blank.setColCount(2);
    model.load(std::move(blank), {}, {});
    EXPECT_EQ(model.storerows(), 0);
}

TEST(PaintHeadgridCell, PercentBarsAreClamped)
{
    EXPECT_EQ(percentbarwidth(200, 0), 2);
    EXPECT_EQ(percentbarwidth(200, 50), 100);
    EXPECT_EQ(percentbarwidth(200, 100), 200);
    EXPECT_EQ(percentbarwidth(200, 250), 200);
    EXPECT_EQ(percentbarwidth(200, -40), 2);
}

namespace {

QImage drawn(const HeadgridCell &cell, int width = 120)
{
    QImage img(width, kGridRowHeight, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    paintHeadgridCell(p, img.rect(), cell);
    return img;
}

// Pixels of the info icon's area that are neither the row band nor the text.
int iconpixels(const QImage &img)
{
    int n = 0;
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            if (c.blue() > c.red() + 60)
                ++n;
        }
    return n;
}

} // namespace

TEST(PaintHeadgridCell, InfoIconOnlyInNonEmptyCells)
{
    HeadgridCell cell;
    cell.code = -1001;
    cell.raw = cell.text = QString::fromUtf16(u"NODE1");
    EXPECT_GT(iconpixels(drawn(cell)), 10);
    cell.raw = cell.text = QString();
    EXPECT_EQ(iconpixels(drawn(cell)), 0);
}

// A centred text is centred while it fits its cell; one wider than the cell keeps its start in
// view, drawn as a left-aligned text is, and only its end is cut.
TEST(PaintHeadgridCell, ACentredTextTooWideForItsCellShowsItsStart)
{
    HeadgridCell left, centred;
    left.row = centred.row = 1;
    centred.centred = true;
    left.raw = left.text = centred.raw = centred.text = QString::fromUtf16(u"OK");
    EXPECT_NE(drawn(centred), drawn(left));
    left.raw = left.text = centred.raw = centred.text =
        QString::fromUtf16(u"Removable volume A00003L8 is required for storage pool COPYPOOL");
    EXPECT_EQ(drawn(centred), drawn(left));
    // With an info icon the start shows beside it.
    left.code = centred.code = -1001;
    EXPECT_EQ(drawn(centred), drawn(left));
}

TEST(PaintHeadgridCell, ColoursBySelectionCodeAndSortColumn)
{
    auto at = [](const HeadgridCell &c) { return drawn(c).pixelColor(100, 1); };
    HeadgridCell cell;
    cell.row = 0;
    EXPECT_EQ(at(cell), QColor(224, 224, 224));
    cell.row = 1;
    EXPECT_EQ(at(cell), QColor(255, 255, 255));
    cell.selected = true;
    EXPECT_EQ(at(cell), QColor(255, 255, 128));
    cell.selected = false;
    cell.code = -6;
    cell.raw = cell.text = QString::fromUtf16(u"YES");
    EXPECT_EQ(at(cell), QColor(128, 255, 128));
    cell.sortcolumn = true;
    EXPECT_EQ(at(cell), QColor(96, 223, 96));
    cell.sortcolumn = false;
    cell.code = -12;
    cell.colour = [](uint32_t) { return uint32_t(0x0000FF); };
    EXPECT_EQ(at(cell), QColor(255, 0, 0));

    // A bar of 0 % is drawn 1 % wide; the owner colours it.
    cell = HeadgridCell{};
    cell.row = 1;
    cell.code = -24;
    cell.raw = cell.text = QString::fromUtf16(u"0");
    const QImage bar = drawn(cell, 300);
    EXPECT_EQ(bar.pixelColor(1, 9), QColor(0xA0, 0xA0, 0xA4));
    EXPECT_EQ(bar.pixelColor(3, 4), QColor(255, 255, 255));
}
