#include "llib/web/LWebletComposingGate.h"

#include "llib/gen/LProcessInterface.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A process whose stop request the test sets.
class StoppableProcess : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return stop.load(); }
    std::atomic<bool> stop{false};
};

// Polls until done, for a minute at most.
void WaitUntil(const std::function<bool()>& done, const char* what) {
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (!done() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(done()) << what;
}

// Callers queue one after another behind full slots; they get in in that order and never
// more than the slots at once.
TEST(LWebletComposingGate, FirstComeFirstServedWithinTheSlots) {
    for (size_t slots : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(slots);
        LWebletComposingGate gate(slots);
        LProcessInterfaceVoid process;
        std::vector<LWebletComposingGate::Waiter> held(slots);
        for (auto& waiter : held)
            ASSERT_TRUE(gate.Enter(waiter, process));
        EXPECT_EQ(gate.GetHolders(), slots);

        constexpr size_t kCallers = 24;
        // Whoever is let in finds every earlier caller let in before it: those not yet
        // marked hold the other slots.
        std::vector<std::atomic<bool>> entered(kCallers);
        std::atomic<size_t> inside{0}, mostInside{0}, mostEarlierOutside{0};
        std::vector<std::thread> callers;
        for (size_t i = 0; i < kCallers; ++i) {
            callers.emplace_back([&, i] {
                LWebletComposingGate::Waiter waiter;
                LProcessInterfaceVoid own;
                ASSERT_TRUE(gate.Enter(waiter, own));
                const size_t now = ++inside;
                for (size_t most = mostInside.load(); now > most;)
                    mostInside.compare_exchange_weak(most, now);
                size_t outside = 0;
                for (size_t j = 0; j < i; ++j)
                    outside += !entered[j].load();
                for (size_t most = mostEarlierOutside.load(); outside > most;)
                    mostEarlierOutside.compare_exchange_weak(most, outside);
                entered[i] = true;
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                --inside;
                gate.Leave();
            });
            // The next one asks only once this one waits.
            WaitUntil([&] { return gate.GetWaiting() == i + 1; }, "the caller waiting");
        }
        for (size_t i = 0; i < slots; ++i)
            gate.Leave();
        for (auto& caller : callers)
            caller.join();
        EXPECT_EQ(gate.GetHolders(), 0u);
        EXPECT_EQ(gate.GetWaiting(), 0u);
        EXPECT_LE(mostInside.load(), slots);
        EXPECT_LT(mostEarlierOutside.load(), slots);
    }
}

// A stop request of the waiter's own process, and a closed gate, end the wait; nothing is
// held afterwards, and a slot handed over meanwhile goes to the next waiter.
TEST(LWebletComposingGate, StopAndCloseEndTheWait) {
    LWebletComposingGate gate(1);
    LProcessInterfaceVoid process;
    LWebletComposingGate::Waiter holder;
    ASSERT_TRUE(gate.Enter(holder, process));

    StoppableProcess stopping;
    std::atomic<int> stopResult{-1};
    std::thread stopped([&] {
        LWebletComposingGate::Waiter waiter;
        stopResult = gate.Enter(waiter, stopping) ? 1 : 0;
    });
    WaitUntil([&] { return gate.GetWaiting() == 1; }, "the first waiter");
    std::atomic<int> closedResult{-1};
    std::thread closed([&] {
        LWebletComposingGate::Waiter waiter;
        LProcessInterfaceVoid own;
        closedResult = gate.Enter(waiter, own) ? 1 : 0;
    });
    WaitUntil([&] { return gate.GetWaiting() == 2; }, "the second waiter");

    // The holder never leaves, so only the stop and the close end these waits.
    stopping.stop = true;
    stopped.join();
    EXPECT_EQ(stopResult.load(), 0);
    EXPECT_EQ(gate.GetWaiting(), 1u);

    gate.Close();
    closed.join();
    EXPECT_EQ(closedResult.load(), 0);
    LWebletComposingGate::Waiter late;
    EXPECT_FALSE(gate.Enter(late, process));
    gate.Leave();
    EXPECT_EQ(gate.GetHolders(), 0u);
}

// Three slots for every two cores the caller may run on, counted again when it enters
// (here at once; the server's gate counts at most once a second).
TEST(LWebletComposingGate, SlotsFromTheAllowedCores) {
    LWebletComposingGate gate(0, 0);
    const size_t cores = LWebletComposingGate::AllowedCores();
    EXPECT_GE(cores, 1u);
    EXPECT_EQ(gate.GetSlots(), (3 * cores + 1) / 2);
    std::thread pinned([&] {
        cpu_set_t all, one;
        ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        LWebletComposingGate::Waiter waiter;
        LProcessInterfaceVoid process;
        ASSERT_TRUE(gate.Enter(waiter, process));
        EXPECT_EQ(gate.GetSlots(), 2u);
        gate.Leave();
    });
    pinned.join();
}

} // namespace
