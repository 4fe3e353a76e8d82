/*
 * Lets timed code run on wall time or on a hand-moved clock behind one interface. clock() picks
 * the one installed by setClock, then the one from setDefaultClock, then the real clock. A ticker
 * lives as long as the object startTicker returns, while waitFor pairs a clock with a DoneSignal
 * whose flag, mutex and condition variable both clocks use directly.
 */
#include "clock.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace korv {

void DoneSignal::set()
{
    {
        // The flag changes under the mutex, so a waiter can't check it, miss the notification and
        // then sleep on.
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_cv.notify_all();
}

void DoneSignal::wait()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_done; });
}

bool DoneSignal::isSet() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

namespace {

class TimerTicker final : public Ticker
{
public:
    TimerTicker(QObject *context, int intervalMs, std::function<void()> onTick)
    {
        m_timer.setInterval(intervalMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        // With context as receiver, onTick runs on its thread and the connection ends when context
        // is deleted.
        QObject::connect(&m_timer, &QTimer::timeout, context, std::move(onTick));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

RealClock g_real;
std::atomic<Clock *> g_clock{nullptr};
std::atomic<Clock *> g_default{nullptr};

} // namespace

QDateTime RealClock::now() const
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<Ticker> RealClock::startTicker(QObject *context, int intervalMs, std::function<void()> onTick)
{
    return std::make_unique<TimerTicker>(context, intervalMs, std::move(onTick));
}

bool RealClock::waitFor(DoneSignal &done, int ms)
{
    std::unique_lock lock(done.m_mutex);
    return done.m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done.m_done; });
}

struct ManualClock::Entry
{
    QObject *context = nullptr;
    int interval = 0;
    long long due = 0;
    std::function<void()> onTick;
    // Shared with ticks already queued, so they can still see that the ticker stopped after it has
    // left the list.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

namespace {

class ManualTicker final : public Ticker
{
public:
    ManualTicker(std::function<void()> stop) : m_stop(std::move(stop)) {}
    ~ManualTicker() override { m_stop(); }

private:
    std::function<void()> m_stop;
};

} // namespace

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

ManualClock::~ManualClock()
{
    std::lock_guard lock(m_mutex);
    for (auto &e : m_entries)
        e->alive->store(false);
}

QDateTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_start.addMSecs(m_elapsed);
}

std::unique_ptr<Ticker> ManualClock::startTicker(QObject *context, int intervalMs, std::function<void()> onTick)
{
    auto e = std::make_shared<Entry>();
    e->context = context;
    // At least 1, since an interval of 0 would never move due past the target and advance() would
    // loop forever.
    e->interval = std::max(1, intervalMs);
    e->onTick = std::move(onTick);
    {
        std::lock_guard lock(m_mutex);
        e->due = m_elapsed + e->interval;
        m_entries.push_back(e);
    }
    return std::make_unique<ManualTicker>([this, e] {
        e->alive->store(false);
        std::lock_guard lock(m_mutex);
        std::erase(m_entries, e);
    });
}

bool ManualClock::waitFor(DoneSignal &done, int ms)
{
    // The deadline is in manual time, but the loop polls the signal in real 1 ms slices, because
    // advance() doesn't wake this wait.
    const long long deadline = [&] {
        std::lock_guard lock(m_mutex);
        return m_elapsed + ms;
    }();
    for (;;) {
        {
            std::unique_lock lock(done.m_mutex);
            if (done.m_cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return done.m_done; }))
                return true;
        }
        std::lock_guard lock(m_mutex);
        if (m_elapsed >= deadline)
            return done.isSet();
    }
}

// Posts ticks without running them. From 0, advance(100) with intervals 50 and 80 posts at 50, 80
// and 100, leaving due times 150 and 160. The mutex is held throughout, so a callback's now()
// never shows a time before the target.
void ManualClock::advance(int ms)
{
    std::lock_guard lock(m_mutex);
    const long long target = m_elapsed + ms;
    // Deliver the ticks in time order across all tickers.
    for (;;) {
        std::shared_ptr<Entry> next;
        // On equal due times the ticker started first wins.
        for (auto &e : m_entries)
            if (e->due <= target && (!next || e->due < next->due))
                next = e;
        if (!next)
            break;
        m_elapsed = next->due;
        next->due += next->interval;
        QMetaObject::invokeMethod(
            next->context,
            [alive = next->alive, fn = next->onTick] {
                if (alive->load())
                    fn();
            },
            Qt::QueuedConnection);
    }
    m_elapsed = target;
}

int ManualClock::tickerCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

Clock &clock()
{
    if (Clock *c = g_clock.load())
        return *c;
    Clock *d = g_default.load();
    return d ? *d : g_real;
}

void setClock(Clock *c)
{
    g_clock.store(c);
}

void setDefaultClock(Clock *c)
{
    g_default.store(c);
}

} // namespace korv
