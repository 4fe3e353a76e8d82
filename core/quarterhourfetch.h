#pragma once
// The server's quarter-hour block (X "A") for the windows that chart it: log and disk pool
// usage, the running sessions, the timing of all events.

#include "wire/quarterhour.h"

class Tjform;

// Fetches the block of the window's server into block; false, with block emptied, when it did
// not come whole.
bool fetchquarterhours(Tjform *form, korv::QuarterHourBlock &block);
