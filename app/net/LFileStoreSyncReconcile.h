#pragma once
// The three-way reconciliation of record files with the cloud store: for each file the
// live copy (L, in "Shared"), the copy last seen in the store (D, in "Cloud") and the
// copy agreed at the last reconciliation (R, in "Reference") decide which side wins.
// Nothing is lost on the way: a download that fails decides nothing, R follows L only
// after a successful upload, the store's version that loses to a local edit is kept in
// "Conflicts", and a record that a writer holds is looked at again later.

#include "app/net/LFileStoreSyncFolderLock.h"
#include "app/net/LFileStoreSyncPaths.h"
#include "llib/gen/LList.h"
#include "llib/net/LCloud.h"

#include <functional>
#include <map>
#include <string>

// Whether both files could be read under a shared lock and hold the same bytes.
bool CompareFileStoreFiles(const char* first, const char* second);
// Puts a local entry for path at the front of the list.
void SyncLocalItem(LList<LCloudFile>& list, const char* path);
// Folders first, then by path in byte order.
void LFileStoreSyncSort(LList<LCloudFile>& list);

// What became of one file.
enum class LFileStoreSyncOutcome {
    kDone,    // the copies agree, or the file was refused
    kRetry,   // left for a later pass (queued again)
    kStopped, // a stop request ended it
};

class LFileStoreSyncReconciler {
public:
    // requeue receives the absolute local path of each file left for later.
    LFileStoreSyncReconciler(LCloud& store, LProcessInterface& process,
                             const LFileStoreSyncFolders& folders,
                             std::function<void(const char*)> requeue);
    // Files of a store pass left for later go here instead (the same local path): queued
    // as local changes, their three copies still agree and the store's edit would be
    // missed, so they must be compared with the store again.
    void SetStoreRequeue(std::function<void(const char*)> requeue) {
        m_storeRequeue = std::move(requeue);
    }

    // Reconciles the entries: local paths (remote false) or store paths from the change
    // list (remote true). 0, or 1 when a stop request ended the pass.
    LProcessResult SyncThread(LList<LCloudFile>& list, bool remote);
    // One file by its relative path; deleted: the store reported it deleted.
    LFileStoreSyncOutcome SyncFile(const std::string& relative, bool deleted, bool remote = true);
    void ReleaseLock() { m_lock.Release(); }
    // Local entries whose three copies agree are settled without asking the store (its
    // changes come through its change list), except in a pass that must compare with the
    // store (seeding).
    void SetAlwaysAskStore(bool always) { m_alwaysAskStore = always; }

    LFileStoreSyncFolderLock& GetLock() { return m_lock; }

private:
    struct Copies;
    // The relative path of a store entry, in the case of an existing local file.
    bool MapRemote(const char* storePath, std::string& relative);
    // Whether the store holds the file: 0 yes, 2 no, 1 stopped or unknown.
    int StoreHolds(const std::string& relative);
    bool CreateParent(const std::string& path);
    LFileStoreSyncOutcome Decide(Copies& copies);
    LFileStoreSyncOutcome Upload(Copies& copies);
    LFileStoreSyncOutcome ApplyStoreDeletion(Copies& copies);

    LCloud& m_store;
    LProcessInterface& m_process;
    LFileStoreSyncFolders m_folders;
    std::function<void(const char*)> m_requeue;
    std::function<void(const char*)> m_storeRequeue;
    LFileStoreSyncFolderLock m_lock;
    // Per list folder: lower-case file name -> local name, made on first use.
    std::map<std::string, std::map<std::string, std::string>> m_localNames;
    bool m_alwaysAskStore = false;
    // Per list folder: whether it is a real folder inside "Shared".
    std::map<std::string, bool> m_checkedFolders;
    // Folders known to exist.
    std::map<std::string, bool> m_madeFolders;
    // Per list folder: lower-case names the store lists; absent when not listed yet.
    std::map<std::string, std::map<std::string, bool>> m_storeNames;
};
