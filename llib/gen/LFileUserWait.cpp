/*
 * Keeps both counts per thread, so a scope or an expired wait on one thread never affects another.
 */
#include "llib/gen/LFileUserWait.h"

#include <algorithm>

namespace {

thread_local unsigned t_userScopes = 0;
thread_local unsigned t_waitsRanOut = 0;

} // namespace

LFileUserWaitScope::LFileUserWaitScope() {
    ++t_userScopes;
}

LFileUserWaitScope::~LFileUserWaitScope() {
    --t_userScopes;
}

unsigned LFileUserWaitMs(unsigned timeoutMs) {
    // Inside a scope 5000 becomes 1000, while 300 stays 300.
    return t_userScopes > 0 ? std::min(timeoutMs, kLUserWaitMs) : timeoutMs;
}

void LFileNoteWaitRanOut() {
    ++t_waitsRanOut;
}

unsigned LFileWaitsRanOut() {
    return t_waitsRanOut;
}
