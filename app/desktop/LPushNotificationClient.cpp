/*
 * Fetches notices on a background thread and has the main thread show at most one of them per run.
 * The thread picks a notice, stores a copy under the mutex, posts a command and sleeps until the
 * main thread signals its answer. If the notice was shown the thread ends, otherwise it waits and
 * picks again. Button and close commands later work on the stored copy, mark it in the way the
 * user's choice calls for and clear it.
 */
#include "app/desktop/LPushNotificationClient.h"

#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LMainWindow.h"

#include <QWidget>

#include <atomic>

namespace {

// Milliseconds, so 300000 is five minutes and 60000 one minute. They are atomic because SetWaits
// may run on another thread than the one that waits.
std::atomic<unsigned> gFirstWaitMs{300000};
std::atomic<unsigned> gRetryWaitMs{60000};

} // namespace

LPushNotificationClient::LPushNotificationClient() : LThread("notices") {}

void LPushNotificationClient::SetWaits(unsigned firstWaitMs, unsigned retryWaitMs) {
    gFirstWaitMs = firstWaitMs;
    gRetryWaitMs = retryWaitMs;
}

// The stop belongs in this body: the thread uses the mutex, the signal and the current notice,
// which are destroyed right after it.
LPushNotificationClient::~LPushNotificationClient() {
    StopThreadNow();
}

void LPushNotificationClient::Init(LMainWindow& window) {
    // Set before the thread starts, since Show posts to this window. A missing "Runs" value counts
    // as 0 and starts nothing.
    m_window = &window;
    if (LUserSettingGet<int>("Settings", "Runs", 0) > 1)
        Start(4);
}

void LPushNotificationClient::ThreadFunction() {
    if (ProcessWait(gFirstWaitMs) == kLProcessStopped || IsToStop())
        return;
    // A failed fetch ends the thread; there is no second try in this run.
    if (!LPushNotificationDataFileGet(*this, LClockGetTime()) || IsToStop())
        return;
    const std::vector<LPushNotificationData> notices =
        LPushNotificationReadFile(*this, LPushNotificationLocalPath().c_str());
    // The list is read once, but CanShow is asked again in each round. A list with entries that
    // may not show yet keeps the loop going, while an empty list ends it.
    while (!IsToStop()) {
        const LPushNotificationData* found = nullptr;
        for (const LPushNotificationData& notice : notices)
            if (notice.CanShow()) {
                found = &notice;
                break;
            }
        if (found) {
            // The main thread shows it only while the window is the active one.
            m_answered.Reset();
            // Both resets come before the post. Resetting the signal afterwards could wipe out an
            // answer that had already arrived, and the wait would then last until the thread is
            // stopped.
            m_shown = false;
            Show(*found);
            if (ProcessWaitSignalForever(m_answered.GetRef()) == kLProcessStopped || m_shown)
                return;
        } else if (notices.empty()) {
            return;
        }
        if (ProcessWait(gRetryWaitMs) == kLProcessStopped)
            return;
    }
}

void LPushNotificationClient::Show(const LPushNotificationData& notice) {
    {
        // The lock covers only the copy and is released before the command is posted, as its
        // handler takes the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current = notice;
    }
    LPostCommand(::CmShow, 0, m_window);
}

// Returns a copy, so callers can read it or open dialogs without holding the lock.
LPushNotificationData LPushNotificationClient::CurrentNotice() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

bool LPushNotificationClient::Command(int id, int) {
    switch (id) {
    case ::CmShow:
        CmShow();
        return true;
    case ::CmButton1:
        // The temporary notice lives until the call returns, so the button reference stays valid
        // even after CmButton clears the stored notice.
        CmButton(CurrentNotice().button1);
        return true;
    case ::CmButton2:
        CmButton(CurrentNotice().button2);
        return true;
    case ::CmClose:
        CmClose();
        return true;
    }
    return false;
}

void LPushNotificationClient::CmShow() {
    const LPushNotificationData notice = CurrentNotice();
    QWidget* view = m_window ? m_window->hWindow : nullptr;
    const bool shows = view && notice.id[0] && view->window()->isActiveWindow();
    if (shows) {
        const bool one = notice.button1.action != LPushNotificationData::Button::kNone;
        // The second button depends on the first: with no action on button 1, neither is shown,
        // whatever button 2 holds. A button left out gets a null label and command -1.
        const bool two = one && notice.button2.action != LPushNotificationData::Button::kNone;
        m_window->infoBar.Show(notice.body, one ? notice.button1.label : nullptr,
                               one ? int(::CmButton1) : -1, two ? notice.button2.label : nullptr,
                               two ? int(::CmButton2) : -1, nullptr, -1, ::CmClose);
    } else {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current.Clear();
    }
    // The result is stored before the signal, because the waiting thread reads m_shown as soon as
    // it wakes.
    m_shown = shows;
    m_answered.Set();
}

void LPushNotificationClient::CmButton(const LPushNotificationData::Button& button) {
    const LPushNotificationData notice = CurrentNotice();
    if (!notice.IsWellFormed())
        return;
    switch (button.action) {
    case LPushNotificationData::Button::kLater:
        notice.RemindLaterSet();
        break;
    case LPushNotificationData::Button::kWebPage:
        // Only a web address opens; the notice is viewed either way, as it was acted on.
        LMakerOpenWebAddress(button.address.c_str());
        notice.ViewedSet();
        break;
    case LPushNotificationData::Button::kInstall:
        // Marked as viewed only when the launch finished; after a failure the notice is cleared
        // below but not marked.
        if (ApplicationInstallAndRun(button.key))
            notice.ViewedSet();
        break;
    default:
        break;
    }
    // Locked only here, since CurrentNotice takes this non-recursive mutex too and a launch dialog
    // may have run in between.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current.Clear();
}

void LPushNotificationClient::CmClose() {
    const LPushNotificationData notice = CurrentNotice();
    // An empty id means the notice was already cleared, so there is nothing to mark.
    if (notice.id[0])
        notice.ViewedSet();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current.Clear();
}

bool LPushNotificationClient::ApplicationInstallAndRun(const char* buildKey) {
    if (!m_window || !buildKey[0])
        return false;
    LLaunchApplication job(false, buildKey, "", "pn");
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを実行します", buildKey);
    LProcessDialog<LLaunchApplication> progress(caption, job);
    progress.Open(m_window->hWindow);
    // A stopped launch counts as not started, just like a failed one.
    return progress.result == kLProcessDone;
}
