#pragma once
// Mail sent without a window: the background queue (the web service's mails), which
// retries a failing mail 15 times, k x 10 minutes + 2 minutes after its k-th failure,
// and the error-report e-mailer, which mails the collected error lines of the log.
// The queue's mails are asked for from outside (a browser's lost password): each attempt
// logs one line, a warning when it failed that says when the mail is tried again, never an
// error (which would be mailed as an error report).

#include "llib/gen/LEmailErrors.h"
#include "llib/gen/LLockObject.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LString.h"
#include "llib/gen/LThread.h"

#include <functional>
#include <string>
#include <vector>

struct LEmailSendBackgroundItem {
    LEmailSendBackgroundItem(const char* recipients, const char* subject, const char* textBody,
                             const char* fromAddress, const char* const* attachments, int count,
                             bool deleteAttachments);
    ~LEmailSendBackgroundItem();
    LEmailSendBackgroundItem(const LEmailSendBackgroundItem&) = delete;
    LEmailSendBackgroundItem& operator=(const LEmailSendBackgroundItem&) = delete;

    LEmailSendBackgroundItem* pNext = nullptr;
    char szRecipients[kLFixedBufferSize];
    LStringLongTemplate<char> strSubject;
    LStringLongTemplate<char> strTextBody;
    char szFromAddress[kLFixedBufferSize];
    std::vector<std::string> attachments;
    bool bDeleteAttachments;
    int nAttempts = 0;
    // Monotonic milliseconds of the last failure.
    long long lastFailureMs = 0;
    // Told once when the mail has left (true) or was given up (false); not when the queue
    // stops with the mail still waiting.
    std::function<void(bool sent)> onSettled;
};

// The schedule's times, and the monotonic clock it reads; tests shorten them.
struct LEmailBackgroundTiming {
    unsigned retryStepMs = 600000;
    unsigned retryPauseMs = 120000;
    unsigned idleWaitMs = 86400000;
    long long (*pNowMs)() = nullptr; // null: CLOCK_MONOTONIC
};
void LEmailBackgroundSetTiming(const LEmailBackgroundTiming& timing);
inline constexpr int kLEmailBackgroundMaxAttempts = 16;

class LEmailSendBackgroundThread : public LThread {
public:
    LEmailSendBackgroundThread();
    // Stops the thread; the mails still queued are logged as lost.
    ~LEmailSendBackgroundThread() override;

    void Queue(LEmailSendBackgroundItem* item);
    bool IsIdle() const { return m_idle.IsSignaled(); }
    LSignalObjectRef GetIdleSignal() const { return m_idle.GetRef(); }

    // Kept for the attempt's one line: an attempt may meet several failures (one for each
    // mail exchanger), and its steps are not logged.
    void SetError(const char* text) override;
    void SetStatus(const char* text, int line) override;

protected:
    void ThreadFunction() override;

private:
    LEmailSendBackgroundItem* TakePending();
    LEmailSendBackgroundItem* TakeDueRetry(long long now, unsigned& waitMs);
    void Send(LEmailSendBackgroundItem* item);

    LSignalObject m_newMail;
    LSignalObject m_idle;
    LLockObject m_queueLock;
    LEmailSendBackgroundItem* m_pPending = nullptr;
    LEmailSendBackgroundItem* m_pRetry = nullptr;
    // The last failure of the attempt under way.
    std::string m_attemptError;
};

// Queues one mail and returns at once; onSettled as the item's.
void LSendEmailBackground(const char* recipients, const char* subject, const char* fromAddress,
                          const char* textBody, const char* const* attachments, int count,
                          bool deleteAttachments,
                          std::function<void(bool sent)> onSettled = nullptr);
void LSendEmailBackgroundStopSoon();
// Gives pending mail up to 7 s, then stops the thread and waits for it, all within
// timeoutMs; true when it ended. A thread that did not (a peer that never answers) is
// left running and logged: the process is about to end.
bool LSendEmailBackgroundStopNow(unsigned timeoutMs = 10000);

// Logs a mail that is dropped unsent.
void LEmailLogDropped(const char* why, const char* recipients, const char* subject);

class LEmailErrorsEngine : public LEmailErrorsEngineBase {
public:
    // Registers itself with the log.
    LEmailErrorsEngine();
    ~LEmailErrorsEngine() override;

protected:
    void ThreadFunction() override;
};
