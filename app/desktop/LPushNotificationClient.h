#pragma once
// The notice thread of the main window: after a wait it gets the maker's notice file,
// keeps the notices this reader can use and hands the first one that may show to the main
// window, which shows it in its info bar (commands 810-813) on the main thread. Whether the
// window is the active one is asked there too: the thread touches no widget, and while the
// window is not active it waits and looks again.

#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"
#include "llib/platform/LPushNotifications.h"

#include <atomic>
#include <mutex>

class LMainWindow;

class LPushNotificationClient : public LThread {
public:
    LPushNotificationClient();
    // Stops the thread and waits until it has finished.
    ~LPushNotificationClient() override;

    // Remembers the window and starts the thread when the program ran more than once.
    void Init(LMainWindow& window);
    // 810-813; false for any other command.
    bool Command(int id, int detail);
    // Copies the notice into the current one and posts 810 to the window, which shows it
    // only while it is the active window.
    void Show(const LPushNotificationData& notice);

    LPushNotificationData CurrentNotice();

    // The waits before the fetch (300 s) and between looks for a notice that may show
    // (60 s); tests shorten them.
    static void SetWaits(unsigned firstWaitMs, unsigned retryWaitMs);

protected:
    void ThreadFunction() override;

private:
    void CmShow();
    void CmButton(const LPushNotificationData::Button& button);
    void CmClose();
    // Starts an installed companion through the launch job; a missing one is never
    // downloaded. True when it started.
    bool ApplicationInstallAndRun(const char* buildKey);

    LMainWindow* m_window = nullptr;
    std::mutex m_mutex;
    LPushNotificationData m_current;
    // Set by 810 once it has answered; m_shown tells whether the notice showed.
    LSignalObject m_answered;
    std::atomic<bool> m_shown{false};
};
