#pragma once
// Registration of the settings windows and tools of the shell (see core/registry.h).

namespace korv {
void registersettingswindows();
} // namespace korv
