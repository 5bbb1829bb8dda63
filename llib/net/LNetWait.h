#pragma once
// The slice in which every network wait asks its process interface whether to stop,
// and a way to run a blocking system call (a name look-up) so that a stop does not wait
// for it.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"

#include <functional>
#include <memory>
#include <thread>
#include <utility>

inline constexpr unsigned kLNetWaitSliceMs = 200;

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
