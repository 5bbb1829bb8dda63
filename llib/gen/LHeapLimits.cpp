#include "llib/gen/LHeapLimits.h"

#include <climits>
#include <malloc.h>

namespace {

int Clamped(size_t value) {
    return value > size_t(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

} // namespace

void LHeapLimitsApply(const LHeapLimits& limits) {
    // Each set fixes its value: glibc no longer moves the thresholds as blocks are freed.
    mallopt(M_ARENA_MAX, limits.heaps);
    mallopt(M_MMAP_THRESHOLD, Clamped(limits.mappedBlock));
    mallopt(M_TRIM_THRESHOLD, Clamped(limits.keptTop));
}
