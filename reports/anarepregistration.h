#pragma once
// The registration of the analysis and accounting report windows (see core/registry.h).

namespace korv {

void registeranalysisreportwindows();

} // namespace korv
