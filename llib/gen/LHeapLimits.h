#pragma once
// How much freed memory a process's heaps keep. Left to glibc, each thread may get a heap
// of its own (up to eight per core), each heap keeps its free top, and blocks above a
// threshold that grows with the largest block ever freed are mapped on their own, so the
// same large vector made again costs fresh pages each time. A process sets its limits
// once at its start, before it starts threads; what suits it is its own: the service
// gives memory back after a load, the desktop keeps what its lists make again.

#include <cstddef>

struct LHeapLimits {
    // The heaps the threads share.
    int heaps;
    // A heap's free top above this goes back to the system at once.
    size_t keptTop;
    // Blocks from this size on are mapped on their own and unmapped when freed; below it
    // they come from the heaps.
    size_t mappedBlock;
};

void LHeapLimitsApply(const LHeapLimits& limits);

// Gives the heaps' free memory back to the system when the process holds more than bound
// bytes above what it held after the last time (or has never done it): after a load, not
// after every lull, since giving back touches every free page and the next request faults
// them in again. True when it gave back. Safe from any thread.
bool LHeapGiveBackWhenGrown(size_t bound);
