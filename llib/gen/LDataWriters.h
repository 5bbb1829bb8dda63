#pragma once
// Keeps the program's background writers out of the data folder while it is copied whole
// (backup, restore, the older version's data): each of their writes runs under an
// LDataWriteHold, and an LDataWritersPause waits for the writes under way, then holds new
// ones back until it ends. The thread that pauses is never held back by its own pause (its
// nested events may write), and a thread already in a write finishes it.

#include "llib/gen/LProcessInterface.h"

class LDataWriteHold {
public:
    LDataWriteHold() = default;
    ~LDataWriteHold();
    LDataWriteHold(const LDataWriteHold&) = delete;
    LDataWriteHold& operator=(const LDataWriteHold&) = delete;

    // Waits while a pause runs, then counts as a write under way until the hold goes.
    // With a process, the wait ends when it is stopped: false, and nothing is held.
    bool Begin(LProcessInterface* process = nullptr);

private:
    bool m_bHeld = false;
};

class LDataWritersPause {
public:
    LDataWritersPause() = default;
    // Lets the held writers go on.
    ~LDataWritersPause();
    LDataWritersPause(const LDataWritersPause&) = delete;
    LDataWritersPause& operator=(const LDataWritersPause&) = delete;

    // Holds new writes back and waits for those under way, keeping process alive: 0 when
    // no write runs, 1 (and nothing held back) when process was stopped meanwhile.
    LProcessResult Begin(LProcessInterface& process);

private:
    void End();
    bool m_bPausing = false;
};
