#pragma once
// The grid of strings that every request fills: a table of cells with an integer object per
// cell, a Tag, a current cell, and row and column counts of at least 1.
//
// Replies are large and mostly read, rarely written: a parsed reply keeps its Windows-1252 bytes
// once and each cell is a span into them, decoded when it is read. Cells written by the console
// live in a string pool beside the bytes. No widget is involved; command threads fill grids.
//
// The grid reads as a rectangle colCount() wide, but each row stores only the cells it has: a
// reply whose rows differ in length is kept as it came, and a cell a row does not store reads
// as empty. A row is widened only when a cell beyond its end is written, so the memory of a
// grid stays proportional to the reply and to what was written, never rows times the widest
// row.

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

    int rowCount() const { return m_rectRows >= 0 ? m_rectRows : int(m_rows.size()); }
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

    // Where a row's cells lie in the cell table: len cells from off.
    struct RowSpan
    {
        uint32_t off = 0;
        uint32_t len = 0;
    };

    // Bulk load for reply parsers: takes the reply bytes, the cells and the rows that point
    // into them (rows must not share cells). Rows may differ in length; the column count
    // becomes cols (cells beyond it are dropped). Objects are cleared.
    void adopt(QByteArray bytes, std::vector<Span> cells, std::vector<RowSpan> rows, int cols);
    // The same for a rectangular rows x cols span table (row-major); missing spans are empty.
    void adopt(QByteArray bytes, std::vector<Span> spans, int rows, int cols);

    // The cells row stores (at most colCount()); the cells beyond read as empty.
    int storedWidth(int row) const;
    // The bytes the grid holds: the reply, the cell, object and row tables and the pool.
    qsizetype storageBytes() const;

private:
    using RowRef = RowSpan;

    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_cols && row < rowCount(); }
    // The stored cell, or nullptr when the row does not store it.
    const Span *stored(int col, int row) const;
    QString spanText(const Span &s) const;
    // Makes row store at least width cells; returns the index of its first cell.
    uint32_t widen(int row, int width);
    void addDead(size_t cells);
    void compact();
    RowRef emptyRow() const { return RowRef{uint32_t(m_cells.size()), 0}; }
    // Gives a rectangular grid its row table, before rows are moved, added or resized.
    void explicitRows();

    QByteArray m_bytes;
    std::vector<QString> m_pool;
    std::vector<Span> m_cells;
    std::vector<int32_t> m_objects; // beside m_cells; empty until an object is set
    std::vector<RowRef> m_rows = std::vector<RowRef>(1);
    size_t m_dead = 0;              // cells of m_cells that no row refers to any more
    // A reply whose rows are all colCount() wide needs no row table: row r is then the cells
    // from r * colCount(), and m_rectRows counts the rows. -1 when m_rows holds them.
    int m_rectRows = -1;
    int m_cols = 1;
    int m_tag = 0;
    int m_col = 0;
    int m_row = 0;
};

} // namespace plat
