// One device for the two-device sync runs, in the home the test gives it:
//   sync_device run <seed|adopt|none> <api> <content> <notify> <web>
//       points the cloud client at the stand-in, starts sync and appends each
//       notification to "notify.log" in the home, until SIGTERM;
//   sync_device save <list> <key> <name>
//       saves a record through the record store (which reports it on the sync pipe);
//   sync_device join <api> <content> <notify> <web>
//       joins the store's device list as a new member and writes the prefix it got to
//       "prefix.txt" in the home.
#include "app/net/LFileStoreSyncThread.h"
#include "app/net/LSyncDevices.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LDropBox.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

std::atomic<bool> g_stop{false};

class QueueLoop : public LMainLoopService {
public:
    bool IsMainThread() const override { return std::this_thread::get_id() == m_main; }
    void Post(LMainLoopCall call) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(std::move(call));
        m_ready.notify_one();
    }
    void TimerStart(uint64_t, unsigned, LMainLoopCall) override {}
    void TimerStop(uint64_t) override {}
    void RunUntilStopped() {
        while (!g_stop) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait_for(lock, std::chrono::milliseconds(100));
            while (!m_calls.empty()) {
                LMainLoopCall call = std::move(m_calls.front());
                m_calls.pop_front();
                lock.unlock();
                call();
                lock.lock();
            }
        }
    }

private:
    std::thread::id m_main = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<LMainLoopCall> m_calls;
};

class NotifyLog : public LQueuedNotifyDataHandler {
public:
    void EvQueuedNotifyData(unsigned type, const void*, unsigned long) override {
        std::ofstream(std::string(getenv("HOME")) + "/notify.log", std::ios::app) << type << "\n";
    }
};

void PointAtStore(char** hosts) {
    const char* keys[] = {"APIHost", "ContentHost", "NotifyHost", "WebHost"};
    for (int i = 0; i < 4; ++i)
        LUserSettingSetString(kLDropBoxSection, keys[i], hosts[i]);
    LUserSettingSetPassword(kLDropBoxSection, "Token", "token-1");
}

int Join(char** argv) {
    PointAtStore(argv + 2);
    LDropBox store;
    LSyncDevicesUpdateJob job;
    job.pCloud = &store;
    job.folder = getenv("HOME");
    job.computePrefix = true;
    LProcessInterfaceVoid process;
    if (Process(process, job) != kLProcessDone)
        return 1;
    std::ofstream(job.folder + "/prefix.txt") << job.prefix;
    return 0;
}

int Run(char** argv) {
    PointAtStore(argv + 3);
    signal(SIGTERM, [](int) { g_stop = true; });
    auto loop = std::make_shared<QueueLoop>();
    LMainLoopInstall(loop);
    LDropBox store;
    NotifyLog log;
    if (strcmp(argv[2], "none") != 0)
        LFileStoreSyncInitializeData(strcmp(argv[2], "seed") == 0);
    gFileStoreSyncThread.SetIdleWaitMs(200);
    LFileStoreSyncStart(&store, &log, &fileStoreSyncFolderVetoer);
    loop->RunUntilStopped();
    LFileStoreSyncStop();
    log.QueuedNotifyDataHandlerDestroy();
    LMainLoopInstall(nullptr);
    return 0;
}

int Save(char** argv) {
    LFileStoreDataStoreAppFolder folder;
    LFileStoreListBase list(folder, argv[2], "ID");
    const char* name = argv[4];
    return list.Update(argv[3],
                       [name](LRecord& record) {
                           record.SetString("Name", name);
                           return true;
                       })
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv) {
    umask(077);
    if (argc == 7 && strcmp(argv[1], "run") == 0)
        return Run(argv);
    if (argc == 5 && strcmp(argv[1], "save") == 0)
        return Save(argv);
    if (argc == 6 && strcmp(argv[1], "join") == 0)
        return Join(argv);
    return 2;
}
