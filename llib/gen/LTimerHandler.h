#pragma once
// One-shot timers of the main loop by integer id: a class derives from LTimerHandlerBase,
// implements EvTimer and arms ids with a delay. EvTimer runs on the main thread without
// the handler's lock held, so it may arm, reset or destroy timers, its own included; a
// repeating timer arms its id again from EvTimer. Setting and resetting work from any
// thread. The map is a small list (linear in the ids armed, which stay few).

#include "llib/gen/LLockObject.h"
#include "llib/gen/LMap.h"

#include <cstdint>
#include <memory>

struct LTimerHandlerShared;

class LTimerHandlerBase {
public:
    LTimerHandlerBase();
    virtual ~LTimerHandlerBase();
    LTimerHandlerBase(const LTimerHandlerBase&) = delete;
    LTimerHandlerBase& operator=(const LTimerHandlerBase&) = delete;

    // Fires once after ms; arming an armed id replaces its pending firing. Negative ids
    // do nothing.
    void TimerSet(int id, unsigned ms);
    // Cancels and forgets the id; negative or unknown ids do nothing.
    void TimerReset(int id);
    // Cancels and forgets every timer of the object.
    void TimerDestroy();

    virtual void EvTimer(int id) = 0;

private:
    void TimerAction(uint64_t timer);

    // Shared with the queued firings, which find no handler once it is gone.
    std::shared_ptr<LTimerHandlerShared> m_pShared;
};
