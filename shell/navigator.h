#pragma once
// The navigator: a narrow window at the left of the screen below the main window. From top to
// bottom it offers the fast path, the function groups (coloured labels popping up menus of
// windows), the list of open windows, the servers of the current collector and, with two or
// more collectors, the collectors.
//
// It owns the window factory, startwindow: every window of the console is opened there. The
// gates (core/formdesc.h) decide first, without creating anything; then a slot of the
// open-window table is taken and the window class of the number is created, targeted and
// shown. Window numbers whose class is not built are disabled in the menus and the fast path
// and refused with a plain message.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QToolButton;
class Tjform;

// A slot of the open-window table.
struct winslotrec
{
    bool inuse = false;
    QPointer<Tjform> window;
};

// Where the background window goes: on the work area below the main window, right of the
// navigator when it is shown, left of the gadget panel when that is shown.
QRect backgroundrect(const QRect &workarea, int mainheight, bool navvisible, int navwidth, bool gadgetvisible,
                     int gadgetleft);

class Tnavigator_f : public QWidget
{
    Q_OBJECT

public:
    // The factory, the window list and the slot release reach windows through the shell's
    // window services (shell/formclasses.h).
    explicit Tnavigator_f(QWidget *parent = nullptr);
    ~Tnavigator_f() override;

    // --- the window factory -----------------------------------------------------------------
    // Opens window number win for server serv (empty: the current server) of collector col (-1
    // the current collector; -2, -3, -4 the cross-mode codes of the server selection dialog),
    // handing it pinitselect. The slot 1..50; -1 when refused or no slot was free; -2 after a
    // modal dialog (1000 and up) ran.
    int startwindow(int win, const QString &serv, const QString &pinitselect, int col);
    // The first free slot, in order 1..50; false (the user told) when all are taken.
    bool findwinslot(int &slot);
    // Slots 1..50 (index 0 unused).
    std::array<winslotrec, 51> openwindows;
    // The open windows of the table, in slot order.
    QList<Tjform *> openforms() const;

    // --- lists ------------------------------------------------------------------------------
    // Refills the server and collector lists from the tables.
    void statusupd();
    // Where a group label's menu pops up: at the navigator's right edge, level with the label.
    QPoint grouppopuppoint(const QWidget *label) const;
    void addtowindowlist(const QString &cap, int slot);
    void removefromwindowlist(int slot);
    // Runs fast-path row ind.
    void fastpath_select(int ind);
    // The panel heights from the viewer options' open flags.
    void adjustoptions();
    void adjustbackground();
    // "E-mail log": the collector's mail log into "maillog.txt" of the user data folder, then
    // opened in the editor.
    void maillogClick();
    // Stores width and panel heights ("navigatorwidth", "navsplit1", "navsplit2").
    void savestate();
    // "Check for updates" (automatic false) and the main window's four-weekly check: the
    // version check window, or, while it is not built, the message that says so (not for the
    // automatic check). False when no check ran.
    bool versioncheck(bool automatic);
    bool versioncheckavailable() const { return bool(hooks.versioncheck); }

    // The menu action of a window number in the function groups (the first one); nullptr
    // when none.
    QAction *menuaction(int win) const;

    // --- controls (named as their objectName) --------------------------------------------------------------
    QWidget *fastpanel = nullptr;
    QWidget *funcpanel = nullptr;
    QWidget *winpanel = nullptr;
    QWidget *servpanel = nullptr;
    QWidget *colpanel = nullptr;
    QSplitter *splitter = nullptr;
    QToolButton *narrowbut = nullptr;
    QToolButton *widenbut = nullptr;
    QLineEdit *fastedit = nullptr;
    QListWidget *fastlist = nullptr; // item data: fast-path row
    QListWidget *winlist = nullptr;  // item data: slot (999 the schedule status details)
    QListWidget *servlist = nullptr; // item data: server slot
    QListWidget *collist = nullptr;  // item data: collector index
    QList<QLabel *> grouplabels;
    QList<QMenu *> groupmenus;
    QMenu *winpopup = nullptr;
    QMenu *servpopup = nullptr;
    QMenu *colpopup = nullptr;

    // What other parts of the console provide; each may stay empty.
    struct Hooks
    {
        // Shows grid data of the generic grid window (fast-path type 3).
        std::function<void(int data)> showgrid;
        // The version check window, once it is built: runs its check and shows it, always
        // when asked for by the user, else only when a newer version exists. False when it
        // could not run now (its window is open).
        std::function<bool(bool automatic)> versioncheck;
        // Shows the client schedule status details (window list object 999).
        std::function<void()> showdetail;
        // Places the background window.
        std::function<void(const QRect &)> placebackground;
        // The gadget panel's left edge when it is shown.
        std::function<std::optional<int>()> gadgetleft;
    };
    Hooks hooks;

    // Fills the fast-path list for the filter text.
    void fillfastpath(const QString &text);
    // Enables the menu items and fast-path entries whose windows are built.
    void adjustavailable();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makepanel(const QString &objname, const QString &header, QWidget *body, QToolButton **toggle);
    void buildmenus(QWidget *labelpanel);
    void menuitemClick(int tag);
    void togglepanel(int panel);
    void fastlistrun();
    void runmodal(int win, const QString &serv, int col, int slot);
    // A new window without a stored position goes below and right of the open ones.
    bool fastpathavailable(int ind) const;
    QString datafolder() const;
    void widthby(int delta);
    QList<int> panelsizes() const;
    void setpanelsizes(const QList<int> &sizes);

    struct ActionTag
    {
        QAction *action;
        int tag;
    };
    QList<ActionTag> m_actions;
    std::array<QToolButton *, 3> m_toggles{};
    std::array<QWidget *, 3> m_bodies{};
    QList<int> m_wantedsizes;
};

// The navigator while it exists; nullptr otherwise.
extern Tnavigator_f *&navigator_f;

namespace korv {
// An item of a server or collector list: the current one white on grey, the others black.
void paintcurrent(QListWidgetItem *item, bool current);
// A server or collector list: its items on the button face, the current one as paintcurrent
// marks it, whichever item the list has selected or has the focus on.
void stylecurrentlist(QListWidget *list);
// The height of a collector list that shows every entry without scrolling.
int collistheight(const QListWidget *list);
} // namespace korv
