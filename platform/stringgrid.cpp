#include "stringgrid.h"

#include "cp1252.h"
#include "softassert.h"

#include <algorithm>

namespace plat {

namespace {

// Dead cells are dropped once they outnumber the live ones and are worth the copy.
constexpr size_t kCompactAfter = 4096;

} // namespace

QString StringGrid::spanText(const Span &s) const
{
    if (s.pos & kPoolBit)
        return m_pool[s.pos & ~kPoolBit];
    if (s.len == 0)
        return {};
    return cp1252::decode(m_bytes.constData() + s.pos, s.len);
}

const StringGrid::Span *StringGrid::stored(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols)
        return nullptr;
    if (m_rectRows >= 0)
        return row < m_rectRows ? &m_cells[size_t(row) * size_t(m_cols) + size_t(col)] : nullptr;
    if (size_t(row) >= m_rows.size())
        return nullptr;
    const RowRef &r = m_rows[size_t(row)];
    return uint32_t(col) < r.len ? &m_cells[r.off + uint32_t(col)] : nullptr;
}

void StringGrid::addDead(size_t cells)
{
    m_dead += cells;
    if (m_dead > kCompactAfter && m_dead > m_cells.size() - m_dead)
        compact();
}

void StringGrid::compact()
{
    std::vector<Span> cells;
    std::vector<int32_t> objects;
    cells.reserve(m_cells.size() - m_dead);
    if (!m_objects.empty())
        objects.reserve(cells.capacity());
    for (RowRef &r : m_rows) {
        const auto off = uint32_t(cells.size());
        cells.insert(cells.end(), m_cells.begin() + r.off, m_cells.begin() + r.off + r.len);
        if (!m_objects.empty())
            objects.insert(objects.end(), m_objects.begin() + r.off, m_objects.begin() + r.off + r.len);
        r.off = off;
    }
    m_cells = std::move(cells);
    m_objects = std::move(objects);
    m_dead = 0;
}

void StringGrid::explicitRows()
{
    if (m_rectRows < 0)
        return;
    m_rows.resize(size_t(m_rectRows));
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r] = RowRef{uint32_t(r * size_t(m_cols)), uint32_t(m_cols)};
    m_rectRows = -1;
}

uint32_t StringGrid::widen(int row, int width)
{
    if (m_rectRows >= 0)
        return uint32_t(size_t(row) * size_t(m_cols)); // every row is whole
    RowRef &r = m_rows[size_t(row)];
    const auto want = uint32_t(width);
    if (r.len >= want)
        return r.off;
    if (size_t(r.off) + r.len == m_cells.size()) {
        // The last cells stored: the row grows in place.
        m_cells.resize(size_t(r.off) + want);
        if (!m_objects.empty())
            m_objects.resize(m_cells.size(), 0);
        r.len = want;
        return r.off;
    }
    // Moved behind the other rows, with room for more, so that a row widened cell by cell is
    // moved only a few times.
    const uint32_t len = std::max(want, std::min(uint32_t(m_cols), 2 * r.len));
    const RowRef old = r;
    const auto off = uint32_t(m_cells.size());
    m_cells.resize(size_t(off) + len);
    std::copy_n(m_cells.begin() + old.off, old.len, m_cells.begin() + off);
    if (!m_objects.empty()) {
        m_objects.resize(m_cells.size(), 0);
        std::copy_n(m_objects.begin() + old.off, old.len, m_objects.begin() + off);
    }
    r = RowRef{off, len};
    addDead(old.len);
    return m_rows[size_t(row)].off;
}

void StringGrid::setRowCount(int rows)
{
    rows = std::max(rows, 1);
    if (rows == rowCount())
        return;
    explicitRows();
    if (rows < rowCount()) {
        size_t dropped = 0;
        for (size_t r = size_t(rows); r < m_rows.size(); ++r)
            dropped += m_rows[r].len;
        m_rows.resize(size_t(rows));
        addDead(dropped);
    } else {
        m_rows.resize(size_t(rows), emptyRow());
    }
}

void StringGrid::setColCount(int cols)
{
    cols = std::max(cols, 1);
    if (cols == m_cols)
        return;
    explicitRows();
    if (cols < m_cols) {
        // Cells beyond the new width are gone; widening again shows them empty.
        size_t dropped = 0;
        for (RowRef &r : m_rows)
            if (r.len > uint32_t(cols)) {
                dropped += r.len - uint32_t(cols);
                r.len = uint32_t(cols);
            }
        m_cols = cols;
        addDead(dropped);
        return;
    }
    m_cols = cols;
}

void StringGrid::setCurrent(int col, int row)
{
    m_col = std::max(col, 0);
    m_row = std::max(row, 0);
}

QString StringGrid::cell(int col, int row) const
{
    const Span *s = stored(col, row);
    return s ? spanText(*s) : QString();
}

bool StringGrid::cellIsEmpty(int col, int row) const
{
    const Span *s = stored(col, row);
    if (!s)
        return true;
    return (s->pos & kPoolBit) ? m_pool[s->pos & ~kPoolBit].isEmpty() : s->len == 0;
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (!KORV_SOFT_ASSERT(inside(col, row)))
        return;
    if (text.isEmpty() && !stored(col, row))
        return; // reads as empty already
    Span &s = m_cells[widen(row, col + 1) + uint32_t(col)];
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
    const Span *s = stored(col, row);
    if (m_objects.empty() || !s)
        return 0;
    return m_objects[size_t(s - m_cells.data())];
}

void StringGrid::setObject(int col, int row, int value)
{
    if (!KORV_SOFT_ASSERT(inside(col, row)))
        return;
    if (value == 0 && (m_objects.empty() || !stored(col, row)))
        return;
    const uint32_t off = widen(row, col + 1);
    if (m_objects.empty())
        m_objects.assign(m_cells.size(), 0);
    m_objects[off + uint32_t(col)] = value;
}

QStringList StringGrid::rowCells(int row) const
{
    QStringList out;
    if (row < 0 || row >= rowCount())
        return out;
    out.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        out << cell(c, row);
    return out;
}

void StringGrid::setRowCells(int row, const QStringList &cells)
{
    if (!KORV_SOFT_ASSERT(row >= 0 && row < rowCount()))
        return;
    const int last = int(std::min<qsizetype>(cells.size(), m_cols));
    if (last > 0)
        widen(row, last);
    for (int c = 0; c < m_cols; ++c)
        setCell(c, row, c < cells.size() ? cells[c] : QString());
}

int StringGrid::storedWidth(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    if (m_rectRows >= 0)
        return m_cols;
    return int(std::min(m_rows[size_t(row)].len, uint32_t(m_cols)));
}

qsizetype StringGrid::storageBytes() const
{
    qsizetype pool = qsizetype(m_pool.capacity() * sizeof(QString));
    for (const QString &s : m_pool)
        pool += s.capacity() * qsizetype(sizeof(QChar));
    return m_bytes.capacity() + qsizetype(m_cells.capacity() * sizeof(Span))
           + qsizetype(m_objects.capacity() * sizeof(int32_t)) + qsizetype(m_rows.capacity() * sizeof(RowRef))
           + pool;
}

void StringGrid::reset()
{
    m_bytes.clear();
    m_pool.clear();
    m_cells.clear();
    m_objects.clear();
    m_rows.assign(1, RowRef{});
    m_rectRows = -1;
    m_dead = 0;
    m_tag = 0;
    m_col = 0;
    m_row = 0;
}

void StringGrid::insertRow(int at)
{
    at = std::clamp(at, 0, rowCount());
    explicitRows();
    m_rows.insert(m_rows.begin() + at, emptyRow());
}

void StringGrid::deleteRow(int row)
{
    if (!KORV_SOFT_ASSERT(row >= 0 && row < rowCount()))
        return;
    explicitRows();
    const uint32_t len = m_rows[size_t(row)].len;
    if (rowCount() == 1)
        m_rows[0] = emptyRow();
    else
        m_rows.erase(m_rows.begin() + row);
    addDead(len);
}

void StringGrid::permuteRows(const std::vector<int> &order)
{
    if (!KORV_SOFT_ASSERT(order.size() == size_t(rowCount())))
        return;
    explicitRows();
    // Rows share no cells, so only a true permutation may be applied.
    std::vector<bool> seen(m_rows.size());
    std::vector<RowRef> rows(m_rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const int from = order[r];
        if (!KORV_SOFT_ASSERT(from >= 0 && from < rowCount() && !seen[size_t(from)]))
            return;
        seen[size_t(from)] = true;
        rows[r] = m_rows[size_t(from)];
    }
    m_rows = std::move(rows);
}

void StringGrid::appendRows(const StringGrid &other, int firstRow)
{
    const int add = other.rowCount() - firstRow;
    if (add <= 0)
        return;
    explicitRows();
    m_cols = std::max(m_cols, other.m_cols);
    m_rows.reserve(m_rows.size() + size_t(add));
    for (int r = 0; r < add; ++r) {
        const int from = firstRow + r;
        const int width = other.storedWidth(from);
        m_rows.push_back(emptyRow());
        if (width == 0)
            continue;
        const int row = rowCount() - 1;
        widen(row, width);
        for (int c = 0; c < width; ++c) {
            setCell(c, row, other.cell(c, from));
            if (const int obj = other.object(c, from))
                setObject(c, row, obj);
        }
    }
}

void StringGrid::adopt(QByteArray bytes, std::vector<Span> cells, std::vector<RowSpan> rows, int cols)
{
    m_cols = std::max(cols, 1);
    m_bytes = std::move(bytes);
    m_pool.clear();
    m_objects.clear();
    m_dead = 0;
    m_rectRows = -1;
    // Rows reach no further than the cells and the column count.
    for (RowRef &r : rows) {
        const uint32_t off = uint32_t(std::min<size_t>(r.off, cells.size()));
        const uint32_t len = uint32_t(std::min<size_t>({r.len, cells.size() - off, size_t(m_cols)}));
        m_dead += r.len - len;
        r = RowRef{off, len};
    }
    m_cells = std::move(cells);
    m_rows = std::move(rows);
    if (m_rows.empty())
        m_rows.push_back(emptyRow());
}

void StringGrid::adopt(QByteArray bytes, std::vector<Span> spans, int rows, int cols)
{
    m_cols = std::max(cols, 1);
    m_rectRows = std::max(rows, 1);
    spans.resize(size_t(m_rectRows) * size_t(m_cols));
    m_bytes = std::move(bytes);
    m_pool.clear();
    m_cells = std::move(spans);
    m_objects.clear();
    m_rows.clear();
    m_dead = 0;
}

} // namespace plat
