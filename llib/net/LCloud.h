#pragma once
// The cloud file store as the record-file sync and the sync settings page see it, its
// listing entries and share members, the current store object, and the per-folder lock
// object that keeps two devices from reconciling one folder at the same time.

#include "llib/gen/LDateTime.h"
#include "llib/gen/LList.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <atomic>
#include <cstdint>
#include <memory>

using LCloudServiceNameType = int32_t;
inline constexpr LCloudServiceNameType kLCloudServiceDropbox = 1;

enum LCloudAuthResult : int32_t {
    kLCloudAuthorized = 0,
    kLCloudAuthTestFailed = 1,
    kLCloudNotAuthorized = 2,
};

using LCloudAuthScope = int32_t;

// The lock object's name and the age after which another owner's lock counts as stale.
inline constexpr const char* kLCloudLockName = "Tallion.lock";
inline constexpr time_t kLCloudLockStaleSeconds = 120;

// One entry of a listing or a change list, owned by an LList.
class LCloudFile {
public:
    LCloudFile(const char* name, const char* path, bool folder, uint64_t size,
               const char* revision);

    // Counts every entry made in the process.
    static std::atomic<uint32_t> uNextID;

    LCloudFile* pNext = nullptr;
    char szName[kLFixedBufferSize] = {};
    char szPath[kLFixedBufferSize] = {};
    bool bFolder = false;
    uint64_t uSize = 0;
    bool bDeleted = false;
    // The shared-folder id for entries of the shared-folder list.
    char szRevision[kLFixedBufferSize] = {};
    uint32_t uID = 0;
};

enum LCloudShareAccess : int32_t {
    kLCloudShareOwner = 0,
    kLCloudShareEditor = 1,
    kLCloudShareViewer = 2,
};

class LCloudShareMember {
public:
    LCloudShareMember(const char* email, LCloudShareAccess access);

    LCloudShareMember* pNext = nullptr;
    char szEmail[kLFixedBufferSize] = {};
    LCloudShareAccess access = kLCloudShareOwner;
};

// The store. Operations answer LProcessResult (0 done, 1 stopped, 2 failed); those a
// store does not offer answer 2 and do nothing.
class LCloud {
public:
    explicit LCloud(LCloudServiceNameType service) : m_service(service) {}
    virtual ~LCloud() = default;
    LCloud(const LCloud&) = delete;
    LCloud& operator=(const LCloud&) = delete;

    virtual LProcessResult TestAuthorizationStatus(LProcessInterface& process,
                                                   LCloudAuthResult& state,
                                                   LCloudAuthScope scope) = 0;
    virtual LProcessResult AuthorizeApplication(LProcessInterface& process,
                                                LCloudAuthScope scope) = 0;
    virtual void DeAuthorizeApplication() = 0;
    virtual LProcessResult UploadFile(LProcessInterface& process, const char* remotePath,
                                      const char* localPath, const char* spare, bool overwrite,
                                      const char* revision) = 0;
    virtual LProcessResult DownloadFile(LProcessInterface& process, const char* remotePath,
                                        const char* localPath, unsigned spare,
                                        const char* revision) = 0;
    virtual LProcessResult Delete(LProcessInterface& process, const char* remotePath,
                                  unsigned spare) = 0;
    virtual LProcessResult TestFileExists(LProcessInterface& process, const char* remotePath) = 0;
    virtual LProcessResult TestFolderExists(LProcessInterface& process, const char* remotePath);
    // Whether a file is there, told apart from a failed question: 0 with exists set (and
    // its revision, 260 bytes) when the store answered either way, 2 when it could not be
    // asked.
    virtual LProcessResult GetFileState(LProcessInterface& process, const char* remotePath,
                                        bool& exists, char* revision);
    virtual LProcessResult GetFileList(LProcessInterface& process, const char* folder,
                                       LList<LCloudFile>& files) = 0;
    virtual LProcessResult GetFileList(LProcessInterface& process, const char* folder,
                                       LList<LCloudFile>& files, const char* text1,
                                       const char* text2);
    virtual LProcessResult GetSharedFileList(LProcessInterface& process, LList<LCloudFile>& files);
    virtual LProcessResult GetSharedFileList(LProcessInterface& process, LList<LCloudFile>& files,
                                             const char* text1, const char* text2);
    virtual LProcessResult CopyFile(LProcessInterface& process, const char* from, const char* to);
    virtual LProcessResult MoveFile(LProcessInterface& process, const char* from, const char* to);
    virtual LProcessResult MoveFolder(LProcessInterface& process, const char* from, const char* to);
    virtual LProcessResult CreateFolder(LProcessInterface& process, const char* path);
    virtual LProcessResult ShareFolder(LProcessInterface& process, const char* folder,
                                       const char* email, const char* message, bool viewer);
    virtual LProcessResult UnshareFolder(LProcessInterface& process, const char* folder,
                                         const char* email);
    virtual LProcessResult MountSharedFolder(LProcessInterface& process, LCloudFile& entry,
                                             const char* target);
    virtual LProcessResult GetSharedFolderMembers(LProcessInterface& process, const char* folder,
                                                  LList<LCloudShareMember>& members);
    virtual LProcessResult AddProperty(LProcessInterface& process, LCloudFile& file,
                                       const char* name, const char* value);
    virtual LProcessResult AddFileProperty(LProcessInterface& process, const char* path,
                                           const char* name, const char* value);
    virtual LProcessResult AddFolderProperty(LProcessInterface& process, const char* path,
                                             const char* name, const char* value);
    virtual LProcessResult CreateShortcut(LProcessInterface& process, LCloudFile& file,
                                          const char* target);
    virtual LProcessResult CreateFileShortcut(LProcessInterface& process, const char* path,
                                              const char* target);
    virtual LProcessResult CreateFolderShortcut(LProcessInterface& process, const char* path,
                                                const char* target);
    // The time in seconds since 1970 UTC.
    virtual LProcessResult GetFileModificationDateTime(LProcessInterface& process, LDateTime& time,
                                                       const char* path);
    // revision: 260 bytes.
    virtual LProcessResult GetFileRevision(LProcessInterface& process, const char* path,
                                           char* revision);
    // One page of changes. The position after it goes to newCursor; the caller stores it
    // with SetCursorInRegistry once the page is applied, so that no change is skipped.
    virtual LProcessResult GetDelta(LProcessInterface& process, const char* folder,
                                    LList<LCloudFile>& changes,
                                    LStringLongTemplate<char>& newCursor);
    virtual LProcessResult LongPollDelta(LProcessInterface& process, int& backoffMs);
    virtual LProcessResult UpdateCursor(LProcessInterface& process);
    virtual LProcessResult SetCursorInRegistry(const char* cursor);
    virtual bool SupportsCloudSync() { return false; }

    // Takes the lock of a cloud folder for owner (the caller's process id): 0 taken, 2 held
    // by another owner or failed, 1 stopped.
    LProcessResult SyncFolderLock(LProcessInterface& process, const char* folder,
                                  const char* owner);
    LProcessResult SyncFolderUnlock(LProcessInterface& process, const char* folder);
    // Uploads every file of the local tree into the remote folder, overwriting.
    LProcessResult SyncFolderUploadLocalChanges(LProcessInterface& process,
                                                const char* remoteFolder, const char* localFolder);

    const char* GetLastError() const { return m_lastError.c_str(); }
    LCloudServiceNameType GetServiceName() const { return m_service; }

protected:
    LStringLongTemplate<char> m_lastError;
    LCloudServiceNameType m_service;
};

// The remote path of a folder's lock object (260 bytes).
void LCloudGetLockPath(char* out, const char* folder);

// The current store object.
extern std::unique_ptr<LCloud> gpCloudStore;
// Makes a fresh cloud store client with the stored token the current store.
void CloudStoreAssignDropbox();
