#pragma once
// Checks of a command's keyword parameters that several command units share.

#include "ispcmd.h"

#include <optional>

namespace sim {

// ANR2020E for the first keyword parameter whose keyword none of the patterns ("DEVclass,
// RETention") abbreviates.
std::optional<IspResult> unknownParameter(const ParsedCommand &cmd, const QString &title,
                                          const char *patterns);

} // namespace sim
