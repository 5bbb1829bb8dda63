#pragma once
// The main loop of the window tests: posted calls still go through Qt's loop, but the
// program's timers run on a clock of the test's own. RunUntilIdle runs what is posted and
// then the timers in the order they come due, advancing that clock at once, until nothing
// is left within the horizon: a test never sleeps for a timer, and a timer never fires
// while the test waits for something else.

#include "llib/gen/LMainLoop.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace tallion_test {

class IdleMainLoop : public LMainLoopService {
public:
    // Timers armed further ahead than this are left pending by RunUntilIdle.
    static constexpr unsigned kHorizonMs = 60 * 1000;

    // Posts go to inner (the Qt loop), which must outlive this service.
    explicit IdleMainLoop(std::shared_ptr<LMainLoopService> inner);

    bool IsMainThread() const override { return m_pInner->IsMainThread(); }
    void Post(LMainLoopCall call) override;
    void TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) override;
    void TimerStop(uint64_t timer) override;

    // Main thread. Runs Qt's events, the posted calls and the timers due within the
    // horizon until none is left; false when they never ran out (a timer that re-arms
    // itself for ever).
    bool RunUntilIdle();
    // The test clock: milliseconds since the service was made.
    uint64_t Now() const;
    // Grows with every call and timer run: what the watchdog looks at.
    uint64_t Progress() const;
    // Timers armed and not fired.
    size_t PendingTimers() const;

private:
    struct Shared;
    struct Timer {
        uint64_t due;
        uint64_t order;
        LMainLoopCall fire;
    };

    bool FireEarliestTimer();

    std::shared_ptr<LMainLoopService> m_pInner;
    std::shared_ptr<Shared> m_pShared;
    mutable std::mutex m_mutex;
    std::map<uint64_t, Timer> m_timers;
    uint64_t m_now = 0;
    uint64_t m_order = 0;
};

// Installs an IdleMainLoop over the loop installed now, and puts that one back.
class ScopedIdleMainLoop {
public:
    ScopedIdleMainLoop();
    ~ScopedIdleMainLoop();
    ScopedIdleMainLoop(const ScopedIdleMainLoop&) = delete;
    ScopedIdleMainLoop& operator=(const ScopedIdleMainLoop&) = delete;

    IdleMainLoop& Loop() { return *m_pLoop; }

private:
    std::shared_ptr<LMainLoopService> m_pPrevious;
    std::shared_ptr<IdleMainLoop> m_pLoop;
};

} // namespace tallion_test
