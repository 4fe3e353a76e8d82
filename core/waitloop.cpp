#include "waitloop.h"

#include "wire/clock.h"

namespace korv {

WaitLoop::End WaitLoop::exec(const std::function<bool(int round)> &onTick)
{
    if (m_finished.load())
        return End::Finished;
    int round = 0;
    bool gaveUp = false;
    auto ticker = clock().startTicker(this, kTickMs, [&] {
        if (m_finished.load() || gaveUp)
            return;
        if (!onTick(++round)) {
            gaveUp = true;
            m_loop.quit();
        }
    });
    // A finish posted between the check above and here is a queued call that the loop
    // below runs first thing.
    if (!m_finished.load())
        m_loop.exec();
    ticker.reset();
    return gaveUp && !m_finished.load() ? End::GaveUp : End::Finished;
}

void WaitLoop::finish()
{
    m_finished.store(true);
    QMetaObject::invokeMethod(this, [this] { m_loop.quit(); }, Qt::QueuedConnection);
}

} // namespace korv
