#pragma once
// Switching the open windows to a new current server. The pass runs over a snapshot of the
// open windows held through QPointer, because a window's rebuild waits in a nested event loop
// in which other windows may close. A window that is getting data or building refuses a new
// target; the pass hands it back to be switched once it is free.

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class Tjform;

// The viewer option "When changing server globally :".
enum class SwitchMode {
    Leave,  // 0 "Do not update any windows, leave as is"
    Switch, // 1 "Update all windows to new server"
    Ask,    // 2 "Ask before updating all windows to new server"
};
// Any value but 1 and 2 leaves the windows.
SwitchMode switchmode(int option);

// What the pass does with one window.
struct SwitchStep
{
    enum Kind {
        Skip,     // closed meanwhile
        Defer,    // getting data or building: switched later
        Retarget, // settarget(server, -1)
        Replace,  // closed, and window number win opened in its place
    };
    Kind kind = Skip;
    int win = -1;
};
// open: the window still holds its slot; busy: it gets data or builds; alternative: its
// alternateshow answer for the new server (read only for a window that is open and free), a
// window number that replaces it, or anything below 1 for none.
SwitchStep switchstep(bool open, bool busy, int alternative);

// The new current server.
struct SwitchTarget
{
    QString server; // display name
    bool os390 = false;
    int tsmvers = 0;
};

struct SwitchOutcome
{
    int retargeted = 0;
    int replaced = 0;
    int kept = 0; // a replacement the window refused to close for
    QList<QPointer<Tjform>> deferred;
};

// Switches every window of the snapshot in its order. isopen tells whether a window still
// holds its slot of the open-window table; open opens a window number for the current server
// through the window factory.
SwitchOutcome switchwindows(const QList<QPointer<Tjform>> &windows, const SwitchTarget &target,
                            const std::function<bool(const Tjform *)> &isopen,
                            const std::function<int(int win)> &open);
