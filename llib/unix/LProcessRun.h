#pragma once
// A program run on its own thread, so that the caller can wait for it through its
// process interface and give up when asked to stop.
//
// The runner allocates the data with new, fills the argument vector (the program's path
// first; no shell is involved) and starts ProcessRunThreadCallback on a new thread. It
// waits for the done signal through its own process interface and reads result and
// exitCode only when that wait answered 0. Then it sets the release signal and detaches
// the thread, which deletes the data.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LStringList.h"

struct ProcessRunData {
    LStringListTemplate<char> arguments;
    LSignalObject done;
    LSignalObject release;
    // kLProcessDone when the program ran (whatever its exit code), kLProcessFailed when
    // it could not be started or waited for.
    LProcessResult result = kLProcessStopped;
    // The exit status (0-255) of a normal exit, else -1.
    int exitCode = -1;
};

// The thread body: runs the program with an empty standard input (a pipe whose writing
// end is closed at once), waits for it, sets done, waits for release and deletes the
// data.
void* ProcessRunThreadCallback(void* data);
