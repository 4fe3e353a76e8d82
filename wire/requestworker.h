#pragma once
// The worker side of a request: the exchange of a prepared request run on a thread of its own
// (for the GUI thread, which waits meanwhile) or inline on a command thread. Nothing here
// touches a widget or global state; return codes are mapped by the caller.

#include "wire/clock.h"
#include "wire/preparedrequest.h"

#include <functional>
#include <memory>

namespace korv {

// True on the thread of the application object (the GUI thread in the console).
bool onGuiThread();

// One exchange handed to a worker thread: what it sends, its cancel, and what came back. The
// reply may be read once done is set.
struct ExchangeJob
{
    proto::Request request;
    proto::CancelToken cancel;
    proto::Reply reply;
    DoneSignal done;
};

// Runs request on a pooled worker thread; onDone is called on that thread after the reply is
// in and before done is set, so that a waiter woken by it may still be reached. The job ends
// promptly once cancelled.
std::shared_ptr<ExchangeJob> startexchange(const proto::Request &request, std::function<void()> onDone);

// Off the GUI thread: the exchange inline, ended by stop (may be nullptr). A limit (wait above 0
// seconds of the installed clock) runs it on a worker so that the clock can end the wait; an
// expired limit gives kRcWaitExpired.
proto::Reply exchangeoffgui(const PreparedRequest &req, const proto::CancelToken *stop, int wait);

// The reply of a limited wait that ran out.
proto::Reply waitexpired(int wait);

} // namespace korv
