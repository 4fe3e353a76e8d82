#pragma once
// The registration of the client, application client, process and NAS activity windows (see
// core/registry.h).

namespace korv {

void registeractivitywindows();

} // namespace korv
