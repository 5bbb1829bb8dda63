#include "llib/gen/LVector.h"

#include <atomic>

namespace {

constexpr size_t kLargeArrayThreshold = 1000000;

std::atomic<LMemoryFreeHeapSizeFunction> gFreeHeapSizeFunction{nullptr};

} // namespace

void LMemorySetFreeHeapSizeFunction(LMemoryFreeHeapSizeFunction function) {
    gFreeHeapSizeFunction = function;
}

bool LMemoryLargeArrayAllowed(size_t bytes) {
    if (bytes <= kLargeArrayThreshold)
        return true;
    LMemoryFreeHeapSizeFunction function = gFreeHeapSizeFunction;
    if (!function)
        return true;
    return bytes <= function() / 2;
}
