#pragma once
// Reads of a window that failed while it builds, kept for the end of that build: a build that
// could not read all it asked for keeps no fresh time of data, and what its own code did not
// hand to its build scope (korv::BuildScope::take) is named on its top bar.

#include <QString>

namespace korv {

class RequestWindow;
struct PreparedRequest;
struct Receiver;

// A request of window (on the GUI thread) ended with rc, to server of collector. Kept when it
// failed and the window is a base window that builds now; a request without a window (a
// pick-list fill) counts for the base window that builds now, if any. Commands of the command
// runners are no reads (runcommand).
void noteread(RequestWindow *window, const QString &server, int collector, int rc);

// A base window builds now: a read that fails without a window is told by that build.
bool windowbuilds();

// Sends a command of an action (the command runners) as runrequest does, without a window: its
// outcome is the action's to tell, and its failure is no read of a build that runs meanwhile.
int runcommand(const PreparedRequest &request, Receiver receiver, int &rc, int wait);

} // namespace korv
