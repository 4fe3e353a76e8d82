#pragma once
// Whether a dialog of the request handler (handlerc) is open. The waits that run beneath such a
// dialog neither show nor count meanwhile, so that no wait window covers it.

namespace korv {

// GUI thread only.
bool handlerdialogopen();

} // namespace korv
