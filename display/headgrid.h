#pragma once
// The header-grid frame: the list of most table windows. Rows come from the owner's build,
// are kept once in a row store, sorted by the sort column, filtered by the filter bar, and
// drawn by the column format codes. The frame remembers column widths and hidden columns per
// window and frame, tracks the selected row range, and reports clicks on info icons, drop
// buttons, action buttons and check images.
//
// A build: the owner fills buildgrid() between startbuild and endbuild and then calls
// adjustgrid(), which takes those rows over without copying them.

#include "core/listfit.h"
#include "display/gridfilter.h"
#include "display/gridmodel.h"

#include <QByteArray>
#include <QFrame>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QFontMetrics;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class Theadgrid_f;

namespace korv {
class HeadgridDelegate;
class HeadgridHeader;
class HeadgridView;
struct HeadgridCell;

// What a header-grid frame asks of the window it sits in. The table window base implements
// it; the base versions do nothing.
class HeadgridOwner
{
public:
    virtual ~HeadgridOwner() = default;
    // The window number: the first part of the frame's registry value names.
    virtual int hgtag() const = 0;
    // Column 0 holds the server name (a multi-server capable window) and whether the window
    // shows several servers now.
    virtual bool hgcrosscapable() const { return false; }
    virtual bool hgcrossmode() const { return false; }
    // How column 0 names the server of a row in multi-server mode: where servers of the same
    // name are watched by several collectors, the collector is added to tell them apart.
    virtual QString hgserverlabel(const QString &serv, int col) const
    {
        (void)col;
        return serv;
    }
    // The target server runs at least this version (menu items carry their lowest version).
    virtual bool hgcheckvers(int atleast) const
    {
        (void)atleast;
        return true;
    }
    // Why cell (col, row) cannot be changed (its value was not read): a click on its drop button
    // tells it instead of offering a picker, and nothing is sent. Empty when it can.
    virtual QString hgcelleditrefusal(int col, int row) const
    {
        (void)col;
        (void)row;
        return {};
    }
    virtual void donefiltering(Theadgrid_f *phg) { (void)phg; }
    virtual void hgclick(Theadgrid_f *phg) { (void)phg; }
    // A click on a row of a tabbed grid frame.
    virtual void hgclick2(QWidget *phg) { (void)phg; }
    virtual void hgactionclick(int col, int row)
    {
        (void)col;
        (void)row;
    }
    // The colour ($BBGGRR) of a cell of codes -12 and -11 and of the bar of -24; org is the
    // colour the frame would use.
    virtual int32_t gethgcolor(int col, int row, int32_t org)
    {
        (void)col;
        (void)row;
        return org;
    }
    // The background ($BBGGRR) of every cell of a row, for a window that colours whole rows by
    // their content; org is the colour the frame would use.
    virtual int32_t gethgrowcolor(int row, int32_t org)
    {
        (void)row;
        return org;
    }
    // Whether the text of a shown row is bold (sum rows of some windows).
    virtual bool gethgrowbold(int row)
    {
        (void)row;
        return false;
    }
    // The command of a cell edit whose rule says "ABC" (col, row of the edited cell); empty
    // for none.
    virtual QString getcmd(int col, int row)
    {
        (void)col;
        (void)row;
        return {};
    }
    // The query of a detail whose rule says "ABC" (the frame's Tag, the clicked column).
    virtual QString getquery(int gridtag, int col)
    {
        (void)gridtag;
        (void)col;
        return {};
    }
};

// Registry layouts of a frame's columns: "<window><frame>_cols5" holds 101 little-endian
// Int16 widths (202 bytes), "_colonoff5" one byte per column, 1 shown (36 bytes).
inline constexpr int kColWidths = 101;
inline constexpr int kColSwitches = 36;
inline constexpr int kColMemory = 100;
using ColWidths = std::array<int16_t, kColWidths>;
using ColOnOff = std::array<bool, kColSwitches>;
QByteArray packcolwidths(const ColWidths &w);
// The stored widths; a value of another size than 202 bytes is not read (all 0, so the design
// widths stay).
ColWidths unpackcolwidths(const QByteArray &bytes);
QByteArray packcolonoff(const ColOnOff &on);
// Every column shown unless the value is exactly 36 bytes.
ColOnOff unpackcolonoff(const QByteArray &bytes);
// The width a column needs to show its caption whole in the header font fm.
int captionwidth(const QString &caption, const QFontMetrics &fm);
// The first widths of a frame's columns: the first build that brings rows widens each column
// whose width was neither stored nor dragged to what its caption and the widest of its first
// kFitRows shown rows need, their text at most kFitChars average characters of the grid's font
// beside the cell's buttons (never less than its caption).
inline constexpr int kFitRows = 100;
inline constexpr int kFitChars = 50;
// The design width of a column after a stored width: stored widths of 10 or less are ignored,
// above 2000 give 120.
int restoredwidth(int designwidth, int stored);

// Binary values under the console's registry key; empty when there is none.
QByteArray readregbin(const QString &name);
void writeregbin(const QString &name, const QByteArray &value);

// The QAction property that holds a popup item's Tag: above 0 the item may act on several
// selected rows, -1 it needs no row at all (it stays usable in an empty list). The action's
// data holds the lowest ISP version that supports it.
inline constexpr char kActionTag[] = "Tag";
// Whether an action of that Tag may act with rows shown, several of them selected when many.
bool actionallowed(int tag, int rows, bool many);

} // namespace korv

class Theadgrid_f : public QFrame, public korv::ColumnSets
{
    Q_OBJECT

public:
    explicit Theadgrid_f(QWidget *parent, korv::HeadgridOwner *owner = nullptr);
    ~Theadgrid_f() override;

    // --- design -------------------------------------------------------------------------
    // The columns as the window designs them; the frame's own default is one section of width
    // 50 with code -1. A shown column is never narrower than its caption in the header's font.
    // The same columns set again keep the widths their first rows gave them; other columns get
    // their own first widths.
    void setcolumns(const std::vector<korv::HeadgridColumn> &columns);
    int columncount() const { return int(m_columns.size()); }
    const korv::HeadgridColumn &column(int i) const { return m_columns[size_t(i)]; }
    // The frame's Tag (second part of its registry names) and the header's Tag (shifts the
    // initial sort column).
    int tag = 0;
    int headertag = 0;
    // Range selection of several rows (off: one row at a time).
    void setrangeselect(bool on);
    bool rangeselect() const { return m_rangeselect; }
    // The frame highlights the selected range, records ranges and restores the last row.
    bool rowselection = true;
    // Info columns draw their icon in empty cells too (a press on it there still opens nothing).
    bool emptyinfo = false;
    // The first rows of every build (a totals row) stay on top in their order: no sort moves
    // them and the filter always shows them.
    int fixedrows = 0;
    void setformatlocale(const korv::FormatLocale &loc);

    // --- fields -----------------------------------------------------------------------------
    korv::HeadgridOwner *myparent = nullptr;
    int sel1 = 0;
    int sel2 = 0;
    int clickcol = -1;
    int clickrow = 0;
    int sortcol = 0;
    int lastrow = -1;
    bool sortedgrid = true;
    bool sortorder = false;
    bool fieldchanging = false;
    bool clickonbutton = false;
    bool clickoninfo = false;
    bool clickonaction = false;
    bool clickoncheck = false;
    bool filtered = false;
    // A negated "All columns" mask keeps a row in which some cell does not match (the tabbed
    // frame's reading) instead of dropping a row in which any cell matches.
    bool cellwisenot = false;
    korv::ColOnOff colonoff{};
    std::array<int, korv::kColMemory> colw{};
    Qt::MouseButton lastmouse = Qt::NoButton;

    // --- controls -----------------------------------------------------------------------
    korv::HeadgridHeader *header = nullptr;
    korv::HeadgridView *localgrid = nullptr;
    korv::HeadgridModel *model = nullptr;
    QLabel *statlabel = nullptr;
    QPushButton *colselopenbut = nullptr;
    QFrame *colselpan = nullptr;
    QListWidget *colsellist = nullptr;
    QPushButton *colselclosebut = nullptr;
    korv::GridFilterBar *filterbar = nullptr;

    // --- rows -----------------------------------------------------------------------------
    // The table the owner fills for a build; adjustgrid takes it over.
    plat::StringGrid &buildgrid();
    // The rows of the build under way; nullptr when none is.
    plat::StringGrid *freshrows() { return m_fresh ? &m_build : nullptr; }
    // Drops the build under way, so that the next adjustgrid keeps the rows shown.
    void dropbuild();
    // Marks the rows shown as not read (their read failed): an empty grid then says so in its
    // status line rather than "Lines : 0". The next build that brings rows clears the mark.
    void setnotread(bool notread);
    bool notread() const { return m_notread; }
    // Marks rows of the store (by store row) as out of date: they are drawn in dark grey italics
    // until the next build replaces them.
    void setstale(std::vector<char> storerows);
    bool stalerow(int row) const;
    // The text column 0 shows for a row: in multi-server mode the owner's name for its server.
    QString shownserver(int row) const;
    // Shown rows and their cells (raw text); reads outside give empty text.
    int rowcount() const;
    QString cellat(int col, int row) const;
    int objectat(int col, int row) const;
    // Writes through to the stored row, so the text survives the next filter run.
    void setcellat(int col, int row, const QString &text);

    // --- operations -------------------------------------------------------------------------
    // Restores widths and shown columns from the registry (the tabbed frame restores its own at
    // every build instead).
    virtual void initcols(int parenttag);
    // After a build: the column widths, the sort by the sort column, the filter, the last row.
    // Without a new build it sorts and filters the rows it has again.
    void adjustgrid();
    // Empties the rows.
    void clear();
    void disable_horz_bar();
    // Text and object of column col in the selected row sel1.
    QString cell(int col) const;
    int obj_as_int(int col) const;
    bool cellchecked(int col, int row) const;
    // Collector index and server name of the selected row (cross mode); -1 / empty for none.
    int getmytcol() const;
    QString getmytserv() const;
    bool multiselect() const;
    void multiadjust(QMenu *pop) const;
    // The first shown row whose cell in col equals text without regard to case; -1 for none.
    int locaterow(int col, const QString &text) const;
    void locate(int col, const QString &prompt);
    virtual void savecolinfo(int parenttag);
    void setstatlabel(int lns);
    void dofilter();
    // Makes shown row r the current and only selected row.
    void selectrow(int r);
    // The width the bar under the grid (status, "Columns..." and the filter) needs to show its
    // controls whole.
    int barwidth() const;
    // The width of section i, 0 when hidden.
    int sectionwidth(int i) const;
    void setsectionwidth(int i, int width);
    // The width the first rows gave column i (see kFitRows), 0 when none did.
    int fittedwidth(int i) const;
    // The width the window designs column i with.
    virtual int designwidth(int i) const;
    // The widest set of columns the frame shows (the columns shown; the tabbed frame's widest
    // tab).
    int widestcolumns() const override;
    // Where that is wider than room, every column not stored or dragged keeps at most its design
    // width or what its caption (sort indicator on the sort column) and first rows need, then,
    // still too wide, gives up of that the same share of what those (and its least width) do not
    // need, as little as brings every column into view (none where even all of it would not);
    // the columns set again at later builds too.
    void fitcolumnsto(int room) override;

    // --- cell editing and row commands ---------------------------------------------------
    // Picks a value for column ACol of the selected row (sel1) over its cell: from the choices
    // of list, or typed in a memo when list is empty. True for OK; the value is in pickedvalue().
    bool editcell(int ACol, const QStringList &list);
    // A click on the drop button of cell (col, row): the owner's cell-edit rule for the column
    // builds the choices and the command, which runs on the owner's server and, when it ends
    // well, the owner rebuilds. Without a rule nothing happens.
    void celledit(int col, int row);
    // Runs cmd once for every selected row (sel1..sel2) in the background: its "%s" takes the
    // cell of column d1 and, when d2 >= 0, a second "%s" that of column d2. In cross mode each
    // row goes to its own server (column 0). done runs on the GUI thread once the last command
    // has ended. False when the command could not be started.
    bool docommand(const QString &cmd, int d1, int d2, std::function<void()> done = {});
    // The same; done learns how many rows' commands failed.
    bool docommand(const QString &cmd, int d1, int d2, std::function<void(int failed)> done);
    // The rows of the next build widen the columns as first rows do (never narrowing one, nor
    // one the user sized): for a window whose every build is a new list of the user's choice.
    void fitnextrows() { m_fitdone = false; }

    // --- event handlers (the grid, the header and the column chooser) -------------------
    void localgridMouseDown(Qt::MouseButton button, const QPoint &pos);
    void localgridMouseUp(Qt::MouseButton button);
    void localgridClick();
    // Space on the current row ticks or unticks its check as a click does; false without one.
    bool spacetoggle();
    void headerSectionClick(int section);
    void headerSectionTrackEnd();
    void colselopenbutClick();
    virtual void colselclosebutClick();

    // Used by the cell delegate.
    korv::HeadgridCell cellinfo(int col, int row) const;
    void wantrowheight(int row, int height);

Q_SIGNALS:
    // A press and release on an info icon: the detail window of the column.
    void infoclicked(int col, int row);
    // A click on a drop button: the cell is to be edited.
    void dropclicked(int col, int row);
    // The number of shown rows changed (a build or a filter run); row actions follow it.
    void rowsshown(int count);
    // The selected row: after a mouse click, a keyboard move and a build; -1 when no row is
    // shown.
    void rowchanged(int row);

protected:
    // Tells the owner of a click on a row (the tabbed frame tells hgclick2).
    virtual void tellclick();
    // The window is multi-server capable and shows one server: its server column is hidden.
    bool oneserver() const;
    // Shows or hides the server column as the owner's target asks (at each build and when the
    // frame is shown, so that a window opened for one server never shows it).
    virtual void followtarget();
    void showEvent(QShowEvent *event) override;
    // Column i keeps its width: it was stored or dragged, so no first rows widen it.
    void pinwidth(int i);
    bool pinned(int i) const;

private:
    // Tells of the selected row when it differs from the one last told, or always.
    void notifyrow(bool always);
    // Tells the owner of the selected row, as a click on it does, when it was not told of it.
    void followrow();
    // Picks a value for cell (col, row) over it (see editcell).
    bool pickat(int col, int row, const QStringList &list);
    void applywidths();
    // Fills the column chooser and the filter's column lists from the columns.
    void fillcolumnlists();
    // Widens the columns to their first rows once, on the first build that shows rows.
    void fitcolumns();
    // Widens column c to its first rows (not applied to the header).
    void fitcolumn(int c);
    // What the first kFitRows shown rows of column c need.
    int cellswidth(int c) const;
    // What column c needs to show its caption whole in the header as its style lays it out.
    int captionneed(int c) const;
    void syncselection();
    void showselection();
    // Runs change (which replaces the shown rows) keeping the selected rows where they are
    // still shown.
    template <typename Change> void keepselection(Change &&change);
    QString colname(int parenttag, const char *suffix) const;
    // Rows (store row numbers) arranged by arrange, the fixed rows among them kept first.
    template <typename Arrange>
    std::vector<int> keepfixed(const std::vector<int> &rows, Arrange &&arrange) const;
    bool insideselection(int row, int &top, int &bottom) const;

    std::vector<korv::HeadgridColumn> m_columns;
    plat::StringGrid m_build;
    bool m_fresh = false;
    bool m_notread = false;
    bool m_rangeselect = false;
    bool m_applying = false;
    bool m_pressing = false;
    int m_notified = -2;
    // The selected row's key, to find it again after a rebuild: the server column's text and
    // collector and column 1.
    QStringList rowkey(int row) const;
    void rememberrow(int row);
    void showsortindicator();
    QStringList m_lastkey;
    std::vector<char> m_stale;
    std::vector<char> m_pinned;
    std::vector<int> m_fitted;
    bool m_fitdone = false;
    // The hidden server column waits for the first build that shows it to be fitted.
    bool m_serverfitdue = false;
    // The design widths of the columns set, and the most each column keeps once fitcolumnsto
    // found them too wide (empty while they are not).
    std::vector<int> m_design;
    std::vector<int> m_caps;
    // The column lists were filled: columns set later fill them again.
    bool m_listsfilled = false;
    korv::HeadgridDelegate *m_delegate = nullptr;
    QWidget *m_bottompanel = nullptr;
    friend class korv::HeadgridView;
};
