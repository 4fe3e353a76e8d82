#pragma once
// The grid of strings that every request fills: a table of cells with an integer object per
// cell, a Tag, a current cell, and row and column counts of at least 1.
//
// Replies are large and mostly read, rarely written: a parsed reply keeps its Windows-1252 bytes
// once and each cell is a span of them, decoded when it is read. A span costs four bytes: the
// reply's cells follow each other, so a cell starts where the one before it ended, and only the
// end is stored. Cells written by the console are the exceptions: their text lives in a pool
// beside the bytes, marked in the cell's own entry. No widget is involved; command threads fill
// grids.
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
#include <unordered_map>
#include <vector>

namespace plat {

class StringGrid
{
public:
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

    // Where a row's cells lie in the bounds of a bulk load: len cells whose ends are the entries
    // from off on, and whose first cell starts at entry off - 1.
    struct RowSpan
    {
        uint32_t off = 0;
        uint32_t len = 0;
    };
    // Byte positions at or above this are not stored: replies are smaller.
    static constexpr uint32_t kMaxBytes = 0x80000000u;

    // Bulk load for reply parsers. bounds holds, for each row, where its first cell starts and
    // then, for each cell, where the next cell starts: the cell is the bytes from the entry
    // before it up to one byte before its own entry (that byte separates the cells and is never
    // part of one). Positions are below kMaxBytes. Rows may differ in length and must not share
    // cells; the column count becomes cols (cells beyond it are dropped). Objects are cleared.
    void adopt(QByteArray bytes, std::vector<uint32_t> bounds, std::vector<RowSpan> rows, int cols);
    // The same for rows of cols cells each: row r's entries are those from r * (cols + 1).
    // Cells missing at the end read as empty.
    void adopt(QByteArray bytes, std::vector<uint32_t> bounds, int rows, int cols);

    // The cells row stores (at most colCount()); the cells beyond read as empty.
    int storedWidth(int row) const;
    // The bytes the grid holds: the reply, the cell, object and row tables and the pool.
    qsizetype storageBytes() const;

private:
    using RowRef = RowSpan;

    // The high bit of an entry marks a cell whose text is in the pool, under the entry's index.
    static constexpr uint32_t kPooled = 0x80000000u;
    static uint32_t position(uint32_t entry) { return entry & ~kPooled; }

    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_cols && row < rowCount(); }
    // The index of the stored cell's entry, or -1 when the row does not store it.
    int64_t stored(int col, int row) const;
    QString entryText(size_t i) const;
    bool entryEmpty(size_t i) const;
    // Makes row store at least width cells; returns the index of its first cell's entry.
    uint32_t widen(int row, int width);
    // Appends a row's start entry and its cells, copied from entries [from, from + len) of this
    // grid (pooled text and objects with them) and padded with empty cells up to width.
    uint32_t appendRow(uint32_t from, uint32_t len, uint32_t width);
    void addDead(size_t entries);
    void compact();
    RowRef emptyRow() const { return RowRef{uint32_t(m_bounds.size()), 0}; }
    // Gives a rectangular grid its row table, before rows are moved, added or resized.
    void explicitRows();

    QByteArray m_bytes;
    std::vector<uint32_t> m_bounds;
    std::unordered_map<uint32_t, QString> m_pool; // by entry index; only entries marked kPooled
    std::vector<int32_t> m_objects; // beside m_bounds; empty until an object is set
    std::vector<RowRef> m_rows = std::vector<RowRef>(1);
    size_t m_dead = 0;              // entries of m_bounds that no row refers to any more
    // A reply whose rows are all colCount() wide needs no row table: row r is then the entries
    // from r * (colCount() + 1), and m_rectRows counts the rows. -1 when m_rows holds them.
    int m_rectRows = -1;
    int m_cols = 1;
    int m_tag = 0;
    int m_col = 0;
    int m_row = 0;
};

} // namespace plat
