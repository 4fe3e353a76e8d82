#include "stringgrid.h"

#include "cp1252.h"
#include "softassert.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plat {

namespace {

// Dead entries are dropped once they outnumber the live ones and are worth the copy.
constexpr size_t kCompactAfter = 4096;

// The texts a thread decoded last, by the hash of their bytes. Replies repeat most of their
// cells (server names, states, types, owners): a cell read again shares the string decoded
// before instead of making one of its own, so that reading a column row by row, as sorting,
// merging and counting do, costs no string per row.
struct DecodedText
{
    size_t hash = 0;
    QString text;
};
constexpr size_t kDecodedSlots = 512;
// Longer texts are seldom repeated and decoded each time.
constexpr qsizetype kDecodedLongest = 64;
thread_local std::array<DecodedText, kDecodedSlots> t_decoded;

// A cheap hash of a cell's bytes, eight at a time.
size_t byteshash(const char *data, qsizetype size)
{
    uint64_t h = uint64_t(size) * 0x9E3779B97F4A7C15ull;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, data + i, 8);
        h = (h ^ chunk) * 0x100000001B3ull;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, data + i, size_t(size - i));
    h = (h ^ tail) * 0x100000001B3ull;
    return size_t(h ^ (h >> 29) ^ (h >> 47));
}

QString decodeshared(const char *data, qsizetype size)
{
    if (size > kDecodedLongest)
        return cp1252::decode(data, size);
    char16_t text[kDecodedLongest];
    cp1252::decodeInto(text, data, size);
    const size_t hash = byteshash(data, size);
    DecodedText &slot = t_decoded[hash % kDecodedSlots];
    if (slot.hash != hash) {
        // Seen once: kept only when it comes again, so that a column of texts that never repeat
        // pays nothing for the keeping.
        slot.hash = hash;
        return QString(reinterpret_cast<const QChar *>(text), size);
    }
    if (slot.text.size() != size || std::memcmp(slot.text.constData(), text, size_t(size) * sizeof(char16_t)) != 0)
        slot.text = QString(reinterpret_cast<const QChar *>(text), size);
    return slot.text;
}

} // namespace

// Entry i ends a cell; entry i - 1 (a cell's end or its row's start entry) says where it starts.
QString StringGrid::entryText(size_t i) const
{
    const uint32_t end = m_bounds[i];
    if (end & kPooled)
        return m_pool.at(uint32_t(i));
    const uint32_t start = position(m_bounds[i - 1]);
    if (end <= start + 1)
        return {};
    return decodeshared(m_bytes.constData() + start, qsizetype(end - start - 1));
}

bool StringGrid::entryEmpty(size_t i) const
{
    const uint32_t end = m_bounds[i];
    if (end & kPooled)
        return m_pool.at(uint32_t(i)).isEmpty();
    return end <= position(m_bounds[i - 1]) + 1;
}

int64_t StringGrid::stored(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols)
        return -1;
    if (m_rectRows >= 0)
        return row < m_rectRows ? int64_t(row) * (m_cols + 1) + col + 1 : -1;
    if (size_t(row) >= m_rows.size())
        return -1;
    const RowRef &r = m_rows[size_t(row)];
    return uint32_t(col) < r.len ? int64_t(r.off) + col : -1;
}

void StringGrid::addDead(size_t entries)
{
    m_dead += entries;
    if (m_dead > kCompactAfter && m_dead > m_bounds.size() - m_dead)
        compact();
}

void StringGrid::compact()
{
    std::vector<uint32_t> bounds;
    std::vector<int32_t> objects;
    std::unordered_map<uint32_t, QString> pool;
    bounds.reserve(m_bounds.size() - m_dead);
    if (!m_objects.empty())
        objects.reserve(bounds.capacity());
    for (RowRef &r : m_rows) {
        if (r.len == 0) {
            r.off = 0;
            continue;
        }
        const auto off = uint32_t(bounds.size() + 1);
        bounds.insert(bounds.end(), m_bounds.begin() + (r.off - 1), m_bounds.begin() + (r.off + r.len));
        bounds[off - 1] = position(bounds[off - 1]);
        if (!m_objects.empty())
            objects.insert(objects.end(), m_objects.begin() + (r.off - 1), m_objects.begin() + (r.off + r.len));
        if (!m_pool.empty())
            for (uint32_t c = 0; c < r.len; ++c)
                if (m_bounds[r.off + c] & kPooled)
                    pool.emplace(off + c, std::move(m_pool.at(r.off + c)));
        r.off = off;
    }
    m_bounds = std::move(bounds);
    m_objects = std::move(objects);
    m_pool = std::move(pool);
    m_dead = 0;
}

void StringGrid::explicitRows()
{
    if (m_rectRows < 0)
        return;
    m_rows.resize(size_t(m_rectRows));
    const auto stride = uint32_t(m_cols) + 1;
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r] = RowRef{uint32_t(r) * stride + 1, uint32_t(m_cols)};
    m_rectRows = -1;
}

uint32_t StringGrid::appendRow(uint32_t from, uint32_t len, uint32_t width)
{
    const auto off = uint32_t(m_bounds.size() + 1);
    // Room grows by doubling: room for this row alone would move every stored cell again for
    // each row added.
    const size_t need = m_bounds.size() + 1 + width;
    if (need > m_bounds.capacity())
        m_bounds.reserve(std::max(need, 2 * m_bounds.capacity()));
    // A row that stores no cells yet starts anywhere: its cells are empty.
    m_bounds.push_back(len > 0 ? position(m_bounds[from - 1]) : 0);
    for (uint32_t c = 0; c < len; ++c) {
        const uint32_t entry = m_bounds[from + c];
        m_bounds.push_back(entry);
        if (entry & kPooled) {
            QString text = std::move(m_pool.at(from + c));
            m_pool.erase(from + c);
            m_pool.emplace(off + c, std::move(text));
        }
    }
    // Each added cell starts and ends where the one before it ended.
    for (uint32_t c = len; c < width; ++c)
        m_bounds.push_back(position(m_bounds.back()) + 1);
    if (!m_objects.empty()) {
        m_objects.resize(m_bounds.size(), 0);
        if (len > 0)
            std::copy_n(m_objects.begin() + from, len, m_objects.begin() + off);
    }
    return off;
}

uint32_t StringGrid::widen(int row, int width)
{
    if (m_rectRows >= 0)
        return uint32_t(row) * (uint32_t(m_cols) + 1) + 1; // every row is whole
    RowRef &r = m_rows[size_t(row)];
    const auto want = uint32_t(width);
    if (r.len >= want)
        return r.off;
    if (r.len > 0 && size_t(r.off) + r.len == m_bounds.size()) {
        // The last cells stored: the row grows in place.
        for (uint32_t c = r.len; c < want; ++c)
            m_bounds.push_back(position(m_bounds.back()) + 1);
        if (!m_objects.empty())
            m_objects.resize(m_bounds.size(), 0);
        r.len = want;
        return r.off;
    }
    // Moved behind the other rows, with room for more, so that a row widened cell by cell is
    // moved only a few times.
    const uint32_t len = std::max(want, std::min(uint32_t(m_cols), 2 * r.len));
    const RowRef old = r;
    const uint32_t off = appendRow(old.off, old.len, len);
    m_rows[size_t(row)] = RowRef{off, len};
    addDead(old.len > 0 ? old.len + 1 : 0);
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
            dropped += m_rows[r].len > 0 ? m_rows[r].len + 1 : 0;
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
    const int64_t i = stored(col, row);
    return i >= 0 ? entryText(size_t(i)) : QString();
}

bool StringGrid::cellIsEmpty(int col, int row) const
{
    const int64_t i = stored(col, row);
    return i < 0 || entryEmpty(size_t(i));
}

void StringGrid::setCell(int col, int row, const QString &text)
{
    if (!KORV_SOFT_ASSERT(inside(col, row)))
        return;
    const int64_t at = stored(col, row);
    if (text.isEmpty() && (at < 0 || entryEmpty(size_t(at))))
        return; // reads as empty already
    const uint32_t i = widen(row, col + 1) + uint32_t(col);
    // The entry keeps its position, which the next cell starts from.
    m_bounds[i] |= kPooled;
    m_pool[i] = text;
}

int StringGrid::object(int col, int row) const
{
    const int64_t i = stored(col, row);
    if (m_objects.empty() || i < 0)
        return 0;
    return m_objects[size_t(i)];
}

void StringGrid::setObject(int col, int row, int value)
{
    if (!KORV_SOFT_ASSERT(inside(col, row)))
        return;
    if (value == 0 && (m_objects.empty() || stored(col, row) < 0))
        return;
    const uint32_t off = widen(row, col + 1);
    if (m_objects.empty())
        m_objects.assign(m_bounds.size(), 0);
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
    // A pool node holds its key and string and a link; the buckets are one pointer each.
    qsizetype pool = qsizetype(m_pool.bucket_count() * sizeof(void *))
                     + qsizetype(m_pool.size() * (sizeof(std::pair<const uint32_t, QString>) + sizeof(void *)));
    for (const auto &entry : m_pool)
        pool += entry.second.capacity() * qsizetype(sizeof(QChar));
    return m_bytes.capacity() + qsizetype(m_bounds.capacity() * sizeof(uint32_t))
           + qsizetype(m_objects.capacity() * sizeof(int32_t)) + qsizetype(m_rows.capacity() * sizeof(RowRef))
           + pool;
}

void StringGrid::reset()
{
    m_bytes.clear();
    m_pool.clear();
    m_bounds.clear();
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
    addDead(len > 0 ? len + 1 : 0);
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

void StringGrid::adopt(QByteArray bytes, std::vector<uint32_t> bounds, std::vector<RowSpan> rows, int cols)
{
    m_cols = std::max(cols, 1);
    m_bytes = std::move(bytes);
    m_pool.clear();
    m_objects.clear();
    m_dead = 0;
    m_rectRows = -1;
    // Rows reach no further than the entries and the column count, and every position stays
    // inside the bytes so that no cell reads beyond them.
    const auto limit = uint32_t(std::min<qsizetype>(m_bytes.size() + 1, kMaxBytes - 1));
    for (uint32_t &b : bounds)
        b = std::min(b, limit);
    for (RowRef &r : rows) {
        const uint32_t off = uint32_t(std::clamp<size_t>(r.off, 1, std::max<size_t>(bounds.size(), 1)));
        const uint32_t len = uint32_t(std::min<size_t>({r.len, bounds.size() - std::min<size_t>(off, bounds.size()), size_t(m_cols)}));
        m_dead += r.len - len;
        r = RowRef{off, len};
    }
    m_bounds = std::move(bounds);
    m_rows = std::move(rows);
    if (m_rows.empty())
        m_rows.push_back(emptyRow());
}

void StringGrid::adopt(QByteArray bytes, std::vector<uint32_t> bounds, int rows, int cols)
{
    m_cols = std::max(cols, 1);
    m_rectRows = std::max(rows, 1);
    m_bytes = std::move(bytes);
    const size_t want = size_t(m_rectRows) * (size_t(m_cols) + 1);
    const auto limit = uint32_t(std::min<qsizetype>(m_bytes.size() + 1, kMaxBytes - 1));
    for (uint32_t &b : bounds)
        b = std::min(b, limit);
    if (bounds.empty())
        bounds.push_back(0);
    while (bounds.size() < want)
        bounds.push_back(bounds.back() + 1);
    bounds.resize(want);
    m_bounds = std::move(bounds);
    m_pool.clear();
    m_objects.clear();
    m_rows.clear();
    m_dead = 0;
}

} // namespace plat
