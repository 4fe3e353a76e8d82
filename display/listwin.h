#pragma once
// The blocks a list window is declared with. A window gives one column table, from which both
// its header-grid frame's columns and its select text are derived, and tables of its popup
// entries and buttons, from which the menu and the button row are built, gated by version and
// selection and refused while the window is busy. The block lays the window out (the top bar,
// buttons, the frame, a status line), fills the frame from a select and shows in the status
// line the servers that did not answer.
//
//   top bar "topbar"         <-  every list window, unless it has none (kNoTopbar)
//   hg columns, select text  <-  ListColumn table
//   popup menu "pop1"        <-  ListAction table, then "Print", "Save to file", "Update now"
//   button row               <-  ListAction table
//
// A build:
//   korv::BuildScope scope(*this);
//   list->select(scope, QStringLiteral(" from stgpools"));
//   list->show();

#include "display/gridmodel.h"
#include "display/headgrid2.h"
#include "wire/fanout.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;
class QVBoxLayout;
class Theadgrid_f;
class Tjtform;
class Ttopbar_f;

namespace korv {

class BuildScope;

// One column of a list window: its header section and its select column.
struct ListColumn
{
    ListColumn(QString caption, int width = 0, int code = -1, QString select = {}, int vers = 0,
               bool astext = true, bool centred = false, int place = 0)
        : caption(std::move(caption))
        , width(width)
        , code(code)
        , select(std::move(select))
        , vers(vers)
        , astext(astext)
        , centred(centred)
        , place(place)
    {}

    QString caption;
    int width; // pixels; 0 (or any width narrower than the caption) fits the caption
    int code;  // the format code
    // The select column expression. A column without one takes no place in the select: the
    // server column 0 of a multi-server capable window, or a column after the select columns
    // that the window fills itself. The reply's columns land in table order after column 0 of
    // a multi-server capable window, from column 0 in any other.
    QString select;
    int vers;    // the lowest ISP version that has the select column
    bool astext; // sorted as text and offered for filtering; false: as numbers
    bool centred;
    // In a tabbed frame: 0 on every tab, 1 to 4 the data tab that shows it, 5 and more never.
    // In a plain frame 5 and more: this column and those after it are in the rows (and the
    // select) but never shown.
    int place;
};

// One popup entry or button; the default one is a separator.
struct ListAction
{
    ListAction() = default;
    ListAction(QString caption, QString name, int vers, int tag, QString shortcut,
               std::function<void()> handler, QString submenu = {})
        : caption(std::move(caption))
        , name(std::move(name))
        , vers(vers)
        , tag(tag)
        , shortcut(std::move(shortcut))
        , handler(std::move(handler))
        , submenu(std::move(submenu))
    {}

    QString caption;  // empty: a separator
    QString name;     // the objectName
    int vers = 0;     // the lowest ISP version that supports it (the action's data)
    int tag = 0;      // kActionTag: above 0 acts on several rows, -1 needs no row
    QString shortcut; // such as "Ctrl+D"; empty for none
    std::function<void()> handler;
    // Popup entries only: the name of an earlier entry whose submenu holds this one (separators
    // too). An entry that others name this way opens that submenu instead of running a handler;
    // its version gates the submenu, which opens while one of the entries inside can be used.
    QString submenu;
    // Popup entries only: placed after the block's tail ("Print", "Save to file", "Update now"),
    // behind a separator, for a window whose description lists its own entry last. The entry
    // carries the property kAfterTail.
    bool aftertail = false;
};

// The QAction property of a popup entry placed after the block's tail.
inline constexpr char kAfterTail[] = "aftertail";

// The tabbed frame of a list window (Theadgrid2_f): its data tabs and the history kinds of its History tab
// (none: no History tab). The columns keep their table order on every tab; a tab shows the columns of place 0
// and its own.
struct TabbedFrame
{
    // No default: an empty brace list stays the popup table of the plain block.
    explicit TabbedFrame(QStringList t, std::vector<HistoryKind> h)
        : tabs(std::move(t))
        , history(std::move(h))
    {}
    QStringList tabs;                 // at most four data tabs; the columns' place picks theirs
    int frametag = 1;                 // the frame Tag of the window's detail and cell-edit rules
    std::vector<HistoryKind> history; // key prefix, caption, values divided by 1024
};

// What a list window leaves out of what the block gives every list window, or adds to it.
enum ListOption : unsigned {
    kStatusLine = 1, // the status line shown always, not only for servers that did not answer
    kNoTopbar = 2,   // the window has no top bar
    kNoPrint = 4,    // the popup's tail without "Print"
    kNoSave = 8,     // the popup's tail without "Save to file"
    kNoUpdate = 16,  // the popup's tail without "Update now"
    // No header-grid frame: the window shows a view of its own (a matrix) in layout and opens
    // the block's menus itself; hg stays nullptr, entries and buttons follow the version only.
    kNoFrame = 32,
};

// The entries the block puts after a window's own popup entries, as (caption, objectName),
// each left out by its option.
struct TailEntry
{
    const char16_t *caption;
    const char16_t *name;
    ListOption without;
};
inline constexpr TailEntry kPopupTail[] = {
    {u"Print", u"printgridgraph", kNoPrint},
    {u"Save to file", u"savegridtofile", kNoSave},
    {u"Update now", u"updatenow", kNoUpdate},
};

std::vector<HeadgridColumn> headercolumns(const std::vector<ListColumn> &columns);
// The column descriptors of a tabbed frame, each column on the tab of its place.
std::vector<tcoldesc> tabbedcolumns(const std::vector<ListColumn> &columns);
QList<tselcoldesc> selectcolumns(const std::vector<ListColumn> &columns);

class ListBlock : public QObject
{
    Q_OBJECT

public:
    // Lays window out: the top bar, the button row, the frame "hg", and the status line
    // "StatusBar1" (shown always with kStatusLine, otherwise only while it tells of servers that
    // did not answer or the window's own text). options are ListOption flags.
    ListBlock(Tjtform *window, std::vector<ListColumn> columns, const std::vector<ListAction> &popup = {},
              const std::vector<ListAction> &buttons = {}, unsigned options = 0);
    // The same with the tabbed frame "hg" (tabbed()): its tabs, columns and history kinds are
    // set up at once and again at every build, as the frame restores the user's choices at
    // each build.
    ListBlock(Tjtform *window, std::vector<ListColumn> columns, TabbedFrame tabs,
              const std::vector<ListAction> &popup = {}, const std::vector<ListAction> &buttons = {},
              unsigned options = 0);
    // One of several frames of a window: laid out in host, the frame named name, with the frame
    // tag of its detail and cell-edit rules; no buttons, the status line shown only for servers
    // that did not answer. The frames of one window share its top bar, placed at the top of the
    // window's own layout.
    ListBlock(Tjtform *window, QWidget *host, const QString &name, int frametag,
              std::vector<ListColumn> columns, const std::vector<ListAction> &popup = {},
              unsigned options = 0);

    // The window's top bar; nullptr for a window that has none.
    Ttopbar_f *tb = nullptr;
    Theadgrid_f *hg = nullptr;
    QMenu *pop1 = nullptr;
    QLabel *status = nullptr;
    QVBoxLayout *layout = nullptr;

    const std::vector<ListColumn> &columns() const { return m_columns; }
    QList<tselcoldesc> selcols() const { return selectcolumns(m_columns); }
    // The tabbed frame; nullptr for a plain one.
    Theadgrid2_f *tabbed() const { return m_tabbed; }
    QPushButton *button(const QString &name) const;
    QAction *action(const QString &name) const;

    // The frame's rows for this build, emptied, with the table's column count.
    plat::StringGrid &newrows();
    // The frame's rows as the build left them (what newrows and select filled).
    plat::StringGrid &rows() { return hg->buildgrid(); }
    // "select " + the table's select columns + tail into newrows(): to every covered server of a
    // multi-server capable window (server in column 0), else to the window's server. A server
    // that did not answer fails the build and is named in the status line.
    RequestResult select(BuildScope &scope, const QString &tail, int pvers = 0);
    // Another request of the build: its failures count as select's do. asked names what the
    // request read into the rows, so that rows read for one choice are never kept for another;
    // empty: the request's own kind and parameters (RequestResult::request).
    RequestResult report(BuildScope &scope, const RequestResult &result, const QString &asked = {});
    // Ends the filling: the frame takes the rows, the status line shows text and then what did
    // not answer, the actions follow the rows. A server that did not answer and gave no rows
    // keeps the rows it had for the same request, marked out of date, and the status line tells
    // since when; a read for another choice (another select, other parameters) keeps none.
    void show(const QString &text = {});
    // Enables popup entries and buttons for the rows shown, the selection and the version, then
    // tells adjusted(), where a window adds its own rules (such as captions that follow the
    // selection).
    void adjustactions();

    // Tells the outcome of an action on the top bar's message line (mode 0 black, 1 red), where
    // the rebuild that follows leaves it; a window without a top bar shows it in the status line.
    void message(const QString &text, int mode = 0);

    // Another popup menu of the window, named name, with its own entries and the same tail as
    // pop1; for a window whose clicks open different menus.
    QMenu *addpopup(const QString &name, const std::vector<ListAction> &entries);
    // Enables each menu's entries for the rows shown (see adjustactions) and opens it at pos.
    void popupat(QMenu *menu, const QPoint &pos);

Q_SIGNALS:
    void adjusted();

private:
    void setup(QWidget *host, const QString &name, const std::vector<ListAction> &popup,
               const std::vector<ListAction> &buttons);
    // Sets the tabbed frame's tabs, columns and history kinds up from the tables.
    void setuptabs();
    std::function<void()> guarded(std::function<void()> handler);
    void setstatus();
    void addtopbar(QWidget *host);
    std::vector<ListAction> withtail(const std::vector<ListAction> &popup) const;
    QMenu *makemenu(const QString &name, const std::vector<ListAction> &popup);
    // Brings the rows of the servers that did not answer back from the rows shown; the rows kept
    // by store row.
    std::vector<char> keepunanswered();
    void notegoodtimes();
    // The status (failures, rows kept, text) belongs to one build of the window: the first
    // use in a new build empties it, whichever comes first, the rows or a request's report.
    void startstatus();
    // What the rows of the store belong to: the one server of the window, or several.
    QString target() const;

    Tjtform *m_window = nullptr;
    std::vector<ListColumn> m_columns;
    Theadgrid2_f *m_tabbed = nullptr;
    TabbedFrame m_tabs{{}, {}};
    std::vector<std::pair<QPushButton *, ListAction>> m_buttons;
    std::vector<QMenu *> m_menus; // pop1 and the menus added
    QString m_text;
    QStringList m_failures;
    unsigned m_options = 0;
    QList<ServerFailure> m_failed;
    int m_asked = 0;
    // When each server's rows last came ("" for the one server of a window showing one), and
    // the servers whose rows were kept from then by the last show.
    QHash<QString, QDateTime> m_goodtime;
    QStringList m_kept;
    QString m_storetarget;
    // What this build asked for its rows (its selects and the requests reported with what they
    // asked), and what the rows of the store were read by.
    QString m_asking;
    QString m_storeasked;
    bool m_cancelled = false;
    int m_statusbuild = -1;
    int m_toldbuild = -1; // the build whose status the line last told
};

// A status line's count of what a read gave, format filled with count ("12 sessions"); empty
// when the read failed and gave nothing, where "0 sessions" beside the failure would say that
// the server has none.
QString countline(const RequestResult &r, int count, const QString &format);

} // namespace korv
