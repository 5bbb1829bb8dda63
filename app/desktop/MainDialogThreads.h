#pragma once
// Stopping the main window's threads at quit and on restarts: each is waited for a
// bounded time, so that a thread stuck in the network cannot hold the program open.

#include "llib/gen/LThread.h"

// How long one thread is waited for; the record store survives a thread left running.
inline constexpr unsigned kMainDialogThreadJoinMs = 10000;

// Asks the thread to stop and waits up to timeoutMs for it to finish; false, logged with
// the name, when it did not.
bool MainDialogStopThread(LThread& thread, const char* name,
                          unsigned timeoutMs = kMainDialogThreadJoinMs);
