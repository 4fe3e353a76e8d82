#pragma once
// "Cancel the wait" pressed as a user would: each time a request of a window reaches the
// collector, the wait indicator that shows for it (the local wait window while the window is
// built for the first time, its wait frame later) counts its first second of the console's
// clock and its cancel button is clicked.

#include "wire/clock.h"
#include "core/jform.h"
#include "core/waitframe.h"
#include "core/waitstat.h"
#include "core/waitstatlocal.h"

#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs body; arrivals counts the requests that reached the collector so far. Gives the number
// of waits cancelled.
inline int cancelEachArrival(Tjform &window, korv::ManualClock &clock, const std::function<int()> &arrivals,
                             const std::function<void()> &body)
{
    auto cancelbutton = [&]() -> QPushButton * {
        for (Twaitstatlocal_f *l : window.findChildren<Twaitstatlocal_f *>())
            if (l->count != -99)
                return l->cancelbut;
        if (window.onscreen() && window.wframe() && window.wframe()->count != -99)
            return window.wframe()->cancelbut;
        // A request sent past the window waits in the modal wait window: cancelled as well, so
        // that the test sees it rather than hangs.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *modal = qobject_cast<Twaitstat_f *>(w); modal && modal->count != -99)
                return modal->canwaitbut;
        return nullptr;
    };
    const int before = arrivals();
    int cancels = 0;
    bool stepped = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (arrivals() - before <= cancels)
            return;
        if (!stepped) {
            stepped = true;
            clock.advance(1000);
            return;
        }
        QPushButton *cancel = cancelbutton();
        if (!cancel)
            return;
        cancel->click();
        clock.advance(1000);
        stepped = false;
        ++cancels;
    });
    watch.start();
    body();
    return cancels;
}

} // namespace testsupport
