/*
 * Takes password reset requests off the caller's hands: an account is looked up, marked as held in
 * memory and in a file, and queued for one worker thread that asks for the reset mail. The hold
 * ends when the mail's callback runs or the request is refused, so a repeated request in between
 * adds nothing. Keys still in the file when a process ends are queued again by the resume call of
 * the next run. Queue and held set have separate locks, since releases can come from another
 * thread.
 */
#include "llib/web/LWebPasswordResets.h"

#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"
#include "llib/web/LWebAccount.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHeldFileName = "PasswordResets.pending";

// The accounts held from their request until their mail settled, one key a line in a file
// of the accounts' store, replaced whole at each change.
class LWebHeldResets {
public:
    // True when key was not held yet.
    bool Hold(const std::string& key) {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Loading must come before the insert: Save rewrites the whole file from m_keys and would
        // otherwise drop the keys of an earlier run.
        Load();
        if (!m_keys.insert(key).second)
            return false;
        Save();
        return true;
    }
    void Release(const std::string& key) {
        std::lock_guard<std::mutex> hold(m_mutex);
        Load();
        // Releasing a key that is no longer held changes nothing and leaves the file alone.
        if (m_keys.erase(key))
            Save();
    }
    // The keys an earlier run left in the file, once.
    std::vector<std::string> TakeLeft() {
        std::lock_guard<std::mutex> hold(m_mutex);
        Load();
        // The keys stay in m_keys, so they still count as held; a second call returns an empty
        // list.
        return std::exchange(m_left, {});
    }

private:
    static std::string Path() {
        char folder[kLFixedBufferSize];
        LFile::GetUserDataFolderAppSubFolder("Shared", folder);
        return std::string(folder) + "/" + kHeldFileName;
    }
    // The caller holds m_mutex.
    void Load() {
        if (m_bLoaded)
            return;
        m_bLoaded = true;
        std::ifstream file(Path());
        // Blank, overlong and repeated lines are skipped: "k1", "", "k1", "k2" leaves k1 and k2.
        for (std::string line; std::getline(file, line);)
            if (!line.empty() && line.size() < kLFixedBufferSize && m_keys.insert(line).second)
                m_left.push_back(line);
    }
    // The caller holds m_mutex.
    void Save() {
        const std::string path = Path();
        if (m_keys.empty()) {
            unlink(path.c_str());
            return;
        }
        std::string text;
        for (const std::string& key : m_keys)
            text += key + "\n";
        // The rename puts the new list in place in one step; after a failure the old file stays,
        // and the next change writes the full set again.
        const std::string temporary = path + ".new";
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        bool written = descriptor >= 0 && write(descriptor, text.data(), text.size()) ==
                                              static_cast<ssize_t>(text.size());
        if (descriptor >= 0 && close(descriptor) != 0)
            written = false;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            LOGWARNF("パスワードのリセットの待ちを保存できません。");
        }
    }

    std::mutex m_mutex;
    bool m_bLoaded = false;
    std::set<std::string> m_keys;
    // Held by an earlier run and not queued yet.
    std::vector<std::string> m_left;
};

// Told from the mail queue's thread too, whatever has stopped: never destroyed.
LWebHeldResets& HeldResets() {
    static LWebHeldResets* held = new LWebHeldResets();
    return *held;
}

class LWebPasswordResetThread : public LThread {
public:
    // Stops the thread here, while the queue, mutex and signal that ThreadFunction uses still
    // exist.
    ~LWebPasswordResetThread() override { StopThreadNow(); }

    void Queue(std::string key) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_queue.push_back(std::move(key));
        }
        m_wake.Set();
        Start(kLThreadPriorityService);
    }

protected:
    void ThreadFunction() override {
        LDebugThreadSetName("PWReset");
        while (!IsToStop()) {
            // Reset comes before the look at the queue: a key pushed after that look sets the
            // signal again, so the wait returns at once. Resetting later could lose that wake-up.
            m_wake.Reset();
            std::string key;
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (!m_queue.empty()) {
                    key = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            // An empty key means the queue had nothing. The callback copies the key because it may
            // run after this pass has ended, and it releases the account whatever result it is
            // given.
            if (key.empty())
                ProcessWaitSignal(m_wake.GetRef(), kLWaitForever);
            else if (!LWebAccountRequestPasswordReset(key.c_str(),
                                                      [key](bool) { HeldResets().Release(key); }))
                HeldResets().Release(key);
        }
    }

private:
    std::mutex m_mutex;
    // Held accounts only: never more than there are accounts.
    std::deque<std::string> m_queue;
    LSignalObject m_wake;
};

std::mutex gThreadLock;
LWebPasswordResetThread* gpThread = nullptr;

void QueueHeld(std::string key) {
    // Held through the push, so a stop cannot take and delete the thread in between.
    std::lock_guard<std::mutex> hold(gThreadLock);
    if (!gpThread)
        gpThread = new LWebPasswordResetThread();
    gpThread->Queue(std::move(key));
}

} // namespace

void LWebPasswordResetQueue(const char* email) {
    char key[kLFixedBufferSize];
    if (LWebAccountFindKey(email, key) && HeldResets().Hold(key))
        QueueHeld(key);
}

void LWebPasswordResetsResume() {
    for (std::string& key : HeldResets().TakeLeft())
        QueueHeld(std::move(key));
}

bool LWebPasswordResetsStop(unsigned timeoutMs) {
    LWebPasswordResetThread* thread;
    {
        std::lock_guard<std::mutex> hold(gThreadLock);
        // Detached under the lock but stopped outside it, so a long wait does not block QueueHeld,
        // which would start a new thread.
        thread = std::exchange(gpThread, nullptr);
    }
    if (!thread)
        return true;
    if (!thread->StopWithin(timeoutMs)) {
        // The process is about to end; the thread's object outlives it.
        LOGWARNF("パスワードのリセットのスレッドが時間内に終了しませんでした。");
        return false;
    }
    // Keys still queued go with the object but remain in the held file.
    delete thread;
    return true;
}
