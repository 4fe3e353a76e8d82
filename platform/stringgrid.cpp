#include "stringgrid.h"

#include "cp1252.h"
#include "softassert.h"

#include <algorithm>

namespace plat {

QString StringGrid::spanText(const Span &s) const
{
    if (s.pos & kPoolBit)
        return m_pool[s.pos & ~kPoolBit];
    if (s.len == 0)
        return {};
    return cp1252::decode(m_bytes.constData() + s.pos, s.len);
}

void StringGrid::relayout(int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    if (cols == m_cols) {
        m_cells.resize(size_t(rows) * size_t(cols));
        if (!m_objects.empty())
            m_objects.resize(m_cells.size(), 0);
        m_rows = rows;
        return;
    }
    std::vector<Span> cells(size_t(rows) * size_t(cols));
    std::vector<int32_t> objects(m_objects.empty() ? 0 : cells.size(), 0);
    const int keepRows = std::min(rows, m_rows);
    const int keepCols = std::min(cols, m_cols);
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepCols; ++c) {
            cells[size_t(r) * cols + c] = m_cells[index(c, r)];
            if (!objects.empty())
                objects[size_t(r) * cols + c] = m_objects[index(c, r)];
        }
    m_cells = std::move(cells);
    m_objects = std::move(objects);
    m_rows = rows;
    m_cols = cols;
}

void StringGrid::setRowCount(int rows)
{
    relayout(rows, m_cols);
}

void StringGrid::setColCount(int cols)
{
    relayout(m_rows, cols);
}

void StringGrid::setCurrent(int col, int row)
{
    m_col = std::max(col, 0);
    m_row = std::max(row, 0);
}

QString StringGrid::cell(int col, int row) const
{
    return inside(col, row) ? spanText(m_cells[index(col, row)]) : QString();
}

bool StringGrid::cellIsEmpty(int col, int row) const
{
    if (!inside(col, row))
        return true;
    const Span &s = m_cells[index(col, row)];
    return (s.pos & kPoolBit) ? m_pool[s.pos & ~kPoolBit].isEmpty() : s.len == 0;
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (!KORV_SOFT_ASSERT(inside(col, row)))
        return;
    Span &s = m_cells[index(col, row)];
    if (text.isEmpty()) {
        s = Span{};
        return;
    }
    if (s.pos & kPoolBit) {
        m_pool[s.pos & ~kPoolBit] = text;
        return;
    }
    s.pos = uint32_t(m_pool.size()) | kPoolBit;
    s.len = 0;
    m_pool.push_back(text);
}

int StringGrid::object(int col, int row) const
{
    if (m_objects.empty() || !inside(col, row))
        return 0;
    return m_objects[index(col, row)];
}

void StringGrid::setObject(int col, int row, int value)
{
    if (!KORV_SOFT_ASSERT(inside(col, row)))
        return;
    if (m_objects.empty()) {
        if (value == 0)
            return;
        m_objects.assign(m_cells.size(), 0);
    }
    m_objects[index(col, row)] = value;
}

QStringList StringGrid::rowCells(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_rows)
        return out;
    out.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        out << spanText(m_cells[index(c, row)]);
    return out;
}

void StringGrid::setRowCells(int row, const QStringList &cells)
{
    if (!KORV_SOFT_ASSERT(row >= 0 && row < m_rows))
        return;
    for (int c = 0; c < m_cols; ++c)
        setCell(c, row, c < cells.size() ? cells[c] : QString());
}

void StringGrid::reset()
{
    m_bytes.clear();
    m_pool.clear();
    m_cells.assign(size_t(m_cols), Span{});
    m_objects.clear();
    m_rows = 1;
    m_tag = 0;
    m_col = 0;
    m_row = 0;
}

void StringGrid::insertRow(int at)
{
    at = std::clamp(at, 0, m_rows);
    m_cells.insert(m_cells.begin() + qsizetype(at) * m_cols, size_t(m_cols), Span{});
    if (!m_objects.empty())
        m_objects.insert(m_objects.begin() + qsizetype(at) * m_cols, size_t(m_cols), 0);
    ++m_rows;
}

void StringGrid::deleteRow(int row)
{
    if (!KORV_SOFT_ASSERT(row >= 0 && row < m_rows))
        return;
    if (m_rows == 1) {
        std::fill(m_cells.begin(), m_cells.end(), Span{});
        std::fill(m_objects.begin(), m_objects.end(), 0);
        return;
    }
    m_cells.erase(m_cells.begin() + index(0, row), m_cells.begin() + index(0, row + 1));
    if (!m_objects.empty())
        m_objects.erase(m_objects.begin() + index(0, row), m_objects.begin() + index(0, row + 1));
    --m_rows;
}

void StringGrid::permuteRows(const std::vector<int> &order)
{
    if (!KORV_SOFT_ASSERT(order.size() == size_t(m_rows)))
        return;
    std::vector<Span> cells(m_cells.size());
    std::vector<int32_t> objects(m_objects.size());
    for (int r = 0; r < m_rows; ++r) {
        const int from = order[size_t(r)];
        if (!KORV_SOFT_ASSERT(from >= 0 && from < m_rows))
            return;
        std::copy_n(m_cells.begin() + index(0, from), m_cols, cells.begin() + index(0, r));
        if (!objects.empty())
            std::copy_n(m_objects.begin() + index(0, from), m_cols, objects.begin() + index(0, r));
    }
    m_cells = std::move(cells);
    m_objects = std::move(objects);
}

void StringGrid::appendRows(const StringGrid &other, int firstRow)
{
    const int first = m_rows;
    const int add = other.m_rows - firstRow;
    if (add <= 0)
        return;
    relayout(m_rows + add, std::max(m_cols, other.m_cols));
    for (int r = 0; r < add; ++r)
        for (int c = 0; c < other.m_cols; ++c) {
            setCell(c, first + r, other.cell(c, firstRow + r));
            if (const int obj = other.object(c, firstRow + r))
                setObject(c, first + r, obj);
        }
}

void StringGrid::adopt(QByteArray bytes, std::vector<Span> spans, int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    spans.resize(size_t(rows) * size_t(cols));
    m_bytes = std::move(bytes);
    m_pool.clear();
    m_cells = std::move(spans);
    m_objects.clear();
    m_rows = rows;
    m_cols = cols;
}

} // namespace plat
