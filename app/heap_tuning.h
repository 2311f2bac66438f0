#pragma once
// glibc raises its mmap threshold each time a large block is freed; after
// that the GL driver's half-megabyte buffers come from the main heap, where
// the toolkit's small objects pin them, and the heap grows by megabytes at
// random moments of a run. A fixed threshold keeps large blocks in mappings of
// their own, returned to the system when freed. Called first thing in main.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cm {

inline void FixLargeAllocationThreshold() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace cm
