#pragma once
// Processes events until done() holds, with a generous safety limit so that a failing test
// ends instead of hanging (the limit is no timing of the test: done() is what it waits for).

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace testsupport {

inline bool spinUntil(const std::function<bool()> &done)
{
    QDeadlineTimer limit(20000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace testsupport
