/*
 * Sends mail from a background thread and mails collected error lines. LSendEmailBackground wraps
 * a mail in an item and hands it to one shared thread object, created on first use; that thread
 * takes pending mails first, then retries that have come due, and sends them one at a time. The
 * queue owns an item until it is sent, dropped or given up, and then deletes it. Queue and
 * TakePending change the pending list under the queue lock, while the retry list needs none
 * because the mail thread alone uses it until it has stopped. LEmailErrorsEngine works apart from
 * this queue and sends its mail without a retry.
 */
#include "llib/net/LEmailBackground.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "llib/net/LEmailSend.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kStopNowGraceMs = 7000;
// What a stop keeps of its time for the thread to see the stop and end.
constexpr unsigned kStopReserveMs = 1000;
constexpr int kDefaultDelayAfterError = 20;

// Guards gTiming, which the setter may replace while the mail thread reads it; readers take a copy
// through Timing().
std::mutex gTimingLock;
LEmailBackgroundTiming gTiming;

LEmailBackgroundTiming Timing() {
    std::lock_guard<std::mutex> hold(gTimingLock);
    return gTiming;
}

long long NowMs() {
    // Works on a copy, so the replaceable clock is called without gTimingLock held.
    LEmailBackgroundTiming timing = Timing();
    if (timing.pNowMs)
        return timing.pNowMs();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Guards the gpThread pointer: LSendEmailBackground creates and queues under it, and
// LSendEmailBackgroundStopNow takes the pointer out under it but waits without it.
std::mutex gThreadLock;
LEmailSendBackgroundThread* gpThread = nullptr;

// out must hold kLFixedBufferSize bytes; longer text is cut, and null becomes empty.
void CopyFixed(char* out, const char* text) {
    snprintf(out, kLFixedBufferSize, "%s", text ? text : "");
}

// The first address of a comma-separated from text, else the text itself.
void FirstFromAddress(char* out, const char* from) {
    const char* p = from ? from : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    // For "  a , b" the two leading blanks are skipped, strcspn gives 2 for "a ", and the trim
    // leaves 1, so out becomes "a".
    size_t length = strcspn(p, ",");
    while (length > 0 && (p[length - 1] == ' ' || p[length - 1] == '\t'))
        --length;
    // Nothing stands before the first comma, as in ", b": the whole text is kept as it came.
    if (length == 0) {
        CopyFixed(out, from);
        return;
    }
    if (length >= kLFixedBufferSize)
        length = kLFixedBufferSize - 1;
    memcpy(out, p, length);
    out[length] = 0;
}

void Append(LEmailSendBackgroundItem*& list, LEmailSendBackgroundItem* item) {
    // A retry comes off its list with pNext still pointing into it, so the link is cleared before
    // the item becomes the tail.
    item->pNext = nullptr;
    LEmailSendBackgroundItem** tail = &list;
    while (*tail)
        tail = &(*tail)->pNext;
    *tail = item;
}

// Deleting an item also unlinks its attachments when it was flagged for that; onSettled is not
// called here.
void DropAll(LEmailSendBackgroundItem*& list, const char* why) {
    while (list) {
        LEmailSendBackgroundItem* item = list;
        list = item->pNext;
        LEmailLogDropped(why, item->szRecipients, item->strSubject.c_str());
        delete item;
    }
}

void Settle(LEmailSendBackgroundItem& item, bool sent) {
    // The callback is moved out before it is called, so a second Settle on the same item finds
    // nothing to call.
    if (std::function<void(bool)> told = std::exchange(item.onSettled, nullptr))
        told(sent);
}

// Keeps the error text of a job that must not log errors itself.
class ErrorKeeper : public LProcessInterfaceNested {
public:
    using LProcessInterfaceNested::LProcessInterfaceNested;
    void SetError(const char* text) override { m_error = text; }
    std::string m_error;
};

// Compares byte for byte: an address that differs in case counts as another one.
bool Contains(const std::vector<std::string>& list, const char* address) {
    for (const std::string& entry : list)
        if (entry == address)
            return true;
    return false;
}

// Takes the addresses that took the message or were refused for good out of the item,
// logging each refused one; false when no address is left to retry.
bool KeepRetryRecipients(LEmailSendBackgroundItem& item, const LEmailSendProcess& job) {
    if (job.delivered.empty() && job.refusedForGood.empty())
        return true;
    std::string rest;
    for (LEmailAddressListIterator it(item.szRecipients); it.GetAddress()[0]; it.Next()) {
        const char* address = it.GetAddress();
        // Refusal is tested before delivery, so an address in both lists is logged as well as
        // removed.
        if (Contains(job.refusedForGood, address)) {
            LOGWARNF("電子メールの送信先「%s」はメールサーバーに恒久的に拒否されたため、再送しま"
                     "せん: 件名: %s",
                     address, item.strSubject.c_str());
            continue;
        }
        if (Contains(job.delivered, address))
            continue;
        if (!rest.empty())
            rest += ", ";
        rest += address;
    }
    // Written back after the loop, since the walk is over this same buffer. From "a, b, c" with a
    // delivered and b refused, "c" remains.
    CopyFixed(item.szRecipients, rest.c_str());
    return !rest.empty();
}

} // namespace

void LEmailBackgroundSetTiming(const LEmailBackgroundTiming& timing) {
    std::lock_guard<std::mutex> hold(gTimingLock);
    gTiming = timing;
}

void LEmailLogDropped(const char* why, const char* recipients, const char* subject) {
    LOGWARNF("電子メールは送信されずに破棄されました（%s）: 送信先: %s 件名: %s", why, recipients,
             subject);
}

LEmailSendBackgroundItem::LEmailSendBackgroundItem(const char* recipients, const char* subject,
                                                   const char* textBody, const char* fromAddress,
                                                   const char* const* paths, int count,
                                                   bool deleteAttachments)
    : strSubject(subject ? subject : ""), strTextBody(textBody ? textBody : ""),
      bDeleteAttachments(deleteAttachments) {
    CopyFixed(szRecipients, recipients);
    FirstFromAddress(szFromAddress, fromAddress);
    // The paths are copied, so the caller's array may go once the constructor returns; with a
    // count of 0 it is not read.
    for (int i = 0; i < count; ++i)
        attachments.emplace_back(std::string(paths[i]).substr(0, kLFixedBufferSize - 1));
}

LEmailSendBackgroundItem::~LEmailSendBackgroundItem() {
    // The files last as long as the item, so a mail waiting for a retry can still read them.
    if (bDeleteAttachments)
        for (const std::string& path : attachments)
            unlink(path.c_str());
}

LEmailSendBackgroundThread::LEmailSendBackgroundThread() {
    // Nothing is queued yet; without this IsIdle would report work before the first mail.
    m_idle.Set();
}

LEmailSendBackgroundThread::~LEmailSendBackgroundThread() {
    // The thread must have ended before the lists are emptied, because DropAll takes no lock.
    StopThreadNow();
    DropAll(m_pPending, "終了時に未送信");
    DropAll(m_pRetry, "終了時に再試行待ち");
}

void LEmailSendBackgroundThread::Queue(LEmailSendBackgroundItem* item) {
    {
        // Both steps share one lock with TakePending. Split apart, they could leave idle set while
        // a mail waits, and a stop would skip its grace time.
        LLockObjectGuard guard(m_queueLock);
        Append(m_pPending, item);
        m_idle.Reset();
    }
    // Set after the append, so a thread woken by it finds the mail in the list.
    m_newMail.Set();
    Start(kLThreadPriorityService);
}

void LEmailSendBackgroundThread::SetError(const char* text) {
    m_attemptError = text ? text : "";
}

void LEmailSendBackgroundThread::SetStatus(const char*, int) {}

LEmailSendBackgroundItem* LEmailSendBackgroundThread::TakePending() {
    LLockObjectGuard guard(m_queueLock);
    LEmailSendBackgroundItem* item = m_pPending;
    // Idle is set by the call that finds the list empty, not when the last mail is taken, so a
    // pending mail still being sent keeps the thread busy. Waiting retries do not count.
    if (item)
        m_pPending = item->pNext;
    else
        m_idle.Set();
    return item;
}

LEmailSendBackgroundItem* LEmailSendBackgroundThread::TakeDueRetry(long long now,
                                                                   unsigned& waitMs) {
    LEmailBackgroundTiming timing = Timing();
    // The longest wait allowed; the loop shortens it to the earliest due time. A retry further off
    // than one step just brings another look after retryStepMs.
    waitMs = m_pRetry ? timing.retryStepMs : timing.idleWaitMs;
    for (LEmailSendBackgroundItem** link = &m_pRetry; *link; link = &(*link)->pNext) {
        LEmailSendBackgroundItem* item = *link;
        long long dueAfter = static_cast<long long>(item->nAttempts) * timing.retryStepMs;
        long long waited = now - item->lastFailureMs;
        // Strictly later, hence the + 1 below. With 2 attempts and a step of 600000 ms, dueAfter
        // is 1200000; at 1199000 ms waited the item stays and left is 1001.
        if (dueAfter < waited) {
            *link = item->pNext;
            return item;
        }
        long long left = dueAfter - waited + 1;
        if (left < waitMs)
            waitMs = static_cast<unsigned>(left);
    }
    return nullptr;
}

void LEmailSendBackgroundThread::Send(LEmailSendBackgroundItem* item) {
    // The defaults and the job.
    LEmail::CheckInstallDefaults();
    // The job holds bare pointers into item and paths, so both must outlive Process.
    std::vector<const char*> paths;
    for (const std::string& path : item->attachments)
        paths.push_back(path.c_str());
    LEmailSendProcess job;
    job.recipients = item->szRecipients;
    job.subject = item->strSubject.c_str();
    job.textBody = item->strTextBody.c_str();
    job.attachments = paths.data();
    job.attachmentCount = static_cast<int>(paths.size());
    job.SetFromAddress(item->szFromAddress);
    // A retry waits a little first; a new mail cuts the wait short.
    if (item->nAttempts > 0 &&
        ProcessWaitSignal(m_newMail.GetRef(), Timing().retryPauseMs) == kLProcessStopped) {
        LEmailLogDropped("停止", item->szRecipients, item->strSubject.c_str());
        delete item;
        return;
    }
    // Send; a failure goes to the retry list until the last attempt, for the
    // recipients that have not yet taken the message and were not refused for good.
    m_attemptError.clear();
    // This object is the job's process interface, so errors raised during the attempt land in
    // m_attemptError, cleared just before to shed the previous mail's text.
    LProcessResult result = Process(*this, job);
    if (result == kLProcessDone) {
        LOGF("電子メールを送信しました: 送信先: %s 件名: %s", item->szRecipients,
             item->strSubject.c_str());
        Settle(*item, true);
    }
    // No address is left to retry: the mail counts as sent if this attempt reached at least one
    // recipient, else as given up.
    if (result == kLProcessFailed && !KeepRetryRecipients(*item, job)) {
        Settle(*item, !job.delivered.empty());
        delete item;
        return;
    }
    if (result == kLProcessFailed) {
        ++item->nAttempts;
        // Failures 1 to 15 go back on the retry list; the 16th falls through to the drop.
        if (item->nAttempts < kLEmailBackgroundMaxAttempts) {
            // The step waited in TakeDueRetry plus the pause at the start of Send. After the first
            // failure that is 600000 + 120000 = 720000 ms, logged as 12 minutes; part minutes
            // round up.
            const LEmailBackgroundTiming timing = Timing();
            const long long nextMs =
                static_cast<long long>(item->nAttempts) * timing.retryStepMs + timing.retryPauseMs;
            LOGWARNF("電子メールを送信できませんでした（%d回目）: %s: 送信先: %s 件名: %s。約%lld"
                     "分後にもう一度送信します。",
                     item->nAttempts, m_attemptError.c_str(), item->szRecipients,
                     item->strSubject.c_str(), (nextMs + 59999) / 60000);
            item->lastFailureMs = NowMs();
            Append(m_pRetry, item);
            // The retry list holds the item now, so the delete at the end must not be reached.
            return;
        }
        const std::string why = "16回失敗: " + m_attemptError;
        LEmailLogDropped(why.c_str(), item->szRecipients, item->strSubject.c_str());
        Settle(*item, false);
    } else if (result == kLProcessStopped) {
        LEmailLogDropped("停止", item->szRecipients, item->strSubject.c_str());
    }
    delete item;
}

void LEmailSendBackgroundThread::ThreadFunction() {
    LDebugThreadSetName("BGEmail");
    while (!IsToStop()) {
        // Reset before the lists are looked at: a mail queued after that sets the signal again and
        // ends the wait below. Resetting later could lose that wake-up.
        m_newMail.Reset();
        LEmailSendBackgroundItem* item = TakePending();
        if (!item) {
            unsigned waitMs = 0;
            item = TakeDueRetry(NowMs(), waitMs);
            if (!item) {
                ProcessWaitSignal(m_newMail.GetRef(), waitMs);
                continue;
            }
        }
        Send(item);
    }
    // A stop can leave the loop before TakePending sets idle; without this, a waiter on the idle
    // signal would wait out its time.
    m_idle.Set();
}

void LSendEmailBackground(const char* recipients, const char* subject, const char* fromAddress,
                          const char* textBody, const char* const* attachments, int count,
                          bool deleteAttachments, std::function<void(bool sent)> onSettled) {
    auto* item = new LEmailSendBackgroundItem(recipients, subject, textBody, fromAddress,
                                              attachments, count, deleteAttachments);
    item->onSettled = std::move(onSettled);
    // Held across Queue, so a concurrent stop cannot take and delete the thread between the null
    // check and the call.
    std::lock_guard<std::mutex> hold(gThreadLock);
    if (!gpThread)
        gpThread = new LEmailSendBackgroundThread();
    gpThread->Queue(item);
}

void LSendEmailBackgroundStopSoon() {
    std::lock_guard<std::mutex> hold(gThreadLock);
    if (gpThread && !gpThread->IsIdle())
        gpThread->SetPriority(kLThreadPriorityNormal);
}

bool LSendEmailBackgroundStopNow(unsigned timeoutMs) {
    LEmailSendBackgroundThread* thread;
    {
        std::lock_guard<std::mutex> hold(gThreadLock);
        // From here a new mail makes a new thread object, and a second stop finds null and returns
        // true.
        thread = std::exchange(gpThread, nullptr);
    }
    if (!thread)
        return true;
    // The stop's bound is real time, whatever clock the retry schedule reads.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!thread->IsIdle()) {
        thread->SetPriority(kLThreadPriorityNormal);
        // The mail in hand may finish, leaving time for the stop itself.
        const unsigned grace = timeoutMs > kStopReserveMs ? timeoutMs - kStopReserveMs : 0;
        thread->GetIdleSignal().WaitSignal(std::min(kStopNowGraceMs, grace));
    }
    // A deadline already passed gives 0 below, not a negative number turned into a huge unsigned
    // one.
    const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count();
    if (!thread->StopWithin(left > 0 ? static_cast<unsigned>(left) : 0)) {
        LOGWARNF("電子メールの送信スレッドが時間内に終了しませんでした。");
        // The object is not deleted, because the thread still running uses its members.
        return false;
    }
    delete thread;
    return true;
}

LEmailErrorsEngine::LEmailErrorsEngine() {
    LEmailErrorsSetEngine(this);
}

LEmailErrorsEngine::~LEmailErrorsEngine() {
    // Unregistered before the stop, so that a line logged meanwhile is not handed to an engine
    // that is ending.
    LEmailErrorsSetEngine(nullptr);
    StopThreadNow();
}

void LEmailErrorsEngine::ThreadFunction() {
    // Wait for more lines.
    int delay = LUserSettingGet<int>("EmailErrors", "DelayAfterError", kDefaultDelayAfterError);
    // A stop here returns before TakePendingText, so the lines are not taken. The default of 20
    // waits 20 seconds; zero or less skips the wait.
    if (delay > 0 && ProcessWait(static_cast<unsigned>(delay) * 1000u) == kLProcessStopped)
        return;
    // No more lines until the next period.
    SetNextAllowedTime(LClockGetTime() + static_cast<time_t>(delay > 0 ? delay : 0) * 60);
    // The body.
    LStringLongTemplate<char> lines;
    TakePendingText(lines);
    LStringLongTemplate<char> body;
    body.sprintf("Tallion 請求書作成ソフト以下のエラーメッセージを記録しました：\r\n\r\n%s\r\n"
                 "何時/"
                 "誰にこれらのメッセージを送信するかを調節するにはオプションダイアログからサービス"
                 "設定を開きますTallion 請求書作成ソフト.",
                 lines.c_str());
    // Send; a failure is logged without mailing it again.
    LEmail::CheckInstallDefaults();
    char recipients[kLFixedBufferSize];
    char from[kLFixedBufferSize];
    LUserSettingGetString("EmailErrors", "Email", "", recipients);
    LUserSettingGetString("Email", "ReplyToEmail", "", from);
    LEmailSendProcess job;
    job.recipients = recipients;
    job.subject = "Tallion 請求書作成ソフト エラー";
    job.textBody = body.c_str();
    job.SetFromAddress(from);
    ErrorKeeper quiet(*this);
    if (Process(quiet, job) != kLProcessDone)
        LOGWARNF("エラー報告の電子メールを送信できませんでした（送信先: %s）: %s", recipients,
                 quiet.m_error.c_str());
}
