/*
 * Shows the state of one server as a stack of small sections that flow into columns. A build takes
 * the server from the drop-down, lets gather() collect the status through waves of parallel
 * requests, then creates the sections and arranges them. The wait of a wave leaves the window
 * responsive, so m_gathering keeps out a second build and holds off closing. A countdown can
 * repeat the build every minute, and the column layout is redone on resizing and showing.
 */
#include "reports/allstat.h"

#include "core/jformreq.h"
#include "core/request.h"
#include "core/waitloop.h"
#include "reports/allstatchild.h"
#include "wire/clock.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace korv::allstat {

// Fills a column downwards and starts the next when a section would not fit. Heights 100, 300 and
// 250 in a box of 450 give tops 0 and 100, then 400 + 250 exceeds 450 and the third goes to the
// top of column two. The test for top > 0 keeps a section taller than the box from leaving an
// empty column before it.
std::vector<QPoint> arrange(const std::vector<int> &heights, int boxheight)
{
    std::vector<QPoint> out;
    int top = 0, left = 0;
    for (int h : heights) {
        if (top + h > boxheight && top > 0) {
            top = 0;
            left += kColumnWidth;
        }
        out.emplace_back(left, top);
        top += h;
    }
    return out;
}

// The replies come back in the order of the requests, whichever finishes first. out has its full
// size before the threads start, so each command writes to its own element and the vector is never
// moved under them.
std::vector<Reply> runwave(const std::vector<Request> &requests, const QString &server, int col)
{
    const int n = int(requests.size());
    std::vector<Reply> out(static_cast<size_t>(n));
    // Prepared here, on the GUI thread: the command threads read no shared state.
    std::vector<PreparedRequest> prepared;
    prepared.reserve(size_t(n));
    for (const Request &r : requests)
        prepared.push_back(preparerequest(r.kind, r.p1, {}, {}, QString::fromUtf16(kBypassRc), server, col));
    auto waiter = std::make_shared<CommandWaiter>();
    WaitLoop loop;
    FanOut engine;
    engine.start(
        n,
        [&](int i) {
            Reply &rep = out[size_t(i)];
            rep.count = runrequest(prepared[size_t(i)], Receiver::of(rep.rows), rep.rc, waiter.get(), 0);
        },
        [&loop] { loop.finish(); });
    loop.exec([](int) { return true; });
    // The commands use out, prepared and waiter of this frame by reference, so the threads must be
    // joined before it returns.
    engine.join();
    return out;
}

// The ticker and the count belong to the caller. A tick comes every 5000 ms and takes 5 off the
// count, so the first update falls on the 12th tick; releasing the ticker stops the countdown.
void timerclick(bool down, QLabel *msglab, QObject *owner, std::unique_ptr<Ticker> &timer, int &tcount,
                std::function<void()> tick)
{
    if (down) {
        tcount = 60;
        timer = korv::clock().startTicker(owner, 5000, std::move(tick));
        msglab->setText(QStringLiteral("Update in 60 seconds."));
    } else {
        timer.reset();
        msglab->setText(QStringLiteral("Updating stopped."));
    }
}

// The count is set back to 60 only after update() returns, so the time an update takes is not part
// of the next minute.
void timertick(QLabel *msglab, int &tcount, const std::function<void()> &update)
{
    tcount -= 5;
    msglab->setText(QStringLiteral("Update in %1 seconds.").arg(tcount));
    if (tcount > 0)
        return;
    update();
    tcount = 60;
    msglab->setText(QStringLiteral("Update in 60 seconds."));
}

} // namespace korv::allstat

using namespace korv::allstat;

Tallstat_f::Tallstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("allstat_f"));
    setWindowTitle(QStringLiteral("Operational status"));
    capsave = windowTitle();
    resize(207, 604);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto *top = new QWidget(this);
    top->setFixedHeight(45);
    auto *toplay = new QVBoxLayout(top);
    toplay->setContentsMargins(2, 2, 2, 2);
    toplay->setSpacing(2);
    auto *row1 = new QHBoxLayout;
    timerbut = new QToolButton(top);
    timerbut->setObjectName(QStringLiteral("timerbut"));
    timerbut->setText(QStringLiteral("Timer"));
    timerbut->setCheckable(true);
    msglab = new QLabel(top);
    msglab->setObjectName(QStringLiteral("msglab"));
    row1->addWidget(timerbut);
    row1->addWidget(msglab, 1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Server :"), top));
    servselect = new QComboBox(top);
    servselect->setObjectName(QStringLiteral("servselect"));
    servselect->setToolTip(QStringLiteral("#000005"));
    row2->addWidget(servselect, 1);
    toplay->addLayout(row1);
    toplay->addLayout(row2);
    lay->addWidget(top);
    dockhome = new QScrollArea(this);
    dockhome->setObjectName(QStringLiteral("dockhome"));
    dockhome->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership but does not resize its widget by default, so arrange() has
    // to set the size.
    m_home = new QWidget;
    dockhome->setWidget(m_home);
    lay->addWidget(dockhome, 1);

    connect(timerbut, &QToolButton::clicked, this, [this] { timerbutClick(); });
    fillservers();
    // activated is sent for the user's choice only, so the setCurrentIndex calls in fillservers
    // and buildcontent do not lead back here.
    connect(servselect, &QComboBox::activated, this, [this] {
        if (busy())
            return;
        // The chosen server becomes the window's target: its requests, caption and window-list
        // entry name it from now on.
        settarget(servselect->currentText(), pmytcol);
    });
}

Tallstat_f::~Tallstat_f() = default;

// Each entry carries its slot in servarr, which buildcontent uses to find the server's record. If
// the current server is not listed the first entry is chosen; with no servers at all myserv stays
// empty and the build fails.
void Tallstat_f::fillservers()
{
    // The main window's server list, the current server chosen.
    for (int slot = 0; slot < tservrow::count; ++slot) {
        const tservrec &r = servarr.row(-1)[slot];
        if (r.inuse())
            servselect->addItem(r.con(tservrec::conName), slot);
    }
    const int current = servselect->findData(servernum);
    servselect->setCurrentIndex(current >= 0 ? current : 0);
    myserv = servselect->currentText();
}

// setParent hides a widget, so it has to be made visible again; a section that wants no height
// stays hidden. The order of the calls is the order on screen.
void Tallstat_f::docksection(Tallstatchild *section)
{
    section->setParent(m_home);
    section->setFixedHeight(section->wantedheight());
    section->setVisible(section->wantedheight() > 0);
    docks.append(section);
}

void Tallstat_f::buildcontent()
{
    // A call that arrives during the wait in gather() must leave before it touches docks and
    // status, which the outer build is still using.
    if (m_gathering)
        return;
    korv::BuildScope scope(*this);
    // The target the window was opened for, or the server chosen in the drop-down.
    if (servselect->findText(pmytserv) >= 0)
        servselect->setCurrentIndex(servselect->findText(pmytserv));
    myserv = servselect->currentText();
    if (myserv.isEmpty()) {
        scope.fail();
        return;
    }
    // The window's target becomes the chosen server, so that its actions and checks concern it.
    pmytserv = myserv;
    const int slot = servselect->currentData().toInt();
    const tservrec &rec = servarr.row(-1)[slot];

    // deleteLater keeps the old sections on screen until control returns to the event loop that
    // the build was called from. docks is emptied at once, so an arrange() during the wait no
    // longer moves them.
    for (Tallstatchild *s : std::as_const(docks))
        s->deleteLater();
    docks.clear();

    Target t{myserv, int(rec.tsmvers()), rec.os390()};
    // While the new status is gathered the old sections stay in view, greyed: their popups and
    // clicks would act on what they show, which may be another server's by now.
    m_home->setEnabled(false);
    m_gathering = true;
    status = gather(t, [this](const std::vector<Request> &w) { return runwave(w, myserv, pmytcol); });
    m_gathering = false;
    m_home->setEnabled(true);

    if (!status.answered) {
        scope.fail();
        docksection(new Tallstat_header_f(
            this, myserv, QStringLiteral("%1 did not answer (%2)").arg(myserv).arg(status.rc)));
        arrange();
        return;
    }
    // A partly read status counts as a failed build, yet the sections are still shown, below a
    // header that tells what is missing.
    if (status.unreadrc != 0) {
        scope.fail();
        docksection(new Tallstat_header_f(this, myserv, partlyread(status)));
    }
    docksection(new Tallstat_header_f(this, myserv, QStringLiteral("Click any graph for details")));
    docksection(new Tallstat_dblog_f(this, myserv, status.db, status.log));
    docksection(new Tallstat_header_f(this, myserv, QStringLiteral("Disk storage pools")));
    for (const PoolView &p : status.diskpools)
        docksection(new Tallstat_stgpool_f(this, myserv, p));
    docksection(new Tallstat_header_f(this, myserv, QStringLiteral("Sequential storage pools")));
    for (const PoolView &p : status.seqpools)
        docksection(new Tallstat_seqstgpool_f(this, myserv, p));
    docksection(new Tallstat_procs_f(this, myserv, status.processes));
    docksection(new Tallstat_sessions_f(this, myserv, status.sessions));
    if (!status.os390) {
        docksection(new Tallstat_libs_f(this, myserv, status.scratch));
        docksection(new Tallstat_header_f(this, myserv, QStringLiteral("Drives")));
        for (const DriveView &d : status.drives)
            docksection(new Tallstat_drive_f(this, myserv, d));
    }
    arrange();
}

void Tallstat_f::arrange()
{
    std::vector<int> heights;
    for (Tallstatchild *s : std::as_const(docks))
        heights.push_back(s->wantedheight());
    const int box = dockhome->viewport()->height();
    // Qualified because the member function of the same name hides the free one.
    const std::vector<QPoint> at = korv::allstat::arrange(heights, box);
    int width = kColumnWidth, height = 0;
    for (int i = 0; i < docks.size(); ++i) {
        docks[i]->move(at[size_t(i)]);
        width = std::max(width, at[size_t(i)].x() + kColumnWidth);
        height = std::max(height, at[size_t(i)].y() + heights[size_t(i)]);
    }
    // At least as high as the box, and as wide as the columns in use: two columns give 2 *
    // kColumnWidth.
    m_home->resize(width, std::max(height, box));
}

// Asks for height first, as if everything stood in one column: sections of 700 in a box of 550
// give 150 more. When they fit, or room has no height left, it asks for the width that the columns
// lack.
QSize Tallstat_f::firstsizedeficit(QSize room) const
{
    int total = 0;
    for (const Tallstatchild *s : docks)
        total += s->wantedheight();
    const QSize have = dockhome->viewport()->size();
    if (total > have.height() && room.height() > 0)
        return QSize(0, total - have.height());
    return QSize(std::max(0, m_home->width() - have.width()), 0);
}

void Tallstat_f::resizeEvent(QResizeEvent *event)
{
    Tjform::resizeEvent(event);
    arrange();
}

void Tallstat_f::showEvent(QShowEvent *event)
{
    // A build before the window was first shown arranged the sections for a box that was not
    // laid out yet, one section a column: they are arranged for the box they have before the
    // window takes its first size from them.
    arrange();
    Tjform::showEvent(event);
}

// False while buildcontent waits in gather(), since it goes on to use the window's members
// afterwards.
bool Tallstat_f::localclosequery()
{
    return !m_gathering;
}

// The button has already toggled when clicked is sent, so isChecked() is the new state.
void Tallstat_f::timerbutClick()
{
    timerclick(timerbut->isChecked(), msglab, this, m_timer, tcount, [this] { timerupdateTimer(); });
}

// If the window is busy when the countdown ends, this update is skipped and the next try comes a
// full minute later, as timertick restarts the count either way.
void Tallstat_f::timerupdateTimer()
{
    timertick(msglab, tcount, [this] {
        if (!busy())
            updatecontent();
    });
}
