#pragma once

namespace korv {

// The session, process, single node and drive usage analyses and the operational status of
// all servers.
void registeranalysiswindows();

} // namespace korv
