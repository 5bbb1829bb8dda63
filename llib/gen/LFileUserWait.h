#pragma once
// Waits that someone watches. A thread that answers a user (a browser's request, the
// desktop's window thread) waits for a record or a claim that another change holds only
// about a second and then tells the user that the data is busy, instead of keeping the user
// before a dead page or window for the whole lock time-out; background and batch work keep
// the full time-out. Every such wait that runs out is counted on its thread, so that a
// caller can tell a change refused as busy from one that failed otherwise.

// How long someone at a page or a window waits for a record or a claim another holds.
inline constexpr unsigned kLUserWaitMs = 1000;

// While one lives on a thread, the thread answers someone who waits. Nests.
class LFileUserWaitScope {
public:
    LFileUserWaitScope();
    ~LFileUserWaitScope();
    LFileUserWaitScope(const LFileUserWaitScope&) = delete;
    LFileUserWaitScope& operator=(const LFileUserWaitScope&) = delete;
};

// timeoutMs, or kLUserWaitMs when that is shorter and the thread answers someone.
unsigned LFileUserWaitMs(unsigned timeoutMs);

// Notes that a wait of this thread for a lock that another holds ran out.
void LFileNoteWaitRanOut();
// How many waits ran out on this thread so far.
unsigned LFileWaitsRanOut();

// Tells whether a lock wait ran out on this thread since it was made: a change that failed
// then was refused because its data was busy.
class LFileWaitWatch {
public:
    LFileWaitWatch() : m_start(LFileWaitsRanOut()) {}
    bool RanOut() const { return LFileWaitsRanOut() != m_start; }

private:
    unsigned m_start;
};
