#include "display/gridmodel.h"

#include "display/inparts.h"
#include "wire/formatters.h"
#include "wire/utils.h"

#include <QCollator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

namespace korv {

namespace {

// Sorts keys by the three-way comparison cmp; keys of equal rank keep their order (their
// field i) in either direction, as a stable sort would, without its extra buffer.
template <typename Key, typename Cmp> void sortkeys(std::vector<Key> &keys, bool ascending, Cmp cmp)
{
    const int dir = ascending ? 1 : -1;
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        const int c = dir * cmp(a, b);
        return c < 0 || (c == 0 && a.i < b.i);
    });
}

// The rows in the order of sorted keys.
template <typename Key> std::vector<int> rowsof(const std::vector<Key> &keys, const std::vector<int> &rows)
{
    std::vector<int> out(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
        out[k] = rows[size_t(keys[k].i)];
    return out;
}

// Calls fn(part, i) for every index i of rows, visiting the rows in store order so that the
// cells are read front to back, split over threads for large lists. Each i is visited once.
template <typename Fn>
void forrows(const plat::StringGrid &store, const std::vector<int> &rows, int parts, Fn &&fn)
{
    const size_t n = rows.size();
    std::vector<int> pos(size_t(store.rowCount()), -1);
    for (size_t i = 0; i < n; ++i)
        pos[size_t(rows[i])] = int(i);
    std::vector<int> seq;
    seq.reserve(n);
    for (const int p : pos)
        if (p >= 0)
            seq.push_back(p);
    std::vector<int>().swap(pos);
    const size_t step = (seq.size() + size_t(parts) - 1) / size_t(parts);
    auto run = [&](int part) {
        const size_t from = std::min(seq.size(), size_t(part) * step);
        const size_t to = std::min(seq.size(), from + step);
        for (size_t k = from; k < to; ++k)
            fn(part, size_t(seq[k]));
    };
    runinparts(parts, run);
}

int partsfor(size_t rows)
{
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return int(std::min<size_t>(std::min(hw, 8u), rows / 50000 + 1));
}

} // namespace

std::vector<int> sortedrows(const plat::StringGrid &store, std::vector<int> rows, int col, bool ascending,
                            bool astext, const FormatLocale &loc)
{
    const size_t n = rows.size();
    if (n < 2 || col < 0 || col >= store.colCount())
        return rows;
    if (!astext) {
        // The decimal separator of the column: its first non-empty cell before the last row,
        // else the last row's cell.
        QString probe = store.cell(col, rows.back());
        for (size_t i = 0; i + 1 < n; ++i)
            if (!store.cellIsEmpty(col, rows[i])) {
                probe = store.cell(col, rows[i]);
                break;
            }
        const QChar dec = probe.contains(u'.') ? QChar(u'.') : QChar(u',');
        struct Key
        {
            double v;
            int i;
        };
        std::vector<Key> keys(n);
        forrows(store, rows, partsfor(n), [&](int, size_t i) {
            const QString cell = store.cell(col, rows[i]);
            keys[i] = {cell.isEmpty() ? 0.0 : sortnumber(cell, dec), int(i)};
        });
        sortkeys(keys, ascending, [](const Key &a, const Key &b) {
            return a.v < b.v ? -1 : b.v < a.v ? 1 : 0;
        });
        return rowsof(keys, rows);
    }
    if (loc.collation.language() != QLocale::C) {
        struct Key
        {
            QString s;
            int i;
        };
        std::vector<Key> keys(n);
        forrows(store, rows, partsfor(n), [&](int, size_t i) {
            keys[i] = {store.cell(col, rows[i]), int(i)};
        });
        QCollator collator(loc.collation);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        sortkeys(keys, ascending, [&](const Key &a, const Key &b) { return collator.compare(a.s, b.s); });
        return rowsof(keys, rows);
    }
    // The C order compares UTF-16 code units. Each distinct text goes into one buffer once
    // (lists repeat platforms, domains, states and, over many servers, whole columns; a small
    // table remembers texts seen a moment ago). Only the distinct texts are sorted, each sort key
    // carrying four units of its text after the part all texts share so that most comparisons
    // never reach the buffer; the rows then follow the rank of their text, rows of equal rank in
    // their given order, without comparing a row's text again.
    std::vector<char16_t> text;
    std::vector<uint32_t> start{0};
    // Sized for short texts, so that the buffer is rarely copied while it grows.
    text.reserve(n * 16);
    start.reserve(n + 1);
    struct Seen
    {
        uint64_t hash = 0;
        uint32_t id = UINT32_MAX;
    };
    std::vector<Seen> seen(size_t(1) << 16);
    std::vector<uint32_t> ids(n);
    auto textof = [&](uint32_t id) {
        return std::u16string_view(text.data() + start[id], start[id + 1] - start[id]);
    };
    // Cells of the same text often share one string: such a cell takes the number found for
    // that string without hashing its text again. The strings are held, so that their memory
    // is not reused by another text meanwhile.
    struct Shared
    {
        QString s;
        uint32_t id = UINT32_MAX;
    };
    std::array<Shared, 16> strings;
    forrows(store, rows, 1, [&](int, size_t i) {
        const QString s = store.cell(col, rows[i]);
        Shared &known = strings[(reinterpret_cast<uintptr_t>(s.constData()) >> 4) % strings.size()];
        if (known.id != UINT32_MAX && known.s.constData() == s.constData() && known.s.size() == s.size()) {
            ids[i] = known.id;
            return;
        }
        const std::u16string_view u(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
        uint64_t hash = 1469598103934665603ull;
        for (const char16_t c : u)
            hash = (hash ^ c) * 1099511628211ull;
        Seen &slot = seen[size_t(hash >> 48)];
        if (!(slot.id != UINT32_MAX && slot.hash == hash && textof(slot.id) == u)) {
            slot = {hash, uint32_t(start.size() - 1)};
            text.insert(text.end(), u.begin(), u.end());
            start.push_back(uint32_t(text.size()));
        }
        known = {s, slot.id};
        ids[i] = slot.id;
    });
    std::vector<Seen>().swap(seen);
    // The part every text shares.
    const uint32_t texts = uint32_t(start.size() - 1);
    size_t shared = textof(0).size();
    for (uint32_t id = 1; id < texts && shared > 0; ++id) {
        const std::u16string_view a = textof(0), b = textof(id);
        size_t k = 0;
        while (k < shared && k < b.size() && a[k] == b[k])
            ++k;
        shared = k;
    }
    struct Key
    {
        uint64_t prefix;
        uint32_t id;
    };
    std::vector<Key> keys(texts);
    for (uint32_t id = 0; id < texts; ++id) {
        const std::u16string_view t = textof(id);
        uint64_t p = 0;
        for (size_t k = shared; k < shared + 4; ++k)
            p = (p << 16) | (k < t.size() ? uint64_t(t[k]) : 0);
        keys[id] = {p, id};
    }
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int c = textof(a.id).compare(textof(b.id));
        return c != 0 ? c < 0 : a.id < b.id;
    });
    // A text the table had forgotten went into the buffer again under another number: equal
    // texts lie side by side and share a rank.
    std::vector<uint32_t> rank(texts);
    uint32_t ranks = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0 && (keys[k].prefix != keys[k - 1].prefix || textof(keys[k].id) != textof(keys[k - 1].id)))
            ++ranks;
        rank[keys[k].id] = ranks;
    }
    ++ranks;
    // Counting the rows of each rank places them in one pass, in their given order.
    auto bucket = [&](uint32_t id) { return ascending ? rank[id] : ranks - 1 - rank[id]; };
    std::vector<uint32_t> at(size_t(ranks) + 1, 0);
    for (const uint32_t id : ids)
        ++at[bucket(id) + 1];
    for (size_t b = 1; b < at.size(); ++b)
        at[b] += at[b - 1];
    std::vector<int> out(n);
    for (size_t i = 0; i < n; ++i)
        out[at[bucket(ids[i])]++] = rows[i];
    return out;
}

// ---------------------------------------------------------------------------------------------

HeadgridModel::HeadgridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_loc(consolelocale())
{
    m_columns.push_back(HeadgridColumn{});
}

void HeadgridModel::setcolumns(const std::vector<HeadgridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    if (m_columns.empty())
        m_columns.push_back(HeadgridColumn{});
    endResetModel();
}

int HeadgridModel::columncode(int col) const
{
    return col >= 0 && col < int(m_columns.size()) ? m_columns[size_t(col)].code : -1;
}

void HeadgridModel::load(plat::StringGrid &&rows, std::vector<int> order, std::vector<int> view)
{
    beginResetModel();
    // rows is left holding the former store, so that a caller filling a grid build after build
    // keeps its room and its cell index instead of growing them again from nothing.
    std::swap(m_store, rows);
    m_storerows = m_store.rowCount();
    if (m_storerows == 1) {
        bool blank = true;
        for (int c = 0; c < m_store.colCount() && blank; ++c)
            blank = m_store.cellIsEmpty(c, 0);
        if (blank)
            m_storerows = 0;
    }
    m_order = std::move(order);
    m_view = std::move(view);
    endResetModel();
}

void HeadgridModel::reorder(std::vector<int> order, std::vector<int> view)
{
    beginResetModel();
    m_order = std::move(order);
    m_view = std::move(view);
    endResetModel();
}

void HeadgridModel::setview(std::vector<int> view)
{
    beginResetModel();
    m_view = std::move(view);
    endResetModel();
}

void HeadgridModel::reorderview(std::vector<int> view)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> newpos(size_t(m_storerows), -1);
        for (size_t i = 0; i < view.size(); ++i)
            newpos[size_t(view[i])] = int(i);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &ix : before) {
            const int s = storerow(ix.row());
            after << (s >= 0 && newpos[size_t(s)] >= 0 ? index(newpos[size_t(s)], ix.column())
                                                       : QModelIndex());
        }
        m_view = std::move(view);
        changePersistentIndexList(before, after);
    } else {
        m_view = std::move(view);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void HeadgridModel::clearrows()
{
    plat::StringGrid empty;
    empty.setColCount(m_store.colCount());
    load(std::move(empty), {}, {});
}

QString HeadgridModel::raw(int col, int r) const
{
    const int s = storerow(r);
    return s < 0 ? QString() : m_store.cell(col, s);
}

int HeadgridModel::object(int col, int r) const
{
    const int s = storerow(r);
    return s < 0 ? 0 : m_store.object(col, s);
}

void HeadgridModel::setraw(int col, int r, const QString &text)
{
    const int s = storerow(r);
    if (s < 0 || col < 0)
        return;
    if (col >= m_store.colCount())
        m_store.setColCount(col + 1);
    m_store.setCell(col, s, text);
    if (col < columnCount())
        Q_EMIT dataChanged(index(r, col), index(r, col));
}

void HeadgridModel::setobject(int col, int r, int value)
{
    const int s = storerow(r);
    if (s < 0 || col < 0)
        return;
    if (col >= m_store.colCount())
        m_store.setColCount(col + 1);
    m_store.setObject(col, s, value);
}

int HeadgridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownrows();
}

int HeadgridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant HeadgridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return formatcell(columncode(col), raw(col, index.row()), m_loc);
    case RawRole:
        return raw(col, index.row());
    case ObjectRole:
        return object(col, index.row());
    case CodeRole:
        return columncode(col);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (m_columns[size_t(col)].centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop));
    default:
        return {};
    }
}

QVariant HeadgridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const HeadgridColumn &c = m_columns[size_t(section)];
    if (role == Qt::DisplayRole)
        return c.text;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment((c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags HeadgridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace korv
