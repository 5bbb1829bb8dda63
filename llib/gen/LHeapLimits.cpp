#include "llib/gen/LHeapLimits.h"

#include "llib/gen/LSystemFigures.h"

#include <climits>
#include <malloc.h>
#include <mutex>

namespace {

int Clamped(size_t value) {
    return value > size_t(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

std::mutex gGiveBackLock;
// What the process held after it last gave back; 0 before the first time.
unsigned long long gHeldAfterGiveBack = 0;

} // namespace

void LHeapLimitsApply(const LHeapLimits& limits) {
    // Each set fixes its value: glibc no longer moves the thresholds as blocks are freed.
    mallopt(M_ARENA_MAX, limits.heaps);
    mallopt(M_MMAP_THRESHOLD, Clamped(limits.mappedBlock));
    mallopt(M_TRIM_THRESHOLD, Clamped(limits.keptTop));
}

bool LHeapGiveBackWhenGrown(size_t bound) {
    std::lock_guard<std::mutex> guard(gGiveBackLock);
    const unsigned long long held = LMemoryGetOwnResidentSize();
    if (held == 0)
        return false;
    if (gHeldAfterGiveBack != 0 && held <= gHeldAfterGiveBack + bound) {
        // Memory freed otherwise (a kept value dropped) lowers the mark too.
        if (held < gHeldAfterGiveBack)
            gHeldAfterGiveBack = held;
        return false;
    }
    malloc_trim(0);
    gHeldAfterGiveBack = LMemoryGetOwnResidentSize();
    return true;
}
