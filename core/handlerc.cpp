#include "handlerc.h"

#include "core/badselect.h"
#include "core/handlerdialog.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "wire/preparedrequest.h"
#include "wire/requestworker.h"
#include "wire/servrec.h"
#include "wire/trace.h"
#include "platform/uiport.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace korv {
namespace {

CredentialRenewer g_renewer; // GUI thread only
// Refusals (collector, return code) whose logon renewal the user declined, with the credentials
// generation he kept: further refusals of that collector for the same reason under those
// credentials ask nobody (a gadget refreshed every few seconds would otherwise open the dialog
// again after every Cancel); another reason asks. Credentials renewed since ask again.
std::map<std::pair<int, int>, uint64_t> g_declined; // GUI thread only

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
// Never destroyed: a command thread may still wait for its code to be handled when the
// program ends, and destroying a condition variable with a waiter blocks the exit for good.
struct RcQueue
{
    std::mutex mutex;
    std::condition_variable done;
    std::deque<PendingRc *> pending;
};
RcQueue &rcqueue()
{
    static RcQueue *const queue = new RcQueue;
    return *queue;
}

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
            std::lock_guard lock(rcqueue().mutex);
            if (rcqueue().pending.empty())
                return;
            p = rcqueue().pending.front();
            rcqueue().pending.pop_front();
        }
        const int result = handlerc(p->ctx);
        {
            std::lock_guard lock(rcqueue().mutex);
            p->result = result;
            p->done = true;
        }
        rcqueue().done.notify_all();
    }
}

// Marks a dialog open for its lifetime; the outermost one lets queued codes go on when it ends.
class DialogScope
{
public:
    DialogScope()
        : m_outer(!g_dialogOpen)
    {
        g_dialogOpen = true;
    }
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

// The server a renewal verifies the logon on: the request's own, else (a collector-wide
// request or record) the collector's current server. Empty when there is none.
QString renewserver(const RcContext &ctx)
{
    if (!ctx.server.isEmpty())
        return ctx.server;
    if (ctx.collector < 0 || ctx.collector >= tcolarr::count)
        return {};
    int slot = ctx.servslot;
    if (slot < 0)
        slot = ctx.collector == currentcol ? servernum : colarr[ctx.collector].lastserv();
    if (slot < 0 || slot >= tservrow::count)
        return {};
    const tservrec &rec = targetrecord(ctx.collector, slot);
    return rec.inuse() ? rec.con(tservrec::conName) : QString();
}

int renew(const RcContext &ctx, RenewRequest::Kind kind, const QString &message)
{
    // Someone renewed the credentials since this request went out (another request's dialog):
    // repeat under the new ones, ask nobody.
    if (credentials().generation() != ctx.generation)
        return kRcRepeat;
    if (const auto it = g_declined.find({ctx.collector, ctx.retcode});
        it != g_declined.end() && it->second == ctx.generation)
        return ctx.retcode;
    // A request of the GUI thread that ends while a dialog is open (inside that dialog's event
    // loop) does not open a second one on top.
    if (g_dialogOpen || !g_renewer)
        return ctx.retcode;
    // The dialogs renew the logon of an administrator on a server and name both. A request that
    // went out with no administrator (nobody logged on yet) has no logon to renew, and one with
    // no server to verify on has nothing to name: the code goes back to the caller as it is.
    const QString server = renewserver(ctx);
    if (ctx.admin.isEmpty() || server.isEmpty()) {
        tracelog(QStringLiteral("handlerc %1: no administrator or server to renew the logon for")
                     .arg(ctx.retcode));
        return ctx.retcode;
    }
    DialogScope scope;
    RenewRequest r{kind, ctx.collector, server, ctx.admin, message};
    const std::optional<RenewedLogon> renewed = g_renewer(r);
    if (!renewed) {
        g_declined[{ctx.collector, ctx.retcode}] = credentials().generation();
        return ctx.retcode;
    }
    std::erase_if(g_declined, [&](const auto &d) { return d.first.first == ctx.collector; });
    if (kind == RenewRequest::Kind::ChangePassword)
        credentials().setPassword(renewed->password);
    else
        credentials().set(renewed->admin, renewed->password);
    return kRcRepeat;
}

} // namespace

bool handlerdialogopen()
{
    return g_dialogOpen;
}

int pendinghandlerc()
{
    std::lock_guard lock(rcqueue().mutex);
    return int(rcqueue().pending.size());
}

void setcredentialrenewer(CredentialRenewer renewer)
{
    g_renewer = std::move(renewer);
    g_declined.clear();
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
        // Without a limit of the console's own the 9993 is the collector's: its wait for the
        // server lasts 60 seconds.
        if (limitseconds <= 0)
            return QStringLiteral("The command did not receive an answer within 60 seconds");
        return QStringLiteral("The command did not receive an answer within %1 %2")
            .arg(limitseconds)
            .arg(limitseconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
    case 9994:
        return QStringLiteral("The collector and this viewer are at different version levels");
    case 9995:
        return QStringLiteral("The selected server is unknown to the collector");
    case kRcRepeat:
        return QStringLiteral(
                   "The collector asked for the request to be sent again %1 times; it was given up.")
            .arg(kMaxCollectorRepeats + 1);
    default:
        return {};
    }
}

int handlerconguithread(const RcContext &ctx)
{
    if (onGuiThread() || !QCoreApplication::instance())
        return handlerc(ctx);
    PendingRc p{ctx};
    {
        std::lock_guard lock(rcqueue().mutex);
        rcqueue().pending.push_back(&p);
    }
    postDrain();
    std::unique_lock lock(rcqueue().mutex);
    rcqueue().done.wait(lock, [&] { return p.done; });
    return p.result;
}

} // namespace korv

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
        if (select && targetrecord(ctx.collector, ctx.servslot).tsmvers() == 610) {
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
