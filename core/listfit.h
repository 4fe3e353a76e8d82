#pragma once
// Lists and value boxes that show their lines whole. A list without a header (a page list, a
// menu tree) and a read-only text box that does not wrap (a column of values) are as wide as a
// layout leaves them, which cuts their longer lines ("Daily report receivers (o...", "2026-06-05 14:").
// The windows fit every such view they hold as they are first shown, and again whenever its
// lines change.

class QAbstractScrollArea;
class QWidget;

namespace korv {

// Average characters of its font a view is widened for at most for one line (beside the
// indentation of a tree's item).
inline constexpr int kListFitChars = 80;
// Lines of a view measured at most.
inline constexpr int kListFitLines = 500;

// Whether view is one that fitlists fits: a tree without a header, a list in list mode, a
// read-only text box that does not wrap.
bool fitslines(const QAbstractScrollArea *view);
// The width view needs to show its widest line whole (a tree's items at every depth, expanded
// or not), a line counting at most kListFitChars average characters of its font, with its
// frame and room for a vertical scroll bar; 0 for a view that fitslines does not fit.
int listfitwidth(const QAbstractScrollArea *view);
// Keeps every view inside window (not in its pop-ups) that fitslines fits at least listfitwidth
// wide, now and after every change of its lines; a larger minimum stays, and a view kept to a
// width of its own gets no more than that.
void fitlists(QWidget *window);

// A list whose columns change with the tab it shows (a grid frame with data tabs): the window
// opens as wide as its widest set of columns needs, and where the screen is narrower than that,
// the columns give up what they were widened by beyond their design widths and what their
// captions and cells need.
class ColumnSets
{
public:
    virtual ~ColumnSets() = default;
    // The width of the widest set of columns the list shows on any of its tabs.
    virtual int widestcolumns() const = 0;
    // Where the widest set is wider than room, each column is at most its design width or what
    // its caption and cells need where that is more; still too wide, it gives up as much of its
    // design width as brings every column into view, never below what those need, and none
    // where even that would not.
    virtual void fitcolumnsto(int room) = 0;
};

// The column sets view shows, from the widgets around it up to its window; nullptr for none.
ColumnSets *columnsets(const QAbstractScrollArea *view);

} // namespace korv
