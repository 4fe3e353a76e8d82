#include "platform/stringgrid.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// A reply's bytes for rows of cells, each cell followed by a separator byte, with the bounds
// and row table a parser gives the grid for them.
struct Reply
{
    QByteArray bytes;
    std::vector<uint32_t> bounds;
    std::vector<StringGrid::RowSpan> rows;
};

Reply reply(const std::vector<std::vector<QByteArray>> &rows)
{
    Reply out;
    for (const auto &row : rows) {
        out.bounds.push_back(uint32_t(out.bytes.size()));
        out.rows.push_back({uint32_t(out.bounds.size()), uint32_t(row.size())});
        for (const QByteArray &cell : row) {
            out.bytes += cell;
            out.bytes += '|';
            out.bounds.push_back(uint32_t(out.bytes.size()));
        }
    }
    return out;
}

} // namespace

TEST(StringGrid, CountsNeverFallBelowOne)
{
    StringGrid g;
    g.setRowCount(0);
    g.setColCount(-3);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.colCount(), 1);
}

TEST(StringGrid, CellsAndObjectsSurviveResizing)
{
    StringGrid g;
    g.setColCount(3);
    g.setRowCount(2);
    g.setCell(2, 1, QStringLiteral("x"));
    g.setObject(2, 1, 7);
    g.setColCount(5);
    g.setRowCount(4);
    EXPECT_EQ(g.cell(2, 1), QStringLiteral("x"));
    EXPECT_EQ(g.object(2, 1), 7);
    g.setColCount(2);
    EXPECT_EQ(g.cell(2, 1), QString());
    EXPECT_EQ(g.cell(9, 9), QString()); // outside reads empty
}

TEST(StringGrid, ResetLeavesOneEmptyRowAndKeepsColumns)
{
    StringGrid g;
    g.setColCount(4);
    g.setRowCount(3);
    g.setCell(0, 0, QStringLiteral("stale"));
    g.setObject(1, 0, 5);
    g.setTag(3);
    g.setCurrent(2, 2);
    g.reset();
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.colCount(), 4);
    EXPECT_EQ(g.tag(), 0);
    EXPECT_EQ(g.col(), 0);
    EXPECT_EQ(g.row(), 0);
    EXPECT_TRUE(g.cellIsEmpty(0, 0));
    EXPECT_EQ(g.object(1, 0), 0);
}

TEST(StringGrid, AdoptedSpansDecodeAndCanBeOverwritten)
{
    StringGrid g;
    Reply r = reply({{"ab", "\x80"}, {"z", ""}});
    g.adopt(r.bytes, std::move(r.bounds), 2, 2);
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("ab"));
    EXPECT_EQ(g.cell(1, 0), QString::fromUtf16(u"\u20AC"));
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("z"));
    EXPECT_TRUE(g.cellIsEmpty(1, 1));
    g.setCell(0, 0, QString::fromUtf16(u"\u4E2D")); // any text, not only Windows-1252
    EXPECT_EQ(g.cell(0, 0), QString::fromUtf16(u"\u4E2D"));
}

// Texts read again are shared between reads: each cell still reads as its own text, whatever
// was read before it, and a string changed by its reader leaves the grid as it was.
TEST(StringGrid, CellsReadAgainKeepTheirOwnTexts)
{
    std::vector<std::vector<QByteArray>> rows;
    std::vector<QString> want;
    for (int i = 0; i < 3000; ++i) {
        // Neighbours differ in one byte only, some above ASCII; every tenth is a long text.
        QByteArray cell = "VOL" + QByteArray::number(i / 2) + (i % 2 ? "\x80" : "\x81");
        if (i % 10 == 0)
            cell = cell.repeated(20);
        rows.push_back({cell, "LIB1"});
        want.push_back(QString::fromLatin1(cell).replace(QChar(0x80), QChar(0x20AC)));
    }
    Reply r = reply(rows);
    StringGrid g;
    g.adopt(r.bytes, std::move(r.bounds), int(rows.size()), 2);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 3000; ++i) {
            const int row = pass == 0 ? i : 2999 - i;
            ASSERT_EQ(g.cell(0, row), want[size_t(row)]) << row;
            ASSERT_EQ(g.cell(1, row), QStringLiteral("LIB1"));
        }
    QString changed = g.cell(1, 0);
    changed[0] = u'X';
    EXPECT_EQ(g.cell(1, 0), QStringLiteral("LIB1"));
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("LIB1"));
}

TEST(StringGrid, RowOperationsMoveCellsAndObjectsTogether)
{
    StringGrid g;
    g.setColCount(2);
    g.setRowCount(3);
    for (int r = 0; r < 3; ++r) {
        g.setCell(0, r, QString::number(r));
        g.setObject(1, r, 10 + r);
    }
    g.permuteRows({2, 0, 1});
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("2"));
    EXPECT_EQ(g.object(1, 0), 12);
    g.deleteRow(0);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("0"));
    g.insertRow(1);
    EXPECT_TRUE(g.cellIsEmpty(0, 1));
    EXPECT_EQ(g.object(1, 2), 11);

    StringGrid other;
    other.setColCount(3);
    other.setCell(2, 0, QStringLiteral("wide"));
    other.setObject(0, 0, 4);
    g.appendRows(other);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.colCount(), 3);
    EXPECT_EQ(g.cell(2, 3), QStringLiteral("wide"));
    EXPECT_EQ(g.object(0, 3), 4);
}

TEST(StringGrid, DeletingTheLastRowEmptiesIt)
{
    StringGrid g;
    g.setCell(0, 0, QStringLiteral("a"));
    g.deleteRow(0);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_TRUE(g.cellIsEmpty(0, 0));
}

namespace {

// Row 0 holds width cells, the rows below one cell each: the shape that must not be stored as
// a rectangle.
StringGrid raggedGrid(int width, int rows)
{
    std::vector<std::vector<QByteArray>> cells{{"w"}};
    cells[0].resize(size_t(width));
    cells.resize(size_t(rows), {"w"});
    Reply r = reply(cells);
    StringGrid g;
    g.adopt(r.bytes, std::move(r.bounds), std::move(r.rows), width);
    return g;
}

} // namespace

TEST(StringGrid, RaggedRowsReadAsARectangleAndWidenOnlyWhereWritten)
{
    StringGrid g = raggedGrid(4, 3);
    EXPECT_EQ(g.colCount(), 4);
    EXPECT_EQ(g.storedWidth(0), 4);
    EXPECT_EQ(g.storedWidth(1), 1);
    EXPECT_TRUE(g.cellIsEmpty(3, 1));
    EXPECT_EQ(g.object(3, 1), 0);
    EXPECT_EQ(g.rowCells(2), QStringList({QStringLiteral("w"), QString(), QString(), QString()}));

    // Writing empty where nothing is stored stores nothing.
    g.setCell(3, 1, QString());
    g.setObject(3, 1, 0);
    EXPECT_EQ(g.storedWidth(1), 1);

    g.setCell(2, 1, QStringLiteral("x"));
    g.setObject(3, 2, 9);
    EXPECT_EQ(g.storedWidth(1), 3);
    EXPECT_EQ(g.rowCells(1), QStringList({QStringLiteral("w"), QString(), QStringLiteral("x"), QString()}));
    EXPECT_EQ(g.object(3, 2), 9);
    EXPECT_EQ(g.cell(0, 2), QStringLiteral("w"));
    // The other rows did not move.
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("w"));
    EXPECT_EQ(g.cell(2, 0), QString());

    // Narrowing drops cells; widening again shows them empty.
    g.setColCount(2);
    g.setColCount(4);
    EXPECT_TRUE(g.cellIsEmpty(2, 1));
    EXPECT_EQ(g.object(3, 2), 0);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("w"));
}

TEST(StringGrid, RowsWidenedOneByOneKeepTheirCellsAndLittleMemory)
{
    // Written column by column, rows widen in turn and move behind each other; the cells they
    // leave behind are dropped again. Written row by row, each row grows where it is.
    auto filled = [](bool byColumn) {
        StringGrid g;
        g.setColCount(64);
        g.setRowCount(200);
        for (int i = 0; i < 64 * 200; ++i) {
            const int c = byColumn ? i / 200 : i % 64;
            const int r = byColumn ? i % 200 : i / 64;
            g.setCell(c, r, QString::number(r * 100 + c));
            g.setObject(c, r, r * 100 + c);
        }
        return g;
    };
    const StringGrid byColumn = filled(true), byRow = filled(false);
    for (int r = 0; r < 200; r += 37)
        for (int c = 0; c < 64; c += 13) {
            EXPECT_EQ(byColumn.cell(c, r), QString::number(r * 100 + c));
            EXPECT_EQ(byColumn.object(c, r), r * 100 + c);
        }
    EXPECT_LE(byColumn.storageBytes(), 2 * byRow.storageBytes());
}

TEST(StringGrid, RaggedGridsSortDeleteAndMergeWithoutTakingTheRectangle)
{
    const int n = 5000;
    StringGrid g = raggedGrid(n, n);
    const qsizetype before = g.storageBytes();
    std::vector<int> reversed(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        reversed[size_t(r)] = n - 1 - r;
    g.permuteRows(reversed);
    EXPECT_EQ(g.storedWidth(n - 1), n);
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("w"));
    EXPECT_TRUE(g.cellIsEmpty(1, 0));
    g.deleteRow(0);
    g.insertRow(0);
    EXPECT_EQ(g.storedWidth(0), 0);
    EXPECT_EQ(g.rowCount(), n);

    StringGrid merged;
    merged.appendRows(g);
    EXPECT_EQ(merged.colCount(), n);
    EXPECT_EQ(merged.rowCount(), n + 1);
    EXPECT_EQ(merged.cell(0, n), QStringLiteral("w"));
    EXPECT_EQ(merged.cell(1, 2), QString());
    EXPECT_LE(g.storageBytes(), 2 * before);
    // Copied cells live in the pool: a handful of strings per stored cell, not n per row.
    EXPECT_LE(merged.storageBytes(), 2 * n * qsizetype(8 + 8 + sizeof(QString) + 2 * sizeof(QChar)) * 2);
}

TEST(StringGrid, WholeRepliesKeepTheirCellsThroughRowOperations)
{
    // A reply whose rows are all equally wide is held without a row table until rows move.
    Reply three = reply({{"a", "b"}, {"c", "d"}, {"e", "f"}});
    StringGrid g;
    g.adopt(three.bytes, std::move(three.bounds), 3, 2);
    g.setObject(1, 2, 7);
    EXPECT_EQ(g.storedWidth(1), 2);
    g.permuteRows({2, 0, 1});
    EXPECT_EQ(g.rowCells(0), QStringList({QStringLiteral("e"), QStringLiteral("f")}));
    EXPECT_EQ(g.object(1, 0), 7);
    g.deleteRow(1);
    g.insertRow(0);
    g.setColCount(3);
    g.setCell(2, 2, QStringLiteral("x"));
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.rowCells(1), QStringList({QStringLiteral("e"), QStringLiteral("f"), QString()}));
    EXPECT_EQ(g.rowCells(2), QStringList({QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("x")}));
    EXPECT_TRUE(g.cellIsEmpty(0, 0));

    StringGrid whole;
    Reply two = reply({{"a", "b"}, {"c", "d"}});
    whole.adopt(two.bytes, std::move(two.bounds), 2, 2);
    whole.setRowCount(3);
    whole.setCell(1, 2, QStringLiteral("y"));
    EXPECT_EQ(whole.cell(1, 1), QStringLiteral("d"));
    EXPECT_EQ(whole.cell(1, 2), QStringLiteral("y"));
    whole.setColCount(1);
    EXPECT_EQ(whole.cell(0, 1), QStringLiteral("c"));
    EXPECT_EQ(whole.cell(1, 1), QString());
}

TEST(StringGrid, EditedReplyCellsLeaveTheirNeighboursAndFollowTheirRows)
{
    // Each reply cell starts where the one before it ends: an edit must not move its neighbour,
    // and edited text must go with its row when the row is widened, moved or compacted.
    const int n = 6000;
    std::vector<std::vector<QByteArray>> rows;
    for (int r = 0; r < n; ++r)
        rows.push_back({"k" + QByteArray::number(r), "v" + QByteArray::number(r), "\xE4"});
    Reply rep = reply(rows);
    StringGrid g;
    g.adopt(rep.bytes, std::move(rep.bounds), std::move(rep.rows), 3);
    g.setColCount(5);
    for (int r = 0; r < n; r += 2) {
        g.setCell(0, r, QStringLiteral("edit%1").arg(r));
        g.setCell(1, r + 1, QString());
    }
    g.setCell(4, 10, QStringLiteral("far")); // the row moves behind the others
    g.setObject(3, 12, 5);
    const qsizetype before = g.storageBytes();
    for (int r = n - 1; r >= 20; --r)
        if (r % 4 != 0)
            g.deleteRow(r); // enough dead cells to compact
    ASSERT_EQ(g.rowCount(), 20 + (n - 20) / 4);
    for (int r = 0; r < g.rowCount(); ++r) {
        const int orig = r < 20 ? r : 20 + 4 * (r - 20);
        SCOPED_TRACE(orig);
        EXPECT_EQ(g.cell(0, r), orig % 2 ? QStringLiteral("k%1").arg(orig) : QStringLiteral("edit%1").arg(orig));
        EXPECT_EQ(g.cell(1, r), orig % 2 ? QString() : QStringLiteral("v%1").arg(orig));
        EXPECT_EQ(g.cell(2, r), QString::fromUtf16(u"\u00E4"));
        EXPECT_EQ(g.cellIsEmpty(1, r), orig % 2 == 1);
    }
    EXPECT_EQ(g.cell(4, 10), QStringLiteral("far"));
    EXPECT_EQ(g.cell(3, 10), QString());
    EXPECT_EQ(g.object(3, 12), 5);
    EXPECT_EQ(g.cell(0, 12), QStringLiteral("edit12"));
    // Most rows are gone and so are their cells and edits.
    EXPECT_LT(g.storageBytes(), before * 3 / 4);
}
