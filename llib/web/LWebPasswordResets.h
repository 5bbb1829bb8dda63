#pragma once
// The lost-password page's work, done after its answer has left and on a thread of its own:
// the page answers the same whatever the address (an account's, an unknown one, one asked
// for again within the 15 minutes, a disabled or a locked one). An address with no account
// costs one look-up in the accounts' index and is held nowhere. An account is held from its
// request until its mail has left or was given up, however many ask meanwhile (one mail),
// and the held accounts are kept in a file beside the accounts: a stop loses none, the next
// start mails them. The thread stores each account's token and queues its mail
// (LWebAccountRequestPasswordReset).

// Holds and queues the account of the address when there is one (once while it is held)
// and starts the thread when it does not run.
void LWebPasswordResetQueue(const char* email);
// Queues the accounts that an earlier run held and did not mail (at the service's start).
void LWebPasswordResetsResume();
// Stops the thread within timeoutMs; the accounts it had not mailed stay held in the file.
// True when it ended.
bool LWebPasswordResetsStop(unsigned timeoutMs);
