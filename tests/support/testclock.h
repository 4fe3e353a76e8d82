#pragma once
// The clock every test starts on: the local wall time 10 June 2026 14:00:00, whatever the real
// date, hour and time zone, running on from there as real time passes (its ticks and waits are
// the real clock's). testmain installs a fresh one as the default clock before each test, so
// that the console, the simulated collector and the demo data they share all read the same
// instant; a test that needs another instant installs a clock of its own (korv::setClock).
// The instant lies far from any daylight-saving change of the common time zones, on a
// quarter hour, and in the working day.

#include "wire/clock.h"

#include <QElapsedTimer>

namespace testsupport {

inline QDateTime testinstant()
{
    return QDateTime(QDate(2026, 6, 10), QTime(14, 0));
}

class TestClock final : public korv::Clock
{
public:
    // A clock that starts at start and runs with real time; with running false, one that
    // stands at start.
    explicit TestClock(QDateTime start = testinstant(), bool running = true)
        : m_start(std::move(start)), m_running(running)
    {
        m_elapsed.start();
    }

    QDateTime now() const override { return m_running ? m_start.addMSecs(m_elapsed.elapsed()) : m_start; }
    std::unique_ptr<korv::Ticker> startTicker(QObject *context, int intervalMs,
                                              std::function<void()> onTick) override
    {
        return m_real.startTicker(context, intervalMs, std::move(onTick));
    }
    bool waitFor(korv::DoneSignal &done, int ms) override { return m_real.waitFor(done, ms); }

private:
    QDateTime m_start;
    bool m_running;
    QElapsedTimer m_elapsed;
    korv::RealClock m_real;
};

} // namespace testsupport
