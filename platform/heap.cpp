/*
 * Passes two process-wide limits to the C library's allocator through mallopt().
 */
#include "heap.h"

#include <malloc.h>

namespace plat {

void keepHeapForReuse()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace plat
