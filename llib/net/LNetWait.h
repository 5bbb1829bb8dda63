#pragma once
// The slice in which every network wait asks its process interface whether to stop,
// and a way to run a blocking system call (a name look-up) so that a stop does not wait
// for it.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

inline constexpr unsigned kLNetWaitSliceMs = 200;

// A time-out in slices, counted on the steady clock: a busy machine that wakes each slice
// late makes the wait late by one lateness, not by the sum of them.
class LNetWaitSlices {
public:
    explicit LNetWaitSlices(unsigned timeoutMs)
        : m_forever(timeoutMs == kLWaitForever),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    // The next wait: a slice, or what is left of the time-out when that is less.
    int NextMs() const {
        if (m_forever)
            return static_cast<int>(kLNetWaitSliceMs);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              m_deadline - std::chrono::steady_clock::now())
                              .count();
        return static_cast<int>(std::clamp<long long>(left, 0, kLNetWaitSliceMs));
    }
    bool IsOver() const { return !m_forever && std::chrono::steady_clock::now() >= m_deadline; }

private:
    bool m_forever;
    std::chrono::steady_clock::time_point m_deadline;
};

// Runs work on a short-lived thread and waits for it through process in slices. On a
// stop the call answers kLProcessStopped at once and the thread finishes on its own, so
// work must own (capture by value) everything it touches. kLProcessFailed when no thread
// could be started.
template <class Result>
LProcessResult LNetRunBlocking(LProcessInterface& process, std::function<Result()> work,
                               Result& result) {
    struct Shared {
        LSignalObject done;
        Result answer{};
    };
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)] {
            shared->answer = work();
            shared->done.Set();
        }).detach();
    } catch (const std::system_error&) {
        return kLProcessFailed;
    }
    for (;;) {
        LProcessResult waited = process.ProcessWaitSignal(shared->done.GetRef(), kLNetWaitSliceMs);
        if (waited == kLProcessDone && shared->done.IsSignaled()) {
            result = std::move(shared->answer);
            return kLProcessDone;
        }
        if (waited == kLProcessStopped || process.IsToStop())
            return kLProcessStopped;
    }
}
