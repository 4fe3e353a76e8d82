#pragma once
// The filter of the grid frames: one mask on one column or on all columns, or two masks
// combined by AND or OR, each tested without regard to case (the mask language of WildMask).
// The row test is a pure function over the frame's row store; the filter bar below the grid
// only copies its controls into a GridFilter.

#include "wire/wildmask.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace plat {
class StringGrid;
}

namespace korv {

// Column objects of the filter lists.
inline constexpr int kNoFiltering = -1;
inline constexpr int kAllColumns = -2;

// One prepared mask: the column it tests (kNoFiltering, kAllColumns or a column number) and
// the mask itself.
struct FilterMask
{
    int fcol = kNoFiltering;
    WildMask mask;

    FilterMask() = default;
    FilterMask(int col, const QString &text)
        : fcol(col)
        , mask(text)
    {}
    bool inforce() const { return fcol != kNoFiltering; }
};

struct GridFilter
{
    bool advfilter = false;
    bool andfunc = true;
    // How a negated "All columns" mask reads: false, the row is dropped when any cell passes the
    // pattern (the header-grid frame); true, each cell's result is negated before the cells are
    // combined, so the row stays when some cell does not pass (the tabbed grid frame).
    bool cellwisenot = false;
    FilterMask m1, m2;

    // The status line says " (filtered)" only when the first mask tests one column: a mask on
    // "All columns" is not marked.
    bool filtered() const { return m1.fcol >= 0; }
};

// The row test of one mask over the cells of one row: a column mask tests its cell; an
// "All columns" mask matches when any cell passes, negated as cellwisenot says.
template <typename CellAt> bool rowmatches(const FilterMask &m, int cols, CellAt &&cellat, bool cellwisenot = false)
{
    if (m.fcol == kNoFiltering)
        return true;
    if (m.fcol >= 0)
        return m.mask.matches(cellat(m.fcol));
    if (cellwisenot) {
        for (int c = 0; c < cols; ++c)
            if (m.mask.matches(cellat(c)))
                return true;
        return false;
    }
    bool any = false;
    for (int c = 0; c < cols && !any; ++c)
        any = m.mask.test(cellat(c));
    return any != m.mask.negated();
}

// The rows of order that the filter keeps, in the order of order. Large stores are scanned in
// parallel; the result is the same.
std::vector<int> runfilter(const plat::StringGrid &rows, const std::vector<int> &order,
                           const GridFilter &filter);

// The status line of a grid frame: "Lines : n", " (filtered)", "   Selected : k" for more
// than one selected row. An empty grid whose rows could not be read shows "Lines : (not read)".
QString statustext(int lines, bool filtered, int selected, bool notread = false);

// A filterable column of the lists: its caption and its column number.
struct FilterColumn
{
    QString caption;
    int col = 0;
};

// The filter bar: the simple mask, the advanced panel with two masks, and the help memo.
class GridFilterBar : public QFrame
{
    Q_OBJECT

public:
    explicit GridFilterBar(QWidget *parent = nullptr);

    // Fills the three column lists and selects their first items.
    void setcolumns(const QList<FilterColumn> &columns);
    // The filter as the controls describe it.
    GridFilter current() const;
    bool advfilter() const { return m_advfilter; }
    void setadvfilter(bool on);

    QFrame *filtspan = nullptr;
    QComboBox *filtercolselect = nullptr;
    QLineEdit *filtermask = nullptr;
    QPushButton *advfilterbut = nullptr;
    QPushButton *dofilterbut = nullptr;
    QPushButton *helpbut = nullptr;
    QLabel *helpmemo = nullptr;
    QFrame *filtapan = nullptr;
    QPushButton *defadvbut = nullptr;
    QPushButton *filtclearbut = nullptr;
    QFrame *filterpan = nullptr;
    QComboBox *filt1combo = nullptr;
    QLineEdit *filt1pattern = nullptr;
    QRadioButton *filtand = nullptr;
    QRadioButton *filtor = nullptr;
    QComboBox *filt2combo = nullptr;
    QLineEdit *filt2pattern = nullptr;
    QLabel *filtmsg = nullptr;

    void dofilterbutClick();
    void filtercolselectChange();
    void advfilterbutClick();
    void defadvbutClick();
    void filtclearbutClick();
    void helpbutClick();
    // A mask in the simple filter while "No filtering" is chosen: "All columns" instead.
    void maskcolumn();

Q_SIGNALS:
    // The filter should run now with the controls as they are.
    void filterrequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_advfilter = false;
};

} // namespace korv
