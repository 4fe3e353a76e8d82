#pragma once
// The GUI thread's wait for a request: a nested event loop that ticks every 50 ms of the
// installed clock (for wait indicators and countdowns) and leaves as soon as the worker says it
// is done, without waiting for the next tick. Other windows stay usable meanwhile; waits nest
// and unwind in order.

#include <QEventLoop>
#include <QObject>

#include <atomic>
#include <functional>

namespace korv {

class WaitLoop : public QObject
{
public:
    enum class End { Finished, GaveUp };

    // Runs until finish() or until onTick (called with the round number 1, 2, ...) returns
    // false. Call on a thread with an event loop (the GUI thread).
    End exec(const std::function<bool(int round)> &onTick);
    // From any thread. The loop leaves at once; a finish before exec() makes exec() return at
    // once.
    void finish();
    bool finished() const { return m_finished.load(); }

private:
    QEventLoop m_loop;
    std::atomic<bool> m_finished{false};
};

} // namespace korv
