#include "request.h"

#include "core/jform.h"
#include "core/rawannounced.h"
#include "core/requestwait.h"
#include "core/unread.h"
#include "wire/requestworker.h"
#include "wire/trace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace korv {
namespace {

std::function<void(int)> g_noConnection; // GUI thread only
thread_local qsizetype t_rawAnnounced = 0;
thread_local bool t_lastCancelled = false;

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
        t_rawAnnounced = reply.delivered ? qsizetype(reply.head.len) : 0;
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


} // namespace

bool lastrequestcancelled()
{
    return t_lastCancelled;
}

qsizetype lastrawannounced()
{
    return t_rawAnnounced;
}

void setnoconnectionhandler(std::function<void(int)> handler)
{
    g_noConnection = std::move(handler);
}

namespace {

// read: the request reads data, so that a build running meanwhile counts its failure.
int run(const PreparedRequest &request, Receiver receiver, int &rc, RequestWindow *window, int wait,
        bool read)
{
    tracelog(QStringLiteral("testcmd start"));
    // The window waits for this request until its return code is handled. Command threads of a
    // fan-out are held by the fan-out on the GUI thread.
    const RequestHold hold(onGuiThread() ? window : nullptr);
    int result = 0;
    int step = 1;
    rc = 0;
    t_lastCancelled = false;
    try {
        PreparedRequest cur = request;
        const proto::ReplyForm form =
            cur.wire.uploadSub != 0 ? proto::ReplyForm::None : proto::replyForm(cur.wire.fields.kind);
        int collectorRepeats = 0;
        for (;;) {
            step = 3;
            if (form == proto::ReplyForm::Table && receiver.grid)
                receiver.grid->reset();
            if (form == proto::ReplyForm::Raw)
                cur.wire.rawCapacity = receiver.raw ? receiver.capacity : 0;
            step = 5;
            proto::Reply reply;
            // A build the user stopped sends nothing more and raises no message per request.
            const bool stopped = window && onGuiThread() && window->buildstopped();
            if (stopped) {
                tracelog(QStringLiteral("testcmd not sent: the build was stopped"));
                reply = cancelledreply();
            } else if (!cur.error.isEmpty()) {
                reply.retcode = proto::kRcRefused;
                reply.error = cur.error;
            } else {
                tracelog(QStringLiteral("mysock connect start ") + tracerequest(cur.wire));
                reply = onGuiThread() ? exchangeongui(cur, window, wait)
                                      : exchangeoffgui(cur, window ? window->testcmdstop() : nullptr, wait);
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
            // A wait the user cancelled ends like a broken connection for the caller (9992), but
            // quietly: the user asked for it, so there is no error to tell, and a fan-out the user
            // stopped raises no message per command thread. A reply that could not be read is
            // not a cancel and still gets its message.
            t_lastCancelled = stopped || reply.cancelled;
            if (cur.bypassrc || stopped || reply.cancelled)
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
            const int handled = handlerconguithread(ctx);
            step = 11;
            if (handled != kRcRepeat || rc == kRcRepeat)
                break;
            // Renewed credentials: the same request once more under them.
            takecredentials(cur);
            tracelog(QStringLiteral("testcmd repeat after new credentials"));
        }
    } catch (const std::exception &e) {
        tracelog(
            QStringLiteral("testcmd, exception=%1 proc=%2").arg(QString::fromLocal8Bit(e.what())).arg(step));
        rc = proto::kRcNoReply;
    } catch (...) {
        tracelog(QStringLiteral("testcmd, exception=unknown proc=%1").arg(step));
        rc = proto::kRcNoReply;
    }
    // A window's build learns of its reads that failed, also those its code does not look at.
    // What the collector answers itself (its version, its server table) failed at the collector,
    // whatever server the request's fields carry: it is the collector's to be named by.
    if (read && onGuiThread() && !t_lastCancelled) {
        const bool tocollector = request.wire.uploadSub == 0 &&
                                 proto::isPlainRequest(request.wire.fields.kind, request.wire.fields.p1);
        noteread(window, tocollector ? collectorname(request.collector) : request.server, request.collector,
                 rc);
    }
    tracelog(QStringLiteral("testcmd end"));
    return result;
}

} // namespace

int runrequest(const PreparedRequest &request, Receiver receiver, int &rc, RequestWindow *window, int wait)
{
    return run(request, receiver, rc, window, wait, true);
}

int runcommand(const PreparedRequest &request, Receiver receiver, int &rc, int wait)
{
    return run(request, receiver, rc, nullptr, wait, false);
}

} // namespace korv

int testcmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
            const QString &server, korv::Receiver receiver, int collector, int &rc,
            korv::RequestWindow *window, int wait)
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
