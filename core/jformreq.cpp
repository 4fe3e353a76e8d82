// The request methods of the base window: single requests with the window's wait, fan-outs to
// every covered server of a multi-server window, and parallel commands collected later.
#include "jformreq.h"

#include "core/clock.h"
#include "core/cmdrun.h"
#include "core/fanout.h"
#include "core/globmod.h"
#include "core/jform.h"
#include "core/trace.h"
#include "core/waitframe.h"
#include "core/waitloop.h"
#include "core/waitstatlocal.h"
#include "platform/softassert.h"
#include "platform/uiport.h"

#include <QLabel>
#include <QPointer>

#include <mutex>
#include <vector>

void tcommandthread::run()
{
    if (waiter && waiter->stop->cancelled()) {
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
        }
        return true;
    });
    if (frame)
        frame->endwait();
    if (local)
        local->deleteLater();
    return !cancelled;
}

int Tjform::mydocmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
                    korv::Receiver receiver)
{
    Counting busy(m_requests);
    m_stop = std::make_shared<proto::CancelToken>();
    int rc = 0;
    return testcmd(kind, p1, p2, p3, p4, mytserv(), receiver, mytcol(), rc, this, 0);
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

int Tjform::mysingleselect(const QString &tail, const QList<tselcoldesc> &columns, plat::StringGrid &receiver)
{
    return mydocmd(u'S', QStringLiteral("select ") + buildselcols(columns) + tail, {}, {}, {},
                   korv::Receiver::of(receiver));
}

int Tjform::mydomulticmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
                         plat::StringGrid &receiver, int pvers)
{
    return fanout(
        [&](const korv::FanTarget &t) { return korv::preparerequest(kind, p1, p2, p3, p4, t.name, t.col); },
        receiver, pvers);
}

int Tjform::mymultiselect(const QString &tail, const QList<tselcoldesc> &columns, plat::StringGrid &receiver,
                          int pvers)
{
    return fanout(
        [&](const korv::FanTarget &t) {
            return korv::preparerequest(u'S', QStringLiteral("select ") + korv::selcolsfor(columns, t.tsmvers) + tail,
                                        {}, {}, {}, t.name, t.col);
        },
        receiver, pvers);
}

int Tjform::fanout(const RequestBuilder &build, plat::StringGrid &receiver, int pvers)
{
    Counting busy(m_requests);
    Counting multi(m_multi);
    auto waiter = std::make_shared<korv::CommandWaiter>();
    m_stop = waiter->stop;
    m_fanwaiter = waiter;

    QList<korv::FanTarget> targets;
    QString targettext;
    if (crossmode) {
        targets = korv::fanouttargets(colarr, servarr, myview, pvers);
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
            return 0;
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
    for (const auto &th : threads)
        if (th->thstatus.load() == 2)
            pieces.push_back({th->thserv, th->thcol, &th->threceiver, th->thcou});
    return korv::mergefanout(pieces, receiver);
}

int Tjform::commandsended() const
{
    return m_fanwaiter ? m_fanwaiter->ended.load() : 0;
}

int Tjform::mydoparcmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
                       plat::StringGrid &receiver)
{
    tracelog(QStringLiteral("mydoparcmd starting"));
    int slot = -1;
    for (int i = 0; i < kParSlots && slot < 0; ++i)
        if (!parthreadarr[size_t(i)])
            slot = i;
    if (slot < 0) {
        tracelog(QStringLiteral("mydoparcmd exiting because we are out of threads"));
        return -1;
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
    batch->started();
    th->thread = std::thread([th, batch] {
        th->run();
        batch->ended();
    });
    parthreadarr[size_t(slot)] = std::move(th);
    return slot;
}

bool Tjform::waitformydoparcmd()
{
    tracelog(QStringLiteral("waitformydoparcmd start"));
    if (!parallelbusy()) {
        tracelog(QStringLiteral("waitformydoparcmd ended"));
        return true;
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
    for (int i = 0; i < kParSlots; ++i) {
        std::shared_ptr<tcommandthread> th = std::move(parthreadarr[size_t(i)]);
        if (!th)
            continue;
        if (th->thread.joinable())
            th->thread.join();
        parthreadres[size_t(i)] = th->thcou;
        if (th->callergrid)
            *th->callergrid = std::move(th->threceiver);
    }
    tracelog(QStringLiteral("waitformydoparcmd ended"));
    return finished;
}

int Tjform::mylist_anything(const QString &select, QStringList &list, const QString &head)
{
    plat::StringGrid grid;
    const int rows = mydomulticmd(u's', select, {}, {}, {}, grid, 0);
    korv::startpicklist(list, head);
    for (int r = 0; r < rows; ++r)
        list.append(grid.cell(1, r));
    return rows;
}

int Tjform::mylist_library(QStringList &list, const QString &head)
{
    return mylist_anything(QStringLiteral("select library_name from libraries"), list, head);
}

int Tjform::mylist_owners(QStringList &list, const QString &head)
{
    return mylist_anything(QStringLiteral("select distinct owner from libvolumes order by owner"), list, head);
}

int Tjform::myperformcmd(const QString &command, const QString &okmsg)
{
    return performcmd(command, okmsg, mytcol(), mytserv()) ? 1 : 0;
}

void selfilespaces(const QString &selection, QList<korv::tlistitem> &list, const QString &server)
{
    QString error;
    const std::optional<QString> select = korv::filespaceselect(selection, &error);
    if (!select) {
        if (!error.isEmpty())
            plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    plat::StringGrid grid;
    int rc = 0;
    const int rows = testcmd(u's', *select, {}, {}, {}, server, korv::Receiver::of(grid), -1, rc, nullptr, 0);
    korv::addfilespaces(grid, rows, list);
}
