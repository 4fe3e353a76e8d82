#pragma once
// An exchange stuck where a cancel cannot reach it (as in a host name lookup), run by every
// request started while it lives: a call returns only once the test opens the gate, or after a
// safety limit so that a failing test ends (the limit is no timing of the test). Destroy it
// once its requests have entered it or ended: its end opens the gate and waits until every
// call has left.

#include "wire/requestworker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class StuckExchange
{
public:
    StuckExchange()
    {
        korv::setexchangefn(
            [this](const proto::Request &, const proto::CancelToken &) { return exchange(); });
    }
    ~StuckExchange()
    {
        korv::setexchangefn(nullptr);
        open();
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_left == m_entered; });
    }
    StuckExchange(const StuckExchange &) = delete;
    StuckExchange &operator=(const StuckExchange &) = delete;

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // Blocks until n calls have entered.
    bool waitEntered(int n)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, kSafety, [this, n] { return m_entered >= n; });
    }
    int entered() const
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    int left() const
    {
        std::lock_guard lock(m_mutex);
        return m_left;
    }

private:
    static constexpr std::chrono::seconds kSafety{20};

    proto::Reply exchange()
    {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        m_cv.notify_all();
        m_cv.wait_for(lock, kSafety, [this] { return m_open; });
        ++m_left;
        m_cv.notify_all();
        proto::Reply reply;
        reply.delivered = true;
        return reply;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
    int m_entered = 0;
    int m_left = 0;
};

} // namespace testsupport
