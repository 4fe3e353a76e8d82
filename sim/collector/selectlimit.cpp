#include "selectlimit.h"

#include "wire/clock.h"

#include <sqlite3.h>

namespace sim {

namespace {

// Virtual machine steps between two looks at the clock: often enough to end a runaway
// statement promptly, rarely enough to cost nothing measurable.
constexpr int kProgressSteps = 10000;
// Looks at the clock between two asks whether a client that ended its side is still there
// (the ask reads the system's socket table).
constexpr int kChecksPerAsk = 100;

korv::RealClock g_realClock;

thread_local SelectLimit::Request *t_serving = nullptr;

} // namespace

bool SelectLimit::Request::gone()
{
    if (!clientGone.load() && clientEnded.load() && stillThere && !stillThere())
        clientGone.store(true);
    return clientGone.load();
}

korv::Clock &SelectLimit::clock() const
{
    korv::Clock *c = m_clock.load();
    return c ? *c : g_realClock;
}

SelectLimit::Serving::Serving(std::shared_ptr<Request> request)
    : m_request(std::move(request))
    , m_outer(t_serving)
{
    t_serving = m_request.get();
}

SelectLimit::Serving::~Serving()
{
    t_serving = m_outer;
}

SelectLimit::Guard::Guard(SelectLimit &limit, sqlite3 *db)
    : m_limit(limit)
    , m_db(db)
    , m_request(t_serving)
    , m_deadline((m_request && m_request->arrived.isValid() ? m_request->arrived : limit.clock().now())
                     .addMSecs(kBudgetMs))
{
    sqlite3_progress_handler(m_db, kProgressSteps, &Guard::onProgress, this);
    m_limit.m_running.fetch_add(1);
}

SelectLimit::Guard::~Guard()
{
    m_limit.m_running.fetch_sub(1);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int SelectLimit::Guard::onProgress(void *self)
{
    auto *g = static_cast<Guard *>(self);
    if (g->m_limit.m_stopped.load() || g->m_limit.clock().now() >= g->m_deadline)
        return 1;
    Request *r = g->m_request;
    if (!r)
        return 0;
    if (r->clientGone.load())
        return 1;
    return r->clientEnded.load() && ++g->m_checks % kChecksPerAsk == 0 && r->gone() ? 1 : 0;
}

} // namespace sim
