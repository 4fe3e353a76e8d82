#pragma once
// The registration of the client deployment windows (see core/registry.h).

namespace korv {

void registerdeploywindows();

} // namespace korv
