#pragma once
// The named selection sets of the demo collector: node selections (".nos") and virtual machine
// selections (".vms") as the selection dialogs save them (P/E), list them (O/J) and load them
// (O/K).

namespace sim {

class Collector;

// Stores the demo sets unless a set of the same name is kept already.
void writeDemoSelectionSets(Collector &collector);

} // namespace sim
