/*
 * Allows an array of up to 1,000,000 bytes without asking for the free memory; a larger one must
 * fit in half of what the installed function reports, or half of ULLONG_MAX while none is set.
 */
#include "llib/gen/LVector.h"

#include <atomic>
#include <climits>

namespace {

constexpr size_t kLargeArrayThreshold = 1000000;

std::atomic<LMemoryFreeHeapSizeFunction> gFreeHeapSizeFunction{nullptr};

} // namespace

void LMemorySetFreeHeapSizeFunction(LMemoryFreeHeapSizeFunction function) {
    gFreeHeapSizeFunction = function;
}

unsigned long long LMemoryReportedFreeHeapSize() {
    LMemoryFreeHeapSizeFunction function = gFreeHeapSizeFunction;
    return function ? function() : ULLONG_MAX;
}

bool LMemoryLargeArrayAllowed(size_t bytes) {
    if (bytes <= kLargeArrayThreshold)
        return true;
    return bytes <= LMemoryReportedFreeHeapSize() / 2;
}
