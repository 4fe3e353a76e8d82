#pragma once
// The base of table windows: binds the window's header-grid frames (or its own header and
// grid), restores and saves column widths, answers the frames' questions through its virtual
// operations, and edits object comments kept by the collector.

#include "core/jform.h"
#include "display/headgrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QHeaderView;
class QMenu;
class QPainter;
class QPixmap;
class QTableView;

namespace korv {

// Column boundaries in millimetres for printing a table: the widths (pixels) scaled to the
// page width, the first boundary 0 and the last the page width; one more boundary than
// columns. Empty when the widths sum to 0 (nothing to print).
std::vector<int> printboundaries(const std::vector<int> &widths, int pagewidthmm);

class GridSource;

// Prints a grid as a table from the current line of the page engine: a rule, the captions in
// bold (wrapped where they need more lines), then every shown row, odd rows on a grey band,
// with a page break before a caption block or row that does not fit.
void printgrid(const GridSource &grid);

// The comment file of an object on the collector.
QString commentfile(const QString &name);

} // namespace korv

using tcols = std::array<int16_t, 101>;

class Tjtform : public Tjform, public korv::HeadgridOwner
{
    Q_OBJECT

public:
    Tjtform(QWidget *owner, bool crosscap, int winnum = 0);
    ~Tjtform() override;

    tcols cols{};
    QHeaderView *head = nullptr;
    QTableView *grid = nullptr;
    // The window's own popup ("POP1"), when it has one.
    QMenu *pop1 = nullptr;
    // The header-grid frames of the window in creation order; the first is myhg's.
    std::vector<Theadgrid_f *> hgframes;

    // Binds the frames and restores column widths; called once when the window has created
    // its controls.
    void Loaded();

    // The operations the frames call (donefiltering, hgclick, hgclick2, hgactionclick,
    // gethgcolor, getcmd, getquery) are those of korv::HeadgridOwner; a window overrides the
    // ones it answers.

    // --- korv::HeadgridOwner ------------------------------------------------------------
    int hgtag() const override { return winnum(); }
    bool hgcrosscapable() const override { return crosscapable; }
    bool hgcrossmode() const override { return crossmode; }
    QString hgserverlabel(const QString &serv, int col) const override { return serverlabel(serv, col); }
    bool hgcheckvers(int atleast) const override { return checkvers(atleast); }

    // --- overrides -------------------------------------------------------------------------
    void savecols() override;
    // Prints the window's own grid and header, then each frame's grid, in creation order.
    void print() override;
    // Saves the window's own grid, then each frame's grid, each through the grid save dialog.
    void savetofile() override;
    void FormCloseQuery(QObject *sender, bool &canclose) override;

    // Edits the comment of an object: reads it, shows the editor, stores or deletes it. True
    // when the edited comment was stored (or deleted). A store that failed is told and the
    // editor opens again on the typed text; false when it is then left without saving. A
    // comment that could not be read is not opened (the user is told), so that saving cannot
    // replace or delete the stored one.
    bool do_comment(const QString &name);

    // Prints one grid as a table on the current pages.
    void printdata(const QHeaderView *header, const QTableView *grid);
    // The clipboard export of the clicked column or row of a frame.
    void export1Click();
    // The window has a grid or a header to save.
    bool cansave() const;

private:
    std::unique_ptr<korv::HeadgridTarget> m_target;
};

// Empties a grid: every cell, and the counts back to one row and one column.
void cleargrid(plat::StringGrid &grid);

// One owner-drawn list item with its status image: selected white on grey, otherwise black on
// the button face; the image at x 5, the text from x 25.
void drawimageitem(QPainter &painter, const QRect &rect, const QString &text, bool selected,
                   const QPixmap &image);
