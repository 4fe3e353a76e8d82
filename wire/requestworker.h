#pragma once
// The worker side of a request: the exchange of a prepared request run on a thread of its own
// (for the GUI thread, which waits meanwhile) or inline on a command thread. Nothing here
// touches a widget or global state; return codes are mapped by the caller.

#include "wire/clock.h"
#include "wire/preparedrequest.h"

#include <functional>
#include <memory>
#include <mutex>

namespace korv {

// True on the thread of the application object (the GUI thread in the console).
bool onGuiThread();

// One exchange handed to a worker thread: what it sends, its cancel, and what came back. The
// reply may be read once done is set, or once release() returned true.
struct ExchangeJob
{
    proto::Request request;
    proto::CancelToken cancel;
    proto::Reply reply;
    DoneSignal done;

    // The waiter lets go of the exchange: once this returns, onDone is never called, and an
    // exchange still running is cancelled and left to end on its own thread, its reply
    // discarded. Never blocks on the exchange. True when the reply was already in.
    bool release();

private:
    friend std::shared_ptr<ExchangeJob> startexchange(const proto::Request &, std::function<void()>);
    void finish(proto::Reply r);

    std::mutex m_mutex;
    std::function<void()> m_onDone;
    bool m_replied = false;
};

// Runs request at once on a worker thread of its own; onDone is called on that thread after
// the reply is in and before done is set, so that a waiter woken by it may still be reached,
// unless the waiter has released the job. A job cancelled before its thread takes it is not
// sent; a running one ends promptly once cancelled.
std::shared_ptr<ExchangeJob> startexchange(const proto::Request &request, std::function<void()> onDone);

// The exchange startexchange runs: proto::run unless a test installed another (nullptr goes
// back to proto::run). Set it while no request is being started.
using ExchangeFn = std::function<proto::Reply(const proto::Request &, const proto::CancelToken &)>;
void setexchangefn(ExchangeFn fn);

// The reply of an exchange the waiter gave up: what a cancel during the exchange gives.
proto::Reply cancelledreply();

// Off the GUI thread: the exchange inline, ended by stop (may be nullptr). A limit (wait above 0
// seconds of the installed clock) runs it on a worker so that the clock can end the wait; an
// expired limit gives kRcWaitExpired.
proto::Reply exchangeoffgui(const PreparedRequest &req, const proto::CancelToken *stop, int wait);

// The reply of a limited wait that ran out.
proto::Reply waitexpired(int wait);

} // namespace korv
