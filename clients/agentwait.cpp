/*
 * Lets the GUI thread wait for an agent exchange while its events keep running. A job sends the
 * request on a worker and ends the local WaitLoop through its callback; the cancel button or the
 * round limit can end it too. Both are detached from the loop before the result, or an error, is
 * returned.
 */
#include "agentwait.h"

#include "core/waitframe.h"
#include "core/waitloop.h"
#include "wire/clock.h"
#include "wire/trace.h"

#include <QPointer>
#include <QPushButton>

namespace korv {

agent::Result agentongui(const agent::Target &target, const QByteArray &request, int limitSeconds,
                         Twaitframe_f *frame)
{
    WaitLoop loop;
    std::shared_ptr<agent::AgentJob> job =
        agent::AgentJob::start(target, request, [&loop] { loop.finish(); });
    // The nested loop runs events that may delete the frame, so each use checks this guarded
    // pointer.
    QPointer<Twaitframe_f> wf = frame;
    bool cancelled = false, expired = false;
    QMetaObject::Connection onCancel;
    if (limitSeconds > 0) {
        tracelog(QStringLiteral("jform wait_for_thread start"));
        if (wf) {
            wf->startwait(QStringLiteral("the agent"));
            onCancel = QObject::connect(wf->cancelbut, &QPushButton::clicked, &loop, [&] {
                cancelled = true;
                loop.finish();
            });
        }
    }
    loop.exec([&](int round) {
        if (limitSeconds <= 0) {
            expired = round >= kAgentQuickRounds;
            return !expired;
        }
        if (round % kRoundsPerSecond == 0 && wf && !wf->steptime()) {
            cancelled = true;
            return false;
        }
        expired = round >= limitSeconds * kRoundsPerSecond;
        return !expired;
    });
    // The click handler refers to locals of this call, so it must go before they do.
    QObject::disconnect(onCancel);
    if (wf && limitSeconds > 0)
        wf->endwait();
    // From here the worker no longer reaches the loop, which is about to go.
    job->release();
    // Asked before the flags, so an answer that arrived just as the wait ended still counts.
    if (job->done())
        return job->result();
    job->cancel();
    agent::Result r;
    r.cancelled = true;
    r.error = cancelled ? QStringLiteral("the wait was cancelled")
                        : QStringLiteral("the agent did not answer in time");
    return r;
}

QString agenterrortext(const agent::Result &r)
{
    if (r.error.isEmpty())
        return {};
    return QStringLiteral("Error connecting to the agent : ") + r.error;
}

} // namespace korv
