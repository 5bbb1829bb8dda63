#pragma once
// The background thread that keeps the business's record files in step with the cloud
// store. The record store reports each saved or deleted file through the sync pipe; the
// thread collects the paths in the change list "bgsync.lst", reconciles them, polls the
// store for its changes and tells the main window what it does (notifications 500-503).

#include "app/net/LFileStoreSyncPaths.h"
#include "llib/gen/LQueuedNotify.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"
#include "llib/net/LCloud.h"
#include "llib/unix/LPipeListener.h"

#include <atomic>
#include <string>
#include <vector>

enum LFileStoreSyncNotify : unsigned {
    kLFileStoreSyncNotifySynced = 500,
    kLFileStoreSyncNotifySyncing = 501,
    kLFileStoreSyncNotifyNotSynced = 502,
    kLFileStoreSyncNotifyNotAuthorized = 503,
};

inline constexpr const char* kLFileStoreSyncListName = "bgsync.lst";
// Beside it: files that a store pass left for later, compared with the store again.
inline constexpr const char* kLFileStoreSyncRemoteListName = "bgsync-remote.lst";
// One notice on the sync pipe: a path and a NUL in this many bytes.
inline constexpr size_t kLFileStoreSyncBlockSize = 260;
// A pipe connection that has not sent its block in this time is dropped.
inline constexpr unsigned kLFileStoreSyncPipeReadLimitMs = 5000;
// The pause between two passes when nothing is reported, on top of the pass's own time.
inline constexpr unsigned kLFileStoreSyncIdleWaitMs = 60000;

// Which list folders may be synced, asked for each folder name.
class LFileStoreSyncFolderVetoer {
public:
    virtual ~LFileStoreSyncFolderVetoer() = default;
    virtual bool IsEnabled(const char* folder) const = 0;
};

// The program's vetoer: every folder but "Web" (any case).
class QVFileStoreSyncFolderVetoer : public LFileStoreSyncFolderVetoer {
public:
    bool IsEnabled(const char* folder) const override;
};
extern QVFileStoreSyncFolderVetoer fileStoreSyncFolderVetoer;

class LFileStoreSyncThread;

class LFileStoreSyncPipeListener : public LPipeListener {
public:
    explicit LFileStoreSyncPipeListener(LFileStoreSyncThread& owner) : m_owner(owner) {}
    ~LFileStoreSyncPipeListener() override { StopThreadNow(); }
    void SetReadLimitMs(unsigned ms) { m_readLimitMs = ms; }

protected:
    void NewConnection(LServerPipe& pipe) override;

private:
    LFileStoreSyncThread& m_owner;
    std::atomic<unsigned> m_readLimitMs{kLFileStoreSyncPipeReadLimitMs};
};

class LFileStoreSyncThread : public LThread {
public:
    LFileStoreSyncThread();
    ~LFileStoreSyncThread() override;

    // Stops a running thread and its pipe listener, then keeps what the next run uses.
    void Configure(LCloud* store, LQueuedNotifyDataHandler* handler,
                   LFileStoreSyncFolderVetoer* vetoer);
    // Keeps the change list's path and makes the file when it is missing; the list of
    // store-side files left for later lies in the same folder.
    void SetListFilePath(const char* path);
    // Appends path to the change list unless it is there, and wakes the thread.
    void AddSyncItem(const char* path);
    // The same without waking the thread: for files left for a later pass.
    void QueueAgain(const char* path);
    // The same for a file of a store pass: it stays on the store side until applied.
    void QueueRemoteAgain(const char* path);
    // Empties the change list into paths; false (nothing taken) when its lock was not had.
    bool TakeSyncItems(std::vector<std::string>& paths);
    // Empties the list of store-side files left for later, likewise.
    bool TakeRemoteItems(std::vector<std::string>& paths);

    void AuthorizeApplication();
    // The initial pass: seed uploads this device's files, adopt takes the store's.
    void LFileStoreSyncInitialize();
    void ApplyRemoteChanges();
    // Reconciles the files of the change list.
    void SyncLocalChanges();
    void SetInitialPass(bool seed);

    void CreatePipe();
    void StopPipe();

    const LFileStoreSyncFolders& GetFolders() const { return m_folders; }
    // Tests: the pause between passes, the folder-lock and the pipe-read wait limits.
    void SetIdleWaitMs(unsigned ms) { m_idleWaitMs = ms; }
    void SetLockWaitLimitMs(unsigned ms) { m_lockWaitLimitMs = ms; }
    void SetPipeReadLimitMs(unsigned ms) { m_listener.SetReadLimitMs(ms); }

protected:
    void ThreadFunction() override;

private:
    void AppendItem(const std::string& list, const char* path, bool wake);
    bool TakeItems(const std::string& list, std::vector<std::string>& paths);
    void Post(unsigned code) { m_sender.PostNotify(code, nullptr, 0); }
    // The synced list folders of the business (relative to "Shared").
    std::vector<std::string> SyncedFolders() const;
    void SeedFolders(const std::vector<std::string>& folders);
    void AdoptFolders(const std::vector<std::string>& folders);

    LQueuedNotifyDataSender m_sender;
    std::string m_listPath;
    std::string m_remoteListPath;
    LCloud* m_store = nullptr;
    LSignalObject m_wake;
    std::atomic<bool> m_initialPass{false};
    std::atomic<bool> m_seed{false};
    LFileStoreSyncPipeListener m_listener;
    LFileStoreSyncFolderVetoer* m_vetoer = nullptr;
    LFileStoreSyncFolders m_folders;
    unsigned m_idleWaitMs = kLFileStoreSyncIdleWaitMs;
    unsigned m_lockWaitLimitMs = 300000;
    int m_backoffMs = 0;
};

extern LFileStoreSyncThread gFileStoreSyncThread;

void LFileStoreSyncStart(LCloud* store, LQueuedNotifyDataHandler* handler,
                         LFileStoreSyncFolderVetoer* vetoer);
int LFileStoreSyncStop();
void LFileStoreSyncInitializeData(bool seed);
