#pragma once
// The bounds of what one request may make a simulated ISP server do in SQL. A select that never
// ends (a recursive common table expression without an end) would hold its server, and the
// worker serving it, for good: every statement a request runs is watched by SQLite's progress
// handler, which ends it once kBudgetMs of the collector's clock (the real one unless a test
// sets another) have passed since the request arrived, at once when the service stops, and
// once the client that sent the request has gone. The wait for the server's lock counts: a
// request that waited out its budget behind others ends at its first look. The statement then
// fails with SQLITE_INTERRUPT, which the select runner answers with the server's own error.

#include <QDateTime>

#include <atomic>
#include <functional>
#include <memory>

struct sqlite3;

namespace korv {
class Clock;
}

namespace sim {

class SelectLimit
{
public:
    static constexpr int kBudgetMs = 30000;

    // One request as the statements it runs see it, shared by the connection it came on and
    // the worker serving it.
    struct Request
    {
        QDateTime arrived; // the budget counts from here
        std::atomic<bool> clientGone{false};
        // The client ended its sending side: it may wait for the reply or may have left, which
        // stillThere tells (it may be slow; it is asked now and then).
        std::atomic<bool> clientEnded{false};
        std::function<bool()> stillThere;

        // True once the client has gone (asks stillThere when the client ended its side).
        bool gone();
    };

    // The clock the budget runs on (not owned; nullptr: the real one).
    void setClock(korv::Clock *clock) { m_clock.store(clock); }
    // While stopped, every watched statement ends at its next progress check.
    void setStopped(bool stopped) { m_stopped.store(stopped); }
    // Requests whose statements are watched right now.
    int running() const { return m_running.load(); }

    // The calling thread serves request during this object's life: the statements it runs
    // count their budget from the request's arrival and end when its client goes. Without
    // one, a Guard's budget counts from the Guard.
    class Serving
    {
    public:
        explicit Serving(std::shared_ptr<Request> request);
        ~Serving();
        Serving(const Serving &) = delete;
        Serving &operator=(const Serving &) = delete;

    private:
        std::shared_ptr<Request> m_request;
        Request *m_outer;
    };

    // Watches every statement run on db during its life; one per request, taken after the
    // server's lock.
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
        Request *m_request;
        QDateTime m_deadline;
        int m_checks = 0;
    };

private:
    korv::Clock &clock() const;

    std::atomic<korv::Clock *> m_clock{nullptr};
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_running{0};
};

} // namespace sim
