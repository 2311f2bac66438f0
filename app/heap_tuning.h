#pragma once
// glibc raises its mmap threshold each time a large block is freed; after
// that the GL driver's half-megabyte buffers come from the main heap, where
// the toolkit's small objects pin them, and the heap grows by megabytes at
// random moments of a run. A fixed threshold keeps large blocks in mappings of
// their own, returned to the system when freed.
//
// Fixing that threshold also fixes the trim threshold at its 128 KiB default:
// the driver frees a few hundred kilobytes at the top of the heap at the start
// of every frame and takes them again while drawing, so the heap was shrunk
// and grown every 25 ms and each page faulted in anew (four times the page
// faults of a bare GL window, and a third more CPU). The free top is kept up
// to a few megabytes instead; those pages are touched again within a frame,
// so the peak resident size stays what it was. Called first thing in main.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cm {

inline void TuneHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace cm
