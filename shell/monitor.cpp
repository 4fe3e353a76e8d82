/*
 * Runs the console window for one server: message pages polled from the collector, a page for
 * sending commands and the server's notepad. startserver binds the window to a server by setting
 * curserv and colid, then empties and polls the lists, reads the notepad and restarts the ticker.
 * getcondata serves the message page in front and sends back the id kept from that page's last
 * good reply. Requests let events run while they wait, so the code compares m_startnumber,
 * m_pollnumber or its own copies of curserv and colid afterwards and drops what is out of date.
 * Before another server is shown or the window closes, the notepad has to be stored or knowingly
 * given up.
 */
#include "shell/monitor.h"

#include "core/formdesc.h"
#include "core/palette.h"
#include "core/registry.h"
#include "core/startup.h"
#include "core/itemchoice.h"
#include "display/msglines.h"
#include "display/pageengine.h"
#include "display/preview.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/actlogquery.h"
#include "shell/cmdline.h"
#include "shell/conslogic.h"
#include "shell/dbexpl.h"
#include "shell/errmsgdetail.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "shell/perscmd.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "wire/protocol.h"
#include "wire/trace.h"
#include "wire/utils.h"
#include "wire/xotext.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The bound handed over with each append to a message list. A poll asks for the same number of
// lines, so one full reply does not exceed it.
constexpr int kMaxMessageLines = 2000;
// Indexed by page number, so the order here must follow the order in which buildpages adds its
// tabs, and the count must match its loop over five pages.
constexpr uint32_t kPageColours[5] = {korv::palette::kPaleGreen, korv::palette::kPaleRed,
                                      korv::palette::kPaleBlue, korv::palette::kPaleYellow,
                                      korv::palette::kLightGrey};

// Caption and interval stand in one row, so the index chosen in the combo box leads straight to
// its interval.
struct RefreshChoice
{
    const char16_t *caption;
    int ms;
};
// The constructor fills the combo box in this order and setrefresh uses the combo index here
// unchanged: index 3 is "30 seconds" and gives 30000 ms.
constexpr RefreshChoice kRefresh[] = {{u"5 seconds", 5000},
                                      {u"10 seconds", 10000},
                                      {u"15 seconds", 15000},
                                      {u"30 seconds", 30000},
                                      {u"1 minute", 60000}};
// Index 2, the 15 seconds row. It only preselects the caption: setting the index from code does
// not emit activated, so the first timer runs at m_interval as it stands.
constexpr int kDefaultRefresh = 2;

// One picker shared by all console windows. As a local static it is built at the first call, so
// setfilepicker can be used without regard to the order in which globals are initialised.
Tmonitor_f::FilePicker &picker()
{
    static Tmonitor_f::FilePicker p;
    return p;
}

// Asks for a text file to write or to read. An empty result means that nothing was chosen, and
// both callers then stop without touching a file. A picker that has been set takes the place of
// the dialog.
QString pickfile(QWidget *parent, bool save, const QString &title)
{
    if (picker())
        return picker()(parent, save, title);
    QFileDialog dlg(parent, title);
    dlg.setNameFilter(QStringLiteral("text (*.txt)"));
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    if (save)
        dlg.setAcceptMode(QFileDialog::AcceptSave);
    else
        dlg.setFileMode(QFileDialog::ExistingFile);
    // The list is tested before first() is taken, because first() on an empty list is not allowed
    // even after an accepted dialog.
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                             : QString();
}

// Gives a bare declaration without a selector. The callers wrap it in a selector with an object
// name, so that the colour stays off the child widgets.
QString bgstyle(uint32_t colour)
{
    return QStringLiteral("background: %1;").arg(korv::tcolor(colour).name());
}

// Asked for anew at each use instead of being kept in the window. It can be null, and the callers
// here test for that.
korv::AppContext *context()
{
    return korv::AppContext::current();
}

} // namespace

// Setting an empty picker brings the file dialog back, since pickfile tests the picker before it
// calls it.
void Tmonitor_f::setfilepicker(FilePicker p)
{
    picker() = std::move(p);
}

// Builds the widgets and sends no request; the server is started by the first buildcontent. The
// splitter must exist before buildsidepanel and buildpages, which create their widgets inside it.
Tmonitor_f::Tmonitor_f(QWidget *aowner, int ptag)
    : Tjform(aowner, false, ptag)
{
    setObjectName(QStringLiteral("monitor_f"));
    capsave = QStringLiteral("Administrative console");
    captionnamesserver = true;
    // The window number carries the server: kFirstConsoleWin gives index 0, the next number index
    // 1. A lower number gives a negative index and leaves the general caption, as does a collector
    // not yet chosen or a slot without a name.
    const int n = ptag - korv::kFirstConsoleWin;
    const QString name = currentcol >= 0 && n >= 0 ? servername(currentcol, n) : QString();
    if (!name.isEmpty())
        capsave = QStringLiteral("Console for ") + name;
    setWindowTitle(capsave);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    menubar = new QMenuBar(this);
    menubar->setObjectName(QStringLiteral("menubar"));
    // Keeps the menu inside this window on platforms that would otherwise move it to a menu bar
    // shared by the whole desktop.
    menubar->setNativeMenuBar(false);
    outer->setMenuBar(menubar);

    auto *top = new QHBoxLayout;
    reflabel = new QLabel(QStringLiteral("Refresh rate"), this);
    reflabel->setObjectName(QStringLiteral("reflabel"));
    reflabel->setAutoFillBackground(true);
    refreshrate = new QComboBox(this);
    refreshrate->setObjectName(QStringLiteral("refreshrate"));
    for (const RefreshChoice &c : kRefresh)
        refreshrate->addItem(QString::fromUtf16(c.caption));
    refreshrate->setCurrentIndex(kDefaultRefresh);
    stopbut = new QPushButton(QStringLiteral("Stop refresh"), this);
    stopbut->setObjectName(QStringLiteral("stopbut"));
    refreshnow = new QPushButton(QStringLiteral("Refresh now"), this);
    refreshnow->setObjectName(QStringLiteral("refreshnow"));
    top->addWidget(reflabel);
    top->addWidget(refreshrate);
    top->addWidget(stopbut);
    top->addWidget(refreshnow);
    top->addStretch(1);
    outer->addLayout(top);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    outer->addWidget(splitter, 1);
    buildsidepanel();
    buildpages();
    buildmenus();

    // The copy panel lies over the pages while it is open.
    copypanel = new QWidget(this);
    copypanel->setObjectName(QStringLiteral("copypanel"));
    copypanel->setAutoFillBackground(true);
    // The panel's colour only: its memo and buttons keep their own.
    copypanel->setStyleSheet(
        QStringLiteral("QWidget#copypanel { %1 }").arg(bgstyle(korv::palette::kPaleGreen)));
    auto *cl = new QVBoxLayout(copypanel);
    copymemo = new QPlainTextEdit(copypanel);
    copymemo->setObjectName(QStringLiteral("copymemo"));
    copymemo->setReadOnly(true);
    copymemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    cl->addWidget(copymemo, 1);
    auto *cb = new QHBoxLayout;
    auto *copyall = new QPushButton(QStringLiteral("Copy all text"), copypanel);
    copyall->setObjectName(QStringLiteral("copyallbut"));
    auto *copythat = new QPushButton(QStringLiteral("copy that"), copypanel);
    copythat->setObjectName(QStringLiteral("copythatbut"));
    auto *exit = new QPushButton(QStringLiteral("Exit"), copypanel);
    exit->setObjectName(QStringLiteral("copyexitbut"));
    cb->addWidget(copyall);
    cb->addWidget(copythat);
    cb->addStretch(1);
    cb->addWidget(exit);
    cl->addLayout(cb);
    // The panel belongs to no layout, so nothing places it until copyClick gives it the geometry
    // of the pages.
    copypanel->hide();
    connect(copyall, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(copymemo->toPlainText()); });
    connect(copythat, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(copymemo->textCursor().selectedText()); });
    connect(exit, &QPushButton::clicked, copypanel, &QWidget::hide);

    // activated reports only a choice made by the user, so setting the index from code does not
    // restart the timer.
    connect(refreshrate, &QComboBox::activated, this, &Tmonitor_f::setrefresh);
    connect(stopbut, &QPushButton::clicked, this, &Tmonitor_f::stopbutClick);
    connect(refreshnow, &QPushButton::clicked, this, &Tmonitor_f::getcondata);

    if (mainform_f)
        connect(mainform_f, &Tmainform_f::statusdone, this, &Tmonitor_f::statusupdate);

    // The side panel never collapses, so that the width stored when the splitter moves is
    // always one to show again.
    splitter->setCollapsible(0, false);
    // The default of -1 marks a width that was never stored, which gives 140. Zero and above pass
    // through korv::monitorwidth, which has the last word on what is usable.
    const int width = readregint(QStringLiteral("monitorwidth"), -1);
    m_sidewidth = width >= 0 ? korv::monitorwidth(width) : 140;
    connect(splitter, &QSplitter::splitterMoved, this,
            [this] { writeregint(QStringLiteral("monitorwidth"), sidepanel->width()); });
    resize(1000, 650);
}

Tmonitor_f::~Tmonitor_f() = default;

// The first show is the earliest moment at which the splitter has its laid-out width; m_sidesized
// keeps later shows from undoing a width the user has dragged since.
void Tmonitor_f::showEvent(QShowEvent *event)
{
    Tjform::showEvent(event);
    // Sized once the splitter has its own width: sizes set before are scaled to the width the
    // splitter had then. Later the pages alone take what the window gains or loses.
    if (!m_sidesized) {
        m_sidesized = true;
        // With a splitter 996 wide and a side width of 140 the pages get 856. The lower bound of 1
        // keeps their size positive when the splitter is narrower than the side panel wants to be.
        splitter->setSizes({m_sidewidth, std::max(splitter->width() - m_sidewidth, 1)});
    }
}

// Builds the collector and server lists. Their rows are not table indexes, because unused slots
// are left out, so every handler here reads the index from the item's UserRole data or leaves that
// to the click method it calls.
void Tmonitor_f::buildsidepanel()
{
    sidepanel = new QWidget(splitter);
    sidepanel->setObjectName(QStringLiteral("sidepanel"));
    auto *l = new QVBoxLayout(sidepanel);
    l->setContentsMargins(0, 0, 0, 0);
    collist = new QListWidget(sidepanel);
    collist->setObjectName(QStringLiteral("collist"));
    servlist = new QListWidget(sidepanel);
    servlist->setObjectName(QStringLiteral("servlist"));
    servlist->setContextMenuPolicy(Qt::CustomContextMenu);
    korv::stylecurrentlist(collist);
    korv::stylecurrentlist(servlist);
    // The panel takes the width asked for rather than what its lists would like: a name wider
    // than the panel wraps instead of widening the lists, which give way down to the narrowest
    // width a stored "monitorwidth" keeps (51).
    for (QListWidget *list : {collist, servlist}) {
        list->setWordWrap(true);
        list->setMinimumWidth(51);
    }
    l->addWidget(collist);
    l->addWidget(servlist, 1);
    splitter->addWidget(sidepanel);

    servpopup = new QMenu(this);
    servpopup->setObjectName(QStringLiteral("servpopup"));
    // The actions read rclickselect when they are triggered, not when the menu is built, so one
    // menu serves all the servers in the list.
    servpopup->addAction(QStringLiteral("Open monitor window"), this,
                         [this] { openmonitorfor(rclickselect); });
    servpopup->addAction(QStringLiteral("Reset error flag"), this, [this] { serveraction('A', 0); });
    servpopup->addAction(QStringLiteral("Reset flashing signal"), this, [this] { serveraction('Y', 'E'); });
    servpopup->addAction(QStringLiteral("Set server offline"), this, [this] { serveraction('T', 'F'); });
    servpopup->addAction(QStringLiteral("Set server online"), this, [this] { serveraction('T', 'O'); });

    // A press with any mouse button notes the server, so rclickselect also follows ordinary
    // clicks.
    connect(servlist, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *item) { rclickselect = item->data(Qt::UserRole).toInt(); });
    korv::onchoice(servlist, [this](const QModelIndex &at) { servlistClick(at.row()); });
    // Over empty space no menu opens, since there would be no server for it to act on. The index
    // is taken again here because a menu asked for from the keyboard comes without a press on an
    // item.
    connect(servlist, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QListWidgetItem *item = servlist->itemAt(pos)) {
            rclickselect = item->data(Qt::UserRole).toInt();
            servpopup->popup(servlist->viewport()->mapToGlobal(pos));
        }
    });
    korv::onchoice(collist, [this](const QModelIndex &at) { collistClick(at.row()); });
}

// The order of the addTab calls fixes the page numbers 0 to 4. listof, getcondata, copyClick,
// print and kPageColours all rely on them, so a page put in between means changing those as well.
void Tmonitor_f::buildpages()
{
    pages = new QTabWidget(splitter);
    pages->setObjectName(QStringLiteral("pages"));
    splitter->addWidget(pages);
    splitter->setStretchFactor(1, 1);

    // Builds one of the three message pages. The model and view parameters are references to the
    // window's members, which are therefore set by the time the tab is added; page selects the
    // extras of pages 1 and 2.
    auto messagepage = [this](korv::MsgLineModel::Kind kind, const QString &name, korv::MsgLineModel *&model,
                              korv::MsgLineView *&view, int page) {
        auto *w = new QWidget(pages);
        auto *l = new QVBoxLayout(w);
        model = new korv::MsgLineModel(kind, this);
        view = new korv::MsgLineView(model, w);
        view->setObjectName(name);
        view->delegate()->foundinverse = page < 2;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // listpopup does not exist yet at this point, since buildmenus runs later. The handler
        // reaches it through the window when the menu is asked for, while view is captured as a
        // copy of the pointer.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { listpopup->popup(view->viewport()->mapToGlobal(pos)); });
        if (page == 2) {
            auto *row = new QHBoxLayout;
            auto *lab = new QLabel(QStringLiteral("Server to display :"), w);
            specserv = new QComboBox(w);
            specserv->setObjectName(QStringLiteral("specserv"));
            row->addWidget(lab);
            row->addWidget(specserv, 1);
            l->addLayout(row);
            // Raising m_pollnumber makes a reply still on its way for the former choice count as
            // out of date. The list then starts again from message id 0. If a request is waiting,
            // getcondata returns at once, and the overtaken poll sends the new one when it comes
            // back.
            connect(specserv, &QComboBox::activated, this, [this] {
                ++m_pollnumber;
                lines_s->clear();
                msgid[2] = 0;
                fline[2] = -1;
                getcondata();
            });
        }
        l->addWidget(view, 1);
        auto *bottom = new QHBoxLayout;
        if (page == 1) {
            auto *note = new QLabel(QStringLiteral("Double click on a message to see its context"), w);
            note->setObjectName(QStringLiteral("dblclicknote"));
            bottom->addWidget(note);
            connect(view, &QAbstractItemView::doubleClicked, this,
                    [this](const QModelIndex &i) { listdoubleclick(1, i.row()); });
        }
        bottom->addStretch(1);
        auto *reset = new QPushButton(QStringLiteral("Reset error flag and close window"), w);
        reset->setObjectName(QStringLiteral("resetbut") + QString::number(page));
        connect(reset, &QPushButton::clicked, this, &Tmonitor_f::resetandclose);
        bottom->addWidget(reset);
        l->addLayout(bottom);
        return w;
    };
    pages->addTab(
        messagepage(korv::MsgLineModel::Kind::Message, QStringLiteral("list_n"), lines_n, list_n, 0),
        QStringLiteral("&All messages (this server)"));
    pages->addTab(
        messagepage(korv::MsgLineModel::Kind::Message, QStringLiteral("list_e"), lines_e, list_e, 1),
        QStringLiteral("&Error messages (this server)"));
    pages->addTab(
        messagepage(korv::MsgLineModel::Kind::Special, QStringLiteral("List_s"), lines_s, List_s, 2),
        QStringLiteral("&Special messages (all servers)"));

    // Page 3: command output, command line and quick commands.
    auto *console = new QWidget(pages);
    auto *cl = new QVBoxLayout(console);
    lines_a = new korv::MsgLineModel(korv::MsgLineModel::Kind::Output, this);
    list_a = new korv::MsgLineView(lines_a, console);
    list_a->setObjectName(QStringLiteral("list_a"));
    list_a->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_a, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { listpopup->popup(list_a->viewport()->mapToGlobal(pos)); });
    cl->addWidget(list_a, 1);
    cmd = new korv::CmdLineBlock(console, console, korv::CommandHistoryKind::Command);
    // The history is looked up in the context at each use; without a context the block gets a null
    // pointer and a keep count of 0.
    cmd->history = [] { return context() ? &context()->cmdhistory : nullptr; };
    cmd->keep = [] { return context() ? int(context()->viewopts.intv(2)) : 0; };
    cmd->run = [this](const QString &c) { doit(c); };
    auto *line = new QHBoxLayout;
    servlabel = new QLabel(console);
    servlabel->setObjectName(QStringLiteral("servlabel"));
    line->addWidget(servlabel);
    line->addWidget(cmd->cmdline, 1);
    line->addWidget(cmd->showlistbut);
    cl->addLayout(line);
    auto *quick = new QGridLayout;
    int i = 0;
    for (const korv::QuickCommand &q : korv::quickcommands()) {
        auto *b = new QPushButton(QString::fromUtf16(q.caption), console);
        b->setObjectName(QStringLiteral("quickbut%1").arg(i + 1));
        const QString command = QString::fromUtf16(q.command);
        // An empty command marks a button whose command is put together in a dialog first. When
        // the dialog gives no value, nothing is sent.
        connect(b, &QPushButton::clicked, this, [this, command] {
            if (!command.isEmpty()) {
                doit(command);
                return;
            }
            if (const std::optional<QString> built = Tactlogquery_f::run(this))
                doit(*built);
        });
        // Seven buttons to a row: the seventh (i = 6) lies in row 0, column 6, and the eighth (i =
        // 7) opens row 1 at column 0.
        quick->addWidget(b, i / 7, i % 7);
        ++i;
    }
    cl->addLayout(quick);
    pages->addTab(console, QStringLiteral("Admin &console"));

    // Page 4: the notepad of the server.
    auto *note = new QWidget(pages);
    auto *nl = new QVBoxLayout(note);
    notememo = new QPlainTextEdit(note);
    notememo->setObjectName(QStringLiteral("notememo"));
    nl->addWidget(notememo, 1);
    auto *nb = new QHBoxLayout;
    auto *nrefresh = new QPushButton(QStringLiteral("Refresh"), note);
    nrefresh->setObjectName(QStringLiteral("noterefreshbut"));
    auto *nsave = new QPushButton(QStringLiteral("Save"), note);
    nsave->setObjectName(QStringLiteral("notesavebut"));
    nb->addStretch(1);
    nb->addWidget(nrefresh);
    nb->addWidget(nsave);
    nl->addLayout(nb);
    pages->addTab(note, QStringLiteral("&Notepad (this server)"));
    connect(nrefresh, &QPushButton::clicked, this, &Tmonitor_f::getnotepad);
    connect(nsave, &QPushButton::clicked, this, &Tmonitor_f::savenotepad);
    // textChanged also comes when the text is set from code, so getnotepad has to clear this flag
    // after it has filled the memo.
    connect(notememo, &QPlainTextEdit::textChanged, this, [this] { m_notemodified = true; });

    // Named before the style sheet that names it: a page polished by the sheet before it has
    // its name keeps the plain background.
    for (int p = 0; p < 5; ++p) {
        const QString name = QStringLiteral("page%1").arg(p);
        pages->widget(p)->setObjectName(name);
        pages->widget(p)->setStyleSheet(QStringLiteral("QWidget#%1 { %2 }").arg(name, bgstyle(kPageColours[p])));
    }
    pages->setCurrentIndex(0);
    // Connected only after the first page is set: pagechanged uses the copy panel and the find
    // actions, which are not built until buildpages has returned.
    connect(pages, &QTabWidget::currentChanged, this, &Tmonitor_f::pagechanged);
}

// One set of actions serves the list popup, the Edit menu and the keyboard, so enabling or
// disabling an action in pagechanged holds for all three.
void Tmonitor_f::buildmenus()
{
    listpopup = new QMenu(this);
    listpopup->setObjectName(QStringLiteral("listpopup"));
    auto *copy = listpopup->addAction(QStringLiteral("Copy to clipboard"), this, &Tmonitor_f::copyClick);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    listpopup->addAction(QStringLiteral("Copy the command part to clipboard"), this,
                         &Tmonitor_f::copycommandpart);
    auto *find = findact = listpopup->addAction(QStringLiteral("&Find..."), this, &Tmonitor_f::findClick);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto *next = findnextact =
        listpopup->addAction(QStringLiteral("Find next (F3)"), this, &Tmonitor_f::findnext);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    listpopup->addAction(QStringLiteral("Print(selected lines)"), this, &Tmonitor_f::printClick);
    // The actions are added to the window itself so that their keys work while the popup is
    // closed. The context limits them to the focus being inside this window; several open consoles
    // would otherwise compete for the same keys.
    for (QAction *a : {copy, find, next}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    auto *edit = menubar->addMenu(QStringLiteral("&Edit"));
    edit->addActions(listpopup->actions());

    helpmenu = menubar->addMenu(QStringLiteral("Command help"));
    helpmenu->setObjectName(QStringLiteral("helpmenu"));
    for (const korv::HelpTopic &t : korv::commandhelp()) {
        // A topic without items is itself the command, with an empty parent. For the others the
        // caption becomes the parent and the chosen item completes the command.
        if (t.items.isEmpty()) {
            helpmenu->addAction(t.caption, this, [this, c = t.caption] { doit(korv::helpcommand({}, c)); });
            continue;
        }
        QMenu *sub = helpmenu->addMenu(t.caption);
        for (const QString &item : t.items)
            sub->addAction(item, this, [this, p = t.caption, item] { doit(korv::helpcommand(p, item)); });
    }
    persmenu = menubar->addMenu(QStringLiteral("Personal comma&nds"));
    persmenu->setObjectName(QStringLiteral("persmenu"));
    menuupdate();
}

// Maps a page number to its list. The notepad page and the -1 of a tab widget without a current
// page give null, so callers that have not ruled these out must test the result.
korv::MsgLineView *Tmonitor_f::listof(int page) const
{
    switch (page) {
    case 0:
        return list_n;
    case 1:
        return list_e;
    case 2:
        return List_s;
    case 3:
        return list_a;
    default:
        return nullptr;
    }
}

korv::MsgLineView *Tmonitor_f::list() const
{
    return listof(pages->currentIndex());
}

// The current collector's servers are read through row(-1), those of another collector through its
// own index; statusupdate and collistClick choose the same way. An index outside the row gives an
// empty name, which the callers take as no server.
QString Tmonitor_f::servername(int col, int serv) const
{
    if (serv < 0 || serv >= tservrow::count)
        return {};
    const tservrow &row = col == currentcol ? servarr.row(-1) : servarr.row(col);
    return row[serv].con(tservrec::conName);
}

// --- start, lists, refresh -----------------------------------------------------------------

void Tmonitor_f::buildcontent()
{
    // Only the first call binds the window to a server, the one its window number stands for;
    // later calls refresh whatever server is shown by then. A negative pmytcol is passed on as -1,
    // the current collector.
    if (!m_started) {
        m_started = true;
        startserver(winnum() - korv::kFirstConsoleWin, pmytcol >= 0 ? pmytcol : -1);
        return;
    }
    refresh();
}

// Shows server slot serv. For col, -1 stands for the current collector and -2 for the one this
// window already shows; other values are a collector's index. Until the old notepad is dealt with
// nothing of the window's binding changes, so leaving early keeps the former server intact.
void Tmonitor_f::startserver(int serv, int col)
{
    tracelog(QStringLiteral("start_startserver"));
    m_started = true;
    // Tells overlapping starts apart. If this call takes number 4 and the user picks another
    // server while the notepad is being stored, that call takes 5; back here 4 no longer matches
    // and this one gives way.
    const int start = ++m_startnumber;
    const QString next = servername(col == -1 ? currentcol : col == -2 ? colid : col, serv);
    const bool saved = savenotepad();
    // The store waits with events running: a server chosen meanwhile has been shown.
    if (start != m_startnumber)
        return;
    if (!saved && !loseunsavednote(QStringLiteral("Show ") + next))
        return;
    // With -2 neither branch applies and colid stays as it is. The test after this catches a
    // window that has no collector yet.
    if (col == -1)
        colid = currentcol;
    else if (col != -2)
        colid = col;
    if (colid < 0)
        colid = currentcol;
    // Read again rather than taken from next: the collector is settled only now, and events may
    // have changed the tables during the wait.
    curserv = servername(colid, serv);
    capsave = QStringLiteral("Console for ") + curserv;
    setWindowTitle(capsave);
    pmytserv = curserv;
    pmytcol = colid;
    crossmode = false;
    refresh();
    getnotepad();
    servlabel->setText(curserv);
    statusupdate();
    settimer(m_interval);
    if (pages->currentIndex() == 3)
        cmd->cmdline->setFocus();
    // Taken out and listed again so that the window list carries the caption of the new server.
    services().unlistwindow(this);
    services().listwindow(this, capsave);
    tracelog(QStringLiteral("end_startserver"));
}

// Rebuilds the three choosers from the status tables in memory and sends no request. It runs after
// each statusdone of the main form, so it must leave the user's selections standing as far as it
// can.
void Tmonitor_f::statusupdate()
{
    servlist->clear();
    if (colid >= 0) {
        const tservrow &row = colid == currentcol ? servarr.row(-1) : servarr.row(colid);
        for (int s = 0; s <= korv::kLastConsoleWin - korv::kFirstConsoleWin; ++s) {
            if (!row[s].inuse())
                continue;
            const QString name = row[s].con(tservrec::conName);
            auto *item =
                new QListWidgetItem(stateicon(row[s].genint(tservrec::intState)), name.toUpper(), servlist);
            // The slot goes with the item because rows close up over unused slots: with slots 0
            // and 2 in use, row 1 stands for slot 2.
            item->setData(Qt::UserRole, s);
            korv::paintcurrent(item, name.compare(curserv, Qt::CaseInsensitive) == 0);
        }
    }
    // The choice is held by its position, and -1 from a list not yet filled counts as 0. Position
    // 4 in a list that now has three entries falls back to 0, "All servers". Setting the index
    // emits no activated signal, so this starts no poll.
    const int keep = std::max(specserv->currentIndex(), 0);
    specserv->clear();
    specserv->addItem(QStringLiteral("All servers"));
    for (int i = 0; i < servlist->count(); ++i)
        specserv->addItem(servlist->item(i)->text());
    specserv->setCurrentIndex(keep < specserv->count() ? keep : 0);

    collist->clear();
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &rec = colarr[c];
        if (!rec.inuse())
            continue;
        // A collector that is not online gets the icon of state 0, whatever state its record still
        // holds.
        auto *item = new QListWidgetItem(stateicon(rec.online() ? rec.colstate() : 0), rec.name(), collist);
        item->setData(Qt::UserRole, c);
        korv::paintcurrent(item, c == colid);
    }
    // The height is worked out from the filled list, so it has to come after the loop. With a
    // single collector there is nothing to choose and the list is hidden.
    collist->setFixedHeight(korv::collistheight(collist));
    collist->setVisible(collist->count() > 1);
}

// Starts the message pages afresh. The poll number is raised first, so that a reply asked for
// before the lists were emptied is not appended to them.
void Tmonitor_f::refresh()
{
    ++m_pollnumber;
    for (korv::MsgLineModel *m : {lines_n, lines_e, lines_s})
        m->clear();
    // Id 0 makes the next poll of each page start from the beginning, and -1 marks that no line is
    // found. Pages not in front are filled when pagechanged finds them empty.
    msgid = {};
    fline = {-1, -1, -1, -1};
    getcondata();
}

// Polls the message page in front. It does nothing on the console and notepad pages, without a
// server, or while another request of this window is running, so a tick that comes during a slow
// reply is simply skipped.
void Tmonitor_f::getcondata()
{
    const int page = pages->currentIndex();
    if (page > 2 || curserv.isEmpty() || gettingdata())
        return;
    tracelog(QStringLiteral("start_getcondata"));
    // The label turns green while the poll waits. Both ways out after the request have to clear it
    // again.
    reflabel->setStyleSheet(QStringLiteral("background: #008000;"));
    // The subcommand for pages 0, 1 and 2 in that order: the error page, for one, sends K together
    // with msgid[1].
    static const char16_t subs[3] = {u'J', u'K', u'Q'};
    // A server name goes along only on the special page and only below the first entry, "All
    // servers", for which the parameter stays empty.
    const QString p3 = page == 2 && specserv->currentIndex() > 0 ? specserv->currentText() : QString();
    QByteArray buf;
    const int poll = m_pollnumber;
    // The reply is taken whole, however long: the collector is asked for 2000 lines at most.
    const korv::RequestResult r =
        mydocmd(u'X', QString(QChar(subs[page])), QString::number(msgid[size_t(page)]), p3,
                QStringLiteral("2000"), korv::Receiver::of(buf, proto::kMaxReplyLen));
    tracelog(QStringLiteral("getcondata res=") + QString::number(r.count));
    if (poll != m_pollnumber) {
        // The lists were emptied for another server while this poll waited, and could not be
        // polled then: this reply is of what they no longer show, and the poll is sent now.
        reflabel->setStyleSheet(QString());
        getcondata();
        return;
    }
    tellread(ReadPoll, r);
    const korv::PollReply reply = korv::parsepoll(buf);
    if (reply.ok) {
        // The id moves on only with a reply that could be parsed. After a failed poll the next one
        // asks from the same place again.
        msgid[size_t(page)] = reply.id;
        if (!reply.lines.isEmpty()) {
            korv::MsgLineView *view = listof(page);
            // Painting is held back so that the view is drawn once with all the new lines in it.
            view->setUpdatesEnabled(false);
            view->lines()->appendlines(reply.lines, 0, kMaxMessageLines);
            view->setUpdatesEnabled(true);
            view->scrollToBottom();
        }
        fline[size_t(page)] = listof(page)->lines()->found();
    }
    reflabel->setStyleSheet(QString());
    tracelog(QStringLiteral("end_getcondata"));
}

// Only the page in front is polled, so a page shown for the first time since a refresh is still
// empty and is fetched at once instead of at the next tick.
void Tmonitor_f::pagechanged(int page)
{
    copypanel->hide();
    findact->setEnabled(page <= 3);
    findnextact->setEnabled(page <= 3);
    if (page <= 2 && listof(page)->lines()->count() == 0)
        getcondata();
    if (page == 3)
        cmd->cmdline->setFocus();
}

// Assigning m_ticker replaces the ticker that ran before, so there is one at a time. The interval
// is kept so that startserver and a refused close can start it again unchanged.
void Tmonitor_f::settimer(int ms)
{
    m_interval = ms;
    m_ticker = korv::clock().startTicker(this, ms, [this] {
        // The ticker goes on while the refresh is stopped and its ticks do nothing. Changing the
        // interval or the server therefore does not end the stop.
        if (!freeze)
            getcondata();
    });
}

// The upper bound guards the table and the lower one the -1 of a combo box without a choice.
void Tmonitor_f::setrefresh(int index)
{
    if (index >= 0 && index < int(std::size(kRefresh)))
        settimer(kRefresh[index].ms);
}

// Stops only the polls of the ticker. "Refresh now" and a change of page call getcondata directly
// and still fetch.
void Tmonitor_f::stopbutClick()
{
    freeze = !freeze;
    stopbut->setText(freeze ? QStringLiteral("Resume refresh") : QStringLiteral("Stop refresh"));
    // With a border of its own the button lies on plain red; with a background alone the style
    // would shade it.
    stopbut->setStyleSheet(
        freeze ? QStringLiteral("background: %1; border: 1px solid gray; padding: 3px 8px;")
                     .arg(korv::tcolor(0x0000FF).name())
               : QString());
}

// --- notepad -------------------------------------------------------------------------------

void Tmonitor_f::getnotepad()
{
    if (curserv.isEmpty())
        return;
    plat::StringGrid grid;
    // Copies from before the request. Both are compared, since two collectors can each have a
    // server of the same name.
    const QString server = curserv;
    const int col = colid;
    const korv::RequestResult r = mydocmd(u'O', QStringLiteral("C"), {}, {}, {}, korv::Receiver::of(grid));
    // Another server shown while this read waited has read its own notepad.
    if (server != curserv || col != colid)
        return;
    // Remembers whether the text in the memo came from a good read. savenotepad asks this before
    // it stores, so that a memo left by a failed read does not replace the stored notepad.
    m_noteread.setwhat(QStringLiteral("The notepad of ") + curserv);
    m_noteread.setread(r.rc == 0);
    tellread(ReadNotepad, r);
    korv::shownotread(notememo, !m_noteread.isread());
    if (m_noteread.isread())
        notememo->setPlainText(grid.rowCount() > 0 ? grid.cell(0, 0) : QString());
    // Filling the memo has just set the flag through textChanged. It must be cleared after that,
    // or an untouched notepad would count as edited.
    m_notemodified = false;
}

void Tmonitor_f::tellread(int source, const korv::RequestResult &r)
{
    // The messages and the notepad are read again and again: the line at the window's foot
    // names what the last read of each could not read, until both read again.
    if (r.cancelled)
        return;
    // The old value is taken as the new one is put in. Say the notepad could not be read and then
    // a poll succeeds: the poll's own flag was already clear, so the line stays. When the notepad
    // reads again, its flag was set and none is left, and the line is cleared.
    const bool was = std::exchange(m_unread[size_t(source)], !r.complete());
    if (!r.complete())
        tellreadfailure(r);
    else if (was && std::none_of(m_unread.begin(), m_unread.end(), [](bool u) { return u; }))
        tellbuildfailure({});
}

// True means the caller may go on: there was nothing to save, or the store succeeded. False means
// that typed text is still unsaved, and startserver and localclosequery then ask the user.
bool Tmonitor_f::savenotepad()
{
    if (!m_notemodified || curserv.isEmpty())
        return true;
    if (!m_noteread.maystore())
        return false;
    const QString text = notememo->toPlainText();
    // Kept for the failure message, since the window may show another server by the time the store
    // is answered.
    const QString server = curserv;
    plat::StringGrid grid;
    const korv::RequestResult r = mydocmd(u'P', QStringLiteral("C"), text, {}, {}, korv::Receiver::of(grid));
    if (!korv::reportstored(
            r.rc, QStringLiteral("The notepad of ") + server + QStringLiteral(" was not saved"), colid))
        return false;
    // Typed on while the store waited: still to be saved.
    if (notememo->toPlainText() == text)
        m_notemodified = false;
    return true;
}

// The caller's words open the question, as in "Close the console all the same?". Only Yes gives
// the text up; any other answer keeps it.
bool Tmonitor_f::loseunsavednote(const QString &action)
{
    return plat::ui().messageBox(QStringLiteral("Attention"),
                                 action + QStringLiteral(" all the same? What was typed in the notepad of ") +
                                     curserv + QStringLiteral(" since it was last saved is then lost."),
                                 plat::Buttons::YesNo) == plat::Answer::Yes;
}

// --- commands ------------------------------------------------------------------------------

void Tmonitor_f::doit(const QString &command)
{
    tracelog(QStringLiteral("start_monitor_f.doit, cmd=") + command);
    // The list of earlier commands is closed before the request, which may take a while and lets
    // events run.
    cmd->hidelist();
    // The header says when the command was sent; it goes into the list with the output. The
    // wait runs events, and a command run meanwhile must not put its block between the two.
    const QString header = korv::outputheader(korv::clock().now().time(), curserv, command);
    // Fixed before the wait, so that a failure names the collector as it stood when the command
    // was sent. A negative mytcol means the current one.
    const int collector = mytcol() < 0 ? currentcol : mytcol();
    QByteArray buf;
    const korv::RequestResult r = mydocmd(u'X', QStringLiteral("O"), korv::xoescape(command), {}, {},
                                          korv::Receiver::of(buf, proto::kMaxReplyLen));
    QString output = plat::cp1252::decode(buf);
    // A command that failed says so after the output it gave, so that it does not pass for
    // one without output; one that found nothing (11) has said so in its output.
    if (!korv::answered(r.rc) && !r.cancelled)
        output += QStringLiteral("\r\nThe command failed: ") +
                  korv::failurereason(r.rc, korv::collectorname(collector));
    // Flips between 0 and 1 so that neighbouring blocks differ. From 0 it becomes 1: the header is
    // added with 11 and its output with 1, the next command uses 10 and 0.
    backg = 1 - backg;
    list_a->setUpdatesEnabled(false);
    lines_a->appendlines({header}, 10 + backg);
    korv::appendoutput(*lines_a, output, backg);
    list_a->setUpdatesEnabled(true);
    list_a->scrollToBottom();
    pages->setCurrentIndex(3);
    // Needed although pagechanged does the same: when the console page is already in front, the
    // page does not change and no signal comes.
    cmd->cmdline->setFocus();
    tracelog(QStringLiteral("End_monitor_f.doit, received : ") + QString::number(r.count));
}

// Builds the menu anew from the context's command names. The fixed entries come first, so
// maintaining, importing and refreshing stay within reach without any personal command.
void Tmonitor_f::menuupdate()
{
    persmenu->clear();
    persmenu->addAction(QStringLiteral("Export all commands to a file"), this, &Tmonitor_f::exportcommands);
    persmenu->addAction(QStringLiteral("Import commands from a file and append"), this,
                        &Tmonitor_f::importcommands);
    persmenu->addAction(QStringLiteral("Maintain..."), this,
                        [this] { services().startwindow(63, QString(), QString(), -1); });
    persmenu->addAction(QStringLiteral("Refresh"), this, &Tmonitor_f::menuupdate);
    persmenu->addSeparator();
    korv::AppContext *ctx = context();
    if (!ctx)
        return;
    // The entry keeps its index, not the command text. The text is looked up on the click, with
    // the context and the length tested again, because the lists may have changed since the menu
    // was built.
    for (int i = 0; i < ctx->perscmd1.size(); ++i)
        persmenu->addAction(ctx->perscmd1[i], this, [this, i] {
            korv::AppContext *c = context();
            if (c && i < c->perscmd2.size())
                doit(c->perscmd2[i]);
        });
}

void Tmonitor_f::exportcommands()
{
    korv::AppContext *ctx = context();
    if (!ctx)
        return;
    const QString file = pickfile(this, true, QStringLiteral("Export personal commands"));
    if (file.isEmpty())
        return;
    const korv::PersCmds p{ctx->perscmd1, ctx->perscmd2};
    QString error;
    if (!korv::savetextlist(file, p.pairs(), &error))
        plat::showMessage(QStringLiteral("Error"), error);
}

void Tmonitor_f::importcommands()
{
    korv::AppContext *ctx = context();
    // Both files are written whole with the imported commands appended.
    if (!ctx || !ctx->perscmdread.maystore())
        return;
    const QString file = pickfile(this, false, QString());
    if (file.isEmpty())
        return;
    // Works on a copy of both lists, so names and texts grow together and go back into the context
    // as a matching pair.
    korv::PersCmds p{ctx->perscmd1, ctx->perscmd2};
    p.appendpairs(korv::loadtextlist(file));
    // The context takes the new lists before they are stored: if the store fails, the error is
    // shown and the imported commands can still be used in this session.
    ctx->perscmd1 = p.names;
    ctx->perscmd2 = p.texts;
    QString error;
    if (!p.store(ctx->datafolder, &error))
        plat::showMessage(QStringLiteral("Error"), error);
    menuupdate();
}

// --- search and copy -----------------------------------------------------------------------

void Tmonitor_f::findClick()
{
    // The notepad page has no list to search. The loop further on may dereference listof without a
    // test because it stops at page 3.
    if (pages->currentIndex() > 3)
        return;
    const std::optional<QString> answer =
        plat::ui().inputQuery(QStringLiteral("Find"), QStringLiteral("Search for ?"), findarg, false);
    if (!answer || answer->isEmpty())
        return;
    // Kept in upper case for the search, and offered in that form the next time Find is chosen.
    findarg = answer->toUpper();
    // The marks of all four lists are taken away, since they belong to the former search text.
    // Each list then begins its search without a previous hit.
    for (int p = 0; p < 4; ++p) {
        listof(p)->lines()->setfound(-1);
        fline[size_t(p)] = -1;
    }
    findnext();
}

// Searches the page in front only. F3 before any search text was given does nothing.
void Tmonitor_f::findnext()
{
    const int page = pages->currentIndex();
    korv::MsgLineView *view = listof(page);
    if (!view || findarg.isEmpty())
        return;
    korv::MsgLineModel *m = view->lines();
    // Goes on from the line found last, so repeated calls walk back through the list towards its
    // start. A miss leaves the mark where it was.
    const int hit = korv::findbackwards([m](int r) { return m->line(r); }, m->count(), findarg, m->found());
    if (hit < 0) {
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("Not found"));
        return;
    }
    m->setfound(hit);
    fline[size_t(page)] = hit;
    // The refresh-rate list is left alone: it shows the interval its timer runs at.
    const int to = korv::findscrollrow(hit, m->count());
    // When the row to show is the last one, the view goes to its very end; any other row is
    // brought to the top.
    if (to == m->count() - 1)
        view->scrollToBottom();
    else
        view->scrolltotop(to);
}

// What is copied depends on where the user is: the command line if it has the focus, the selection
// in the notepad, or the selected rows of a list. Rows go into the copy panel first, where all or
// part of their text can be taken.
void Tmonitor_f::copyClick()
{
    if (cmd->cmdline->hasFocus()) {
        QLineEdit *l = cmd->cmdline;
        // Without a selection the whole command line is copied.
        QGuiApplication::clipboard()->setText(l->hasSelectedText() ? l->selectedText() : l->text());
        return;
    }
    const int page = pages->currentIndex();
    if (page == 4) {
        QGuiApplication::clipboard()->setText(notememo->textCursor().selectedText());
        return;
    }
    // Not null here: the notepad page has returned already, and the pages before it have a list.
    korv::MsgLineView *view = list();
    const QList<int> rows = view->selectedrows();
    if (rows.isEmpty())
        return;
    QStringList lines;
    for (int r : rows)
        lines.append(view->lines()->line(r));
    copymemo->setPlainText(korv::copypaneltext(lines, page < 3));
    // The page geometry counts from the splitter, but the panel is a child of the window, so the
    // splitter's position is added: pages at (145, 0) in a splitter at (2, 60) put the panel at
    // (147, 60).
    copypanel->setGeometry(pages->geometry().translated(splitter->pos()));
    copypanel->show();
    copypanel->raise();
}

// Works on exactly one selected row. With none or several there is no single command to take, and
// the clipboard is left as it was; the same holds when the line has no command part.
void Tmonitor_f::copycommandpart()
{
    korv::MsgLineView *view = list();
    if (!view)
        return;
    const QList<int> rows = view->selectedrows();
    if (rows.size() != 1)
        return;
    const QString part = korv::commandpart(view->lines()->line(rows.first()));
    if (!part.isEmpty())
        QGuiApplication::clipboard()->setText(part);
}

void Tmonitor_f::printClick()
{
    korv::showpreview(this, this, true);
}

// Prints the whole notepad, but only the selected rows of a list; with no row selected no line is
// printed.
void Tmonitor_f::print()
{
    QStringList lines;
    const int page = pages->currentIndex();
    if (page == 4) {
        // Carriage returns are removed before the split, so that they do not end up at the ends of
        // the printed lines.
        lines = notememo->toPlainText().remove(u'\r').split(u'\n');
    } else if (korv::MsgLineView *view = list()) {
        for (int r : view->selectedrows())
            lines.append(view->lines()->line(r));
        lines = korv::panellines(lines, page < 3);
    }
    for (const QString &l : lines) {
        // The text keeps 3 from either edge: a page width of 210 gives the span from 3 to 207. The
        // newline after it separates this entry from the next, however many lines it was wrapped
        // into.
        printwrappedlines(3, pagewidthmm() - 3, l, u'N');
        newline(1);
    }
}

// --- servers and collectors ----------------------------------------------------------------

void Tmonitor_f::servlistClick(int row)
{
    if (row < 0 || row >= servlist->count())
        return;
    // The slot comes from the item because rows skip unused slots; -2 keeps the collector the
    // window shows.
    startserver(servlist->item(row)->data(Qt::UserRole).toInt(), -2);
}

void Tmonitor_f::collistClick(int row)
{
    if (row < 0 || row >= collist->count())
        return;
    const int col = collist->item(row)->data(Qt::UserRole).toInt();
    // The collector becomes the console's with its first listed server, once the notepad shown
    // so far is saved or given up.
    const tservrow &servers = col == currentcol ? servarr.row(-1) : servarr.row(col);
    // Takes the lowest slot in use. colid is left to startserver, which sets it only after the
    // notepad question, so answering No keeps the old collector as well.
    for (int s = 0; s <= korv::kLastConsoleWin - korv::kFirstConsoleWin; ++s)
        if (servers[s].inuse()) {
            startserver(s, col);
            return;
        }
    colid = col;
    statusupdate();
}

// Acts on the server last pressed in the list, which need not be the one shown. An index without a
// name sends nothing. The main form's status is then asked for anew, and its statusdone signal
// brings the lists here up to date.
void Tmonitor_f::serveraction(char kind, char sub)
{
    const QString name = servername(colid, rclickselect);
    if (!name.isEmpty())
        korv::serveraction(kind, sub, name, colid, this);
    if (mainform_f)
        mainform_f->statusupdate();
}

void Tmonitor_f::openmonitorfor(int serv)
{
    // The reverse of the constructor's sum: server slot 3 becomes window kFirstConsoleWin + 3. The
    // range test keeps the number within those reserved for consoles.
    if (serv >= 0 && serv <= korv::kLastConsoleWin - korv::kFirstConsoleWin)
        services().startwindow(korv::kFirstConsoleWin + serv, QString(), QString(), colid);
}

// Resets the flag of the server shown, not of the one last pressed in the list, and has the status
// updated before the window closes.
void Tmonitor_f::resetandclose()
{
    if (!curserv.isEmpty())
        korv::serveraction('A', 0, curserv, colid, this);
    if (mainform_f)
        mainform_f->statusupdate();
    close();
}

void Tmonitor_f::listdoubleclick(int page, int row)
{
    korv::MsgLineView *view = listof(page);
    // The row is tested against the list as it is now, and an invalid index arrives as -1.
    if (!view || row < 0 || row >= view->lines()->count())
        return;
    Terrmsgdetail_f::instance()->getdata(view->lines()->line(row), curserv, colid);
}

// The ticker is stopped first, so that no poll starts while the store or the question waits. If
// the user decides to stay, it starts again at the same interval.
bool Tmonitor_f::localclosequery()
{
    m_ticker.reset();
    if (savenotepad() || loseunsavednote(QStringLiteral("Close the console")))
        return true;
    settimer(m_interval);
    return false;
}

namespace korv {

// Registers each window class by name with a function that creates it. The console and the
// personal commands take no crosscap value, so their functions leave that argument unnamed; the
// explorer passes it on.
void registerconsolewindows()
{
    registerwindow({QStringLiteral("Tmonitor_f"),
                    [](QWidget *owner, bool, int win) -> Tjform * { return new Tmonitor_f(owner, win); },
                    true,
                    {}});
    registerwindow({QStringLiteral("Tperscmd_f"),
                    [](QWidget *owner, bool, int win) -> Tjform * { return new Tperscmd_f(owner, win); },
                    true,
                    {}});
    SmokeRecipe explorer;
    // The grid fills on demand: a select typed on the explorer's line.
    explorer.drive = [](Tjform *w) {
        // The recipe is handed a plain Tjform, so the cast makes sure that the select goes only to
        // an explorer.
        if (auto *d = qobject_cast<Tdbexpl_f *>(w))
            d->issueselect(QStringLiteral("select node_name,platform_name from nodes"));
    };
    registerwindow({QStringLiteral("Tdbexpl_f"),
                    [](QWidget *owner, bool crosscap, int win) -> Tjform * {
                        return new Tdbexpl_f(owner, crosscap, win);
                    },
                    true, explorer});
    registererrmsgdetail();
}

} // namespace korv
