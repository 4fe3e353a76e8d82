#pragma once
// The server's quarter-hour block (X "A") for the windows that chart it: log and disk pool
// usage, the running sessions, the timing of all events.

#include "wire/fanout.h"
#include "wire/quarterhour.h"

class Tjform;

// Fetches the block of the window's server into block. A block that did not come whole leaves
// block empty and is a failure of the result (a reply of the wrong size as one cut short), for
// the build to take.
[[nodiscard]] korv::RequestResult fetchquarterhours(Tjform *form, korv::QuarterHourBlock &block);
