#include "request.h"

#include "core/badselect.h"
#include "core/clock.h"
#include "core/credentials.h"
#include "core/globmod.h"
#include "core/setrecs.h"
#include "core/trace.h"
#include "core/waitframe.h"
#include "core/waitloop.h"
#include "core/waitstat.h"
#include "core/waitstatlocal.h"
#include "platform/uiport.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef KORV_CLIENTVERS
#define KORV_CLIENTVERS 0
#endif

namespace korv {
namespace {

CredentialRenewer g_renewer;                       // GUI thread only
std::function<void(int)> g_noConnection;           // GUI thread only

bool onGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Collector slot -1 is the current collector.
int resolveCollector(int collector)
{
    return collector == -1 ? currentcol : collector;
}

// The server record table that belongs to collector col: its own row, or for the current
// collector the copy the status pass keeps fresh when its own row has no such server.
int findServer(int col, const QString &name)
{
    auto look = [&](const tservrow &row) {
        for (int s = 0; s < tservrow::count; ++s)
            if (row[s].inuse() && row[s].con(tservrec::conName).compare(name, Qt::CaseInsensitive) == 0)
                return s;
        return -1;
    };
    int slot = look(servarr.row(col));
    if (slot < 0 && col == currentcol)
        slot = look(servarr.row(-1));
    return slot;
}

const tservrec &serverRecord(int col, int slot)
{
    const tservrec &own = servarr.row(col)[slot];
    if (!own.inuse() && col == currentcol)
        return servarr.row(-1)[slot];
    return own;
}

void fillEndpoint(PreparedRequest &r)
{
    const colrec &c = colarr[r.collector];
    r.wire.endpoint.host = c.host();
    r.wire.endpoint.port = c.port();
    r.wire.endpoint.ipv6 = c.bol(colrec::bolIpv6);
}

void takeCredentials(PreparedRequest &r)
{
    Credentials cred = credentials().snapshot();
    r.wire.admin = cred.admin;
    r.wire.password = cred.password;
    r.generation = cred.generation;
}

// The worker thread's share of one exchange.
struct Exchange
{
    proto::Request request;
    proto::CancelToken cancel;
    proto::Reply reply;
    DoneSignal done;
};

// Threads for the exchanges of the GUI thread. A thread that finished its exchange waits a
// while for the next one instead of ending, so that a request does not pay for starting a
// thread; every request still gets a thread of its own (waits nest, so several run at once).
class WorkerPool
{
public:
    static WorkerPool &instance()
    {
        static WorkerPool *pool = new WorkerPool; // lives until the process ends
        return *pool;
    }

    void run(std::function<void()> job)
    {
        std::unique_lock lock(m_mutex);
        if (m_idle == 0) {
            lock.unlock();
            std::thread([this, job = std::move(job)]() mutable { work(std::move(job)); }).detach();
            return;
        }
        m_jobs.push_back(std::move(job));
        lock.unlock();
        m_cv.notify_one();
    }

private:
    static constexpr int kMaxIdle = 4;

    void work(std::function<void()> job)
    {
        for (;;) {
            job();
            job = nullptr;
            std::unique_lock lock(m_mutex);
            if (m_idle >= kMaxIdle)
                return;
            ++m_idle;
            m_cv.wait(lock, [this] { return !m_jobs.empty(); });
            --m_idle;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_jobs;
    int m_idle = 0;
};

enum class WaitKind { Modal, Limited, Multi, Frame, Local };

// Runs the exchange on a worker thread while the GUI thread waits in a WaitLoop driving the
// indicator of the wait's kind.
proto::Reply exchangeOnGui(const PreparedRequest &req, RequestWindow *window, int wait)
{
    auto ex = std::make_shared<Exchange>();
    ex->request = req.wire;
    WaitLoop loop;
    WorkerPool::instance().run([ex, &loop] {
        ex->reply = proto::run(ex->request, ex->cancel);
        // The waiter may leave as soon as done is set: finish() comes first.
        loop.finish();
        ex->done.set();
    });
    // However this function is left, the worker has let go of the loop first.
    struct Joiner
    {
        std::shared_ptr<Exchange> ex;
        ~Joiner()
        {
            ex->cancel.cancel();
            ex->done.wait();
        }
    } joiner{ex};

    WaitKind kind = WaitKind::Modal;
    if (wait > 0)
        kind = WaitKind::Limited;
    else if (window)
        kind = window->doingmulti() ? WaitKind::Multi : window->onscreen() ? WaitKind::Frame : WaitKind::Local;
    // Without a widget application (a console-less tool) the waits show nothing and run until
    // the reply is in.
    const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;

    // Indicators are created only when a wait lasts long enough to need them.
    std::unique_ptr<Twaitstat_f> stat;
    QPointer<Twaitframe_f> frame;
    QPointer<Twaitstatlocal_f> local;
    bool expired = false;
    if (kind == WaitKind::Frame) {
        frame = window->wframe();
        if (frame)
            frame->startwait(req.server);
    }

    auto onTick = [&](int round) -> bool {
        const bool second = round % kRoundsPerSecond == 0;
        if (!widgets && kind != WaitKind::Limited && kind != WaitKind::Multi)
            return true;
        switch (kind) {
        case WaitKind::Limited:
            if (round >= wait * kRoundsPerSecond) {
                tracelog(QStringLiteral("wait_for_thread_limited count=0"));
                expired = true;
                return false;
            }
            return true;
        case WaitKind::Multi: {
            const proto::CancelToken *stop = window->testcmdstop();
            return !(stop && stop->cancelled());
        }
        case WaitKind::Frame:
            return !second || !frame || frame->steptime();
        case WaitKind::Local:
            if (!second)
                return true;
            if (!local) {
                local = new Twaitstatlocal_f(window->requestwidget());
                local->setAttribute(Qt::WA_DeleteOnClose);
                local->wincap->setText(QStringLiteral("Creating : ") + window->requestcaption()
                                       + QStringLiteral(" for ") + req.server);
            }
            return local->steptime() != 0;
        case WaitKind::Modal:
            if (!second)
                return true;
            if (!stat) {
                stat = std::make_unique<Twaitstat_f>();
                stat->setWindowTitle(QStringLiteral("Waiting for a reply from ") + req.server);
                stat->settime(kModalWaitSeconds);
            }
            if (round >= kShowAfterRounds && !stat->isVisible())
                stat->show();
            return stat->dectime() != 0;
        }
        return true;
    };

    const WaitLoop::End end = loop.exec(onTick);
    if (end == WaitLoop::End::GaveUp)
        ex->cancel.cancel();
    ex->done.wait();
    if (frame)
        frame->endwait();
    if (local)
        local->close();

    proto::Reply reply = std::move(ex->reply);
    if (end == WaitLoop::End::GaveUp && expired) {
        reply = proto::Reply{};
        reply.retcode = proto::kRcWaitExpired;
        reply.error = QStringLiteral("no reply within %1 seconds").arg(wait);
    }
    return reply;
}

// Off the GUI thread: inline, cancelled by the window's stop; a limit needs a worker so that
// the clock can end the wait.
proto::Reply exchangeOffGui(const PreparedRequest &req, RequestWindow *window, int wait)
{
    const proto::CancelToken *stop = window ? window->testcmdstop() : nullptr;
    if (wait <= 0) {
        proto::CancelToken never;
        return proto::run(req.wire, stop ? *stop : never);
    }
    auto ex = std::make_shared<Exchange>();
    ex->request = req.wire;
    std::thread worker([ex] {
        ex->reply = proto::run(ex->request, ex->cancel);
        ex->done.set();
    });
    const bool done = clock().waitFor(ex->done, wait * 1000);
    if (!done)
        ex->cancel.cancel();
    worker.join();
    if (!done) {
        tracelog(QStringLiteral("wait_for_thread_limited count=0"));
        proto::Reply reply;
        reply.retcode = proto::kRcWaitExpired;
        reply.error = QStringLiteral("no reply within %1 seconds").arg(wait);
        return reply;
    }
    return std::move(ex->reply);
}

// Copies the reply into the receiver; the result testcmd returns.
int deliver(const proto::Reply &reply, proto::ReplyForm form, Receiver receiver)
{
    switch (form) {
    case proto::ReplyForm::Table:
    case proto::ReplyForm::Row:
        if (reply.delivered && receiver.grid)
            *receiver.grid = reply.grid;
        return receiver.grid ? receiver.grid->tag() : (reply.delivered ? reply.grid.tag() : 0);
    case proto::ReplyForm::Raw:
        if (!reply.delivered)
            return 0;
        if (receiver.raw)
            *receiver.raw = reply.raw;
        return int(reply.raw.size());
    case proto::ReplyForm::None:
        return 0;
    }
    return 0;
}

void tellNoConnection(int collector)
{
    auto tell = [collector] {
        if (g_noConnection)
            g_noConnection(collector);
    };
    if (onGuiThread() || !QCoreApplication::instance())
        tell();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
}

// handlerc's dialogs are shown one at a time. Return codes of command threads wait in a queue
// that the GUI thread works through only while no dialog is open, so that a second dialog never
// nests inside the first: when the first closes, the next code is handled, and a code that
// failed under credentials renewed meanwhile is repeated without asking.
bool g_dialogOpen = false; // GUI thread only

struct PendingRc
{
    RcContext ctx;
    int result = 0;
    bool done = false;
};
std::mutex g_queueMutex;
std::condition_variable g_queueDone;
std::deque<PendingRc *> g_queue;

void drainQueue();

void postDrain()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &drainQueue, Qt::QueuedConnection);
}

void drainQueue()
{
    while (!g_dialogOpen) {
        PendingRc *p = nullptr;
        {
            std::lock_guard lock(g_queueMutex);
            if (g_queue.empty())
                return;
            p = g_queue.front();
            g_queue.pop_front();
        }
        const int result = handlerc(p->ctx);
        {
            std::lock_guard lock(g_queueMutex);
            p->result = result;
            p->done = true;
        }
        g_queueDone.notify_all();
    }
}

// Marks a dialog open for its lifetime; the outermost one lets queued codes go on when it ends.
class DialogScope
{
public:
    DialogScope() : m_outer(!g_dialogOpen) { g_dialogOpen = true; }
    ~DialogScope()
    {
        if (m_outer) {
            g_dialogOpen = false;
            postDrain();
        }
    }

private:
    bool m_outer;
};

void errorBox(const QString &text)
{
    plat::showMessage(QStringLiteral("Error"), text);
}

int renew(const RcContext &ctx, RenewRequest::Kind kind, const QString &message)
{
    // Someone renewed the credentials since this request went out (another request's dialog):
    // repeat under the new ones, ask nobody.
    if (credentials().generation() != ctx.generation)
        return kRcRepeat;
    // A request of the GUI thread that ends while a dialog is open (inside that dialog's event
    // loop) does not open a second one on top.
    if (g_dialogOpen || !g_renewer)
        return ctx.retcode;
    DialogScope scope;
    RenewRequest r{kind, ctx.collector, ctx.server, ctx.admin, message};
    const std::optional<RenewedLogon> renewed = g_renewer(r);
    if (!renewed)
        return ctx.retcode;
    if (kind == RenewRequest::Kind::ChangePassword)
        credentials().setPassword(renewed->password);
    else
        credentials().set(renewed->admin, renewed->password);
    return kRcRepeat;
}

int handlercOnGui(const RcContext &ctx)
{
    if (onGuiThread() || !QCoreApplication::instance())
        return handlerc(ctx);
    PendingRc p{ctx};
    {
        std::lock_guard lock(g_queueMutex);
        g_queue.push_back(&p);
    }
    postDrain();
    std::unique_lock lock(g_queueMutex);
    g_queueDone.wait(lock, [&] { return p.done; });
    return p.result;
}

} // namespace

int pendinghandlerc()
{
    std::lock_guard lock(g_queueMutex);
    return int(g_queue.size());
}

void setcredentialrenewer(CredentialRenewer renewer)
{
    g_renewer = std::move(renewer);
}

void setnoconnectionhandler(std::function<void(int)> handler)
{
    g_noConnection = std::move(handler);
}

QString rcmessage(int retcode, int limitseconds)
{
    switch (retcode) {
    case 61:
        return QStringLiteral("The administrator is locked !");
    case 109:
        return QStringLiteral("There is a bad option in dsm.opt!");
    case proto::kRcNoReply:
        return QStringLiteral("Unknown communicaton error with the collector");
    case proto::kRcWaitExpired:
        return QStringLiteral("The command did not receive an answer within %1 %2")
            .arg(limitseconds)
            .arg(limitseconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
    case 9994:
        return QStringLiteral("The collector and this viewer are at different version levels");
    case 9995:
        return QStringLiteral("The selected server is unknown to the collector");
    case kRcRepeat:
        return QStringLiteral("The collector asked for the request to be sent again %1 times; it was given up.")
            .arg(kMaxCollectorRepeats + 1);
    default:
        return {};
    }
}

PreparedRequest preparerequest(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                               const QString &p4, const QString &server, int collector)
{
    PreparedRequest r;
    r.collector = resolveCollector(collector);
    r.server = server;
    if (r.server.isEmpty() && servernum >= 0)
        r.server = servarr.row(-1)[servernum].con(tservrec::conName);
    r.wire.fields = proto::RequestFields{kind.toUpper(), r.server, p1, p2, p3, p4};
    r.bypassrc = p4 == QStringView(kBypassRc);
    r.wire.clientvers = KORV_CLIENTVERS;
    if (r.collector < 0 || r.collector >= tcolarr::count) {
        r.error = QStringLiteral("No collector is selected.");
        return r;
    }
    fillEndpoint(r);
    r.servslot = r.server.isEmpty() ? -1 : findServer(r.collector, r.server);
    if (r.servslot < 0 && server.isEmpty() && r.collector == currentcol)
        r.servslot = servernum;
    r.wire.servnum = int8_t(r.servslot);
    const auto form = proto::replyForm(kind);
    if (form == proto::ReplyForm::Raw)
        r.wire.rawCapacity = proto::kMaxReplyLen;
    takeCredentials(r);
    return r;
}

PreparedRequest prepareupload(char sub, const QByteArray &record, int collector, int servslot, const QString &server)
{
    PreparedRequest r;
    r.collector = resolveCollector(collector);
    r.server = server;
    r.servslot = servslot;
    r.wire.fields.kind = u'Z';
    r.wire.uploadSub = sub;
    r.wire.uploadData = record;
    r.wire.servnum = int8_t(servslot);
    r.wire.clientvers = KORV_CLIENTVERS;
    const int expected = proto::uploadSize(sub);
    if (expected == 0)
        r.error = QStringLiteral("\"%1\" is no upload of the collector.").arg(QChar::fromLatin1(sub));
    else if (record.size() != expected)
        r.error = QStringLiteral("The record for upload %1 has %2 bytes instead of %3; it was not sent.")
                      .arg(QChar::fromLatin1(sub))
                      .arg(record.size())
                      .arg(expected);
    else if (r.collector < 0 || r.collector >= tcolarr::count)
        r.error = QStringLiteral("No collector is selected.");
    else if (servslot < -1 || servslot >= tservrow::count)
        r.error = QStringLiteral("The upload has no valid target server.");
    if (r.error.isEmpty())
        fillEndpoint(r);
    takeCredentials(r);
    return r;
}

int runrequest(const PreparedRequest &request, Receiver receiver, int &rc, RequestWindow *window, int wait)
{
    tracelog(QStringLiteral("testcmd start"));
    int result = 0;
    int step = 1;
    rc = 0;
    try {
        PreparedRequest cur = request;
        const proto::ReplyForm form = cur.wire.uploadSub != 0 ? proto::ReplyForm::None
                                                              : proto::replyForm(cur.wire.fields.kind);
        int collectorRepeats = 0;
        for (;;) {
            step = 3;
            if (form == proto::ReplyForm::Table && receiver.grid)
                receiver.grid->reset();
            if (form == proto::ReplyForm::Raw)
                cur.wire.rawCapacity = receiver.raw ? receiver.capacity : 0;
            step = 5;
            proto::Reply reply;
            if (!cur.error.isEmpty()) {
                reply.retcode = proto::kRcRefused;
                reply.error = cur.error;
            } else {
                tracelog(QStringLiteral("mysock connect start ") + tracerequest(cur.wire));
                reply = onGuiThread() ? exchangeOnGui(cur, window, wait) : exchangeOffGui(cur, window, wait);
                if (!reply.error.isEmpty())
                    tracelog(QStringLiteral("sock execute : ") + reply.error);
                if (reply.delivered && (form == proto::ReplyForm::Table || form == proto::ReplyForm::Row))
                    tracegrid(QStringLiteral("reply grid"), reply.grid);
            }
            step = 7;
            result = deliver(reply, form, receiver);
            rc = reply.retcode;
            step = 8;
            if (rc == proto::kRcNoConnection)
                tellNoConnection(cur.collector);
            // Command threads of a fan-out the user stopped end quietly: one click must not be
            // followed by a message per thread. A single cancelled wait still ends like a broken
            // connection.
            if (cur.bypassrc || (reply.cancelled && !onGuiThread()))
                break;
            if (rc == kRcRepeat && collectorRepeats < kMaxCollectorRepeats) {
                ++collectorRepeats;
                tracelog(QStringLiteral("testcmd repeat %1").arg(collectorRepeats));
                continue;
            }
            step = 9;
            RcContext ctx;
            ctx.retcode = rc;
            ctx.collector = cur.collector;
            ctx.server = cur.server;
            ctx.servslot = cur.servslot;
            ctx.admin = cur.wire.admin;
            ctx.generation = cur.generation;
            ctx.kind = cur.wire.fields.kind;
            ctx.p1 = cur.wire.fields.p1;
            ctx.limitseconds = wait;
            ctx.grid = receiver.grid ? receiver.grid : &reply.grid;
            ctx.error = reply.error;
            const int handled = handlercOnGui(ctx);
            step = 11;
            if (handled != kRcRepeat || rc == kRcRepeat)
                break;
            // Renewed credentials: the same request once more under them.
            takeCredentials(cur);
            tracelog(QStringLiteral("testcmd repeat after new credentials"));
        }
    } catch (const std::exception &e) {
        tracelog(QStringLiteral("testcmd, exception=%1 proc=%2").arg(QString::fromLocal8Bit(e.what())).arg(step));
        rc = proto::kRcNoReply;
    } catch (...) {
        tracelog(QStringLiteral("testcmd, exception=unknown proc=%1").arg(step));
        rc = proto::kRcNoReply;
    }
    tracelog(QStringLiteral("testcmd end"));
    return result;
}

HelloResult hello(int collector, int limitseconds, bool bypassrc)
{
    HelloResult h;
    plat::StringGrid grid;
    const PreparedRequest r = preparerequest(u'O', QStringLiteral("L"), {}, {},
                                             bypassrc ? QString::fromUtf16(kBypassRc) : QString(), {}, collector);
    runrequest(r, Receiver::of(grid), h.rc, nullptr, limitseconds);
    if (h.rc == 0)
        h.version = grid.cell(0, 0);
    return h;
}

bool serverTable(int collector, tservrow &row, int &rc, int limitseconds)
{
    QByteArray bytes;
    const PreparedRequest r = preparerequest(u'X', QStringLiteral("I"), {}, {}, {}, {}, collector);
    runrequest(r, Receiver::of(bytes, tservrow::size + 1), rc, nullptr, limitseconds);
    return rc == 0 && row.assign(bytes);
}

RecordResult readRecord(char sub, qsizetype expectedSize, int collector, const QString &server, const QString &p2,
                        const QString &p3, RequestWindow *window)
{
    RecordResult res;
    res.expected = expectedSize;
    const PreparedRequest r = preparerequest(u'X', QString(QChar::fromLatin1(sub)), p2, p3, {}, server, collector);
    // One byte more than expected, so that a reply that is too long is seen as such.
    runrequest(r, Receiver::of(res.bytes, expectedSize + 1), res.rc, window, 0);
    return res;
}

int upload(char sub, const QByteArray &bytes, int collector, int servslot, const QString &server)
{
    return sendblock(sub, bytes, collector, servslot, server);
}

TextResult readText(char sub, const QString &file, int collector, const QString &server)
{
    TextResult res;
    plat::StringGrid grid;
    const QString s(QChar::fromLatin1(sub));
    const PreparedRequest r = sub == 'R' ? preparerequest(u'O', s, {}, file, {}, server, collector)
                                         : preparerequest(u'O', s, file, {}, {}, server, collector);
    runrequest(r, Receiver::of(grid), res.rc, nullptr, 0);
    if (res.rc == 0)
        res.text = grid.cell(0, 0);
    return res;
}

int storeText(char sub, const QString &file, const QString &text, int collector, const QString &server)
{
    int rc = 0;
    const QString s(QChar::fromLatin1(sub));
    const bool textInP2 = sub == 'A' || sub == 'B' || sub == 'C' || sub == 'H' || sub == 'K';
    const PreparedRequest r = textInP2 ? preparerequest(u'P', s, text, {}, {}, server, collector)
                                       : preparerequest(u'P', s, file, text, {}, server, collector);
    runrequest(r, Receiver{}, rc, nullptr, 0);
    return rc;
}

int deleteFile(char sub, const QString &file, int collector, const QString &server)
{
    int rc = 0;
    const PreparedRequest r = preparerequest(u'Y', QString(QChar::fromLatin1(sub)), {}, file, {}, server, collector);
    runrequest(r, Receiver{}, rc, nullptr, 0);
    return rc;
}

int downloadrecord(tsettingsrec &rec, int collector, const QString &server, RequestWindow *window)
{
    const RecordResult res = readRecord(rec.downsub().at(0).toLatin1(), rec.size(), collector, server, rec.downp2(),
                                        {}, window);
    if (res.complete()) {
        rec.takedownload(res.bytes);
        return 0;
    }
    rec.setloaded(false);
    if (res.rc == 0)
        errorBox(QStringLiteral("The collector sent %1 bytes of settings instead of %2. The settings cannot be "
                                "changed or saved now, so that nothing is overwritten.")
                     .arg(res.bytes.size())
                     .arg(rec.size()));
    return res.rc == 0 ? proto::kRcNoReply : res.rc;
}

int uploadrecord(const tsettingsrec &rec, int collector, int servslot, const QString &server)
{
    if (!rec.loaded()) {
        errorBox(QStringLiteral("The settings were not read completely from the collector, so they are not "
                                "saved: saving them would overwrite the collector's settings."));
        return proto::kRcRefused;
    }
    return sendblock(rec.upsub(), rec.bytes(), collector, servslot, server);
}

} // namespace korv

int testcmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
            const QString &server, korv::Receiver receiver, int collector, int &rc, korv::RequestWindow *window,
            int wait)
{
    const korv::PreparedRequest r = korv::preparerequest(kind, p1, p2, p3, p4, server, collector);
    return korv::runrequest(r, receiver, rc, window, wait);
}

int testcmdx(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
             korv::Receiver receiver, korv::RequestWindow *window)
{
    int rc = 0;
    return testcmd(kind, p1, p2, p3, p4, QString(), receiver, -1, rc, window, 0);
}

int sendblock(char sub, const QByteArray &data, int collector, int servslot, const QString &server)
{
    int rc = 0;
    const korv::PreparedRequest r = korv::prepareupload(sub, data, collector, servslot, server);
    korv::runrequest(r, korv::Receiver{}, rc, nullptr, 0);
    return rc;
}

int handlerc(const korv::RcContext &ctx)
{
    using namespace korv;
    switch (ctx.retcode) {
    case 0:
    case proto::kRcNoConnection:
        return ctx.retcode;
    case 3: {
        // The warning belongs to the server the request went to, not to whichever server the
        // main window shows.
        if (ctx.servslot < 0 || ctx.servslot >= tservrow::count || ctx.collector < 0)
            return ctx.retcode;
        const bool select = ctx.p1.contains(QLatin1String("select"), Qt::CaseInsensitive);
        if (select && serverRecord(ctx.collector, ctx.servslot).tsmvers() == 610) {
            DialogScope scope;
            static const plat::StringGrid empty;
            showbadselect(ctx.p1, ctx.grid ? *ctx.grid : empty);
        }
        return ctx.retcode;
    }
    case 52:
    case 9997:
        return renew(ctx, RenewRequest::Kind::ChangePassword, QString());
    case 53:
        return renew(ctx, RenewRequest::Kind::Relogon,
                     QStringLiteral("The server does not recognize this administrator : ") + ctx.admin);
    case 137:
        return renew(ctx, RenewRequest::Kind::Relogon,
                     QStringLiteral("The password for this administrator is not valid : ") + ctx.admin);
    case proto::kRcRefused: {
        DialogScope scope;
        errorBox(ctx.error.isEmpty() ? QStringLiteral("The request could not be sent.") : ctx.error);
        return ctx.retcode;
    }
    default:
        break;
    }
    const QString text = rcmessage(ctx.retcode, ctx.limitseconds);
    if (!text.isEmpty()) {
        DialogScope scope;
        errorBox(text);
    }
    return ctx.retcode;
}
