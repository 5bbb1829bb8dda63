/*
 * Maps a handler's own timer ids to main-loop timer numbers and turns each expiry back into
 * EvTimer with the id. The map and the back pointer live in a shared block that callbacks reach
 * only through a weak pointer, so a callback that runs after the handler is gone finds nothing to
 * call. The block's lock guards both.
 */
#include "llib/gen/LTimerHandler.h"

#include "llib/gen/LMainLoop.h"

struct LTimerHandlerShared {
    LLockObject lock;
    LTimerHandlerBase* pHandler = nullptr;
    // id -> the main loop's timer number; a fired one-shot stays for re-arming.
    LMap<int, uint64_t> timers;
};

LTimerHandlerBase::LTimerHandlerBase() : m_pShared(std::make_shared<LTimerHandlerShared>()) {
    m_pShared->pHandler = this;
}

LTimerHandlerBase::~LTimerHandlerBase() {
    TimerDestroy();
    LLockObjectGuard guard(m_pShared->lock);
    m_pShared->pHandler = nullptr;
}

void LTimerHandlerBase::TimerSet(int id, unsigned ms) {
    if (id < 0)
        return;
    std::shared_ptr<LMainLoopService> loop = LMainLoopGet();
    if (!loop)
        return;
    LLockObjectGuard guard(m_pShared->lock);
    uint64_t timer = 0;
    // Setting a known id again restarts its timer under the same number.
    if (auto* node = m_pShared->timers.FindNode(id)) {
        timer = node->value;
    } else {
        timer = LMainLoopNewTimer();
        m_pShared->timers.SetValue(id, timer);
    }
    std::weak_ptr<LTimerHandlerShared> weak = m_pShared;
    loop->TimerStart(timer, ms, [weak, timer] {
        if (std::shared_ptr<LTimerHandlerShared> shared = weak.lock()) {
            LTimerHandlerBase* handler = nullptr;
            {
                LLockObjectGuard guard(shared->lock);
                handler = shared->pHandler;
            }
            // Called with the lock released, because TimerAction takes it again itself.
            if (handler)
                handler->TimerAction(timer);
        }
    });
}

void LTimerHandlerBase::TimerReset(int id) {
    if (id < 0)
        return;
    LLockObjectGuard guard(m_pShared->lock);
    auto* node = m_pShared->timers.FindNode(id);
    if (!node)
        return;
    if (std::shared_ptr<LMainLoopService> loop = LMainLoopGet())
        loop->TimerStop(node->value);
    // With the entry gone, an expiry already on its way matches no id and is dropped.
    m_pShared->timers.Delete(id);
}

void LTimerHandlerBase::TimerDestroy() {
    LLockObjectGuard guard(m_pShared->lock);
    std::shared_ptr<LMainLoopService> loop = LMainLoopGet();
    for (auto* node = m_pShared->timers.GetNodes().GetFirst(); node; node = node->pNext)
        if (loop)
            loop->TimerStop(node->value);
    m_pShared->timers.Clear();
}

// Searches the map by value: if id 3 holds number 17, an expiry of 17 calls EvTimer(3). The -1 can
// mark "not found" because TimerSet refuses negative ids.
void LTimerHandlerBase::TimerAction(uint64_t timer) {
    int id = -1;
    {
        LLockObjectGuard guard(m_pShared->lock);
        for (auto* node = m_pShared->timers.GetNodes().GetFirst(); node; node = node->pNext)
            if (node->value == timer) {
                id = node->key;
                break;
            }
    }
    if (id != -1)
        EvTimer(id);
}
