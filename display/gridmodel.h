#pragma once
// The row store of a header-grid frame and its table model. The store keeps every row of the
// last build once, in arrival order, in the grid the reply was parsed into; index vectors over
// it give the order of the last rebuild (the rows sorted by the frame's sort column) and the
// rows shown (that order filtered, or re-sorted by a header click). Cells are formatted when
// they are painted.

#include "wire/datepattern.h"
#include "platform/stringgrid.h"

#include <QAbstractTableModel>

#include <vector>

namespace korv {

// A column format code in its three parts: the info icon, the drop button (1 drop-down,
// 2 drop-left) and the display code with its sign (-1201 gives info, drop-left, -1).
struct FormatCode
{
    bool info = false;
    int drop = 0;
    int display = 0;
};
constexpr FormatCode splitformatcode(int code)
{
    const int a = code < 0 ? -code : code;
    return FormatCode{a / 1000 > 0, (a % 1000) / 100, code % 100};
}

// The fixed row height of the grids.
inline constexpr int kGridRowHeight = 18;

// Display codes the frame draws itself.
inline constexpr int kCodeYesNo = -6;
inline constexpr int kCodeVolumeAccess = -7;
inline constexpr int kCodeWrap = -11;
inline constexpr int kCodeOwnerColour = -12;
inline constexpr int kCodeAction = -15;
inline constexpr int kCodeCheck = -18;
inline constexpr int kCodePercent = -24;

// The header section of one column.
struct HeadgridColumn
{
    QString text;
    int width = 50;       // 0 = hidden
    bool centred = false; // else left-aligned, 5 pixels in
    int code = -1;        // the format code
    bool astext = true;   // sorted as text and offered for filtering; else as numbers
    // The width the window must keep (a name column as wide as its widest name): a window too
    // wide for its screen narrows its other columns and scrolls rather than cut this one.
    int least = 0;
};

// The order of rows (store row numbers taken from rows) sorted by column col of store, with
// the rules of sortgridrows: numbers take their decimal separator from the first non-empty cell
// of the rows, a cell that is no number counts as 0; text sorts case-sensitively in the
// locale's order; equal keys keep their order.
std::vector<int> sortedrows(const plat::StringGrid &store, std::vector<int> rows, int col, bool ascending,
                            bool astext, const FormatLocale &loc);

class HeadgridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { RawRole = Qt::UserRole + 1, ObjectRole, CodeRole };

    explicit HeadgridModel(QObject *parent = nullptr);

    void setformatlocale(const FormatLocale &loc) { m_loc = loc; }
    const FormatLocale &formatlocale() const { return m_loc; }

    // Column captions and codes; resets the model.
    void setcolumns(const std::vector<HeadgridColumn> &columns);
    const std::vector<HeadgridColumn> &columns() const { return m_columns; }
    int columncode(int col) const;

    // Takes rows over as the new store (a grid of one empty row counts as no rows), with the
    // order of the rebuild and the rows to show. One model reset.
    void load(plat::StringGrid &&rows, std::vector<int> order, std::vector<int> view);
    // A new rebuild order and rows to show over the same store. One model reset.
    void reorder(std::vector<int> order, std::vector<int> view);
    // The rows to show, store row numbers. One model reset.
    void setview(std::vector<int> view);
    // The same rows shown in another order (a permutation of the view); persistent indexes
    // follow their rows.
    void reorderview(std::vector<int> view);
    // Empties the store.
    void clearrows();

    const plat::StringGrid &store() const { return m_store; }
    int storerows() const { return m_storerows; }
    const std::vector<int> &order() const { return m_order; }
    const std::vector<int> &view() const { return m_view; }
    int shownrows() const { return int(m_view.size()); }
    // The store row of shown row r, -1 outside.
    int storerow(int r) const { return r >= 0 && r < shownrows() ? m_view[size_t(r)] : -1; }

    // Raw text and object of a cell of shown row r; empty and 0 outside.
    QString raw(int col, int r) const;
    int object(int col, int r) const;
    // Writes a cell of shown row r through to the store, so that it survives the next filter.
    void setraw(int col, int r, const QString &text);
    void setobject(int col, int r, int value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    FormatLocale m_loc;
    std::vector<HeadgridColumn> m_columns;
    plat::StringGrid m_store;
    int m_storerows = 0;
    std::vector<int> m_order;
    std::vector<int> m_view;
};

} // namespace korv
