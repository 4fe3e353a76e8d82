/*
 * Puts five stacked panels into one side window (fast path, function menus, open windows, servers,
 * collectors) and turns clicks in them into windows, dialogs and server switches. Menu items and
 * the fast path's window entries go through startwindow, which asks the gate, takes a slot in
 * openwindows, then creates, targets and shows the window. The lists at the bottom are drawn by
 * statusupd from servarr and colarr around the shared currentcol and servernum, while switching
 * itself is left to mainform_f. The open or closed state of the upper three panels lives in the
 * viewer options, and adjustoptions turns it into heights. Functions supplied through hooks may be
 * unset, so they are tested before they are called.
 */
#include "navigator.h"

#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/fastpath.h"
#include "core/fileopen.h"
#include "core/formdesc.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/layoutfiles.h"
#include "core/logon.h"
#include "core/navmenus.h"
#include "core/request.h"
#include "core/startup.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "platform/cp1252.h"
#include "platform/uiport.h"
#include "shell/formclasses.h"
#include "shell/mainform.h"
#include "shell/placement.h"
#include "shell/servselect.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>

// A reference to the pointer in korv::state(), not a copy: what the constructor and destructor
// assign here changes the state itself.
Tnavigator_f *&navigator_f = korv::state().navigator;

namespace {

// The height of a panel's header, which is all that stays visible of a closed panel.
constexpr int kClosedHeight = 20;
// Heights for the fast path, the functions and the open windows, in that order, header included.
// adjustoptions scales them and uses them when a panel opens from its closed height.
constexpr std::array<int, 3> kOpenHeights{115, 200, 102};
// The viewer options' open flags of the fast path, functions and open-windows panels.
constexpr int kPanelFlag = 29;
// The window list's object of the client schedule status details.
constexpr int kDetailObject = 999;
// The background of the current server's and current collector's entries.
constexpr int kCurrentHighlight = 0x808080;
// The background of the fast path's selected entry.
constexpr int kFastSelected = 0xCCCCCC;
// The Execute command window of the fast path's commands.
constexpr int kCmdWin = 172;
// "<" narrows by kWidthStep while the navigator is wider than kNarrowLimit.
constexpr int kWidthStep = 15;
constexpr int kNarrowLimit = 140;
// 140 - 15 = 125. A "<" step is taken only from a width above 140, so it ends at 126 or more and
// the window's minimum width never cuts a step short.
constexpr int kLeastWidth = kNarrowLimit - kWidthStep;

const QString kInfo = QStringLiteral("Info");

// Takes colours in TColor form, as the constants above and the group colours of buildmenus are,
// and gives the QColor that Qt wants.
QColor colourOf(uint32_t tcolor)
{
    return QColor::fromRgb(fromTColor(tcolor));
}

// The viewer options of the running console; the defaults without one.
tviewopts &viewoptions()
{
    if (korv::AppContext *ctx = korv::AppContext::current())
        return ctx->viewopts;
    // One static object handed out by reference, so a flag that togglepanel sets without a running
    // console is still there when adjustoptions reads it back.
    static tviewopts defaults;
    return defaults;
}

// The record of the selected server, or nullptr when no collector or server is selected. The range
// is checked before the row is indexed, because servernum may be negative.
const tservrec *currentserver()
{
    if (currentcol < 0 || servernum < 0 || servernum >= tservrow::count)
        return nullptr;
    const tservrec &rec = servarr.row(-1)[servernum];
    // A slot within range may still be empty, and an empty one counts as no server.
    return rec.inuse() ? &rec : nullptr;
}

// A label that tells of clicks and double clicks.
class Tclicklabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onclick;
    // Labels here set one callback and leave the other empty: group labels use onclick, panel
    // captions ondoubleclick. Calling an empty std::function throws, hence the tests in both
    // handlers.
    std::function<void()> ondoubleclick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QLabel::mousePressEvent(event);
        if (onclick)
            onclick();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // QWidget's own double click handler calls mousePressEvent, so a label given both
        // callbacks would run onclick here as well, before ondoubleclick.
        QLabel::mouseDoubleClickEvent(event);
        if (ondoubleclick)
            ondoubleclick();
    }
};

// Entries keep their own colours: neither the list's selection nor its focus covers the
// current entry's grey, whichever entry the list has selected. The fast path (selectedback)
// instead marks its selected entry by a light grey background and lays the others on the
// button face colour; each keeps its own text colour (red for what is not implemented).
class Tplainitems : public QStyledItemDelegate
{
public:
    explicit Tplainitems(QObject *parent, bool selectedback = false)
        : QStyledItemDelegate(parent)
        , m_selectedback(selectedback)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Must be read before the next line clears the flag, or no fast path entry would ever get
        // the selected background.
        const bool selected = option->state & QStyle::State_Selected;
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (m_selectedback)
            option->backgroundBrush = selected ? colourOf(kFastSelected) : option->palette.button();
    }

private:
    bool m_selectedback;
};

} // namespace

// Gives a list the button face as its background and a delegate that hides the selection, so that
// the only mark left on an entry is the one paintcurrent sets.
void korv::stylecurrentlist(QListWidget *list)
{
    // setItemDelegate does not take ownership; the list deletes the delegate because it is its
    // parent.
    list->setItemDelegate(new Tplainitems(list));
    QPalette face = list->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    list->setPalette(face);
}

int korv::collistheight(const QListWidget *list)
{
    // 16 pixels an entry, or more where the list draws its entries taller (with the platform's
    // font an entry is), so that no entry lies below the list's foot. Entries are measured as
    // the list's style draws them, also before the list is first shown.
    list->ensurePolished();
    // An empty list has no row 0 to measure, so the height of 16 stands alone there and the result
    // is just the frame and the margin.
    const int count = list->count();
    const int rowheight = std::max(scaledpi(16), count > 0 ? list->sizeHintForRow(0) : 0);
    // With scaling 1, three entries, a row hint of 14 and a frame of 1 pixel this gives 16 * 3 + 2
    // + 4 = 54.
    return rowheight * count + 2 * list->frameWidth() + scaledpi(4);
}

// Both branches set background and text colour, because statusupd reuses server entries: one that
// was current before has to lose its grey and its white text.
void korv::paintcurrent(QListWidgetItem *item, bool current)
{
    if (current) {
        item->setBackground(colourOf(kCurrentHighlight));
        item->setForeground(Qt::white);
    } else {
        item->setBackground(QBrush());
        item->setForeground(Qt::black);
    }
}

// The area left free by the main window above, the navigator on the left and the gadget on the
// right. For a work area of 1920 x 1040 at 0,0, a main height of 100, a visible navigator of 180
// and a gadget at 1700, the result starts at 180,100 and measures 1520 x 940.
QRect backgroundrect(const QRect &workarea, int mainheight, bool navvisible, int navwidth, bool gadgetvisible,
                     int gadgetleft)
{
    // Edges as the work area's: right and bottom lie just outside it (QRect's right() and
    // bottom() are the last pixel inside).
    const int top = workarea.y() + mainheight;
    const int height = workarea.height() - mainheight;
    const int left = workarea.x() + (navvisible ? navwidth : 0);
    const int right = gadgetvisible ? gadgetleft : workarea.x() + workarea.width();
    // A gadget left of the navigator's edge, or a main window taller than the work area, would
    // give a negative size; it becomes 0 instead.
    return QRect(QPoint(left, top), QSize(std::max(0, right - left), std::max(0, height)));
}

Tnavigator_f::Tnavigator_f(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("navigator_f"));
    setWindowTitle(QStringLiteral("    Navigator"));
    // Set before the panels are built, so that code reached from here on already finds the
    // navigator through the state.
    navigator_f = this;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // "<" narrows the navigator below what its headers and labels ask for: they are cut instead.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumWidth(kLeastWidth);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    // Without this a splitter handle could be dragged until a panel vanished together with its
    // header and the button that opens it.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);

    // Fast path.
    auto *fastbody = new QWidget;
    auto *fastbox = new QVBoxLayout(fastbody);
    fastbox->setContentsMargins(2, 0, 2, 2);
    fastedit = new QLineEdit(fastbody);
    fastedit->setObjectName(QStringLiteral("fastedit"));
    // eventFilter handles Down in this edit and Enter in the list below it.
    fastedit->installEventFilter(this);
    fastlist = new QListWidget(fastbody);
    fastlist->setObjectName(QStringLiteral("fastlist"));
    fastlist->setItemDelegate(new Tplainitems(fastlist, true));
    QPalette face = fastlist->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    fastlist->setPalette(face);
    fastlist->installEventFilter(this);
    fastbox->addWidget(fastedit);
    fastbox->addWidget(fastlist, 1);
    // Index 0 in m_toggles and m_bodies, like 1 and 2 for the next two panels, is also the offset
    // from kPanelFlag. makepanel works out the same number from the object name, so name, index
    // and flag have to stay in step.
    fastpanel = makepanel(QStringLiteral("fastpanel"), QStringLiteral("Fast path"), fastbody, &m_toggles[0]);
    m_bodies[0] = fastbody;
    connect(fastedit, &QLineEdit::textChanged, this, [this](const QString &t) { fillfastpath(t); });
    connect(fastlist, &QListWidget::itemDoubleClicked, this, [this] { fastlistrun(); });

    // Function groups.
    auto *funcbody = new QWidget;
    // Comes after the fast path's edit and list are made, because buildmenus ends in
    // adjustavailable, which fills that list from the edit's text.
    buildmenus(funcbody);
    funcpanel = makepanel(QStringLiteral("funcpanel"), QStringLiteral("     Functions [+shift]"), funcbody,
                          &m_toggles[1]);
    m_bodies[1] = funcbody;

    // Open windows.
    winlist = new QListWidget;
    winlist->setObjectName(QStringLiteral("winlist"));
    winlist->setContextMenuPolicy(Qt::CustomContextMenu);
    winpanel = makepanel(QStringLiteral("winpanel"), QStringLiteral("Open windows"), winlist, &m_toggles[2]);
    m_bodies[2] = winlist;
    winpopup = new QMenu(this);
    winpopup->setObjectName(QStringLiteral("winpopup"));
    // The window behind the selected entry, or nullptr when nothing is selected, when the entry's
    // number is no window slot, or when the window has been deleted. The popup's entries then do
    // nothing.
    auto selectedwindow = [this]() -> Tjform * {
        const QListWidgetItem *item = winlist->currentItem();
        if (!item)
            return nullptr;
        const int slot = item->data(Qt::UserRole).toInt();
        return slot >= 1 && slot <= korv::kWinSlots ? openwindows[size_t(slot)].window.data() : nullptr;
    };
    winpopup->addAction(QStringLiteral("Close selected window"), this, [selectedwindow] {
        if (Tjform *w = selectedwindow())
            w->close();
    });
    winpopup->addAction(QStringLiteral("Close all windows"), this, [this] {
        // The windows are gathered before the first one is closed, since closing can change
        // winlist and so shift its rows. QPointer covers a window that goes away while another one
        // closes.
        QList<QPointer<Tjform>> windows;
        for (int i = winlist->count() - 1; i >= 0; --i) {
            const int slot = winlist->item(i)->data(Qt::UserRole).toInt();
            if (slot >= 1 && slot <= korv::kWinSlots)
                windows.append(openwindows[size_t(slot)].window);
        }
        for (const QPointer<Tjform> &w : windows)
            if (w)
                w->close();
    });
    winpopup->addAction(QStringLiteral("Place window in center of screen"), this, [selectedwindow] {
        Tjform *w = selectedwindow();
        const QScreen *screen = w ? w->screen() : nullptr;
        // The window's middle is put on the middle of the work area of its own screen: with a work
        // area of 1920 x 1040 at 0,0 the centre is 959,519, and a window of 800 x 600 moves to
        // 559,219.
        if (screen)
            w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    });
    connect(winlist, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { winpopup->popup(winlist->viewport()->mapToGlobal(p)); });
    connect(winlist, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int slot = item->data(Qt::UserRole).toInt();
        // This entry stands for no slot of openwindows, so it is sorted out before the number is
        // used as an index.
        if (slot == kDetailObject) {
            if (hooks.showdetail)
                hooks.showdetail();
        } else if (slot >= 1 && slot <= korv::kWinSlots && openwindows[size_t(slot)].window) {
            openwindows[size_t(slot)].window->mybringtofront();
        }
    });

    // Servers.
    servlist = new QListWidget;
    servlist->setObjectName(QStringLiteral("servlist"));
    korv::stylecurrentlist(servlist);
    servlist->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a toggle the panel gets no "+" or "-" button and no open flag; the same holds for
    // the collectors below.
    servpanel = makepanel(QStringLiteral("servpanel"), QStringLiteral("Servers"), servlist, nullptr);
    servpopup = new QMenu(this);
    servpopup->setObjectName(QStringLiteral("servpopup"));
    // -1 stands for no clicked server, which is also the answer while there is no main window.
    auto clicked = [] { return mainform_f ? mainform_f->clickedserv : -1; };
    auto openconsole = [](int slot) {
        if (mainform_f)
            mainform_f->openmonitorwindow(slot);
    };
    servpopup->addAction(QStringLiteral("Open monitor window"), this, [openconsole, clicked] {
        openconsole(clicked());
        if (mainform_f)
            mainform_f->statusupdate();
    });
    // Each text is paired with the two characters that resetflag is called with. The pair is
    // captured by value, because this array ends with the constructor while the actions live on.
    const std::pair<const char16_t *, std::pair<char, char>> flags[] = {
        {u"Reset error flag", {'A', 0}},
        {u"Reset flashing signal", {'Y', 'E'}},
        {u"Set server offline", {'T', 'F'}},
        {u"Set server online", {'T', 'O'}},
    };
    for (const auto &[text, req] : flags)
        servpopup->addAction(QString::fromUtf16(text), this, [req] {
            if (mainform_f)
                mainform_f->resetflag(req.first, req.second);
        });
    // Like every entry of this popup, a switch ends with a status pass, as on the server buttons.
    servpopup->addAction(QStringLiteral("Switch to this server"), this, [clicked] {
        if (!mainform_f)
            return;
        // With no clicked server there is nothing to switch to, but the status pass below still
        // runs.
        if (clicked() >= 0)
            mainform_f->selectserv(clicked());
        mainform_f->statusupdate();
    });
    // The entry under a mouse-down (any button) is the clicked server, whether or not it was
    // the list's current entry: the popup acts on it, never on a server a main-window button
    // left behind.
    const auto takeclicked = [](const QListWidgetItem *item) {
        if (item && mainform_f)
            mainform_f->clickedserv = item->data(Qt::UserRole).toInt();
    };
    connect(servlist, &QListWidget::itemPressed, this, takeclicked);
    connect(servlist, &QListWidget::customContextMenuRequested, this, [this, takeclicked](const QPoint &p) {
        if (QListWidgetItem *item = servlist->itemAt(p)) {
            // The popup can also be asked for from the keyboard, without a mouse press to set the
            // clicked server, so the entry is made current and taken here too.
            servlist->setCurrentItem(item);
            takeclicked(item);
            servpopup->popup(servlist->viewport()->mapToGlobal(p));
        }
    });
    connect(servlist, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
        if (mainform_f)
            mainform_f->selectserv(item->data(Qt::UserRole).toInt());
    });
    // The first click of a double click arrives as itemClicked, so the server has already been
    // switched to when its console opens.
    connect(servlist, &QListWidget::itemDoubleClicked, this,
            [openconsole](QListWidgetItem *item) { openconsole(item->data(Qt::UserRole).toInt()); });

    // Collectors.
    collist = new QListWidget;
    collist->setObjectName(QStringLiteral("collist"));
    korv::stylecurrentlist(collist);
    collist->setContextMenuPolicy(Qt::CustomContextMenu);
    colpanel = makepanel(QStringLiteral("colpanel"), QStringLiteral("Collectors"), collist, nullptr);
    colpopup = new QMenu(this);
    colpopup->setObjectName(QStringLiteral("colpopup"));
    // Acts on the current entry, which the context menu handler below sets to the one under the
    // pointer before the popup opens.
    auto setonline = [this](bool online) {
        const QListWidgetItem *item = collist->currentItem();
        if (!item)
            return;
        // The index is taken from the entry before statusupd runs, because statusupd clears
        // collist and so deletes the entry.
        colarr[item->data(Qt::UserRole).toInt()].setOnline(online);
        statusupd();
        if (mainform_f)
            mainform_f->updatecolcombo();
    };
    colpopup->addAction(QStringLiteral("Set collector offline"), this, [setonline] { setonline(false); });
    colpopup->addAction(QStringLiteral("Set collector online"), this, [setonline] { setonline(true); });
    connect(collist, &QListWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QListWidgetItem *item = collist->itemAt(p)) {
            collist->setCurrentItem(item);
            colpopup->popup(collist->viewport()->mapToGlobal(p));
        }
    });
    connect(collist, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!mainform_f)
            return;
        // Override cursors form a stack, so each one set needs its restore; a return put between
        // the two would leave the busy cursor on.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        mainform_f->selectcollector(item->data(Qt::UserRole).toInt());
        QGuiApplication::restoreOverrideCursor();
        statusupd();
    });

    for (QWidget *p : {fastpanel, funcpanel, winpanel, servpanel, colpanel})
        splitter->addWidget(p);
    // The panels have the indexes 0 to 4 in the order they were added, so 3 is the server list,
    // which takes the extra height when the navigator grows. Handle i lies above panel i: with 2
    // and 4 fixed below, handles 1 and 3 stay movable.
    splitter->setStretchFactor(3, 1);
    // Only the splitters below the fast path and the open windows move.
    for (int i : {2, 4})
        if (QSplitterHandle *h = splitter->handle(i))
            h->setEnabled(false);

    fillfastpath(QString());
    // Has to come before adjustoptions, which reads these sizes while the splitter is hidden.
    // Starting at the closed height makes it give each open panel its height from kOpenHeights.
    m_wantedsizes = QList<int>(splitter->count(), scaledpi(kClosedHeight));
    adjustoptions();
    const int width = readregint(QStringLiteral("navigatorwidth"), -1);
    // Only a stored width of 1 to 299 is used; a missing one (-1) or a larger one falls back to
    // 180.
    resize(width > 0 && width < 300 ? width : 180, 700);
    const int split1 = readregint(QStringLiteral("navsplit1"), -1);
    const int split2 = readregint(QStringLiteral("navsplit2"), -1);
    // Applied after adjustoptions, so that stored heights replace the default ones. The two
    // numbers belong to panels 0 and 2, as savestate writes them, and a value of 0 or less leaves
    // that panel as it is.
    if (split1 > 0 || split2 > 0) {
        QList<int> sizes = panelsizes();
        if (split1 > 0)
            sizes[0] = split1;
        if (split2 > 0)
            sizes[2] = split2;
        setpanelsizes(sizes);
    }
}

Tnavigator_f::~Tnavigator_f()
{
    // Clears the state's pointer only while it still means this object, so that a navigator made
    // later keeps its entry.
    if (navigator_f == this)
        navigator_f = nullptr;
}

// Sets a header row above body and returns the panel, which the constructor then hands to the
// splitter. With toggle given, a button is made and stored there, and both the button and a double
// click on the caption call togglepanel.
QWidget *Tnavigator_f::makepanel(const QString &objname, const QString &header, QWidget *body,
                                 QToolButton **toggle)
{
    auto *panel = new QWidget;
    panel->setObjectName(objname);
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *head = new QWidget(panel);
    head->setFixedHeight(kClosedHeight);
    head->setAutoFillBackground(true);
    auto *hbox = new QHBoxLayout(head);
    hbox->setContentsMargins(2, 0, 2, 0);
    auto *caption = new Tclicklabel(header, head);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // The stretch of 1 gives the caption all spare width, which keeps the buttons at the right
    // edge.
    hbox->addWidget(caption, 1);
    // Only the fast path's header carries the two buttons that change the width of the whole
    // navigator.
    if (objname == QLatin1String("fastpanel")) {
        narrowbut = new QToolButton(head);
        narrowbut->setObjectName(QStringLiteral("narrowbut"));
        narrowbut->setText(QStringLiteral("<"));
        widenbut = new QToolButton(head);
        widenbut->setObjectName(QStringLiteral("widenbut"));
        widenbut->setText(QStringLiteral(">"));
        hbox->addWidget(narrowbut);
        hbox->addWidget(widenbut);
        connect(narrowbut, &QToolButton::clicked, this, [this] { widthby(-kWidthStep); });
        connect(widenbut, &QToolButton::clicked, this, [this] { widthby(kWidthStep); });
    }
    if (toggle) {
        // Any name other than the first two gives 2, the open windows. The button's name is the
        // panel's without its last five letters: "fastpanel" becomes "fastbut".
        const int index = objname == QLatin1String("fastpanel")   ? 0
                          : objname == QLatin1String("funcpanel") ? 1
                                                                  : 2;
        *toggle = new QToolButton(head);
        (*toggle)->setObjectName(objname.left(objname.size() - 5) + QStringLiteral("but"));
        hbox->addWidget(*toggle);
        connect(*toggle, &QToolButton::clicked, this, [this, index] { togglepanel(index); });
        caption->ondoubleclick = [this, index] { togglepanel(index); };
    }
    box->addWidget(head);
    body->setParent(panel);
    box->addWidget(body, 1);
    return panel;
}

// Makes a label and a menu for each group first, then deals the item table out to the menus. A
// group's position is its number: item.group indexes groupmenus directly, so the order of
// navgroups has to match the item table.
void Tnavigator_f::buildmenus(QWidget *labelpanel)
{
    auto *box = new QVBoxLayout(labelpanel);
    box->setContentsMargins(4, 2, 4, 2);
    box->setSpacing(2);
    const auto colours = korv::groupcolors();
    const auto groups = korv::navgroups();
    for (int g = 0; g < int(groups.size()); ++g) {
        const tgroupcolor c = colours[size_t(groups[size_t(g)].colour)];
        auto *label = new Tclicklabel(QString::fromUtf16(groups[size_t(g)].caption), labelpanel);
        label->setObjectName(QStringLiteral("grouplabel%1").arg(g));
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, colourOf(c.pale));
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
        box->addWidget(label);
        grouplabels.append(label);

        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("groupmenu%1").arg(g));
        const QString style =
            QStringLiteral("QMenu { background: %1; color: black; }"
                           " QMenu::item { padding: 2px 10px 2px 5px; }"
                           " QMenu::item:selected { background: %2; color: black; }"
                           " QMenu::item:disabled { color: gray; }"
                           " QMenu::separator { height: 1px; background: black; margin: 3px 5px; }")
                .arg(colourOf(c.pale).name(), colourOf(c.strong).name());
        menu->setStyleSheet(style);
        groupmenus.append(menu);
        // The menu opens beside its label, at the navigator's right edge, so that it does not
        // cover the other groups.
        label->onclick = [this, menu, label] { menu->popup(grouppopuppoint(label)); };
    }
    box->addStretch(1);

    // The item table is flat. After a kItemSubmenu entry the items go into that submenu until
    // kItemSubmenuEnd sets this back to nullptr; without the end mark, items of later groups would
    // land in it too.
    QMenu *sub = nullptr;
    for (const tnavmenuitem &item : korv::navmenuitems()) {
        QMenu *top = groupmenus[item.group];
        QMenu *menu = sub ? sub : top;
        const QString text = QString::fromUtf16(item.text);
        switch (item.tag) {
        case korv::kItemHeading: {
            auto *heading = new QLabel(text, menu);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setContentsMargins(5, 2, 5, 2);
            // A label inside a widget action shows bold text in the menu without being a command
            // that can be chosen. The action owns the label from setDefaultWidget on.
            auto *action = new QWidgetAction(menu);
            action->setDefaultWidget(heading);
            menu->addAction(action);
            break;
        }
        case korv::kItemBar:
            menu->addSeparator();
            break;
        case korv::kItemSubmenu:
            // Made from the group's own menu and not from menu, so submenus never nest.
            sub = top->addMenu(text);
            sub->setStyleSheet(top->styleSheet());
            break;
        case korv::kItemSubmenuEnd:
            sub = nullptr;
            break;
        case korv::kItemCheckUpdates: {
            QAction *a = menu->addAction(text, this, [this] { versioncheck(false); });
            // Entries in m_actions are enabled or greyed by adjustavailable.
            m_actions.append({a, item.tag});
            break;
        }
        case korv::kItemMailLog:
            // Not added to m_actions, so this entry stays enabled whatever the availability checks
            // say.
            menu->addAction(text, this, [this] { maillogClick(); });
            break;
        default: {
            const int tag = item.tag;
            QAction *a = menu->addAction(text, this, [this, tag] { menuitemClick(tag); });
            a->setData(tag);
            m_actions.append({a, tag});
            break;
        }
        }
    }
    // Needs the finished list of actions, so it runs after the loop.
    adjustavailable();
}

// Brings the menu entries and the fast path in line with what can be opened now. The fast path is
// filled anew with the text already typed, since its entries depend on the same checks.
void Tnavigator_f::adjustavailable()
{
    for (const ActionTag &a : m_actions)
        a.action->setEnabled(a.tag == korv::kItemCheckUpdates ? versioncheckavailable()
                                                              : korv::windowavailable(a.tag));
    fillfastpath(fastedit ? fastedit->text() : QString());
}

// Gives the first action with this tag, or nullptr when the window has no menu entry.
QAction *Tnavigator_f::menuaction(int win) const
{
    for (const ActionTag &a : m_actions)
        if (a.tag == win)
            return a.action;
    return nullptr;
}

void Tnavigator_f::menuitemClick(int tag)
{
    // The keys held down at the click decide: with Shift or Ctrl the user first picks a server and
    // collector, and cancelling that choice opens nothing.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
        // The range test comes first so that formdescriptor is only asked about tags from 1 to
        // kLastListWin; any other tag counts as not cross.
        const bool cross = tag >= 1 && tag <= korv::kLastListWin && korv::formdescriptor(tag).cross;
        if (const std::optional<ServSelection> sel = runservselect(this, cross, 0))
            startwindow(tag, sel->selserv, QString(), sel->selcol);
        return;
    }
    // An empty server name and collector -1 name no target of their own; startwindow passes them
    // to targetfacts along with the current collector and server.
    startwindow(tag, QString(), QString(), -1);
}

// --- the window factory ----------------------------------------------------------------------

bool Tnavigator_f::findwinslot(int &slot)
{
    // Slots count from 1. The first free one is only reported here, not reserved: startwindow
    // marks it once the window exists. When all are taken the user is told here, so the caller can
    // just give up.
    for (int i = 1; i <= korv::kWinSlots; ++i) {
        winslotrec &rec = openwindows[size_t(i)];
        // A window deleted without closing leaves its slot behind.
        if (rec.inuse && !rec.window)
            rec = winslotrec{};
        if (!rec.inuse) {
            slot = i;
            return true;
        }
    }
    plat::showMessage(kInfo, QStringLiteral("No more windows can be opened, try closing some"));
    return false;
}

// Plain pointers, good only for the moment of the call: a window closed afterwards leaves its
// pointer in the list dangling.
QList<Tjform *> Tnavigator_f::openforms() const
{
    QList<Tjform *> forms;
    for (int i = 1; i <= korv::kWinSlots; ++i)
        if (openwindows[size_t(i)].inuse && openwindows[size_t(i)].window)
            forms.append(openwindows[size_t(i)].window.data());
    return forms;
}

// Returns the window's slot (1 or more), -1 when nothing was opened, or -2 when the window was a
// modal dialog, which has already run. For a refusal, a window without a class or a full slot
// table the user has been told before -1 comes back.
int Tnavigator_f::startwindow(int win, const QString &serv, const QString &pinitselect, int col)
{
    tracelog(QStringLiteral("Startwindow %1 start").arg(win));
    const korv::LogonState &logon = korv::logonstate();
    const korv::GateFacts facts = korv::targetfacts(serv, col, colarr, servarr, currentcol, servernum,
                                                    korv::state().selview, logon.loggedon, logon.systempriv);
    // The gate may answer with another window number than the one asked for, so everything below
    // works with gate.win, not win.
    const korv::GateResult gate = korv::gatewindow(win, facts);
    if (gate.kind == korv::GateResult::Refused) {
        tracelog(QStringLiteral("Startwindow %1 refused: ").arg(win) + gate.message);
        plat::showMessage(gate.caption, gate.message);
        return -1;
    }
    if (!korv::windowbuilt(gate.win)) {
        tracelog(QStringLiteral("Startwindow %1: no class for %2").arg(win).arg(gate.win));
        plat::showMessage(kInfo, korv::notavailablemessage(gate.win));
        return -1;
    }
    // Handled before a slot is looked for: a dialog takes none and can run even when all slots are
    // in use.
    if (gate.kind == korv::GateResult::Modal) {
        runmodal(gate.win, facts.serv, facts.col, facts.slot);
        return -2;
    }

    int slot = 0;
    // Looked for before the window is created, so that a full table leaves no window without a
    // slot.
    if (!findwinslot(slot))
        return -1;
    // Window 26 shows one server whatever its descriptor says.
    const bool crosscap = gate.win != 26 && korv::formdescriptor(gate.win).cross;
    QPointer<Tjform> w = korv::formcreator(gate.win)(this, crosscap, gate.win);
    if (!w) {
        errorlog(QStringLiteral("Startwindow %1: the window could not be created").arg(gate.win));
        return -1;
    }
    // The slot is filled, and the services, slot number and selection are set, before settarget,
    // during which the window may build its content and need them. If it disappears there,
    // findwinslot frees the slot at its next search.
    openwindows[size_t(slot)] = winslotrec{true, w};
    w->setservices(&korv::shellservices());
    w->mywinslot = slot;
    w->initselect = pinitselect;
    w->settarget(facts.serv, facts.col);
    // The window may have gone while it built.
    if (!w)
        return -1;
    // Sized and placed as it is first shown (Tjform::usebounds).
    w->show();
    tracelog(QStringLiteral("Startwindow %1 end, slot %2").arg(gate.win).arg(slot));
    return slot;
}

// Finds the dialog by the class name in the window's form row and gives it its target before it
// runs. With no server name or a negative collector no target is set.
void Tnavigator_f::runmodal(int win, const QString &serv, int col, int slot)
{
    Teditform *dlg = korv::dialogcreator(QLatin1String(korv::formrow(win)->cls))(this);
    // The dialog works on the server the factory was asked for, which need not be the current
    // one (Shift or Ctrl on a menu item).
    if (dlg && !serv.isEmpty() && col >= 0)
        dlg->presettarget(serv, col, slot);
    rundialog(dlg);
}

// --- lists -------------------------------------------------------------------------------------

QPoint Tnavigator_f::grouppopuppoint(const QWidget *label) const
{
    // The labels lie in a panel of their own: their y is the panel's, not the navigator's.
    return QPoint(mapToGlobal(QPoint(width(), 0)).x(), label->mapToGlobal(QPoint(0, 0)).y());
}

// Redraws the server and collector lists from the shared arrays. It is called after a switch or an
// online change, and may be called at any time, also with no collector selected.
void Tnavigator_f::statusupd()
{
    // The entries are updated in place: a click on a server switches to it and comes back here,
    // and a list made anew would lose the item under the pointer, and with it a double click.
    int n = 0;
    if (currentcol >= 0) {
        const tservrow &row = servarr.row(-1);
        // The states of a lost collector's servers are out of date: they show its lost icon.
        const bool lost = colarr[currentcol].colstate() == kStateCollectorLost;
        // Slot 30 has no console window and is not listed.
        for (int s = 0; s <= korv::kLastConsoleWin - korv::kFirstConsoleWin; ++s) {
            if (!row[s].inuse())
                continue;
            // An item constructed with the list as parent appends itself. Rows and slots differ
            // when slots are empty: with slots 0, 2 and 5 in use, rows 0, 1 and 2 carry 0, 2 and 5
            // as their data, and handlers have to use that data, not the row.
            QListWidgetItem *item = n < servlist->count() ? servlist->item(n) : new QListWidgetItem(servlist);
            ++n;
            item->setIcon(stateicon(lost ? kStateCollectorLost : row[s].genint(tservrec::intState)));
            item->setText(row[s].con(tservrec::conName).toUpper());
            item->setData(Qt::UserRole, s);
            korv::paintcurrent(item, s == servernum);
        }
    }
    // Drops the entries left over from a longer list, and all of them when no collector is
    // selected, as n is then 0. takeItem hands the item to the caller, hence the delete.
    while (servlist->count() > n)
        delete servlist->takeItem(servlist->count() - 1);
    collist->clear();
    const QString currentname = currentcol >= 0 ? colarr[currentcol].name() : QString();
    int count = 0;
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &rec = colarr[c];
        if (!rec.inuse())
            continue;
        // A collector set offline shows the icon of state 0, whatever its last known state was.
        auto *item = new QListWidgetItem(stateicon(rec.online() ? rec.colstate() : 0), rec.name(), collist);
        item->setData(Qt::UserRole, c);
        // Compared by name without regard to case, not by index, so an entry that names the
        // current collector is marked even if it stands at another index.
        korv::paintcurrent(item,
                           currentcol >= 0 && rec.name().compare(currentname, Qt::CaseInsensitive) == 0);
        ++count;
    }
    // Fixed to what its entries need, so the splitter leaves spare height to the server list.
    colpanel->setFixedHeight(kClosedHeight + korv::collistheight(collist));
    // With a single collector there is nothing to choose, so the panel is hidden.
    colpanel->setVisible(count > 1);
}

// The slot number kept with the entry is what clicks, the popup and removefromwindowlist go by;
// two windows may have the same caption.
void Tnavigator_f::addtowindowlist(const QString &cap, int slot)
{
    auto *item = new QListWidgetItem(cap, winlist);
    item->setData(Qt::UserRole, slot);
}

void Tnavigator_f::removefromwindowlist(int slot)
{
    for (int i = 0; i < winlist->count(); ++i)
        if (winlist->item(i)->data(Qt::UserRole).toInt() == slot) {
            // Taking the entry out shifts the rows behind it, so the search ends here. A slot that
            // is not listed changes nothing.
            delete winlist->takeItem(i);
            return;
        }
}

// Tells whether an entry can be run now; fillfastpath greys it if not. ind is an index into the
// whole table, not a row of the filtered list, and is not checked here.
bool Tnavigator_f::fastpathavailable(int ind) const
{
    const tfastpathrec &r = korv::fastpathtable()[size_t(ind)];
    switch (r.typ) {
    case korv::kFastWindow:
        return korv::windowavailable(r.data);
    case korv::kFastCommand:
        // Every command entry needs the Execute command window, whatever the command is.
        return korv::windowbuilt(kCmdWin);
    case korv::kFastDialog:
        return korv::fastdialogavailable(r.data);
    case korv::kFastGrid:
        return bool(hooks.showgrid);
    default:
        // The entries the console does not implement stay as they are, shown in red.
        return true;
    }
}

void Tnavigator_f::fillfastpath(const QString &text)
{
    // Allows a call from adjustavailable before the list has been made.
    if (!fastlist)
        return;
    fastlist->setUpdatesEnabled(false);
    fastlist->clear();
    const auto table = korv::fastpathtable();
    for (int ind : korv::fastpathfilter(text)) {
        const tfastpathrec &r = table[size_t(ind)];
        auto *item = new QListWidgetItem(QString::fromUtf16(r.text), fastlist);
        // The filter leaves entries out, so rows do not match table positions; the table index
        // travels with the entry for fastlistrun.
        item->setData(Qt::UserRole, ind);
        if (r.typ == korv::kFastNone)
            item->setForeground(Qt::red);
        // A disabled entry is passed over by Down in the edit and ignored by fastlistrun.
        if (!fastpathavailable(ind))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    fastlist->setUpdatesEnabled(true);
}

// The common end of a double click and of Enter: runs the current entry if there is one and it is
// enabled.
void Tnavigator_f::fastlistrun()
{
    const QListWidgetItem *item = fastlist->currentItem();
    if (item && (item->flags() & Qt::ItemIsEnabled))
        fastpath_select(item->data(Qt::UserRole).toInt());
}

// Lets the fast path be used from the keyboard: type to filter, Down to enter the list, Enter to
// run. Returning true keeps the key from the widget itself.
bool Tnavigator_f::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == fastedit && key == Qt::Key_Down) {
            // Goes to the first entry that can be run, skipping greyed ones. If there is none, the
            // focus stays in the edit and the key is still used up.
            for (int i = 0; i < fastlist->count(); ++i)
                if (fastlist->item(i)->flags() & Qt::ItemIsEnabled) {
                    fastlist->setCurrentRow(i);
                    fastlist->setFocus();
                    break;
                }
            return true;
        }
        if (watched == fastlist && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            fastlistrun();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs one fast path entry by its table index; an index outside the table is ignored. The list
// already greys what is unavailable, but the checks are made here too, so they also hold for a
// caller that passes an index directly.
void Tnavigator_f::fastpath_select(int ind)
{
    const auto table = korv::fastpathtable();
    if (ind < 0 || ind >= int(table.size()))
        return;
    const tfastpathrec &r = table[size_t(ind)];
    const tservrec *current = currentserver();
    // The version check comes before the kind of entry is looked at, so a message from it stops
    // any of them. With no current server it is made with version 0.
    const QString tooold = korv::fastpathversion(ind, current ? current->tsmvers() : 0);
    if (!tooold.isEmpty()) {
        plat::showMessage(kInfo, tooold);
        return;
    }
    switch (r.typ) {
    case korv::kFastWindow:
        startwindow(r.data, QString(), QString(), -1);
        break;
    case korv::kFastCommand:
        if (!korv::windowbuilt(kCmdWin)) {
            plat::showMessage(kInfo, korv::notavailablemessage(kCmdWin));
            break;
        }
        opencmdwindow(QString::fromUtf16(r.text), false, -1, QString());
        break;
    case korv::kFastDialog: {
        const char *cls = korv::fastpathdialogclass(r.data);
        // An entry may have no dialog class, or a class without a creator; both end as a null
        // create and the message below.
        const auto create = cls ? korv::dialogcreator(QLatin1String(cls)) : nullptr;
        if (!create) {
            plat::showMessage(kInfo, u'"' + korv::fastpathdialogcaption(r.data) +
                                         QStringLiteral("\" is not available in this version"));
            break;
        }
        rundialog(create(this));
        break;
    }
    case korv::kFastGrid:
        if (hooks.showgrid)
            hooks.showgrid(r.data);
        else
            plat::showMessage(
                kInfo,
                QStringLiteral("\"%1\" is not available in this version").arg(QString::fromUtf16(r.text)));
        break;
    default:
        plat::showMessage(QStringLiteral("Information"),
                          QStringLiteral("This function has not been implemented"));
        break;
    }
}

// --- panels, width, background -----------------------------------------------------------------

void Tnavigator_f::adjustoptions()
{
    const tviewopts &opts = viewoptions();
    // Brings each of the three panels in line with its flag: body, button text, height limits and
    // share of the splitter.
    for (int i = 0; i < 3; ++i) {
        const bool open = opts.bol(kPanelFlag + i);
        m_bodies[size_t(i)]->setVisible(open);
        m_toggles[size_t(i)]->setText(open ? QStringLiteral("-") : QStringLiteral("+"));
        QWidget *panel = i == 0 ? fastpanel : i == 1 ? funcpanel : winpanel;
        // A closed panel has equal least and greatest heights, so neither dragging nor a larger
        // window can open a gap under its header.
        panel->setMaximumHeight(open ? QWIDGETSIZE_MAX : scaledpi(kClosedHeight));
        panel->setMinimumHeight(scaledpi(kClosedHeight));
        // Read anew for each panel, because the turn before may have moved heights around.
        QList<int> sizes = panelsizes();
        const int index = splitter->indexOf(panel);
        const int closed = scaledpi(kClosedHeight);
        if (index < 0 || index >= sizes.size())
            continue;
        // Only a panel still at its closed height gets the default one, so a height the user has
        // dragged survives further calls.
        if (open && sizes[index] <= closed) {
            sizes[index] = scaledpi(kOpenHeights[size_t(i)]);
            setpanelsizes(sizes);
        } else if (!open && sizes[index] > closed) {
            // The height a closed panel gives up goes to the server list, rather than stay
            // behind as a blank gap below its header.
            const int servers = splitter->indexOf(servpanel);
            // At scaling 1, closing the open windows panel from 102 leaves it 20 and gives the
            // server list the other 82.
            if (servers >= 0 && servers < sizes.size())
                sizes[servers] += sizes[index] - closed;
            sizes[index] = closed;
            setpanelsizes(sizes);
        }
    }
}

// Until the navigator is first shown its splitter has no height of its own: the sizes it
// reports then are squeezed to the panels' minimums, and setting them back would keep the open
// panels at their header's height. The sizes wanted are kept here until the show.
QList<int> Tnavigator_f::panelsizes() const
{
    return splitter->isVisible() ? splitter->sizes() : m_wantedsizes;
}

void Tnavigator_f::setpanelsizes(const QList<int> &sizes)
{
    // While hidden, the wanted sizes are what panelsizes answers with, so a later change builds on
    // them and not on the squeezed ones.
    if (!splitter->isVisible())
        m_wantedsizes = sizes;
    splitter->setSizes(sizes);
}

// Flips the flag and lets adjustoptions do the rest; the flag is the only record of whether a
// panel is open.
void Tnavigator_f::togglepanel(int panel)
{
    tviewopts &opts = viewoptions();
    opts.setBol(kPanelFlag + panel, !opts.bol(kPanelFlag + panel));
    adjustoptions();
}

void Tnavigator_f::widthby(int delta)
{
    // Only narrowing is limited. From 180 the button gives 165, 150 and 135, and then does
    // nothing.
    if (delta < 0 && width() <= kNarrowLimit)
        return;
    resize(width() + delta, height());
    // The background begins at the navigator's right edge, so it has to follow each change of
    // width.
    adjustbackground();
}

// Hands the free area to the placebackground hook; without that hook or a screen nothing is
// placed. Has to be called whenever the navigator, the main window or the gadget changes its edge.
void Tnavigator_f::adjustbackground()
{
    if (!hooks.placebackground)
        return;
    const QScreen *s = screen();
    if (!s)
        return;
    // No hook, or a hook that returns no value, means no gadget: the background then reaches the
    // right edge of the work area.
    const std::optional<int> gadget = hooks.gadgetleft ? hooks.gadgetleft() : std::nullopt;
    // Outer edges: the background meets the navigator's frame and the main window's.
    hooks.placebackground(backgroundrect(s->availableGeometry(),
                                         mainform_f ? mainform_f->frameGeometry().height() : 0, isVisible(),
                                         frameGeometry().width(), gadget.has_value(), gadget.value_or(0)));
}

bool Tnavigator_f::versioncheck(bool automatic)
{
    if (hooks.versioncheck)
        return hooks.versioncheck(automatic);
    // An automatic check stays silent when there is no hook to make it; only a check the user
    // asked for is answered with a message.
    if (!automatic)
        plat::showMessage(kInfo, QStringLiteral("\"Check for updates\" is not available in this version"));
    return false;
}

// Stores what the constructor reads back. value() gives 0 for a missing panel, which the
// constructor ignores, and a width of 300 or more is stored but comes back as 180.
void Tnavigator_f::savestate()
{
    writeregint(QStringLiteral("navigatorwidth"), width());
    const QList<int> sizes = splitter->sizes();
    writeregint(QStringLiteral("navsplit1"), sizes.value(0));
    writeregint(QStringLiteral("navsplit2"), sizes.value(2));
}

// --- e-mail log ----------------------------------------------------------------------------------

QString Tnavigator_f::datafolder() const
{
    if (const korv::AppContext *ctx = korv::AppContext::current())
        return ctx->datafolder;
    // The korv:: is needed: the plain name would mean this member function and call itself without
    // end.
    return korv::datafolder();
}

void Tnavigator_f::maillogClick()
{
    // The old log is removed first, so a failed save cannot leave it behind to be taken for the
    // new one. The name is joined without a separator, so the folder has to end in one.
    QFile::remove(datafolder() + QStringLiteral("maillog.txt"));
    const QString path = korv::savemaillog(datafolder());
    // An empty path means there is no log to show, and the editor is not opened.
    if (!path.isEmpty())
        korv::openfileineditor(path);
}
