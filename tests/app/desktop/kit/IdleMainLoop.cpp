/*
 * Brings window tests to a standstill without real waiting. Posted calls are handed to the inner
 * loop and counted, while timers sit in a map against a clock that jumps forward as they fire.
 * RunUntilIdle pumps Qt until several rounds pass without activity, fires one timer, then pumps
 * again, so that the effects of one timer settle before the next runs.
 */
#include "tests/app/desktop/kit/IdleMainLoop.h"

#include <QCoreApplication>

#include <atomic>
#include <utility>

namespace tallion_test {

namespace {

// Rounds of Qt's events without any call or timer of ours before the loop counts as idle:
// one event may post another (a layout request, an update).
constexpr int kQuietRounds = 3;
// Calls and timers one RunUntilIdle may run before it gives up.
constexpr int kMaxRounds = 20000;

} // namespace

// Held by a shared pointer, which each posted call copies: a call still queued in the inner loop
// can outlive the service and count itself off.
struct IdleMainLoop::Shared {
    std::atomic<int> pending{0};
    std::atomic<uint64_t> progress{0};
};

IdleMainLoop::IdleMainLoop(std::shared_ptr<LMainLoopService> inner)
    : m_pInner(std::move(inner)), m_pShared(std::make_shared<Shared>()) {}

void IdleMainLoop::Post(LMainLoopCall call) {
    std::shared_ptr<Shared> shared = m_pShared;
    ++shared->pending;
    m_pInner->Post([shared, call = std::move(call)] {
        ++shared->progress;
        // Counted off before it runs: a call that itself enters RunUntilIdle would otherwise see
        // itself pending and never reach idle there.
        --shared->pending;
        call();
    });
}

void IdleMainLoop::TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_timers[timer] = Timer{m_now + ms, m_order++, std::move(fire)};
}

void IdleMainLoop::TimerStop(uint64_t timer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_timers.erase(timer);
}

uint64_t IdleMainLoop::Now() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_now;
}

uint64_t IdleMainLoop::Progress() const {
    return m_pShared->progress.load();
}

size_t IdleMainLoop::PendingTimers() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_timers.size();
}

// The horizon moves with the clock. With timers due at 40000 and 90000 and the clock at 0, the
// second is beyond 60000; once the first has fired, the limit is 100000 and the second fires too.
bool IdleMainLoop::FireEarliestTimer() {
    LMainLoopCall fire;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        auto earliest = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (earliest == m_timers.end() || it->second.due < earliest->second.due ||
                (it->second.due == earliest->second.due &&
                 it->second.order < earliest->second.order))
                earliest = it;
        if (earliest == m_timers.end() || earliest->second.due > m_now + kHorizonMs)
            return false;
        if (earliest->second.due > m_now)
            m_now = earliest->second.due;
        // Taken out and erased before it runs, with the lock released after this block: the
        // callback may start or stop timers, even re-arm its own id, which would deadlock on the
        // mutex or be erased afterwards.
        fire = std::move(earliest->second.fire);
        m_timers.erase(earliest);
    }
    ++m_pShared->progress;
    fire();
    return true;
}

bool IdleMainLoop::RunUntilIdle() {
    int quiet = 0;
    for (int round = 0; round < kMaxRounds; ++round) {
        const uint64_t before = Progress();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (Progress() != before || m_pShared->pending.load() > 0) {
            quiet = 0;
            continue;
        }
        if (++quiet < kQuietRounds)
            continue;
        if (!FireEarliestTimer())
            return true;
        quiet = 0;
    }
    return false;
}

ScopedIdleMainLoop::ScopedIdleMainLoop()
    : m_pPrevious(LMainLoopGet()), m_pLoop(std::make_shared<IdleMainLoop>(m_pPrevious)) {
    LMainLoopInstall(m_pLoop);
}

ScopedIdleMainLoop::~ScopedIdleMainLoop() {
    LMainLoopInstall(m_pPrevious);
}

} // namespace tallion_test
