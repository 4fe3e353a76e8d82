/*
 * Runs the status of several servers side by side: a control bar, one panel per server, and the
 * round of requests that fills the panels. The bar keeps panels, their names and the layout by
 * slot; initpos computes the layout and placepanel uses it up place by place. A round collects the
 * open panels, gathers every server in parallel and hands each result back on the GUI thread,
 * where the panel rebuilds its sections. Events still run during a round, so m_gathering keeps a
 * second round from starting and the panels and the bar from closing.
 */
#include "reports/allstatmdi.h"

#include "core/jformreq.h"
#include "core/noticeline.h"
#include "core/request.h"
#include "core/waitloop.h"
#include "core/winframe.h"
#include "display/comboframe.h"
#include "display/headgrid.h"
#include "reports/allstat.h"
#include "reports/allstatchild.h"
#include "wire/clock.h"
#include "wire/fanout.h"
#include "wire/globmod.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace korv::allstat {

// Returns only when every server is done, running a local event loop meanwhile so that the windows
// stay alive. Each server's job calls gather with a batch that sends the requests, and its result
// is posted to the calling thread, where ready gets the index into targets. The jobs hold
// references to locals of this function, which is why it must not return before the join and the
// last posted results.
void gatherall(const std::vector<ServerTarget> &targets, const std::function<void(int, OpStatus)> &ready)
{
    const int n = int(targets.size());
    if (n == 0)
        return;
    // Prepared here, on the GUI thread: each server's requests are copies with their own text.
    std::vector<PreparedRequest> templates;
    templates.reserve(size_t(n));
    for (const ServerTarget &t : targets)
        templates.push_back(
            preparerequest(u'S', QString(), {}, {}, QString::fromUtf16(kBypassRc), t.target.server, t.col));
    auto waiter = std::make_shared<CommandWaiter>();
    auto receiver = std::make_unique<QObject>();
    // Results are posted to this object, which lives in the calling thread, so ready runs there
    // and may touch widgets.
    QObject *gui = receiver.get();
    WaitLoop loop;
    FanOut engine;
    engine.start(
        n,
        [&, gui](int i) {
            const PreparedRequest &base = templates[size_t(i)];
            const Batch batch = [&base, &waiter](const std::vector<Request> &wave) {
                // Sized before the first request, because each reply's grid is handed to the
                // receiver by reference and must not move; slot k answers request k.
                std::vector<Reply> out(wave.size());
                for (size_t k = 0; k < wave.size(); ++k) {
                    // A fresh copy for each request, so that kind and p1 of one never carry over
                    // into the next or into the template.
                    PreparedRequest r = base;
                    r.wire.fields.kind = wave[k].kind;
                    r.wire.fields.p1 = wave[k].p1;
                    out[k].count = runrequest(r, Receiver::of(out[k].rows), out[k].rc, waiter.get(), 0);
                }
                return out;
            };
            OpStatus st = gather(targets[size_t(i)].target, batch);
            // Queued, so the job does not wait for the panel to be built; the lambda is mutable so
            // that the status can be moved on into ready.
            QMetaObject::invokeMethod(
                gui, [&ready, i, st = std::move(st)]() mutable { ready(i, std::move(st)); },
                Qt::QueuedConnection);
        },
        [&loop] { loop.finish(); });
    loop.exec([](int) { return true; });
    engine.join();
    // The panels of the last servers are laid out before the round ends.
    QCoreApplication::sendPostedEvents(gui);
}

} // namespace korv::allstat

using namespace korv::allstat;

namespace {

// These two texts are also measured in the bar's constructor to set the message line's least
// width.
const QString kBuilding = QStringLiteral("Building status windows...");
const QString kUpdating = QStringLiteral("Updating status windows...");

} // namespace

// With a container as parent the panel is a child widget inside it; without one it is a tool
// window of its own, which then shows the server's name in its title bar.
Tallstat_mdi_f::Tallstat_mdi_f(Tallstat_mdiparent_f *bar, QWidget *parent, int servnum, const QString &server)
    : QWidget(parent, parent ? Qt::Widget : Qt::Tool)
    , myservnum(servnum)
    , myserv(server)
    , m_bar(bar)
{
    setObjectName(QStringLiteral("allstat_mdi_f"));
    setWindowTitle(server);
    // Closing frees the panel, so the bar holds it by QPointer and takes it out of its slot in
    // notifyofclose.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(kPanelWidth);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    if (parent) {
        // Inside the container the caption is a line of its own.
        auto *cap = new QLabel(server, this);
        cap->setObjectName(QStringLiteral("caption"));
        cap->setStyleSheet(QStringLiteral("background:#000080; color:white; font-weight:bold"));
        lay->addWidget(cap);
    }
    dockhome = new QScrollArea(this);
    dockhome->setObjectName(QStringLiteral("dockhome"));
    dockhome->setFrameShape(QFrame::NoFrame);
    dockhome->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_home = new QWidget;
    m_home->setFixedWidth(kPanelWidth - 20);
    dockhome->setWidget(m_home);
    lay->addWidget(dockhome, 1);
}

Tallstat_mdi_f::~Tallstat_mdi_f() = default;

// Stacks a section below those already docked and makes it a child of m_home. wheight is the
// running total: sections 20, 80 and 0 high land at 0, 20 and 100, and the last one is hidden and
// takes no room.
void Tallstat_mdi_f::docksection_mdi(Tallstatchild *section)
{
    section->setParent(m_home);
    section->setFixedHeight(section->wantedheight());
    section->setFixedWidth(m_home->width());
    section->move(0, wheight);
    // setParent hides a widget, so it has to be shown again here even when the panel is already
    // visible.
    section->setVisible(section->wantedheight() > 0);
    wheight += section->wantedheight();
    docks.append(section);
}

// Replaces the whole content of the panel with st. The old sections are dropped and wheight goes
// back to 0 before the first new one is docked, otherwise the new stack would start below the old
// one. The order on screen is the order of the docksection_mdi calls, not that of the flag
// numbers: drives (4) come last.
void Tallstat_mdi_f::build(const OpStatus &st, const Flags &flags)
{
    status = st;
    for (Tallstatchild *s : std::as_const(docks))
        s->deleteLater();
    docks.clear();
    wheight = 0;
    // The database and log section and the process section are built with the bar, so they are
    // left out once it is gone.
    Tjform *bar = m_bar.data();
    // Without an answer no section has data, so a single line with the return code takes the place
    // of all of them, whatever the flags say.
    if (!st.answered) {
        docksection_mdi(new Tallstat_header_f(
            this, myserv, QStringLiteral("%1 did not answer (%2)").arg(myserv).arg(st.rc)));
    } else {
        if (st.unreadrc != 0)
            docksection_mdi(new Tallstat_header_f(this, myserv, korv::allstat::partlyread(st)));
        docksection_mdi(new Tallstat_header_f(this, myserv, QStringLiteral("Click any graph for details")));
        if (flags[0] && bar)
            docksection_mdi(new Tallstat_dblog_f(bar, myserv, st.db, st.log));
        if (flags[1]) {
            docksection_mdi(new Tallstat_header_f(this, myserv, QStringLiteral("Disk storage pools")));
            for (const PoolView &p : st.diskpools)
                docksection_mdi(new Tallstat_stgpool_f(this, myserv, p));
        }
        if (flags[2]) {
            docksection_mdi(new Tallstat_header_f(this, myserv, QStringLiteral("Sequential storage pools")));
            for (const PoolView &p : st.seqpools)
                docksection_mdi(new Tallstat_seqstgpool_f(this, myserv, p));
        }
        if (flags[3] && bar)
            docksection_mdi(new Tallstat_procs_f(bar, myserv, st.processes));
        if (flags[5])
            docksection_mdi(new Tallstat_sessions_f(this, myserv, st.sessions));
        // An OS/390 server has neither scratch counts nor drives, so both are skipped even when
        // their flags are set.
        if (!st.os390 && flags[6])
            docksection_mdi(new Tallstat_libs_f(this, myserv, st.scratch));
        if (!st.os390 && flags[4]) {
            docksection_mdi(new Tallstat_header_f(this, myserv, QStringLiteral("Drives")));
            for (const DriveView &d : st.drives)
                docksection_mdi(new Tallstat_drive_f(this, myserv, d));
        }
    }
    m_home->setFixedHeight(wheight + 50);
    dockhome->ensureVisible(0, 0);
}

// Refuses to close while a round runs. Otherwise the slot is freed first, while the panel still
// exists, and the panel is deleted afterwards through its delete-on-close attribute.
void Tallstat_mdi_f::closeEvent(QCloseEvent *event)
{
    if (m_bar && m_bar->gathering()) {
        event->ignore();
        return;
    }
    if (m_bar)
        m_bar->notifyofclose(this);
    QWidget::closeEvent(event);
}

Tallstat_mdiparent_f::Tallstat_mdiparent_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("allstat_mdiparent_f"));
    setWindowTitle(QStringLiteral("Operational status for all servers"));
    capsave = windowTitle();
    setFixedHeight(kBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    // Eleven controls in a row as wide as the screen right of the navigator: close together.
    row->setSpacing(3);
    const auto button = [this, row](const char *caption, const char *name) {
        auto *b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    closeallbut = button("Close all", "closeallbut");
    openalltiledbut = button("Open all (Tiled)", "openalltiledbut");
    openallcascadedbut = button("Open all (Cascaded)", "openallcascadedbut");
    openonebut = button("Open this server >>", "openonebut");
    servselect = new QComboBox(this);
    servselect->setObjectName(QStringLiteral("servselect"));
    servselect->setToolTip(QStringLiteral("#000005"));
    servselect->setMaxVisibleItems(30);
    row->addWidget(servselect);
    cascadebut = button("Cascade", "cascadebut");
    tilebut = button("Tile", "tilebut");
    row->addWidget(new QLabel(QStringLiteral("Show :"), this));
    optselect = new Tcomboframe_f(this);
    optselect->setObjectName(QStringLiteral("optselect"));
    row->addWidget(optselect);
    timerbut = new QToolButton(this);
    timerbut->setObjectName(QStringLiteral("timerbut"));
    timerbut->setText(QStringLiteral("Timer"));
    timerbut->setCheckable(true);
    row->addWidget(timerbut);
    // What a round could not read may be long: it never widens the bar past its place.
    msglab = new korv::NoticeLine(this);
    msglab->setObjectName(QStringLiteral("msglab"));
    // Its own texts always show whole beside the controls.
    msglab->setMinimumWidth(std::max(msglab->fontMetrics().horizontalAdvance(kBuilding),
                                     msglab->fontMetrics().horizontalAdvance(kUpdating)) +
                            msglab->width() - msglab->contentsRect().width() + 2 * msglab->margin());
    row->addWidget(msglab, 1);

    // closeallbutClick does not look at m_gathering itself, so the check is made here; openall and
    // openonebutClick make their own.
    connect(closeallbut, &QPushButton::clicked, this, [this] {
        if (!m_gathering)
            closeallbutClick();
    });
    connect(openalltiledbut, &QPushButton::clicked, this, [this] { openall(true); });
    connect(openallcascadedbut, &QPushButton::clicked, this, [this] { openall(false); });
    connect(openonebut, &QPushButton::clicked, this, [this] { openonebutClick(); });
    connect(cascadebut, &QPushButton::clicked, this, [this] { arrangebutClick(false); });
    connect(tilebut, &QPushButton::clicked, this, [this] { arrangebutClick(true); });
    connect(timerbut, &QToolButton::clicked, this, [this] { timerbutClick(); });
    resize(1200, kBarHeight);
}

// Panels are deleted rather than closed, so their closeEvent does not call back into a bar that is
// being destroyed. The container has no parent and must be deleted here as well; an empty pointer
// is harmless to delete.
Tallstat_mdiparent_f::~Tallstat_mdiparent_f()
{
    for (QPointer<Tallstat_mdi_f> &p : panels)
        delete p.data();
    delete container.data();
}

// Slots in use with neither perm() nor temp() set. openall opens a panel for each, and initpos
// sizes the layout by their number.
QList<int> Tallstat_mdiparent_f::onlineservers() const
{
    QList<int> out;
    for (int slot = 0; slot < tservrow::count; ++slot) {
        const tservrec &r = servarr.row(-1)[slot];
        if (r.inuse() && !r.perm() && !r.temp())
            out.append(slot);
    }
    return out;
}

// Brings the bar to its starting state: servers listed, old panels gone, flags read from the
// registry, tiled layout. The list takes every slot in use, also those onlineservers leaves out,
// and keeps the slot number as item data for openonebutClick.
void Tallstat_mdiparent_f::localformshow()
{
    servselect->clear();
    for (int slot = 0; slot < tservrow::count; ++slot) {
        const tservrec &r = servarr.row(-1)[slot];
        if (r.inuse())
            servselect->addItem(r.con(tservrec::conName), slot);
    }
    const int current = servselect->findData(servernum);
    servselect->setCurrentIndex(current >= 0 ? current : 0);
    for (QPointer<Tallstat_mdi_f> &p : panels)
        delete p.data();
    names.fill(QString());
    flags = flagsof(korv::readregbin(QStringLiteral("allstat_mdiopt")));
    optselect->fillfromlist({});
    for (int i = 0; i < kCheckItems; ++i)
        optselect->additem(QString::fromUtf16(kCheckCaptions[i]), flags[size_t(i)] != 0);
    tiled = true;
    // The bar is placed first because initpos measures the panels from the bar's frame.
    placebar();
    initpos();
}

void Tallstat_mdiparent_f::placebar()
{
    // Right of the navigator and below the main window, by its outer edges; the panels go below it.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect work = screen->availableGeometry();
        const QRect bounds = barbounds(services().freearea(work), work);
        const QMargins frame = korv::windowframe(this);
        m_framed = !frame.isNull() || windowFlags().testFlag(Qt::FramelessWindowHint);
        move(bounds.topLeft());
        // move places the outer frame but resize sets the inside, so the frame is taken off:
        // bounds 1716 wide with 8 pixels of frame on each side leave 1700.
        resize(std::max(1, bounds.width() - frame.left() - frame.right()), height());
    }
}

void Tallstat_mdiparent_f::showEvent(QShowEvent *event)
{
    Tjform::showEvent(event);
    // Placed before its frame was known: once shown it is, and the bar is as wide as the free
    // area with it.
    if (!event->spontaneous() && !m_framed && frameGeometry() != geometry()) {
        placebar();
        initpos();
    }
}

// Computes a new layout, which also sets the next place back to the first one. The layout is sized
// by the servers online, not by the panels open.
void Tallstat_mdiparent_f::initpos()
{
    // A Wayland client cannot position its own top-level windows, so there the panels become
    // children of one container window and are placed inside it.
    const bool placeable = !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    QRect barrect = frameGeometry();
    int bottom = barrect.bottom() + 600;
    // bottom() is the last row inside the rectangle, so 1 is added to get the edge that the layout
    // expects. Without a screen, 600 pixels below the bar stand in.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        bottom = screen->availableGeometry().bottom() + 1;
    if (!placeable) {
        if (!container) {
            container = new QWidget(nullptr);
            container->setObjectName(QStringLiteral("allstat_container"));
            container->setWindowTitle(windowTitle());
            container->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        // A bar that ends just above the container: top -52, height 50 and the 2 pixels getwinpos
        // adds put the first panel at y 0.
        barrect = QRect(0, -kBarHeight - 2, barrect.width(), kBarHeight);
        bottom = std::max(600, container->height());
    }
    layout = korv::allstat::initpos(barrect, bottom, int(onlineservers().size()), tiled);
}

// Writes bytes 0 to 6 only. Bytes 7 to 9 stay as flagsof read them and go back to the registry
// unchanged.
void Tallstat_mdiparent_f::readchecks()
{
    for (int i = 0; i < kCheckItems; ++i)
        flags[size_t(i)] = optselect->getchecked(i) ? 1 : 0;
}

// slot is the index into panels and names, servnum the server's own slot: servers 0, 2 and 5 get
// panels 0, 1 and 2. The panel slot must be free, as the pointer in it is overwritten.
Tallstat_mdi_f *Tallstat_mdiparent_f::makepanel(int slot, int servnum)
{
    const QString name = servarr.row(-1)[servnum].con(tservrec::conName);
    auto *p = new Tallstat_mdi_f(this, container.data(), servnum, name);
    panels[size_t(slot)] = p;
    names[size_t(slot)] = name;
    return p;
}

// Uses up the next place of the layout. The container only grows, so that it encloses every panel
// placed so far.
void Tallstat_mdiparent_f::placepanel(Tallstat_mdi_f *panel)
{
    const QRect r = getwinpos(layout);
    if (container) {
        panel->setGeometry(r);
        container->resize(std::max(container->width(), r.right() + 1),
                          std::max(container->height(), r.bottom() + 1));
    } else {
        panel->setGeometry(r);
    }
}

// Closes what is open and opens a panel per online server, at most kMaxPanels. The panels are
// shown empty first and fill as their servers answer.
void Tallstat_mdiparent_f::openall(bool tiledpanels)
{
    if (m_gathering)
        return;
    readchecks();
    msglab->setText(kBuilding);
    closeallbutClick();
    tiled = tiledpanels;
    // closeallbutClick has already computed a layout, but with the former arrangement, so it is
    // computed again now that tiled is set.
    initpos();
    int slot = 0;
    for (int servnum : onlineservers()) {
        if (slot >= kMaxPanels)
            break;
        placepanel(makepanel(slot++, servnum));
    }
    if (container)
        container->show();
    for (QPointer<Tallstat_mdi_f> &p : panels)
        if (p)
            p->show();
    tellgathered(gatherround());
}

void Tallstat_mdiparent_f::openonebutClick()
{
    if (m_gathering)
        return;
    readchecks();
    const QString chosen = servselect->currentText();
    // A server that already has a panel is brought to the front and not gathered again.
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i] && names[i] == chosen) {
            panels[i]->raise();
            panels[i]->activateWindow();
            return;
        }
    // The first free slot is reused, yet the place on screen is the next one in the layout, not
    // that of the panel which left the slot.
    int slot = -1;
    for (size_t i = 0; i < panels.size(); ++i)
        if (!panels[i]) {
            slot = int(i);
            break;
        }
    if (slot < 0 || servselect->currentIndex() < 0)
        return;
    Tallstat_mdi_f *p = makepanel(slot, servselect->currentData().toInt());
    placepanel(p);
    if (container)
        container->show();
    p->show();
    // Only the new panel is gathered.
    const ServerTarget t{
        {p->myserv, int(servarr.row(-1)[p->myservnum].tsmvers()), servarr.row(-1)[p->myservnum].os390()}, -1};
    tellgathered(gather({t}, {QPointer<Tallstat_mdi_f>(p)}));
}

// targets and open run in parallel: result i belongs to panel i. Failures are collected in the
// result for the message line and the build's outcome; a partly read server is recorded and its
// panel still built.
korv::RequestResult Tallstat_mdiparent_f::gather(const std::vector<ServerTarget> &targets,
                                                 const std::vector<QPointer<Tallstat_mdi_f>> &open)
{
    korv::RequestResult result;
    result.asked = int(targets.size());
    // The flag stays set for as long as gatherall runs its event loop, in which clicks, timer
    // ticks and close events still arrive.
    m_gathering = true;
    gatherall(targets, [this, &open, &targets, &result](int i, OpStatus st) {
        // A server that did not answer, or answered part of its requests with a failure.
        if (const int rc = st.answered ? st.unreadrc : st.rc; rc != 0)
            result.record(st.server, targets[size_t(i)].col < 0 ? currentcol : targets[size_t(i)].col, rc);
        // The pointer is empty if the panel was deleted during the round; its result is then
        // dropped.
        if (open[size_t(i)])
            open[size_t(i)]->build(st, flags);
    });
    m_gathering = false;
    return result;
}

void Tallstat_mdiparent_f::tellgathered(const korv::RequestResult &result)
{
    msglab->setText(result.failed.isEmpty() ? QString() : korv::notanswered(result.failed, false));
}

// Must not be called during a round: the panels would refuse to close, but their slots would
// already be empty. The callers here check m_gathering first.
void Tallstat_mdiparent_f::closeallbutClick()
{
    for (QPointer<Tallstat_mdi_f> &p : panels)
        if (p) {
            Tallstat_mdi_f *panel = p.data();
            // Emptied before the close, so that notifyofclose finds no slot to clear while this
            // loop runs.
            p.clear();
            panel->close();
        }
    names.fill(QString());
    if (container)
        container->hide();
    initpos();
}

// Only moves panels and asks the servers nothing. Empty slots take no place, so gaps left by
// closed panels are filled up.
void Tallstat_mdiparent_f::arrangebutClick(bool tiledpanels)
{
    tiled = tiledpanels;
    initpos();
    for (QPointer<Tallstat_mdi_f> &p : panels)
        if (p)
            placepanel(p.data());
}

void Tallstat_mdiparent_f::notifyofclose(Tallstat_mdi_f *panel)
{
    for (size_t i = 0; i < panels.size(); ++i)
        if (panels[i] == panel) {
            panels[i].clear();
            names[i].clear();
        }
}

void Tallstat_mdiparent_f::mybringtofront()
{
    Tjform::mybringtofront();
    for (QPointer<Tallstat_mdi_f> &p : panels)
        if (p)
            p->raise();
}

// Gathers every open panel again. The server record is read anew each round, so a changed version
// or platform counts from the next one. With no panel open it returns at once with nothing asked.
korv::RequestResult Tallstat_mdiparent_f::gatherround()
{
    if (m_gathering)
        return {};
    std::vector<ServerTarget> targets;
    std::vector<QPointer<Tallstat_mdi_f>> open;
    for (QPointer<Tallstat_mdi_f> &p : panels)
        if (p) {
            const tservrec &r = servarr.row(-1)[p->myservnum];
            targets.push_back({{p->myserv, int(r.tsmvers()), r.os390()}, -1});
            open.push_back(p);
        }
    ++rounds;
    return gather(targets, open);
}

void Tallstat_mdiparent_f::buildcontent()
{
    if (m_gathering)
        return;
    // Declared outside the block because the scope has to end before the caption is set below.
    bool complete = false;
    {
        korv::BuildScope scope(*this);
        readchecks();
        msglab->setText(kUpdating);
        const korv::RequestResult r = scope.take(gatherround(), true);
        tellgathered(r);
        complete = !scope.failed();
    }
    // The bar's caption tells when the panels were built, after the build's own caption; a
    // round that could not read them all dates nothing.
    if (complete)
        setWindowTitle(QStringLiteral("Operational status for all servers at ") +
                       QLocale().toString(korv::clock().now().time(), QLocale::ShortFormat));
}

// Refuses while a round runs, since its callbacks still use this bar. Otherwise the check marks
// are saved and the panels closed with it.
bool Tallstat_mdiparent_f::localclosequery()
{
    if (m_gathering)
        return false;
    readchecks();
    korv::writeregbin(QStringLiteral("allstat_mdiopt"), flagbytes(flags));
    closeallbutClick();
    return true;
}

void Tallstat_mdiparent_f::timerbutClick()
{
    // A checkable button toggles before it reports the click, so isChecked is already the new
    // state.
    timerclick(timerbut->isChecked(), msglab, this, m_timer, tcount, [this] { timerupdateTimer(); });
}

void Tallstat_mdiparent_f::timerupdateTimer()
{
    // A tick while a round runs is skipped: the round is the update.
    if (m_gathering)
        return;
    timertick(msglab, tcount, [this] {
        // Asked when timertick calls back, so an update that falls due while the bar is busy is
        // left out.
        if (!busy())
            updatecontent();
    });
}
