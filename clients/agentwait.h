#pragma once
// The GUI thread's wait for one node agent exchange. The exchange runs on a worker of its own
// (agent::AgentJob) while the GUI thread waits in a nested event loop on the console's clock;
// the worker never touches a widget. Giving up or cancelling closes the connection without
// waiting for the worker, so the GUI never freezes behind a connect.

#include "wire/nodeagent.h"

class Twaitframe_f;

namespace korv {

// The node access window's wait: 100 rounds of 50 ms.
inline constexpr int kAgentQuickRounds = 100;

// Runs one exchange. limitSeconds 0: the node access window's wait (about 5 seconds, no
// indicator); above 0: up to that many seconds with frame (may be nullptr) showing "Waiting
// for a reply from the agent" and its cancel button ending the wait at once.
agent::Result agentongui(const agent::Target &target, const QByteArray &request, int limitSeconds = 0,
                         Twaitframe_f *frame = nullptr);

// "Error connecting to the agent : <msg>" for a failed exchange, else empty.
QString agenterrortext(const agent::Result &r);

} // namespace korv
