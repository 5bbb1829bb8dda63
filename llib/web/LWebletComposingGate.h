#pragma once
// Lets at most a number of scripts compose their answers at once, strictly in the order
// they asked. Under load every connection then waits its turn and a few compose at a
// time, instead of all of them sharing the cores and each answer taking as long as the
// slowest mix of them.
//
// A slot that is left goes straight to the oldest waiter, which alone is woken (a futex
// of its own). A waiter is a node the caller keeps (the connection's form): the gate
// links it while it waits and touches it only under its lock, except for the wake.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class LProcessInterface;

class LWebletComposingGate {
public:
    struct Waiter {
        // kWaiting while queued; set under the gate's lock.
        std::atomic<uint32_t> state{0};
        Waiter* pNext = nullptr;
    };

    // 0 slots: SlotsFromCores, counted again by an Enter at most every recountMs (so a
    // changed affinity counts, without a system call on every Enter).
    explicit LWebletComposingGate(size_t slots = 0, long recountMs = 1000);
    LWebletComposingGate(const LWebletComposingGate&) = delete;
    LWebletComposingGate& operator=(const LWebletComposingGate&) = delete;

    // Takes a slot, waiting behind those who asked first: true when the caller holds one
    // (and must Leave); false when the gate closed or the process was asked to stop.
    bool Enter(Waiter& waiter, LProcessInterface& process);
    // Gives the slot to the oldest waiter, or frees it.
    void Leave();
    // Every waiter and every later Enter answers false at once (a stopping server).
    void Close();

    size_t GetSlots() const;
    // Slots held now, and callers waiting for one.
    size_t GetHolders() const;
    size_t GetWaiting() const;

    // The cores the calling thread may run on (at least 1), and the slots for them.
    static size_t AllowedCores();
    static size_t SlotsFromCores();

private:
    // The caller holds m_mtx: free slots (more cores) go to the oldest waiters.
    void GrantFreeSlots();
    // The caller holds m_mtx; true when the waiter was still queued.
    bool Unqueue(Waiter& waiter);

    // The slots an Enter should find: SlotsFromCores, counted again once the coarse
    // monotonic clock passes m_nextCountMs.
    size_t CountedSlots();

    const bool m_bSlotsFromCores;
    const long m_recountMs;
    std::atomic<long long> m_nextCountMs{0};
    std::atomic<size_t> m_countedSlots{0};
    mutable std::mutex m_mtx;
    size_t m_slots;
    size_t m_holders = 0;
    bool m_bClosed = false;
    Waiter* m_pFirst = nullptr;
    Waiter* m_pLast = nullptr;
};
