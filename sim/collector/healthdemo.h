#pragma once
// The collector files of the demo that the health and owner windows read (see healthdemo.cpp).

namespace sim {

class Collector;

// Writes the node owner groups ("owners.txt") and the excluded-node list of the first demo
// server, naming nodes of its generated database.
void setupHealthDemo(Collector &col, int slot);

} // namespace sim
