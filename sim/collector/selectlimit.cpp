#include "selectlimit.h"

#include "wire/clock.h"

#include <sqlite3.h>

namespace sim {

namespace {

// Virtual machine steps between two looks at the clock: often enough to end a runaway
// statement promptly, rarely enough to cost nothing measurable.
constexpr int kProgressSteps = 10000;

korv::RealClock g_realClock;

} // namespace

korv::Clock &SelectLimit::clock() const
{
    korv::Clock *c = m_clock.load();
    return c ? *c : g_realClock;
}

SelectLimit::Guard::Guard(SelectLimit &limit, sqlite3 *db)
    : m_limit(limit)
    , m_db(db)
    , m_deadline(limit.clock().now().addMSecs(kBudgetMs))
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
    const auto *g = static_cast<const Guard *>(self);
    return g->m_limit.m_stopped.load() || g->m_limit.clock().now() >= g->m_deadline ? 1 : 0;
}

} // namespace sim
