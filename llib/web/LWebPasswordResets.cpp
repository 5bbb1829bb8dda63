#include "llib/web/LWebPasswordResets.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"
#include "llib/web/LWebAccount.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr time_t kDroppedLogSeconds = 60;

class LWebPasswordResetThread : public LThread {
public:
    ~LWebPasswordResetThread() override { StopThreadNow(); }

    // False when the queue is full.
    bool Queue(const char* email) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (std::find(m_queue.begin(), m_queue.end(), email) == m_queue.end()) {
                if (m_queue.size() >= kLWebPasswordResetsQueued)
                    return false;
                m_queue.emplace_back(email);
            }
        }
        m_wake.Set();
        Start(kLThreadPriorityService);
        return true;
    }

protected:
    void ThreadFunction() override {
        LDebugThreadSetName("PWReset");
        while (!IsToStop()) {
            m_wake.Reset();
            std::string email;
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (!m_queue.empty()) {
                    email = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            if (email.empty())
                ProcessWaitSignal(m_wake.GetRef(), kLWaitForever);
            else
                LWebAccountRequestPasswordReset(email.c_str());
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::string> m_queue;
    LSignalObject m_wake;
};

std::mutex gThreadLock;
LWebPasswordResetThread* gpThread = nullptr;
time_t gLastDroppedLog = 0;

} // namespace

void LWebPasswordResetQueue(const char* email) {
    std::lock_guard<std::mutex> hold(gThreadLock);
    if (!gpThread)
        gpThread = new LWebPasswordResetThread();
    if (gpThread->Queue(email))
        return;
    const time_t now = LClockGetTime();
    if (now - gLastDroppedLog >= kDroppedLogSeconds) {
        gLastDroppedLog = now;
        LOGWARNF("パスワードのリセットの依頼が多すぎるため、一部を処理しませんでした。");
    }
}

bool LWebPasswordResetsStop(unsigned timeoutMs) {
    LWebPasswordResetThread* thread;
    {
        std::lock_guard<std::mutex> hold(gThreadLock);
        thread = std::exchange(gpThread, nullptr);
    }
    if (!thread)
        return true;
    if (!thread->StopWithin(timeoutMs)) {
        // The process is about to end; the thread's object outlives it.
        LOGWARNF("パスワードのリセットのスレッドが時間内に終了しませんでした。");
        return false;
    }
    delete thread;
    return true;
}
