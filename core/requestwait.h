#pragma once
// The GUI thread's wait for a request: the exchange runs on a worker while the GUI thread waits
// in a nested event loop with the indicator its situation calls for (the modal wait window,
// the window's wait frame, the local wait window while a window is built, or none for a
// limited wait and a running fan-out).

#include "wire/preparedrequest.h"

#include <QPointer>
#include <QWidget>

namespace korv {

class RequestWindow;

// The modal wait's countdown and the rounds before a wait indicator appears.
inline constexpr int kModalWaitSeconds = 100;
inline constexpr int kShowAfterRounds = 80;

// GUI thread only. wait above 0 is a limit in seconds; window (may be nullptr) chooses the wait.
proto::Reply exchangeongui(const PreparedRequest &req, RequestWindow *window, int wait);

// While it lives, the waits without a window on the GUI thread belong to a dialog on the screen:
// when the user closes the dialog (any of its buttons, Escape, the close box), they end at once
// as "Cancel wait" ends them, and closed() tells the dialog not to act on what it asked for.
// The dialog's button that asked (may be nullptr) cannot be pressed again meanwhile: a second
// request would start inside the wait of the first. Scopes nest; the innermost counts. GUI
// thread only.
class DialogWait
{
public:
    explicit DialogWait(QWidget *dialog, QWidget *asker = nullptr);
    ~DialogWait();
    DialogWait(const DialogWait &) = delete;
    DialogWait &operator=(const DialogWait &) = delete;

    // The dialog was on the screen when the scope began and has been closed since.
    bool closed() const;
    // The innermost scope, nullptr when none lives.
    static const DialogWait *current();

private:
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_asker; // disabled by this scope, enabled again when it ends
    bool m_shown;
    DialogWait *m_outer;
};

} // namespace korv
