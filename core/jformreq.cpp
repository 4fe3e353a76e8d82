// The request methods of the base window: single requests with the window's wait, fan-outs to
// every covered server of a multi-server window, and parallel commands collected later.
#include "jformreq.h"

#include "wire/clock.h"
#include "core/cmdrun.h"
#include "core/handlerdialog.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/unread.h"
#include "wire/trace.h"
#include "core/waitframe.h"
#include "core/waitloop.h"
#include "core/waitstatlocal.h"
#include "platform/uiport.h"

#include <QLabel>
#include <QPointer>
#include <QSet>

#include <mutex>
#include <vector>

void tcommandthread::run()
{
    if (waiter && waiter->stop->cancelled()) {
        // Never sent: no answer, as for a command the stop broke off.
        thrc = proto::kRcNoReply;
        thstatus.store(2);
        ++waiter->ended;
        return;
    }
    tracelog(QStringLiteral("commandthread (%1) starting doing %2").arg(thid).arg(thp1));
    thstatus.store(1);
    thcou = korv::runrequest(request, korv::Receiver::of(threceiver), thrc, waiter.get(), 0);
    thstatus.store(2);
    if (waiter)
        ++waiter->ended;
    tracelog(QStringLiteral("commandthread (%1) ended").arg(thid));
}

void detachcommand(tcommandthread &th)
{
    if (th.waiter)
        th.waiter->stop->cancel();
    if (th.thread.joinable())
        th.thread.detach();
}

// The parallel commands started since the slots were last empty: their stop, and the wait that
// the last one to end wakes.
struct Tjform::ParBatch
{
    std::shared_ptr<korv::CommandWaiter> waiter = std::make_shared<korv::CommandWaiter>();
    std::mutex mutex;
    korv::WaitLoop *loop = nullptr;
    int unfinished = 0;

    void started()
    {
        std::lock_guard lock(mutex);
        ++unfinished;
    }
    void ended()
    {
        std::lock_guard lock(mutex);
        if (--unfinished == 0 && loop)
            loop->finish();
    }
    // Sets the wait to wake; true when nothing is left running.
    bool attach(korv::WaitLoop *l)
    {
        std::lock_guard lock(mutex);
        loop = l;
        return unfinished == 0;
    }
};

namespace {

struct Counting
{
    explicit Counting(int &n) : m_n(n) { ++m_n; }
    ~Counting() { --m_n; }
    int &m_n;
};

const tservrec &serverrecord(int col, int slot)
{
    const tservrec &own = servarr.row(col)[slot];
    return own.inuse() || col != currentcol ? own : servarr.row(-1)[slot];
}

void fillfields(tcommandthread &th)
{
    const proto::RequestFields &f = th.request.wire.fields;
    th.thcmd = f.kind;
    th.thp1 = f.p1;
    th.thp2 = f.p2;
    th.thp3 = f.p3;
    th.thp4 = f.p4;
}

} // namespace

bool Tjform::waitcommands(korv::WaitLoop &loop, const QString &target, const std::function<void()> &oncancel)
{
    const bool useframe = m_onscreen && m_wframe;
    QPointer<Twaitframe_f> frame;
    QPointer<Twaitstatlocal_f> local;
    if (useframe) {
        frame = m_wframe;
        frame->startwait(target);
    }
    bool cancelled = false;
    // Cancelling stops what has not started; the wait goes on until the running commands have
    // given up, so that none is left writing after the wait.
    loop.exec([&](int round) {
        if (cancelled || round % korv::kRoundsPerSecond != 0)
            return true;
        if (korv::handlerdialogopen()) {
            if (local)
                local->hide();
            return true;
        }
        bool going = true;
        if (useframe) {
            going = !frame || frame->steptime();
        } else {
            if (!local) {
                local = new Twaitstatlocal_f(this);
                local->wincap->setText(QStringLiteral("Creating : ") + capsave + QStringLiteral(" for ") + target);
            }
            going = local->steptime() != 0;
        }
        if (!going) {
            cancelled = true;
            oncancel();
            waitgivenup();
        }
        return true;
    });
    if (frame)
        frame->endwait();
    if (local)
        local->deleteLater();
    return !cancelled;
}

korv::RequestResult Tjform::mydocmd(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                                    const QString &p4, korv::Receiver receiver)
{
    Counting busy(m_requests);
    m_stop = std::make_shared<proto::CancelToken>();
    korv::RequestResult res;
    const QString serv = mytserv();
    const int col = mytcol();
    res.asked = 1;
    res.request = QStringList{kind, p1, p2, p3, p4}.join(u'\n');
    int rc = 0;
    res.count = testcmd(kind, p1, p2, p3, p4, serv, receiver, col, rc, this, 0);
    // Broken off by the user (the wait given up, the build stopped), or not sent after a stop:
    // no server failed, and no answer came either, so the code stays for callers that go by it.
    if (rc == proto::kRcNoReply && (buildstopped() || korv::lastrequestcancelled())) {
        res.cancelled = true;
        res.rc = rc;
        return res;
    }
    res.record(serv.isEmpty() && servernum >= 0 ? servarr.row(-1)[servernum].con(tservrec::conName) : serv,
               col == -1 ? currentcol : col, rc);
    // Found nothing: the server's "no match" message is no row of data.
    if (rc == korv::kRcNoMatch) {
        res.nomatch = true;
        if (receiver.grid && !receiver.messages) {
            receiver.grid->reset();
            res.count = 0;
        }
    }
    return res;
}

QString Tjform::buildselcols(const QList<tselcoldesc> &columns) const
{
    QString out;
    for (const tselcoldesc &c : columns) {
        if (!out.isEmpty())
            out += u',';
        out += checkvers(c.vers) ? c.colname : QStringLiteral("''");
    }
    return out;
}

korv::RequestResult Tjform::mysingleselect(const QString &tail, const QList<tselcoldesc> &columns,
                                           plat::StringGrid &receiver)
{
    return mydocmd(u'S', QStringLiteral("select ") + buildselcols(columns) + tail, {}, {}, {},
                   korv::Receiver::of(receiver));
}

korv::RequestResult Tjform::mydomulticmd(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                                         const QString &p4, plat::StringGrid &receiver, int pvers)
{
    korv::RequestResult res = fanout(
        [&](const korv::FanTarget &t) { return korv::preparerequest(kind, p1, p2, p3, p4, t.name, t.col); },
        receiver, pvers);
    res.request = QStringList{kind, p1, p2, p3, p4}.join(u'\n');
    return res;
}

korv::RequestResult Tjform::mymultiselect(const QString &tail, const QList<tselcoldesc> &columns,
                                          plat::StringGrid &receiver, int pvers)
{
    korv::RequestResult res = fanout(
        [&](const korv::FanTarget &t) {
            return korv::preparerequest(u'S', QStringLiteral("select ") + korv::selcolsfor(columns, t.tsmvers) + tail,
                                        {}, {}, {}, t.name, t.col);
        },
        receiver, pvers);
    res.request = QStringLiteral("S\nselect ") + korv::selcolsfor(columns, 0) + tail;
    return res;
}

korv::RequestResult Tjform::fanout(const RequestBuilder &build, plat::StringGrid &receiver, int pvers)
{
    korv::RequestResult res;
    if (buildstopped()) {
        tracelog(QStringLiteral("mydomulticmd not sent: the build was stopped"));
        receiver.reset();
        res.cancelled = true;
        return res;
    }
    Counting busy(m_requests);
    Counting multi(m_multi);
    auto waiter = std::make_shared<korv::CommandWaiter>();
    m_stop = waiter->stop;
    m_fanwaiter = waiter;

    QList<korv::FanTarget> targets;
    QString targettext;
    if (crossmode) {
        targets = korv::fanouttargets(colarr, servarr, myview, pvers);
        m_sharednames = korv::sharednames(targets);
        targettext = pmytserv;
    } else {
        targettext = mytserv();
        const int slot = mytservnum();
        const int col = mytcol() == -1 ? currentcol : mytcol();
        if (slot < 0 || col < 0 || col >= tcolarr::count) {
            receiver.reset();
            plat::showMessage(QStringLiteral("Error"),
                              QStringLiteral("The server \"%1\" is not defined on the collector, so nothing was "
                                             "asked.")
                                  .arg(targettext));
            res.record(targettext, col, proto::kRcRefused);
            return res;
        }
        const tservrec &rec = serverrecord(col, slot);
        targets.append({col, slot, rec.con(tservrec::conName), int(rec.tsmvers())});
    }

    // Requests are prepared here, on the GUI thread: command threads read no shared state.
    std::vector<std::unique_ptr<tcommandthread>> threads;
    threads.reserve(size_t(targets.size()));
    for (const korv::FanTarget &t : targets) {
        auto th = std::make_unique<tcommandthread>();
        th->request = build(t);
        th->request.servslot = t.serv;
        th->request.wire.servnum = int8_t(t.serv);
        th->thserv = t.name;
        th->thcol = t.col;
        th->thid = int(threads.size());
        th->waiter = waiter;
        fillfields(*th);
        threads.push_back(std::move(th));
    }

    tracelog(QStringLiteral("mydomulticmd begin loop"));
    bool finished = true;
    int unfinished = 0;
    {
        korv::WaitLoop loop;
        korv::FanOut engine;
        engine.start(
            int(threads.size()), [&threads](int i) { threads[size_t(i)]->run(); }, [&loop] { loop.finish(); });
        finished = waitcommands(loop, targettext, [&] {
            waiter->stop->cancel();
            engine.cancel();
        });
        unfinished = int(threads.size()) - engine.finished();
        engine.join();
    }
    tracelog(QStringLiteral("mydomulticmd ended loop, i=%1 thrcount=%2").arg(finished ? 1 : 0).arg(unfinished));

    std::vector<korv::FanPiece> pieces;
    pieces.reserve(threads.size());
    res.asked = int(threads.size());
    res.cancelled = !finished;
    for (const auto &th : threads) {
        // A server the user's stop left without an answer (not asked yet, or broken off) did not
        // answer: a multi-server window names it and keeps its rows as out of date, as it does
        // for a server that failed. The one server of a window is told by cancelled alone.
        if (th->thstatus.load() != 2 || (res.cancelled && th->thrc == proto::kRcNoReply)) {
            if (crossmode)
                res.record(th->thserv, th->thcol, proto::kRcStopped);
            continue;
        }
        // A server that found nothing answers its "no match" message: it brings no rows.
        pieces.push_back(
            {th->thserv, th->thcol, &th->threceiver, th->thrc == korv::kRcNoMatch ? 0 : th->thcou});
        res.record(th->thserv, th->thcol, th->thrc);
    }
    res.count = korv::mergefanout(pieces, receiver);
    if (!res.failed.isEmpty())
        tracelog(QStringLiteral("mydomulticmd ") + res.failuretext());
    // The build learns of a fan-out's failures as of the window's single requests.
    for (const korv::ServerFailure &f : res.failed)
        korv::noteread(this, f.serv, f.col, f.rc);
    return res;
}

int Tjform::commandsended() const
{
    return m_fanwaiter ? m_fanwaiter->ended.load() : 0;
}

korv::RequestResult Tjform::mydoparcmd(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                                       const QString &p4, plat::StringGrid &receiver)
{
    korv::RequestResult res;
    tracelog(QStringLiteral("mydoparcmd starting"));
    int slot = -1;
    for (int i = 0; i < kParSlots && slot < 0; ++i)
        if (!parthreadarr[size_t(i)])
            slot = i;
    if (slot < 0) {
        tracelog(QStringLiteral("mydoparcmd exiting because we are out of threads"));
        return res;
    }
    if (!m_parbatch || !parallelbusy())
        m_parbatch = std::make_shared<ParBatch>();
    auto th = std::make_shared<tcommandthread>();
    th->request = korv::preparerequest(kind, p1, p2, p3, p4, mytserv(), mytcol());
    th->thserv = th->request.server;
    th->thcol = th->request.collector;
    th->thid = slot;
    th->waiter = m_parbatch->waiter;
    th->callergrid = &receiver;
    fillfields(*th);
    std::shared_ptr<ParBatch> batch = m_parbatch;
    if (buildstopped()) {
        // A stopped build's command takes its slot and has ended, unsent: the caller collects
        // it as cancelled, without a wait.
        tracelog(QStringLiteral("mydoparcmd not sent: the build was stopped"));
        batch->waiter->stop->cancel();
        th->thstatus.store(2);
    } else {
        batch->started();
        th->thread = std::thread([th, batch] {
            th->run();
            batch->ended();
        });
    }
    parthreadarr[size_t(slot)] = std::move(th);
    res.slot = slot;
    res.asked = 1;
    return res;
}

korv::RequestResult Tjform::waitformydoparcmd()
{
    tracelog(QStringLiteral("waitformydoparcmd start"));
    korv::RequestResult res;
    if (!parallelbusy()) {
        tracelog(QStringLiteral("waitformydoparcmd ended"));
        return res;
    }
    std::shared_ptr<ParBatch> batch = m_parbatch;
    m_stop = batch->waiter->stop;
    bool finished = true;
    {
        korv::WaitLoop loop;
        if (batch->attach(&loop))
            loop.finish();
        finished = waitcommands(loop, mytserv(), [&] { batch->waiter->stop->cancel(); });
        batch->attach(nullptr);
    }
    // Stopped here, or by a stop of the build that ended them unsent.
    res.cancelled = !finished || batch->waiter->stop->cancelled();
    for (int i = 0; i < kParSlots; ++i) {
        std::shared_ptr<tcommandthread> th = std::move(parthreadarr[size_t(i)]);
        if (!th)
            continue;
        if (th->thread.joinable())
            th->thread.join();
        // A select that found nothing brings the server's "no match" message, which is no row.
        if (th->thstatus.load() == 2 && th->thrc == korv::kRcNoMatch) {
            th->threceiver.reset();
            th->thcou = 0;
        }
        parthreadres[size_t(i)] = th->thcou;
        parthreadrc[size_t(i)] = th->thstatus.load() == 2 ? th->thrc : proto::kRcNoReply;
        if (th->callergrid)
            *th->callergrid = std::move(th->threceiver);
        ++res.asked;
        if (th->thstatus.load() != 2)
            continue;
        res.count += std::max(th->thcou, 0);
        if (!res.cancelled || th->thrc != proto::kRcNoReply)
            res.record(th->thserv, th->thcol, th->thrc);
    }
    for (const korv::ServerFailure &f : res.failed)
        korv::noteread(this, f.serv, f.col, f.rc);
    tracelog(QStringLiteral("waitformydoparcmd ended"));
    return res;
}

// The select goes to the window's server, or in multi-server mode to every covered server
// (a fan-out as mydomulticmd sends it, kind "s" with the select as p1); column 1 of the merged
// rows holds the values. A value that several servers have is listed once, where it first came.
korv::RequestResult Tjform::mylist_anything(const QString &select, QStringList &list, const QString &head)
{
    plat::StringGrid grid;
    const korv::RequestResult res = mydomulticmd(u's', select, {}, {}, {}, grid, 0);
    const int rows = res.count;
    korv::startpicklist(list, head);
    QSet<QString> seen(list.cbegin(), list.cend());
    for (int r = 0; r < rows; ++r) {
        const QString value = grid.cell(1, r);
        if (!crossmode || !seen.contains(value)) {
            seen.insert(value);
            list.append(value);
        }
    }
    return res;
}

korv::RequestResult Tjform::mylist_library(QStringList &list, const QString &head)
{
    return mylist_anything(QStringLiteral("select library_name from libraries"), list, head);
}

korv::RequestResult Tjform::mylist_owners(QStringList &list, const QString &head)
{
    return mylist_anything(QStringLiteral("select distinct owner from libvolumes order by owner"), list, head);
}

bool Tjform::myperformcmd(const QString &command, const QString &okmsg)
{
    return performcmd(command, okmsg, mytcol(), mytserv());
}

int selfilespaces(const QString &selection, QList<korv::tlistitem> &list, const QString &server)
{
    QString error;
    const std::optional<QString> select = korv::filespaceselect(selection, &error);
    if (!select) {
        if (!error.isEmpty())
            plat::showMessage(QStringLiteral("Error"), error);
        return 0;
    }
    plat::StringGrid grid;
    int rc = 0;
    const int rows = testcmd(u's', *select, {}, {}, {}, server, korv::Receiver::of(grid), -1, rc, nullptr, 0);
    if (rc == 0)
        korv::addfilespaces(grid, rows, list);
    return rc;
}
