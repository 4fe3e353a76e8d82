#pragma once
// Reads of a window that failed while it builds, kept for the end of that build: a build that
// could not read all it asked for keeps no fresh time of data, and what its own code did not
// hand to its build scope (korv::BuildScope::take) is named on its top bar.

#include <QString>

namespace korv {

class RequestWindow;

// A request of window (on the GUI thread) ended with rc, to server of collector. Kept when it
// failed and the window is a base window that builds now; a request without a window (a
// pick-list fill) counts for the base window that builds now, if any.
void noteread(RequestWindow *window, const QString &server, int collector, int rc);

// A base window builds now: a read that fails without a window is told by that build.
bool windowbuilds();

} // namespace korv
