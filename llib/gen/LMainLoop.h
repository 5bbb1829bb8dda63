#pragma once
// The main thread's event loop as code without windows sees it: calls queued for the
// main thread and one-shot timers that fire there. The desktop and the background
// service install the loop they run (the platform layer's service over the Qt
// application object); without one, posts are refused and timers never fire.

#include <cstdint>
#include <functional>
#include <memory>

using LMainLoopCall = std::function<void()>;

class LMainLoopService {
public:
    virtual ~LMainLoopService() = default;
    virtual bool IsMainThread() const = 0;
    // Queues call for a later turn of the main loop. Any thread; calls run in the order
    // they were posted.
    virtual void Post(LMainLoopCall call) = 0;
    // Arms the one-shot timer with that number to run fire on the main thread after ms;
    // arming it again replaces a pending firing. Any thread.
    virtual void TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) = 0;
    // Cancels a pending firing and forgets the timer. Any thread.
    virtual void TimerStop(uint64_t timer) = 0;
};

// Installs the service (null removes it). The previous one is returned.
std::shared_ptr<LMainLoopService> LMainLoopInstall(std::shared_ptr<LMainLoopService> service);
std::shared_ptr<LMainLoopService> LMainLoopGet();

// False when the call could not be queued (no loop installed); the call is dropped.
bool LMainLoopPost(LMainLoopCall call);
// False without an installed loop.
bool LMainLoopIsMainThread();
// A fresh timer number for TimerStart, never 0, unique in the process.
uint64_t LMainLoopNewTimer();
