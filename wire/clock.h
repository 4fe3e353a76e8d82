#pragma once
// The one clock every wait, countdown and refresh interval of the console runs on. The
// console uses the real one; tests install a manual clock and move time on by hand, so that a
// 100-second countdown takes no real time at all.

#include <QDateTime>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

namespace korv {

// One round of every wait loop.
inline constexpr int kTickMs = 50;
inline constexpr int kRoundsPerSecond = 1000 / kTickMs;

// Stops its timer when destroyed.
class Ticker
{
public:
    virtual ~Ticker() = default;
};

// A flag one thread sets and another waits for.
class DoneSignal
{
public:
    void set();
    bool isSet() const;
    // Blocks until set (no clock: for the end of work that was told to stop).
    void wait();

private:
    friend class RealClock;
    friend class ManualClock;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Calls onTick on context's thread every intervalMs of this clock's time until the ticker
    // is destroyed or context is deleted. Called on context's thread, which runs an event loop.
    virtual std::unique_ptr<Ticker> startTicker(QObject *context, int intervalMs,
                                                std::function<void()> onTick) = 0;
    // Blocks the calling thread (which need not run an event loop) until done is set or ms of
    // this clock's time have passed. True when done was set.
    virtual bool waitFor(DoneSignal &done, int ms) = 0;
};

// Wall time and QTimer.
class RealClock final : public Clock
{
public:
    QDateTime now() const override;
    std::unique_ptr<Ticker> startTicker(QObject *context, int intervalMs,
                                        std::function<void()> onTick) override;
    bool waitFor(DoneSignal &done, int ms) override;
};

// A clock that stands still until advance() moves it on; ticks due are delivered as queued
// calls, in order, to their context's thread. For tests: any thread may advance it.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    ~ManualClock() override;

    QDateTime now() const override;
    std::unique_ptr<Ticker> startTicker(QObject *context, int intervalMs,
                                        std::function<void()> onTick) override;
    bool waitFor(DoneSignal &done, int ms) override;

    void advance(int ms);
    // Tickers running now.
    int tickerCount() const;

private:
    struct Entry;
    mutable std::mutex m_mutex;
    QDateTime m_start;
    long long m_elapsed = 0;
    int m_nextId = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// The installed clock; the default one unless a test installed another.
Clock &clock();
// Installs c (not owned); nullptr goes back to the default clock.
void setClock(Clock *c);
// Replaces the default clock, the real one (not owned); nullptr restores the real one. The test
// programs run each test on a default clock of their own that starts at a fixed instant.
void setDefaultClock(Clock *c);

} // namespace korv
