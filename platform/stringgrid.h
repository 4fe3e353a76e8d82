#pragma once
// The grid of strings that every request fills: a rectangular table of cells with an integer
// object per cell, a Tag, a current cell, and row and column counts of at least 1.
//
// Replies are large and mostly read, rarely written: a parsed reply keeps its Windows-1252 bytes
// once and each cell is a span into them, decoded when it is read. Cells written by the console
// live in a string pool beside the bytes. No widget is involved; command threads fill grids.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace plat {

class StringGrid
{
public:
    // Where a cell's text lies: a span of the reply bytes, or (pos with kPoolBit) a pool entry.
    struct Span
    {
        uint32_t pos = 0;
        uint32_t len = 0;
    };
    static constexpr uint32_t kPoolBit = 0x80000000u;

    StringGrid() = default;

    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }
    // Counts below 1 become 1. Cells inside the new bounds keep their text.
    void setRowCount(int rows);
    void setColCount(int cols);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int col() const { return m_col; }
    int row() const { return m_row; }
    void setCurrent(int col, int row);

    // Cells outside the grid read as empty; writes outside it are refused.
    QString cell(int col, int row) const;
    bool cellIsEmpty(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    int object(int col, int row) const;
    void setObject(int col, int row, int value);

    QStringList rowCells(int row) const;
    void setRowCells(int row, const QStringList &cells);

    // The state before a request: one empty row, Tag 0, current cell (0, 0); the column count
    // is kept.
    void reset();

    // Row operations used by sorting, merging and deleting.
    void insertRow(int at);
    void deleteRow(int row);
    // Puts old row order[i] at row i; order must be a permutation of 0..rowCount()-1.
    void permuteRows(const std::vector<int> &order);
    // Appends every row of other (its cells and objects) below the last row of this grid,
    // widening the grid when other has more columns.
    void appendRows(const StringGrid &other, int firstRow = 0);

    // Bulk load for reply parsers: takes the reply bytes and a rectangular rows x cols span
    // table (row-major). Objects are cleared.
    void adopt(QByteArray bytes, std::vector<Span> spans, int rows, int cols);

private:
    qsizetype index(int col, int row) const { return qsizetype(row) * m_cols + col; }
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_cols && row < m_rows; }
    QString spanText(const Span &s) const;
    void relayout(int rows, int cols);

    QByteArray m_bytes;
    std::vector<QString> m_pool;
    std::vector<Span> m_cells = std::vector<Span>(1);
    std::vector<int32_t> m_objects; // empty until an object is set
    int m_rows = 1;
    int m_cols = 1;
    int m_tag = 0;
    int m_col = 0;
    int m_row = 0;
};

} // namespace plat
