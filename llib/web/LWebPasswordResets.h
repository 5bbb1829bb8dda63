#pragma once
// The lost-password page's work done on a thread of its own: the page only hands the
// address over and answers, so it does the same work and answers after the same time
// whatever the address (an account's, an unknown one, one asked for again within the 15
// minutes, a disabled or a locked one). The thread looks the account up, stores its token
// and queues the mail (LWebAccountRequestPasswordReset), one address after another.

#include <cstddef>

// Addresses waiting at most; a further one is dropped (logged at most once a minute).
inline constexpr size_t kLWebPasswordResetsQueued = 64;

// Queues the address (an address queued already is not queued again) and starts the thread
// when it does not run.
void LWebPasswordResetQueue(const char* email);
// Stops the thread within timeoutMs, dropping the addresses still queued; true when it ended.
bool LWebPasswordResetsStop(unsigned timeoutMs);
