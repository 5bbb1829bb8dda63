#pragma once
// What a posted command holds on to instead of the window: cleared when the window is
// destroyed, so a command that arrives later finds no window and is dropped. Any thread
// may hold one; only the main thread reads the window out of it.

#include <atomic>

class LMacWindow;

struct LWindowPostTarget {
    std::atomic<LMacWindow*> pWindow{nullptr};
};
