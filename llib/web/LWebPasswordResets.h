#pragma once
// The lost-password page's work, done after its answer has left and on a thread of its own:
// the page answers the same at once whatever the address (an account's, an unknown one, one
// asked for again within the 15 minutes, a disabled or a locked one). An address with no
// account costs one look-up in the accounts' index and is queued nowhere; an account's
// requests wait in the queue as one, however many came, and none is dropped. The thread
// stores each account's token and queues its mail (LWebAccountRequestPasswordReset).

// Queues the account of the address when there is one (once while it waits) and starts the
// thread when it does not run.
void LWebPasswordResetQueue(const char* email);
// Stops the thread within timeoutMs, dropping the accounts still queued; true when it ended.
bool LWebPasswordResetsStop(unsigned timeoutMs);
