/*
 * Keeps the process-wide pointer to the window steps, swapped and read atomically.
 */
#include "app/net/LSendWindowSteps.h"

#include <atomic>

namespace {
std::atomic<LSendWindowSteps*> g_steps{nullptr};
}

void LSendSetWindowSteps(LSendWindowSteps* steps) { g_steps.store(steps); }

LSendWindowSteps* LSendGetWindowSteps() { return g_steps.load(); }
