/*
 * Shows the paths from sources to libraries and drives as a coloured matrix and issues the
 * commands that define, update, delete or switch them. Three selects feed buildpathmatrix(), whose
 * result is held in the window's matrix; showmatrix() copies its texts into the grid, while the
 * delegate reads the state codes straight from the matrix. A right-click passes through
 * cellmenu(), which stores the selected column and row that the later commands and dialogs depend
 * on. pathparams() turns such a cell into command parameters, and the handlers end by updating the
 * content. The path dialogs are one class driven by a table of descriptions, started with the
 * names of the selected cell.
 */
#include "storage/paths.h"

#include "core/cmdrun.h"
#include "core/genlog.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "core/request.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace korv {

// The lists are read by position, so their order must match the column order of the selects in
// buildcontent(). Row 0 is the header, then come the libraries with an empty drive, then the
// drives; columns 0 and 1 name the row and each source adds a column from 2 on. One library LIB1,
// one drive LIB1/DRV1 and two sources give 3 rows and 4 columns.
PathMatrix buildpathmatrix(const QList<QStringList> &libraries, const QList<QStringList> &drives,
                           const QList<QStringList> &paths)
{
    PathMatrix m;
    m.text.append({QStringLiteral("Library"), QStringLiteral("Drive")});
    // A library of type FILE gets no row of its own, so a path to the library itself finds no row
    // below and is dropped. Its drives still get theirs.
    for (const QStringList &l : libraries)
        if (l.value(1) != u"FILE")
            m.text.append({l.value(0), QString()});
    for (const QStringList &d : drives)
        m.text.append({d.value(0), d.value(1)});
    QStringList sources;
    struct Cell
    {
        int col, row, online, server;
        QString text;
    };
    // Cells are collected first and written later, because the width of the matrix is known only
    // once every source has been seen.
    QList<Cell> cells;
    for (const QStringList &p : paths) {
        const QString desttype = p.value(6);
        // A library is found by the destination name with an empty drive, a drive by library and
        // destination name together, as the same drive name may occur in two libraries. Another
        // destination type leaves row at -1.
        int row = -1;
        if (desttype == u"LIBRARY")
            row = findpathrow(m, p.value(1), QString());
        else if (desttype == u"DRIVE")
            row = findpathrow(m, p.value(0), p.value(1));
        // Skipping comes before the source is recorded, so a source whose paths all lack a row
        // gets no column.
        if (row < 0)
            continue;
        const QString source = p.value(2);
        int index = -1;
        // Sources differing only in case share a column, headed by the spelling met first. The
        // loop stops as soon as index is set.
        for (int i = 0; i < sources.size() && index < 0; ++i)
            if (sources.at(i).compare(source, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0) {
            index = int(sources.size());
            sources.append(source);
        }
        // A drive whose device is FILE shows its directory in the cell instead of the device.
        const bool file = desttype == u"DRIVE" && p.value(3).toUpper() == u"FILE";
        // The codes that the rest of the window tests: 1 is online and 2 anything else; for the
        // source, 1 is a server and 2 anything else. The third source has index 2 and so lands in
        // column 4.
        cells.append({2 + index, row, p.value(5) == u"YES" ? 1 : 2, p.value(7) == u"SERVER" ? 1 : 2,
                      file ? p.value(4) : p.value(3)});
    }
    const int cols = 2 + int(sources.size());
    m.object.resize(m.text.size());
    // The header row and the library and drive rows hold two texts so far; widening them gives
    // empty texts where no path exists, which pathcells() takes as "no path".
    for (int r = 0; r < m.text.size(); ++r) {
        m.text[r].resize(cols);
        m.object[r].resize(cols);
    }
    // Two paths with the same row and column leave the later one in the cell. The header's code
    // likewise comes from the last path written for that source.
    for (const Cell &c : cells) {
        m.text[c.row][c.col] = c.text;
        m.object[c.row][c.col] = c.online;
        m.text[0][c.col] = sources.at(c.col - 2);
        m.object[0][c.col] = c.server;
    }
    return m;
}

// Compares exactly, case included, and starts at row 1 so that the header can never match. Returns
// -1 when there is no such row, and the first row when there are duplicates.
int findpathrow(const PathMatrix &m, const QString &library, const QString &drive)
{
    for (int r = 1; r < m.rows(); ++r)
        if (m.cell(0, r) == library && m.cell(1, r) == drive)
            return r;
    return -1;
}

// Expects a source column (2 or more) and a row below the header. A server SRV1 in the header with
// row LIB1/DRV1 gives "SRV1 DRV1 srct=server destt=drive libr=LIB1" if the names need no change;
// the row of LIB1 itself gives "SRV1 LIB1 srct=server destt=library". The first name refused ends
// the work, and its error is returned in place of the text.
Quoted pathparams(const PathMatrix &m, int col, int row)
{
    const Quoted source = ispname(u"Source", m.cell(col, 0));
    if (!source)
        return source;
    const QString srct =
        m.obj(col, 0) == 2 ? QStringLiteral(" srct=datamover") : QStringLiteral(" srct=server");
    // An empty drive column marks a library row; this decides both which column names the
    // destination and whether libr= is needed.
    const bool drive = !m.cell(1, row).isEmpty();
    const Quoted dest = ispname(drive ? u"Drive" : u"Library", m.cell(drive ? 1 : 0, row));
    if (!dest)
        return dest;
    QString destpart = QStringLiteral(" destt=library");
    if (drive) {
        const Quoted lib = ispname(u"Library", m.cell(0, row));
        if (!lib)
            return lib;
        destpart = QStringLiteral(" destt=drive libr=") + lib.text;
    }
    return {source.text + u' ' + dest.text + srct + destpart, {}};
}

// Returns x as the column and y as the row, column by column. col counts only for the Column scope
// and row only for the Row scope; any other scope takes the whole matrix. With online true and
// codes 2, 1, 2 in a row, the first and third cells are returned.
QList<QPoint> pathcells(const PathMatrix &m, PathScope scope, int col, int row, bool online)
{
    // Set online: the paths that are offline; set offline: those online.
    const int want = online ? 2 : 1;
    QList<QPoint> out;
    for (int c = 2; c < m.cols(); ++c) {
        if (scope == PathScope::Column && c != col)
            continue;
        for (int r = 1; r < m.rows(); ++r) {
            if (scope == PathScope::Row && r != row)
                continue;
            // The text is tested as well as the code, since an empty cell stands for no path and
            // must not lead to a command.
            if (!m.cell(c, r).isEmpty() && m.obj(c, r) == want)
                out.append(QPoint(c, r));
        }
    }
    return out;
}

} // namespace korv

namespace {

constexpr QRgb kPaleGreen = qRgb(204, 255, 204);
constexpr QRgb kPaleRed = qRgb(255, 187, 187);
constexpr QRgb kHighlight = qRgb(255, 255, 128);
constexpr QRgb kFixedGrey = qRgb(224, 224, 224);

// Draws the matrix: centred black text on the cell's colour, the header row bold.
class PathCellDelegate : public QStyledItemDelegate
{
public:
    PathCellDelegate(Tpaths_f *window)
        : QStyledItemDelegate(window)
        , m_window(window)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int c = index.column(), r = index.row();
        // Later tests override earlier ones: red for a path not online, then the highlight of the
        // selected cell, then grey for the header and the two name columns. Green is the starting
        // colour, so cells without a path are green too, and a selected name or header cell stays
        // grey.
        QRgb bg = kPaleGreen;
        if (m_window->matrix.obj(c, r) == 2)
            bg = kPaleRed;
        if (m_window->cellselected && c == m_window->selcol && r == m_window->selrow)
            bg = kHighlight;
        if (c < 2 || r == 0)
            bg = kFixedGrey;
        painter->fillRect(option.rect, QColor(bg));
        QFont f = option.font;
        f.setBold(r == 0);
        painter->setFont(f);
        painter->setPen(Qt::black);
        painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    }

private:
    Tpaths_f *m_window;
};

// Turns the reply grid, addressed by column and row, into a list of rows. The number of rows is
// held to both the reported count and the grid's own size, so neither can lead to reading past the
// other.
QList<QStringList> replyrows(const plat::StringGrid &g, int count)
{
    QList<QStringList> out;
    for (int r = 0; r < count && r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.colCount(); ++c)
            row << g.cell(c, r);
        out << row;
    }
    return out;
}

} // namespace

// The fixed rows at the top of the matrix and the fixed columns at its left stay in view while
// the rest scrolls beneath them: views over the matrix's own model and delegate lie on the
// grid's viewport, the top one following the horizontal scrolling, the left one the vertical,
// the corner one neither.
class PathFrozenPanes : public QObject
{
public:
    // The grid must already have its delegate, because the panes take over the delegate and model
    // set at this moment and don't follow a later replacement. Being children of the grid, the
    // panes and this object are deleted with it.
    explicit PathFrozenPanes(QTableWidget *grid)
        : QObject(grid)
        , m_grid(grid)
    {
        // The loop variable is a reference to the pointer, so each new view is stored in m_panes.
        // The scroll bar connections further down use top() and left() and need them to exist.
        for (QTableView *&pane : m_panes) {
            pane = new QTableView(grid);
            pane->setModel(grid->model());
            pane->setItemDelegate(grid->itemDelegate());
            pane->horizontalHeader()->hide();
            pane->verticalHeader()->hide();
            pane->setFrameShape(QFrame::NoFrame);
            pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pane->setFocusPolicy(Qt::NoFocus);
            pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
            pane->setSelectionMode(QAbstractItemView::NoSelection);
            pane->setContextMenuPolicy(Qt::CustomContextMenu);
            // Wheel events arrive at a view's viewport, not at the view, so the filter is
            // installed there.
            pane->viewport()->installEventFilter(this);
            pane->hide();
            // A right-click on a pane is one on the grid, at the same place of its viewport.
            connect(pane, &QWidget::customContextMenuRequested, this, [this, pane](const QPoint &pos) {
                // Goes through global coordinates because pane and grid viewport have different
                // origins. The grid's own signal is emitted, so one handler serves both.
                Q_EMIT m_grid->customContextMenuRequested(
                    m_grid->viewport()->mapFromGlobal(pane->viewport()->mapToGlobal(pos)));
            });
        }
        // The panes scroll with the grid, whatever moves their own scroll bars.
        for (QScrollBar *bar : {grid->horizontalScrollBar(), grid->verticalScrollBar(),
                                top()->horizontalScrollBar(), left()->verticalScrollBar()}) {
            // Setting a pane's bar in syncscroll() fires these signals again. The repetition ends
            // by itself, since a scroll bar signals only when its value or range really changes.
            connect(bar, &QScrollBar::valueChanged, this, &PathFrozenPanes::syncscroll);
            connect(bar, &QScrollBar::rangeChanged, this, &PathFrozenPanes::syncscroll);
        }
        grid->viewport()->installEventFilter(this);
    }

    // Fixes the first rows and columns (none: 0); called once the grid's sizes are set.
    void freeze(int rows, int cols)
    {
        // Kept for place(), which runs again on each resize. The widths and heights below are
        // copies, so freeze() must be called again whenever the grid's sizes change.
        m_rows = rows;
        m_cols = cols;
        for (QTableView *pane : m_panes) {
            for (int c = 0; c < m_grid->columnCount(); ++c)
                pane->setColumnWidth(c, m_grid->columnWidth(c));
            for (int r = 0; r < m_grid->rowCount(); ++r)
                pane->setRowHeight(r, m_grid->rowHeight(r));
        }
        place();
    }

    // The cell at pos of the grid's viewport as it is seen: a pane's where one lies there.
    QModelIndex indexAt(const QPoint &pos) const
    {
        // The corner is asked first because it lies over both other panes. Without the panes, a
        // click on the frozen header after scrolling would give the data cell hidden beneath it.
        const QPoint global = m_grid->viewport()->mapToGlobal(pos);
        for (QTableView *pane : {corner(), top(), left()}) {
            const QPoint at = pane->viewport()->mapFromGlobal(global);
            if (pane->isVisible() && pane->viewport()->rect().contains(at))
                return pane->indexAt(at);
        }
        return m_grid->indexAt(pos);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The resize is only observed: false lets the grid's viewport handle the event as usual.
        if (watched == m_grid->viewport()) {
            if (event->type() == QEvent::Resize)
                place();
            return false;
        }
        // The wheel over a pane scrolls the grid.
        if (event->type() == QEvent::Wheel) {
            // The forwarded event passes this same filter again, but then with the grid's viewport
            // as watched, so it ends in the first branch and does not loop. Returning true keeps
            // the pane from scrolling by itself.
            QCoreApplication::sendEvent(m_grid->viewport(), event);
            return true;
        }
        return false;
    }

private:
    void syncscroll()
    {
        const auto copy = [](const QScrollBar *from, QScrollBar *to) {
            // The range goes first, because setValue() clamps to the range in force: moving to 40
            // while the old maximum is 25 would stop at 25.
            to->setRange(from->minimum(), from->maximum());
            to->setValue(from->value());
        };
        copy(m_grid->horizontalScrollBar(), top()->horizontalScrollBar());
        copy(m_grid->verticalScrollBar(), left()->verticalScrollBar());
    }

    // These three fix the meaning of the positions in m_panes; every other access by role goes
    // through them.
    QTableView *top() const { return m_panes[0]; }
    QTableView *left() const { return m_panes[1]; }
    QTableView *corner() const { return m_panes[2]; }

    // Lays the panes over the grid's viewport, whose geometry is in the grid's coordinates, as the
    // panes' own is. One frozen row of 18 and two frozen columns of 130 and 91 give a top pane 18
    // high over the full width, a left pane 221 wide over the full height and a corner of 221 by
    // 18.
    void place()
    {
        const QRect area = m_grid->viewport()->geometry();
        int height = 0, width = 0;
        for (int r = 0; r < m_rows; ++r)
            height += m_grid->rowHeight(r);
        for (int c = 0; c < m_cols; ++c)
            width += m_grid->columnWidth(c);
        // Frozen rows or columns larger than the viewport are cut to it, so that a pane does not
        // cover the scroll bars or the frame.
        height = std::min(height, area.height());
        width = std::min(width, area.width());
        const auto put = [](QTableView *pane, bool shown, const QRect &at) {
            pane->setVisible(shown);
            if (shown) {
                pane->setGeometry(at);
                pane->raise();
            }
        };
        // The order matters, as each pane shown is raised: the corner comes last and ends above
        // the other two.
        put(left(), m_cols > 0, QRect(area.topLeft(), QSize(width, area.height())));
        put(top(), m_rows > 0, QRect(area.topLeft(), QSize(area.width(), height)));
        put(corner(), m_rows > 0 && m_cols > 0, QRect(area.topLeft(), QSize(width, height)));
        // New geometry can change the panes' own scroll ranges, so the grid's are copied onto them
        // again.
        syncscroll();
    }

    QTableWidget *m_grid;
    std::array<QTableView *, 3> m_panes{};
    int m_rows = 0, m_cols = 0;
};

// The order of the steps matters: the list block supplies the menus and the layout that takes the
// grid, and the grid needs its delegate before the frozen panes are made. Loaded() comes when all
// of these exist.
Tpaths_f::Tpaths_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("paths_f"));
    setWindowTitle(QStringLiteral("Paths"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::PathScope;
    const QString n;
    const auto entry = [](const char *caption, const char *name, std::function<void()> handler) {
        return ListAction(QLatin1String(caption), QLatin1String(name), 0, -1, QString(), std::move(handler));
    };
    // The two online entries here pass true as the last argument, so they act on the selected cell
    // alone and the Row scope is not used to gather cells.
    list = new korv::ListBlock(
        this, {},
        {entry("Define path to drive", "defpathdrive",
               [this] { pathdialog(QStringLiteral("Tdefpath_drive_f")); }),
         entry("Define path to library", "defpathlib",
               [this] { pathdialog(QStringLiteral("Tdefpath_library_f")); }),
         entry("Delete path", "delpath", [this] { deletepath(); }),
         entry("Set path offline", "pathoffline", [this] { setonline(PathScope::Row, false, true); }),
         entry("Set path online", "pathonline", [this] { setonline(PathScope::Row, true, true); }),
         entry("Update path to drive", "updpathdrive",
               [this] { pathdialog(QStringLiteral("Tupdpath_drive_f")); }),
         entry("Update path to library", "updpathlib",
               [this] { pathdialog(QStringLiteral("Tupdpath_library_f")); })},
        {}, korv::kNoFrame);
    pop1 = list->pop1;
    pop2 = list->addpopup(QStringLiteral("pop2"),
                          {entry("Set all paths to this library/drive online", "rowonline",
                                 [this] { setonline(PathScope::Row, true, false); }),
                           entry("Set all paths to this library/drive offline", "rowoffline",
                                 [this] { setonline(PathScope::Row, false, false); })});
    pop3 = list->addpopup(QStringLiteral("pop3"),
                          {entry("Set all paths to this source online", "colonline",
                                 [this] { setonline(PathScope::Column, true, false); }),
                           entry("Set all paths to this source offline", "coloffline",
                                 [this] { setonline(PathScope::Column, false, false); })});
    pop4 = list->addpopup(
        QStringLiteral("pop4"),
        {entry("Define path to library", "defpathlib4",
               [this] { pathdialog(QStringLiteral("Tdefpath_library_f")); }),
         entry("Set ALL paths offline", "alloffline", [this] { setonline(PathScope::All, false, false); }),
         entry("Set ALL paths online", "allonline", [this] { setonline(PathScope::All, true, false); })});

    localgrid = new QTableWidget(this);
    localgrid->setObjectName(QStringLiteral("localgrid"));
    localgrid->horizontalHeader()->hide();
    localgrid->verticalHeader()->hide();
    localgrid->verticalHeader()->setDefaultSectionSize(18);
    localgrid->horizontalHeader()->setDefaultSectionSize(120);
    localgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    localgrid->setSelectionMode(QAbstractItemView::NoSelection);
    localgrid->setItemDelegate(new PathCellDelegate(this));
    localgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(localgrid, &QWidget::customContextMenuRequested, this, &Tpaths_f::localgridContextPopup);
    m_frozen = new PathFrozenPanes(localgrid);
    // Inserted before the layout's last item, with stretch 1 so that the matrix takes the spare
    // height.
    list->layout->insertWidget(list->layout->count() - 1, localgrid, 1);
    // Print and save take the matrix.
    grid = localgrid;
    Loaded();
}

void Tpaths_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The selection is a column and row of the old matrix; after a rebuild the same numbers may
    // mean another path, so it is dropped before anything is read.
    cellselected = false;
    matrix = korv::PathMatrix();
    // Starts true for each build, and a single incomplete reply makes it false for good in that
    // build. setonline() relies on it before changing several paths.
    m_whole = true;
    const auto fetch = [&](const QString &select) {
        plat::StringGrid g;
        const korv::RequestResult r =
            list->report(scope, mydocmd(u'c', select, {}, {}, {}, korv::Receiver::of(g)));
        m_whole = m_whole && r.complete();
        // A non-zero rc gives no rows at all, even if the grid holds some text, so that a message
        // is not read as data.
        return r.rc == 0 ? replyrows(g, r.count) : QList<QStringList>();
    };
    // A select that failed leaves what the others gave.
    const QList<QStringList> libraries =
        fetch(QStringLiteral("select library_name,library_type from libraries "));
    const QList<QStringList> drives =
        fetch(QStringLiteral("select library_name,drive_name from drives order by library_name,drive_name"));
    // buildpathmatrix() takes these columns by number, 0 for library_name to 7 for source_type, so
    // a change here must be made there too. Sorting by source_name sets the order of the source
    // columns, which follow first appearance.
    const QList<QStringList> paths =
        fetch(QStringLiteral("select library_name,destination_name,source_name,device,directory,online,"
                             "destination_type,source_type from paths order by source_name"));
    matrix = korv::buildpathmatrix(libraries, drives, paths);
    showmatrix();
    list->show();
}

// Rebuilds all items from the matrix. Note the argument order: the table widget takes row then
// column, the matrix column then row.
void Tpaths_f::showmatrix()
{
    localgrid->clear();
    localgrid->setRowCount(matrix.rows());
    localgrid->setColumnCount(matrix.cols());
    QFont bold = localgrid->font();
    bold.setBold(true);
    for (int c = 0; c < matrix.cols(); ++c) {
        int widest = 10;
        for (int r = 0; r < matrix.rows(); ++r) {
            // The table widget takes ownership of the item, and clear() above deletes those of the
            // previous build.
            localgrid->setItem(r, c, new QTableWidgetItem(matrix.cell(c, r)));
            const QFontMetrics fm(r == 0 ? bold : localgrid->font());
            if (!matrix.cell(c, r).isEmpty())
                widest = std::max(widest, fm.horizontalAdvance(matrix.cell(c, r)));
        }
        // Leaves some 30 percent around the widest text: 70 pixels give a column of 91. A column
        // of empty texts keeps the floor of 10 and becomes 13 wide.
        localgrid->setColumnWidth(c, int(std::trunc(1.3 * widest)));
    }
    // Header and name columns are frozen only when something lies beyond them to scroll. A matrix
    // without sources has just two columns, so none is frozen. This must follow the setting of the
    // widths, which freeze() copies.
    m_frozen->freeze(matrix.rows() > 1 ? 1 : 0, matrix.cols() > 2 ? 2 : 0);
}

// Chooses the menu and, as a side effect, moves the selection to the cell. Below the header a
// source column gives pop1 and a name column pop2; in the header they give pop3 and pop4. A click
// outside the cells arrives as -1 and gives no menu and no change of selection.
QMenu *Tpaths_f::cellmenu(int col, int row)
{
    if (col < 0 || row < 0 || col >= matrix.cols() || row >= matrix.rows())
        return nullptr;
    const bool source = col >= 2;
    // The two header cells above the names belong to no source, library or drive, so a click there
    // leaves an earlier selection as it is.
    if (source || row > 0) {
        selcol = col;
        selrow = row;
        cellselected = true;
        localgrid->viewport()->update();
    }
    if (row > 0)
        return source ? pop1 : pop2;
    return source ? pop3 : pop4;
}

void Tpaths_f::localgridContextPopup(const QPoint &pos)
{
    // Asks the panes rather than the grid, so that a click on a frozen cell is taken for the cell
    // seen there.
    const QModelIndex index = m_frozen->indexAt(pos);
    if (QMenu *menu = cellmenu(index.column(), index.row()))
        list->popupat(menu, localgrid->viewport()->mapToGlobal(pos));
}

// With one true, only the selected cell is used and the command is sent whatever state the path is
// in. Otherwise scope picks the cells, and just those not yet in the wanted state get a command.
// The All scope works without a selection, the others return at once.
void Tpaths_f::setonline(korv::PathScope scope, bool online, bool one)
{
    if (!cellselected && scope != korv::PathScope::All)
        return;
    const QString onl = online ? QStringLiteral(" onl=yes") : QStringLiteral(" onl=no");
    if (one) {
        const korv::Quoted p = korv::pathparams(matrix, selcol, selrow);
        if (!p)
            plat::showMessage(QStringLiteral("Error"), p.error);
        else if (myperformcmd(QStringLiteral("upd path ") + p.text + onl, QString()))
            list->message(online ? QStringLiteral("Path has been set online")
                                 : QStringLiteral("Path has been set offline"));
        // Done after a failure too, so that the window shows the state the server reports.
        updatecontent();
        return;
    }
    // The paths of a row, a column or all are those of a matrix read whole: a library, a drive
    // or a path that could not be read would be left as it is.
    if (!m_whole) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The paths could not all be read, so no path was changed. Update "
                                         "the window and try again."));
        return;
    }
    // Every cell is tried; the failures come together in one log window.
    QStringList failures;
    // The list is complete before the first command, and the matrix is not touched inside the
    // loop, so columns and rows stay valid throughout.
    for (const QPoint &cell : korv::pathcells(matrix, scope, selcol, selrow, online)) {
        const korv::Quoted p = korv::pathparams(matrix, cell.x(), cell.y());
        // A refused name is logged like a failed command and the remaining cells go on; the empty
        // line separates the entries.
        if (!p) {
            failures << p.error << QString();
            continue;
        }
        const QString cmd = QStringLiteral("upd path ") + p.text + onl;
        plat::StringGrid reply;
        int rc = 0;
        const int rows = testcmd(u'C', cmd, {}, {}, {}, mytserv(), korv::Receiver::of(reply), mytcol(), rc,
                                 this, korv::kCmdLimitSeconds);
        if (rc == 0)
            continue;
        QStringList output;
        // Bounded by the returned count as well as the grid's size, as in replyrows().
        for (int r = 0; r < rows && r < reply.rowCount(); ++r)
            output << reply.cell(0, r);
        failures << korv::cmddisplay(korv::CmdRunner::Cmd, QString(), rc, mytserv(), cmd, output).lines
                 << QString();
    }
    if (!failures.isEmpty()) {
        Tgenlog_f *log = genlog_f();
        // Drops lines left in the log window, so that it shows the failures of this run alone.
        log->clearlines();
        for (const QString &line : failures)
            log->addline(line);
        log->display(QStringLiteral("Error"));
    }
    updatecontent();
}

void Tpaths_f::deletepath()
{
    if (!cellselected)
        return;
    // Built before the question is asked, so a name that cannot be used is reported without a
    // pointless confirmation.
    const korv::Quoted p = korv::pathparams(matrix, selcol, selrow);
    if (!p) {
        plat::showMessage(QStringLiteral("Error"), p.error);
        return;
    }
    const bool drive = !matrix.cell(1, selrow).isEmpty();
    // The operands run from left to right: the command is sent only after Yes, and the message
    // appears only if the command succeeded. The content is updated in each of these cases.
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete the path from %1 to %2 ?")
                                  .arg(matrix.cell(selcol, 0), matrix.cell(drive ? 1 : 0, selrow)),
                              plat::Buttons::YesNo) == plat::Answer::Yes &&
        myperformcmd(QStringLiteral("del path ") + p.text, QString()))
        list->message(QStringLiteral("Path has been deleted"));
    updatecontent();
}

// The class name must be one that dialogcreator() knows; otherwise nothing happens, not even an
// update of the content.
void Tpaths_f::pathdialog(const QString &cls)
{
    const auto create = korv::dialogcreator(cls);
    if (!create)
        return;
    // A selection in the header names a source but no destination, so the dialog then starts
    // without names. A cell without a path still supplies the names of its column and row, which
    // helps when defining one there.
    const bool selected = cellselected && selrow > 0;
    const QString source = selected ? matrix.cell(selcol, 0) : QString();
    const QString library = selected ? matrix.cell(0, selrow) : QString();
    const QString drive = selected ? matrix.cell(1, selrow) : QString();
    // The order of the names is what the dialog expects as mydata, mydata2 and mydata3: source,
    // destination, library. For a drive the destination is the drive; for a library update it is
    // the library and no third name is given.
    if (cls == u"Tdefpath_library_f")
        rundialog(create(this));
    else if (cls == u"Tupdpath_library_f")
        rundialog(create(this), source, library);
    else
        rundialog(create(this), source, drive, library);
    updatecontent();
}

// --- the path dialogs --------------------------------------------------------------------------

namespace {

using enum korv::Ctl;

// clang-format off
const korv::DialogControl kDefDrive[] = {
    {.name = "sourcename", .label = "Source name :", .kind = List, .help = "#208001"},
    {.name = "destname", .label = "Destination name :", .kind = List, .help = "#208002"},
    {.name = "srct", .label = "Source type :", .kind = List, .ctlno = 1, .items = "Server|Datamover", .deflt = "Server", .help = "#208003"},
    {.name = "autod", .label = "Autodetect :", .kind = List, .ctlno = 2, .items = "|NO|YES", .help = "#208004"},
    {.name = "destt", .label = "Destination type :", .kind = List, .ctlno = 3, .items = "drive", .deflt = "drive"},
    {.name = "libr", .label = "Library :", .kind = List, .ctlno = 4, .help = "#208005"},
    {.name = "devi", .label = "Device :", .ctlno = 5, .maxlen = 64, .help = "#208006"},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 6, .items = "YES|NO", .deflt = "YES", .help = "#208007"},
    {.name = "dir", .label = "Directory :", .ctlno = 7, .maxlen = 256, .help = "#208008"},
};
// Leaves out the library and directory fields of the drive table. The remaining fields keep the
// same ctlno as there, hence the gap at 4.
const korv::DialogControl kDefLibrary[] = {
    {.name = "sourcename", .label = "Source name :", .kind = List, .help = "#208001"},
    {.name = "destname", .label = "Destination name :", .kind = List, .help = "#208002"},
    {.name = "srct", .label = "Source type :", .kind = List, .ctlno = 1, .items = "Server|Datamover", .deflt = "Server", .help = "#208003"},
    {.name = "autod", .label = "Autodetect :", .kind = List, .ctlno = 2, .items = "|NO|YES", .help = "#208004"},
    {.name = "destt", .label = "Destination type :", .kind = List, .ctlno = 3, .items = "library", .deflt = "library"},
    {.name = "devi", .label = "Device :", .ctlno = 5, .maxlen = 64, .help = "#208006"},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 6, .items = "YES|NO", .deflt = "YES", .help = "#208007"},
};
// Source and destination are text fields here, not lists, which is why picklists() leaves them
// alone and filled() and command() reach them through edit(). The autodetect field has no colname,
// and its first choice is empty.
const korv::DialogControl kUpdDrive[] = {
    {.name = "sourcename", .label = "Source name :", .maxlen = 64, .help = "#208001"},
    {.name = "destname", .label = "Destination name :", .maxlen = 64, .help = "#208002"},
    {.name = "srct", .label = "Source type :", .ctlno = 1, .colname = "source_type", .help = "#208003"},
    {.name = "autod", .label = "Autodetect :", .kind = List, .ctlno = 2, .items = "|NO|YES", .help = "#208004"},
    {.name = "destt", .label = "Destination type :", .kind = List, .ctlno = 3, .items = "drive", .deflt = "drive"},
    {.name = "libr", .label = "Library :", .kind = List, .ctlno = 4, .colname = "library_name", .help = "#208005"},
    {.name = "devi", .label = "Device :", .ctlno = 5, .colname = "device", .maxlen = 64, .help = "#208006"},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 6, .colname = "online", .items = "YES|NO", .help = "#208007"},
    {.name = "dir", .label = "Directory :", .ctlno = 7, .colname = "directory", .maxlen = 256, .help = "#208008"},
};
const korv::DialogControl kUpdLibrary[] = {
    {.name = "sourcename", .label = "Source name :", .maxlen = 64, .help = "#208001"},
    {.name = "destname", .label = "Destination name :", .maxlen = 64, .help = "#208002"},
    {.name = "srct", .label = "Source type :", .ctlno = 1, .colname = "source_type", .help = "#208003"},
    {.name = "autod", .label = "Autodetect :", .kind = List, .ctlno = 2, .items = "|NO|YES", .help = "#208004"},
    {.name = "destt", .label = "Destination type :", .kind = List, .ctlno = 3, .items = "library", .deflt = "library"},
    {.name = "devi", .label = "Device :", .ctlno = 5, .colname = "device", .maxlen = 64, .help = "#208006"},
    {.name = "onl", .label = "Online :", .kind = List, .ctlno = 6, .colname = "online", .items = "YES|NO", .help = "#208007"},
};

// The two flags at the end of each entry are drive and update. The class names must match the
// strings that pathdialog() is called with, and their leading T is cut off for the object name.
const PathDialogDesc kPathDialogs[] = {
    {"Tdefpath_drive_f", {.caption = "Define path to a drive", .controls = kDefDrive, .verb = "def path"}, true, false},
    {"Tdefpath_library_f", {.caption = "Define path to a library", .controls = kDefLibrary, .verb = "def path"}, false, false},
    {"Tupdpath_drive_f", {.caption = "Update path to a drive", .controls = kUpdDrive, .update = true, .query = "q path", .from = "paths", .verb = "upd path"}, true, true},
    {"Tupdpath_library_f", {.caption = "Update path to a library", .controls = kUpdLibrary, .update = true, .query = "q path", .from = "paths", .verb = "upd path"}, false, true},
};
// clang-format on

} // namespace

Tpathdlg_f::Tpathdlg_f(QWidget *owner, const PathDialogDesc &desc)
    : Tblockform(owner, desc.spec)
    , m_desc(desc)
{
    setObjectName(QLatin1String(desc.cls).mid(1));
    // The destination type is fixed by the dialog: a parameter, never a choice.
    control("destt")->hide();
    labelof("destt")->hide();
    // Only the dialog that defines a path to a drive gets the status label and the second button,
    // so statlab may be used only from keepClick().
    if (desc.drive && !desc.update) {
        statlab = new QLabel(this);
        statlab->setObjectName(QStringLiteral("statlab"));
        addbelow(statlab);
        auto *keepbut = new QPushButton(QStringLiteral("Save and keep window open"), this);
        keepbut->setObjectName(QStringLiteral("keepbut"));
        addbelow(keepbut);
        connect(keepbut, &QPushButton::clicked, this, &Tpathdlg_f::keepClick);
        addsender(keepbut);
    }
}

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const PathDialogDesc> Tpathdlg_f::dialogs()
{
    return kPathDialogs;
}

void Tpathdlg_f::picklists()
{
    const int col = mytcol;
    const QString serv = mytserv;
    // findText() gives -1 for a name not in the list, which max() turns into 0, the first entry.
    // An empty name from a dialog opened without a selection ends there too, unless the list has
    // an empty entry.
    const auto select = [](QComboBox *c, const QString &want) {
        c->setCurrentIndex(std::max(0, c->findText(want.toUpper(), Qt::MatchFixedString)));
    };
    // Only the drive tables contain libr, so it is not looked up for a library dialog. An update
    // dialog gets the list filled but no entry chosen here.
    if (QComboBox *libr = m_desc.drive ? combo("libr") : nullptr) {
        korv::fillcombo(libr, [&](QStringList &l) { return listlibraries(l, QString(), col, serv); });
        if (!m_desc.update)
            select(libr, mydata3);
    }
    if (m_desc.update)
        return;
    // The server's own name is appended to the sources found, so that it can be chosen as well.
    korv::fillcombo(combo("sourcename"), [&](QStringList &l) {
        listpathsources(l, QString(), col, serv);
        return listanything(QStringLiteral("select server_name from status"), l, QStringLiteral("append"),
                            col, serv);
    });
    // A drive dialog starts on the names of the selected cell. A library dialog is run without
    // names and starts on the first entries.
    if (m_desc.drive) {
        select(combo("sourcename"), mydata);
        korv::fillcombo(combo("destname"),
                        [&](QStringList &l) { return listdrives(l, QString(), col, serv); });
        select(combo("destname"), mydata2);
    } else {
        korv::fillcombo(combo("destname"),
                        [&](QStringList &l) { return listlibraries(l, QString(), col, serv); });
        combo("sourcename")->setCurrentIndex(0);
        combo("destname")->setCurrentIndex(0);
    }
}

// Returns an empty text without a message when a name is refused. Source SRV1 and destination DRV1
// give "-displ=list q path SRV1 DRV1 f=d" if the names need no change.
QString Tpathdlg_f::detailquery() const
{
    const korv::Quoted src = korv::ispname(u"Source", mydata);
    const korv::Quoted dst = korv::ispname(u"Destination", mydata2);
    if (!src || !dst)
        return {};
    return QStringLiteral("-displ=list q path ") + src.text + u' ' + dst.text + QStringLiteral(" f=d");
}

// Selects the row of the path being updated. The library is required and added for a drive only,
// since a drive name alone need not be unique across libraries.
QString Tpathdlg_f::currentselect() const
{
    const korv::Quoted src = korv::sqlstring(u"Source", mydata);
    const korv::Quoted dst = korv::sqlstring(u"Destination", mydata2);
    const korv::Quoted lib = korv::sqlstring(u"Library", mydata3);
    if (!src || !dst || (m_desc.drive && !lib)) {
        // Reports the first refusal in the order source, destination, library. The library's error
        // is reached only in a drive dialog, as the condition above ignores it otherwise.
        plat::showMessage(QStringLiteral("Error"), !src ? src.error : !dst ? dst.error : lib.error);
        return {};
    }
    QString where = QStringLiteral(" where source_name=") + src.text +
                    QStringLiteral(" and destination_name=") + dst.text;
    if (m_desc.drive)
        where += QStringLiteral(" and library_name=") + lib.text;
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from paths") + where;
}

void Tpathdlg_f::filled()
{
    if (!m_desc.update)
        return;
    // The two names come from the caller, not from the select. They tell which path the command
    // changes and command() reads them back from these fields, so they are locked against editing.
    edit("sourcename")->setText(mydata);
    edit("destname")->setText(mydata2);
    for (const char *name : {"sourcename", "destname", "srct"})
        edit(name)->setReadOnly(true);
    if (m_desc.drive) {
        edit("sourcename")->setEnabled(false);
        edit("destname")->setEnabled(false);
    }
}

// Builds verb, source, destination and then cmdarg, which must already be set up, as keepClick()
// does with compsetup(). An empty result means that a name was refused and the user has been told.
QString Tpathdlg_f::command() const
{
    const auto text = [this](const char *name) {
        return m_desc.update ? edit(name)->text() : combo(name)->currentText();
    };
    const korv::Quoted src = korv::ispname(u"Source name", text("sourcename"));
    const korv::Quoted dst = korv::ispname(u"Destination name", text("destname"));
    if (!src || !dst) {
        plat::showMessage(QStringLiteral("Error"), !src ? src.error : dst.error);
        return {};
    }
    return QLatin1String(m_desc.spec.verb) + u' ' + src.text + u' ' + dst.text + cmdarg;
}

void Tpathdlg_f::keepClick()
{
    // The checks run from left to right and stop at the first that fails, so a click while a
    // command is running does not touch the values or set up another.
    if (running() || !valuesok() || !compsetup(3, rows()))
        return;
    const QString cmd = command();
    if (cmd.isEmpty())
        return;
    // A refusal shows the server's output in the log window, as every path command does.
    statlab->setText(performcmd(cmd, QString(), mytcol, mytserv)
                         ? QStringLiteral("The path has been defined")
                         : QStringLiteral("There was an error defining the path"));
}
