/*
 * Answers from the system clock or, while gbFixed is set, from gFixedTime; both readings test the
 * flag first.
 */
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

long long LClockGetTimeMs() {
    if (gbFixed.load(std::memory_order_acquire))
        return gFixedTime.load(std::memory_order_relaxed) * 1000LL;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void LClockSetFixedTime(time_t t) {
    // The time is stored before the flag is released, so a reader that sees the flag also sees
    // this time.
    gFixedTime.store(t, std::memory_order_relaxed);
    gbFixed.store(true, std::memory_order_release);
}

void LClockUseSystemTime() {
    gbFixed.store(false, std::memory_order_release);
}
