#include "llib/gen/LClock.h"

#include <atomic>

namespace {

std::atomic<bool> gbFixed{false};
std::atomic<time_t> gFixedTime{0};

} // namespace

time_t LClockGetTime() {
    if (gbFixed.load(std::memory_order_acquire))
        return gFixedTime.load(std::memory_order_relaxed);
    return time(nullptr);
}

void LClockSetFixedTime(time_t t) {
    gFixedTime.store(t, std::memory_order_relaxed);
    gbFixed.store(true, std::memory_order_release);
}

void LClockUseSystemTime() {
    gbFixed.store(false, std::memory_order_release);
}
