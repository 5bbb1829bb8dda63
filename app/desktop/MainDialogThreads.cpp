/*
 * Turns a thread's failure to stop in time into a logged warning and false.
 */
#include "app/desktop/MainDialogThreads.h"

#include "llib/gen/LLog.h"

bool MainDialogStopThread(LThread& thread, const char* name, unsigned timeoutMs) {
    if (thread.StopWithin(timeoutMs))
        return true;
    LOGWARNF("%s did not stop within %u ms; going on without it", name, timeoutMs);
    return false;
}
