/*
 * Supplies the parts of the cloud store that do not depend on one service: listing entries,
 * failing defaults for optional operations, the folder lock and the upload of a local tree. The
 * lock and the upload are built on the virtual operations, so a concrete store decides how files
 * are really checked, sent and deleted. Locking looks for an existing lock object, judges its age,
 * then uploads a small temporary file in its place; unlocking deletes that object. Results pass
 * straight up, so a stop or failure ends the running operation.
 */
#include "llib/net/LCloud.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/net/LDropBox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Entries take the value before the increment, so the first one gets 0. Being atomic, it gives
// entries made on several threads different ids until the 32-bit counter wraps.
std::atomic<uint32_t> LCloudFile::uNextID{0};

std::unique_ptr<LCloud> gpCloudStore;

LCloudFile::LCloudFile(const char* name, const char* path, bool folder, uint64_t size,
                       const char* revision)
    : bFolder(folder), uSize(size), uID(uNextID++) {
    tplsnprintf(szName, sizeof szName, "%s", name ? name : "");
    tplsnprintf(szPath, sizeof szPath, "%s", path ? path : "");
    tplsnprintf(szRevision, sizeof szRevision, "%s", revision ? revision : "");
}

LCloudShareMember::LCloudShareMember(const char* email, LCloudShareAccess kind) : access(kind) {
    tplsnprintf(szEmail, sizeof szEmail, "%s", email ? email : "");
}

// The new store is built before the old one is destroyed, and raw pointers taken from gpCloudStore
// earlier dangle afterwards.
void CloudStoreAssignDropbox() {
    gpCloudStore = std::make_unique<LDropBox>();
}

// out must hold kLFixedBufferSize bytes, since that size is passed on whatever the caller's buffer
// is. Backslashes are turned after joining, so the folder "a\b" gives "a/b/" followed by the lock
// name.
void LCloudGetLockPath(char* out, const char* folder) {
    tplsnprintf(out, kLFixedBufferSize, "%s/%s", folder, kLCloudLockName);
    for (char* c = out; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
}

// This default and those down to SetCursorInRegistry leave their output arguments untouched, so a
// caller must check the result before reading them.
LProcessResult LCloud::TestFolderExists(LProcessInterface&, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetFileList(LProcessInterface&, const char*, LList<LCloudFile>&, const char*,
                                   const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetSharedFileList(LProcessInterface&, LList<LCloudFile>&) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetSharedFileList(LProcessInterface&, LList<LCloudFile>&, const char*,
                                         const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::CopyFile(LProcessInterface&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::MoveFile(LProcessInterface&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::MoveFolder(LProcessInterface&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::CreateFolder(LProcessInterface&, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::ShareFolder(LProcessInterface&, const char*, const char*, const char*,
                                   bool) {
    return kLProcessFailed;
}
LProcessResult LCloud::UnshareFolder(LProcessInterface&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::MountSharedFolder(LProcessInterface&, LCloudFile&, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetSharedFolderMembers(LProcessInterface&, const char*,
                                              LList<LCloudShareMember>&) {
    return kLProcessFailed;
}
LProcessResult LCloud::AddProperty(LProcessInterface&, LCloudFile&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::AddFileProperty(LProcessInterface&, const char*, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::AddFolderProperty(LProcessInterface&, const char*, const char*,
                                         const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::CreateShortcut(LProcessInterface&, LCloudFile&, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::CreateFileShortcut(LProcessInterface&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::CreateFolderShortcut(LProcessInterface&, const char*, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetFileModificationDateTime(LProcessInterface&, LDateTime&, const char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetFileRevision(LProcessInterface&, const char*, char*) {
    return kLProcessFailed;
}
LProcessResult LCloud::GetDelta(LProcessInterface&, const char*, LList<LCloudFile>&,
                                LStringLongTemplate<char>&) {
    return kLProcessFailed;
}
LProcessResult LCloud::LongPollDelta(LProcessInterface&, int&) {
    return kLProcessFailed;
}
LProcessResult LCloud::UpdateCursor(LProcessInterface&) {
    return kLProcessFailed;
}
LProcessResult LCloud::SetCursorInRegistry(const char*) {
    return kLProcessFailed;
}

namespace {

// The owner text in a private temporary file that goes with the object.
class LockFile {
public:
    explicit LockFile(const char* owner) {
        char folder[kLFixedBufferSize];
        LFile::GetTempFolder(folder);
        m_path = std::string(folder) + "/" + kLCloudLockName + ".XXXXXX";
        // mkostemp writes the unique name into the string itself, so m_path then names the real
        // file. O_CLOEXEC keeps the descriptor from passing to programs started meanwhile.
        int descriptor = mkostemp(m_path.data(), O_CLOEXEC);
        if (descriptor < 0) {
            // An empty path tells the destructor that there is no file to remove; m_ok stays
            // false.
            m_path.clear();
            return;
        }
        size_t length = strlen(owner);
        // A short write counts as failure too, so a truncated owner text is never reported as
        // ready.
        m_ok = write(descriptor, owner, length) == static_cast<ssize_t>(length);
        // close stands first in the condition so that it runs even after a failed write; the other
        // way round, the descriptor would leak.
        m_ok = close(descriptor) == 0 && m_ok;
    }
    ~LockFile() {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    // A copy would remove the same file a second time, or while the other object still needs it.
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool IsReady() const { return m_ok; }
    const char* GetPath() const { return m_path.c_str(); }

private:
    std::string m_path;
    bool m_ok = false;
};

} // namespace

// Unlike the other defaults this one clears its outputs. Here exists being false means unknown,
// not absent, because the result is a failure.
LProcessResult LCloud::GetFileState(LProcessInterface&, const char*, bool& exists, char* revision) {
    exists = false;
    revision[0] = 0;
    return kLProcessFailed;
}

LProcessResult LCloud::SyncFolderLock(LProcessInterface& process, const char* folder,
                                      const char* owner) {
    char lockPath[kLFixedBufferSize];
    LCloudGetLockPath(lockPath, folder);
    // A lock that exists is replaced only when stale, and only in the revision
    // just read; a time that cannot be read counts as held.
    char revision[kLFixedBufferSize] = {};
    // Only a stop ends the attempt here. Any other result but done goes on to the upload with an
    // empty revision and overwrite off, as for a folder without a lock.
    LProcessResult result = TestFileExists(process, lockPath);
    if (result == kLProcessStopped)
        return result;
    if (result == kLProcessDone) {
        // The revision must be read before the time. If another device renews the lock between the
        // two calls, the time shows it as fresh; in the opposite order, an old time could be
        // paired with the renewed lock's revision, and a live lock would be replaced.
        result = GetFileRevision(process, lockPath, revision);
        if (result != kLProcessDone)
            return result;
        LDateTime written;
        result = GetFileModificationDateTime(process, written, lockPath);
        if (result == kLProcessStopped)
            return result;
        // Exactly 120 seconds still counts as held: at time 1000 a lock written at 880 is refused,
        // and one written at 879 may be replaced. The owner text is not compared, so a second call
        // by the same owner is refused as well.
        if (result != kLProcessDone || written.t >= LClockGetTime() - kLCloudLockStaleSeconds)
            return kLProcessFailed;
    }
    // Added when there is none, else updated in that revision: of two writers
    // only one succeeds.
    LockFile file(owner);
    if (!file.IsReady())
        return kLProcessFailed;
    // The temporary file is removed when file goes out of scope, so the upload has to be finished
    // with it by the time it returns.
    return UploadFile(process, lockPath, file.GetPath(), nullptr, false, revision);
}

// Deletes by path without looking at the owner, so call it only after SyncFolderLock has answered
// done for this folder.
LProcessResult LCloud::SyncFolderUnlock(LProcessInterface& process, const char* folder) {
    char lockPath[kLFixedBufferSize];
    LCloudGetLockPath(lockPath, folder);
    return Delete(process, lockPath, 0);
}

// Works depth first and calls itself for each subfolder, so status and progress are set anew at
// every level. Folders are not created remotely here; they appear only as part of the paths of
// uploaded files.
LProcessResult LCloud::SyncFolderUploadLocalChanges(LProcessInterface& process,
                                                    const char* remoteFolder,
                                                    const char* localFolder) {
    process.SetStatus("クラウドファイルをアップデート中", 0);
    process.SetProgress(0);
    DIR* folder = opendir(localFolder);
    // A local folder that cannot be opened counts as nothing to upload, not as a failure.
    if (!folder)
        return kLProcessDone;
    // Closes the directory on every way out, including the early returns below. It is set up after
    // the null check because closedir needs an open stream.
    struct Closer {
        DIR* folder;
        ~Closer() { closedir(folder); }
    } closer{folder};
    while (const dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        std::string local = std::string(localFolder) + "/" + name;
        std::string remote = std::string(remoteFolder) + "/" + name;
        // Only the remote path is changed; the local one must keep a backslash in a file name, or
        // lstat would not find the file.
        for (char& c : remote) {
            if (c == '\\')
                c = '/';
        }
        // Links are not followed, so a link cannot send files from outside the tree.
        struct stat status = {};
        // An entry that can no longer be examined, for instance because it was deleted since
        // readdir, is skipped and the rest goes on.
        if (lstat(local.c_str(), &status) != 0)
            continue;
        LProcessResult result = kLProcessDone;
        // Links, sockets, pipes and Finder's .DS_Store files match neither branch and leave the
        // result at done.
        if (S_ISDIR(status.st_mode))
            result = SyncFolderUploadLocalChanges(process, remote.c_str(), local.c_str());
        else if (S_ISREG(status.st_mode) && strcmp(name, ".DS_Store") != 0)
            result = UploadFile(process, remote.c_str(), local.c_str(), nullptr, true, nullptr);
        // The first stop or failure ends the whole walk through all levels; files sent before it
        // stay in the store.
        if (result != kLProcessDone)
            return result;
    }
    return kLProcessDone;
}
