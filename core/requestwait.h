#pragma once
// The GUI thread's wait for a request: the exchange runs on a worker while the GUI thread waits
// in a nested event loop with the indicator its situation calls for (the modal wait window,
// the window's wait frame, the local wait window while a window is built, or none for a
// limited wait and a running fan-out).

#include "wire/preparedrequest.h"

namespace korv {

class RequestWindow;

// The modal wait's countdown and the rounds before a wait indicator appears.
inline constexpr int kModalWaitSeconds = 100;
inline constexpr int kShowAfterRounds = 80;

// GUI thread only. wait above 0 is a limit in seconds; window (may be nullptr) chooses the wait.
proto::Reply exchangeongui(const PreparedRequest &req, RequestWindow *window, int wait);

} // namespace korv
