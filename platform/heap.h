#pragma once

namespace plat {

// Replies of tens of megabytes come and go with every refresh of a large list. By default the
// C library hands each such block back to the system when it is freed and faults every page in
// again for the next one, which costs more than parsing the reply. Called once at the start of
// each program: large blocks come from the heap and freed memory (up to 256 MB) is kept for
// reuse.
void keepHeapForReuse();

} // namespace plat
