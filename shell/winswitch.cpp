/*
 * Moves a snapshot of windows to a new server, one after the other. For each window switchwindows
 * gathers its present state, lets switchstep choose the action, and carries it out at once. The
 * outcome counts the results and returns the windows that have to be tried again.
 */
#include "winswitch.h"

#include "core/jform.h"
#include "wire/trace.h"

SwitchMode switchmode(int option)
{
    switch (option) {
    case 1:
        return SwitchMode::Switch;
    case 2:
        return SwitchMode::Ask;
    default:
        return SwitchMode::Leave;
    }
}

SwitchStep switchstep(bool open, bool busy, int alternative)
{
    // The order matters: a closed window is never deferred, and a busy one is never replaced,
    // whatever the alternative says.
    if (!open)
        return {SwitchStep::Skip, -1};
    if (busy)
        return {SwitchStep::Defer, -1};
    // Window numbers start at 1: any other answer keeps the window.
    if (alternative >= 1)
        return {SwitchStep::Replace, alternative};
    return {SwitchStep::Retarget, -1};
}

SwitchOutcome switchwindows(const QList<QPointer<Tjform>> &windows, const SwitchTarget &target,
                            const std::function<bool(const Tjform *)> &isopen,
                            const std::function<int(int win)> &open)
{
    SwitchOutcome out;
    for (const QPointer<Tjform> &w : windows) {
        // Each step may wait in a nested event loop: the window is looked at only now.
        const bool present = w && isopen(w.data());
        const bool busy = present && w->busy();
        const int alternative = present && !busy ? w->alternateshow(target.os390, target.tsmvers) : -1;
        const SwitchStep step = switchstep(present, busy, alternative);
        switch (step.kind) {
        case SwitchStep::Skip:
            break;
        case SwitchStep::Defer:
            tracelog(QStringLiteral("Switch windows: ") + w->objectName() +
                     QStringLiteral(" is busy, later"));
            out.deferred.append(w);
            break;
        case SwitchStep::Retarget:
            // A refused target defers the window, but only if it still exists: one deleted during
            // the call is counted nowhere.
            if (w->settarget(target.server, -1))
                ++out.retargeted;
            else if (w)
                out.deferred.append(w);
            break;
        case SwitchStep::Replace:
            // The old window must close first; if it refuses, no replacement opens. If it closes
            // but the replacement fails to open, no counter changes.
            if (!w->close()) {
                ++out.kept;
                break;
            }
            if (open(step.win) > 0)
                ++out.replaced;
            break;
        }
    }
    return out;
}
