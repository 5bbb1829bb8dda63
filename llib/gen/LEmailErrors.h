#pragma once
// The log's side of the error e-mail: error lines collect in the pending text of the
// error e-mail thread, which waits a while for more, then sends them in one mail and
// accepts no new lines until its next allowed time. The thread's body (waiting,
// sending) belongs to the e-mail code, which derives its engine from
// LEmailErrorsEngineBase and registers the one instance at start.

#include "llib/gen/LLockObject.h"
#include "llib/gen/LString.h"
#include "llib/gen/LThread.h"

#include <ctime>

class LEmailErrorsEngineBase : public LThread {
public:
    // Unregisters the engine when it is the registered one.
    ~LEmailErrorsEngineBase() override;

    // Appends the line and CR LF to the pending text and starts the thread unless it
    // runs; a line that comes before the next allowed time is dropped.
    void QueueError(const char* text);
    // For the thread: moves the pending text into out and empties it.
    void TakePendingText(LStringLongTemplate<char>& out);
    // For the thread: no lines are accepted before t (seconds since 1970).
    void SetNextAllowedTime(time_t t);

private:
    LLockObject m_mutex;
    LStringLongTemplate<char> m_strPendingText;
    time_t m_nextAllowedTime = 0;
};

// The engine that LEmailErrorsError fills; null for none.
void LEmailErrorsSetEngine(LEmailErrorsEngineBase* engine);

// Queues an error line for the e-mail when an engine is registered and not stopping and
// the user setting EmailErrors/On is neither empty nor begins with "0".
void LEmailErrorsError(const char* text);
