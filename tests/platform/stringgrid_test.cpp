#include "platform/stringgrid.h"

#include <gtest/gtest.h>

using namespace plat;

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
    QByteArray bytes("ab\x80z", 4);
    g.adopt(bytes, {{0, 2}, {2, 1}, {3, 1}, {0, 0}}, 2, 2);
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("ab"));
    EXPECT_EQ(g.cell(1, 0), QString::fromUtf16(u"\u20AC"));
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("z"));
    EXPECT_TRUE(g.cellIsEmpty(1, 1));
    g.setCell(0, 0, QString::fromUtf16(u"\u4E2D")); // any text, not only Windows-1252
    EXPECT_EQ(g.cell(0, 0), QString::fromUtf16(u"\u4E2D"));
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
