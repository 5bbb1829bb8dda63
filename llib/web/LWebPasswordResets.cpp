#include "llib/web/LWebPasswordResets.h"

#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"
#include "llib/web/LWebAccount.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

class LWebPasswordResetThread : public LThread {
public:
    ~LWebPasswordResetThread() override { StopThreadNow(); }

    void Queue(const char* key) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (!m_queued.insert(key).second)
                return;
            m_queue.emplace_back(key);
        }
        m_wake.Set();
        Start(kLThreadPriorityService);
    }

protected:
    void ThreadFunction() override {
        LDebugThreadSetName("PWReset");
        while (!IsToStop()) {
            m_wake.Reset();
            std::string key;
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (!m_queue.empty()) {
                    key = std::move(m_queue.front());
                    m_queue.pop_front();
                    m_queued.erase(key);
                }
            }
            if (key.empty())
                ProcessWaitSignal(m_wake.GetRef(), kLWaitForever);
            else
                LWebAccountRequestPasswordReset(key.c_str());
        }
    }

private:
    std::mutex m_mutex;
    // One entry per account: the queue never holds more than there are accounts.
    std::deque<std::string> m_queue;
    std::unordered_set<std::string> m_queued;
    LSignalObject m_wake;
};

std::mutex gThreadLock;
LWebPasswordResetThread* gpThread = nullptr;

} // namespace

void LWebPasswordResetQueue(const char* email) {
    char key[kLFixedBufferSize];
    if (!LWebAccountFindKey(email, key))
        return;
    std::lock_guard<std::mutex> hold(gThreadLock);
    if (!gpThread)
        gpThread = new LWebPasswordResetThread();
    gpThread->Queue(key);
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
