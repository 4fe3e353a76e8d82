#pragma once
// State shared by the whole console: the collector and server tables and the current
// collector and server. Read and written on the GUI thread only; workers get what they need
// copied into their request.

#include "core/colrec.h"
#include "core/servrec.h"

// The collector table, loaded from "colarr.dat" at start-up.
extern tcolarr colarr;
// The server tables of all collectors; row -1 is the current collector's copy.
extern tservarr servarr;

// Current collector slot 0..19; -1 none; -2 at start (the first usable one is chosen).
extern int currentcol;
// Current server slot 0..30 of the current collector; -1 none.
extern int servernum;
// The current server's OS/390 flag and ISP version, copied at every server change.
extern bool curos390;
extern int curtsmvers;
