#pragma once
// The bounds of what one request may make a simulated ISP server do in SQL. A select that never
// ends (a recursive common table expression without an end) would hold its server, and the
// worker serving it, for good: every statement a request runs is watched by SQLite's progress
// handler, which ends it once the request has run for kBudgetMs of the collector's clock (the
// real one unless a test sets another), or at once when the service stops. The statement then
// fails with SQLITE_INTERRUPT, which the select runner answers with the server's own error.

#include <QDateTime>

#include <atomic>

struct sqlite3;

namespace korv {
class Clock;
}

namespace sim {

class SelectLimit
{
public:
    static constexpr int kBudgetMs = 30000;

    // The clock the budget runs on (not owned; nullptr: the real one).
    void setClock(korv::Clock *clock) { m_clock.store(clock); }
    // While stopped, every watched statement ends at its next progress check.
    void setStopped(bool stopped) { m_stopped.store(stopped); }
    // Requests whose statements are watched right now.
    int running() const { return m_running.load(); }

    // Watches every statement run on db during its life; one per request, taken after the
    // server's lock (the wait for the server does not count).
    class Guard
    {
    public:
        Guard(SelectLimit &limit, sqlite3 *db);
        ~Guard();
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        static int onProgress(void *self);
        SelectLimit &m_limit;
        sqlite3 *m_db;
        QDateTime m_deadline;
    };

private:
    korv::Clock &clock() const;

    std::atomic<korv::Clock *> m_clock{nullptr};
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_running{0};
};

} // namespace sim
