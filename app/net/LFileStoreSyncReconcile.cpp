/*
 * Reconciles each listed file by comparing four versions: the live record, the copy last seen in
 * the store, the copy last agreed on, and the store's present one. SyncThread sorts the entries,
 * maps each to a relative path and calls SyncFile, which reads the local copies, takes the
 * folder's lock, downloads the store's version and lets Decide take, upload or delete. The agreed
 * copy tells which side changed, so it is updated only after the change it describes has
 * succeeded. Files that could not be settled go back through a requeue callback. The name and
 * folder caches last for one SyncThread call.
 */
#include "app/net/LFileStoreSyncReconcile.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LLog.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileMode = 0666;

// A missing file and an unreadable one must stay apart: missing can mean a deletion to pass on,
// while a read that failed says nothing about the record.
enum class ReadState { kMissing, kLocked, kRead, kFailed };

// bytes counts only when IsPresent() is true, because a failed read can leave a part of the file
// in it. The default state is missing, which is how a record absent from the store reaches Decide.
struct Version {
    ReadState state = ReadState::kMissing;
    std::string bytes;
    bool IsPresent() const { return state == ReadState::kRead; }
};

// Reads from the current position to the end: 40000 bytes can come as 16384, 16384 and 7232, and
// the read that returns 0 ends the loop. An interrupted read is repeated, not reported as a
// failure.
bool ReadDescriptor(int descriptor, std::string& out) {
    out.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = read(descriptor, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Opens a regular file (never through a link) under a shared lock that is not waited
// for: a writer that holds the file makes it "locked".
Version ReadVersion(const std::string& path) {
    Version version;
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        // Only ENOENT means missing. A link refused by O_NOFOLLOW gives another error and becomes
        // kFailed, so it is not taken for a deleted record.
        version.state = errno == ENOENT ? ReadState::kMissing : ReadState::kFailed;
        return version;
    }
    LFileDescriptor file(descriptor);
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        version.state = ReadState::kFailed;
        return version;
    }
    // The lock comes before the read, so a writer that takes the exclusive lock cannot change the
    // file halfway through.
    if (flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        version.state = errno == EWOULDBLOCK ? ReadState::kLocked : ReadState::kFailed;
        return version;
    }
    version.state =
        ReadDescriptor(descriptor, version.bytes) ? ReadState::kRead : ReadState::kFailed;
    return version;
}

// Expects a path with a "/"; one without comes back whole.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Shadow copies belong to this device alone: replaced whole, without a lock.
bool WriteShadow(const std::string& path, const std::string& bytes) {
    // The temporary file is written in the target's own folder, so the move stays within one file
    // system and a failed write leaves the old copy as it was.
    LTemporaryFile temporary;
    return temporary.Write(FolderOf(path).c_str(), bytes.data(), bytes.size(), kFileMode) &&
           temporary.MoveOver(path.c_str());
}

// The result is ignored because the copy is often missing already, which is the state wanted.
void RemoveShadow(const std::string& path) {
    unlink(path.c_str());
}

// Opens the live file for a change under an exclusive lock, as the record store's
// writers do, and checks that it still holds what was compared.
int OpenLiveUnchanged(const std::string& path, const Version& seen) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return -1;
    std::string now;
    struct stat opened {
    }, named{};
    // Another writer may rename a new file into place between the open and the lock, which would
    // leave the lock on a file no longer at this path. Comparing inode and device shows that the
    // name still leads to the locked file. The returned descriptor carries the lock, so the caller
    // must keep it open until the change is made.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !ReadDescriptor(descriptor, now) ||
        now != seen.bytes || fstat(descriptor, &opened) != 0 || stat(path.c_str(), &named) != 0 ||
        opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Replaces the live file with bytes when it still is as seen (or still missing).
bool ReplaceLive(const std::string& path, const Version& seen, const std::string& bytes) {
    LTemporaryFile temporary;
    if (!temporary.Write(FolderOf(path).c_str(), bytes.data(), bytes.size(), kFileMode))
        return false;
    // A record that was missing has no file to lock; the exclusive move fails if one has appeared
    // since, and the newcomer is kept.
    if (!seen.IsPresent())
        return temporary.MoveExclusive(path.c_str());
    // held outlives the move, so the lock covers both the comparison and the replacement.
    LFileDescriptor held(OpenLiveUnchanged(path, seen));
    return held.IsOpen() && temporary.MoveOver(path.c_str());
}

// seen must be a version that was present: for a missing file the open fails and this returns
// false.
bool DeleteLive(const std::string& path, const Version& seen) {
    LFileDescriptor held(OpenLiveUnchanged(path, seen));
    return held.IsOpen() && unlink(path.c_str()) == 0;
}

std::string Lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string LastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Byte order puts paths with the same folder prefix next to each other, so SyncThread can keep one
// folder's lock over all of its files instead of taking it anew for each.
bool IsLess(const LCloudFile& a, const LCloudFile& b) {
    if (a.bFolder != b.bFolder)
        return a.bFolder;
    return strcmp(a.szPath, b.szPath) < 0;
}

} // namespace

// False does not prove a difference: a missing, locked or unreadable file gives false as well,
// even when both are missing.
bool CompareFileStoreFiles(const char* first, const char* second) {
    Version a = ReadVersion(first), b = ReadVersion(second);
    return a.IsPresent() && b.IsPresent() && a.bytes == b.bytes;
}

// Adding at the head reverses the order of the calls, which does not matter because SyncThread
// sorts the list.
void SyncLocalItem(LList<LCloudFile>& list, const char* path) {
    const char* slash = strrchr(path, '/');
    list.AddHead(new LCloudFile(slash ? slash + 1 : path, path, false, 0, ""));
}

void LFileStoreSyncSort(LList<LCloudFile>& list) {
    list.Sort(IsLess);
}

// The paths and versions pair up: live with local, cloud with shadow, reference with agreed.
// remote is the path in the store, with a leading "/"; store is read from a temporary download and
// has no lasting path here.
struct LFileStoreSyncReconciler::Copies {
    std::string relative, live, cloud, reference, remote;
    Version local, shadow, agreed, store;
};

LFileStoreSyncReconciler::LFileStoreSyncReconciler(LCloud& store, LProcessInterface& process,
                                                   const LFileStoreSyncFolders& folders,
                                                   std::function<void(const char*)> requeue)
    : m_store(store), m_process(process), m_folders(folders), m_requeue(std::move(requeue)),
      m_lock(store, process) {}

LProcessResult LFileStoreSyncReconciler::SyncThread(LList<LCloudFile>& list, bool remote) {
    LFileStoreSyncSort(list);
    // Names listed in an earlier pass may be out of date, since other devices change the store
    // between passes.
    m_localNames.clear();
    m_storeNames.clear();
    m_checkedFolders.clear();
    m_madeFolders.clear();
    bool stopped = false;
    for (LCloudFile* entry = list.GetFirst(); entry; entry = entry->pNext) {
        if (entry->bFolder)
            continue;
        std::string relative;
        bool accepted = remote
                            ? MapRemote(entry->szPath, relative)
                            : LFileStoreSyncRelativeFromLocal(m_folders, entry->szPath, relative);
        if (!accepted) {
            LOGWARNF("同期の対象ではないパスを無視しました: %s", entry->szPath);
            continue;
        }
        // After a stop the remaining files are not tried but still go through the requeue below.
        // With five files and a stop at the third, the third, fourth and fifth are handed back.
        LFileStoreSyncOutcome outcome =
            stopped ? LFileStoreSyncOutcome::kStopped : SyncFile(relative, entry->bDeleted, remote);
        if (outcome == LFileStoreSyncOutcome::kDone)
            continue;
        stopped = stopped || outcome == LFileStoreSyncOutcome::kStopped;
        const auto& requeue = remote && m_storeRequeue ? m_storeRequeue : m_requeue;
        if (requeue)
            requeue((m_folders.shared + "/" + relative).c_str());
    }
    m_lock.Release();
    // Done means only that the pass was not stopped; files to be tried again are reported through
    // the callbacks alone.
    return stopped ? kLProcessStopped : kLProcessDone;
}

// A leading "/" is dropped first, as the path check would count an empty part before it. With
// "logo.png" here, the store's "/Images/LOGO.png" becomes "Images/logo.png".
bool LFileStoreSyncReconciler::MapRemote(const char* storePath, std::string& relative) {
    if (!LFileStoreSyncCheckRelativePath(storePath[0] == '/' ? storePath + 1 : storePath, relative))
        return false;
    std::string folder = LFileStoreSyncLockFolder(relative);
    auto found = m_localNames.find(folder);
    if (found == m_localNames.end()) {
        std::map<std::string, std::string> names;
        // A folder that cannot be opened gives an empty map, and the store's spelling is then
        // used.
        if (DIR* listing = opendir((m_folders.shared + "/" + folder).c_str())) {
            while (const dirent* item = readdir(listing))
                names.emplace(Lower(item->d_name), item->d_name);
            closedir(listing);
        }
        found = m_localNames.emplace(folder, std::move(names)).first;
    }
    // Files that differ only in case are one file: the local spelling is kept.
    auto local = found->second.find(Lower(LastComponent(relative)));
    if (local != found->second.end())
        relative = folder + "/" + local->second;
    return true;
}

// Returns 0 when the store lists the name in any case, 2 when a listing shows it is absent, and 1
// when that cannot be told. Only 2 lets SyncFile treat a failed download as a missing record. Each
// folder is listed once in a pass.
int LFileStoreSyncReconciler::StoreHolds(const std::string& relative) {
    std::string folder = LFileStoreSyncLockFolder(relative);
    std::string name = Lower(LastComponent(relative));
    auto listed = m_storeNames.find(folder);
    if (listed == m_storeNames.end()) {
        LList<LCloudFile> files;
        LProcessResult result = m_store.GetFileList(m_process, ("/" + folder).c_str(), files);
        if (result == kLProcessDone) {
            std::map<std::string, bool> names;
            for (LCloudFile* file = files.GetFirst(); file; file = file->pNext)
                names.emplace(Lower(file->szName), true);
            listed = m_storeNames.emplace(folder, std::move(names)).first;
        } else if (result == kLProcessFailed && !folder.empty()) {
            // A folder the store does not have holds nothing; its parent tells.
            int parent = StoreHolds(folder);
            // If "/Images" cannot be listed, the root is asked for "Images". Only a root listing
            // without it proves the folder empty; if the folder is there, the failure had another
            // cause and the answer stays unknown. The climb ends at the root, whose folder part is
            // empty.
            if (parent != 2)
                return 1;
            listed = m_storeNames.emplace(folder, std::map<std::string, bool>()).first;
        } else {
            return 1;
        }
    }
    return listed->second.count(name) ? 0 : 2;
}

// Only successes are remembered, so a folder that could not be made is tried again for the next
// file.
bool LFileStoreSyncReconciler::CreateParent(const std::string& path) {
    std::string folder = FolderOf(path);
    if (m_madeFolders.count(folder))
        return true;
    bool made = LFile::IsFolder(folder.c_str()) || LFile::CreateFolderTree(folder.c_str());
    if (made)
        m_madeFolders.emplace(folder, true);
    return made;
}

LFileStoreSyncOutcome LFileStoreSyncReconciler::SyncFile(const std::string& relative, bool deleted,
                                                         bool remote) {
    Copies copies;
    copies.relative = relative;
    copies.live = m_folders.shared + "/" + relative;
    copies.cloud = m_folders.cloud + "/" + relative;
    copies.reference = m_folders.reference + "/" + relative;
    copies.remote = "/" + relative;
    // The temporary files are written into these folders, so they must exist before anything is
    // replaced.
    if (!CreateParent(copies.live) || !CreateParent(copies.cloud) ||
        !CreateParent(copies.reference))
        return LFileStoreSyncOutcome::kRetry;
    copies.local = ReadVersion(copies.live);
    if (copies.local.state == ReadState::kLocked)
        return LFileStoreSyncOutcome::kRetry;
    // kDone keeps the file out of the requeue, where a link or other irregular file would fail
    // again.
    if (copies.local.state == ReadState::kFailed) {
        LOGWARNF("同期できないファイルです: %s", copies.live.c_str());
        return LFileStoreSyncOutcome::kDone;
    }
    copies.shadow = ReadVersion(copies.cloud);
    copies.agreed = ReadVersion(copies.reference);
    // Three equal copies mean nothing was changed here since the last agreement, so a local pass
    // needs neither lock nor download. A store pass cannot stop here, because the change may be on
    // the other side.
    if (!remote && !m_alwaysAskStore && copies.local.IsPresent() && copies.shadow.IsPresent() &&
        copies.agreed.IsPresent() && copies.local.bytes == copies.shadow.bytes &&
        copies.local.bytes == copies.agreed.bytes)
        return LFileStoreSyncOutcome::kDone;
    // A deletion not settled here (an edited record) goes on as an ordinary change.
    if (deleted && ApplyStoreDeletion(copies) == LFileStoreSyncOutcome::kDone)
        return LFileStoreSyncOutcome::kDone;

    // The lock is held from the download to the upload, so devices that honour it cannot change
    // the record in between. Waiting for it can take minutes; ReplaceLive and DeleteLive therefore
    // compare the live file again before they touch it.
    LProcessResult locked = m_lock.Hold(LFileStoreSyncLockFolder(relative));
    if (locked != kLProcessDone)
        return locked == kLProcessStopped ? LFileStoreSyncOutcome::kStopped
                                          : LFileStoreSyncOutcome::kRetry;

    // The store's version goes to a temporary file; D is replaced only by a whole one.
    std::string download = m_folders.cloud + "/.download";
    unlink(download.c_str());
    LProcessResult fetched =
        m_store.DownloadFile(m_process, copies.remote.c_str(), download.c_str(), 0, nullptr);
    if (fetched == kLProcessDone) {
        copies.store = ReadVersion(download);
        unlink(download.c_str());
        // The download succeeded but cannot be read. Going on would make the record look absent
        // from the store.
        if (!copies.store.IsPresent())
            return LFileStoreSyncOutcome::kRetry;
    } else {
        unlink(download.c_str());
        if (fetched == kLProcessStopped || m_process.IsToStop())
            return LFileStoreSyncOutcome::kStopped;
        // A failed download alone does not show that the record is gone, and Decide may delete the
        // live file on that ground.
        int holds = StoreHolds(relative);
        if (holds != 2)
            return m_process.IsToStop() ? LFileStoreSyncOutcome::kStopped
                                        : LFileStoreSyncOutcome::kRetry;
    }
    return Decide(copies);
}

// A deletion reported by the store: the live file goes only when it is the agreed one.
// kRetry means "not settled here": a live file that was edited is then uploaded again.
LFileStoreSyncOutcome LFileStoreSyncReconciler::ApplyStoreDeletion(Copies& copies) {
    if (!copies.local.IsPresent()) {
        RemoveShadow(copies.cloud);
        RemoveShadow(copies.reference);
        return LFileStoreSyncOutcome::kDone;
    }
    if (!copies.agreed.IsPresent() || copies.agreed.bytes != copies.local.bytes)
        return LFileStoreSyncOutcome::kRetry;
    if (!DeleteLive(copies.live, copies.local))
        return LFileStoreSyncOutcome::kRetry;
    // The copies go only after the live file has gone: if its deletion fails, they still show at
    // the next pass that it was not edited.
    RemoveShadow(copies.cloud);
    RemoveShadow(copies.reference);
    copies.local = Version();
    return LFileStoreSyncOutcome::kDone;
}

// The agreed copy is the base. With base A, local A and store B the store's B is taken; with local
// B and store A the local B is uploaded; with local B and store C, C is kept as a conflict and B
// is uploaded.
LFileStoreSyncOutcome LFileStoreSyncReconciler::Decide(Copies& c) {
    const bool inStore = c.store.IsPresent();
    const bool agreed = c.agreed.IsPresent();
    auto takeStore = [&]() {
        // The live file is replaced first. If a later write fails, the next pass finds live and
        // store equal and only has to repair the copies.
        if (!ReplaceLive(c.live, c.local, c.store.bytes) || !WriteShadow(c.cloud, c.store.bytes) ||
            !WriteShadow(c.reference, c.store.bytes))
            return LFileStoreSyncOutcome::kRetry;
        return LFileStoreSyncOutcome::kDone;
    };
    if (!c.local.IsPresent()) {
        if (!inStore) {
            RemoveShadow(c.cloud);
            RemoveShadow(c.reference);
            return LFileStoreSyncOutcome::kDone;
        }
        // Without an agreed copy the record is new from the store, not deleted here.
        if (!agreed)
            return takeStore();
        if (c.store.bytes != c.agreed.bytes) {
            // Deleted here while edited elsewhere: the edit is kept.
            LOGWARNF("削除されたレコードは他の端末で変更されていたため復元しました: %s",
                     c.relative.c_str());
            return takeStore();
        }
        // The store's deletion must succeed before the copies go. If they went first and it
        // failed, the next pass would find no agreed copy and bring the record back.
        LProcessResult removed = m_store.Delete(m_process, c.remote.c_str(), 0);
        if (removed != kLProcessDone)
            return removed == kLProcessStopped ? LFileStoreSyncOutcome::kStopped
                                               : LFileStoreSyncOutcome::kRetry;
        RemoveShadow(c.cloud);
        RemoveShadow(c.reference);
        return LFileStoreSyncOutcome::kDone;
    }
    if (!inStore) {
        if (agreed && c.local.bytes == c.agreed.bytes && c.shadow.IsPresent()) {
            // Deleted in the store, unchanged here.
            if (!DeleteLive(c.live, c.local))
                return LFileStoreSyncOutcome::kRetry;
            RemoveShadow(c.cloud);
            RemoveShadow(c.reference);
            return LFileStoreSyncOutcome::kDone;
        }
        // New here, or edited after the agreement: the local record outlives a deletion in the
        // store.
        return Upload(c);
    }
    // Equal contents need no transfer, whichever side changed. Only copies that differ are
    // written, which also completes a pass that broke off after an upload.
    if (c.local.bytes == c.store.bytes) {
        bool ok = (c.shadow.IsPresent() && c.shadow.bytes == c.store.bytes) ||
                  WriteShadow(c.cloud, c.store.bytes);
        ok = ok && ((agreed && c.agreed.bytes == c.store.bytes) ||
                    WriteShadow(c.reference, c.store.bytes));
        return ok ? LFileStoreSyncOutcome::kDone : LFileStoreSyncOutcome::kRetry;
    }
    if (agreed && c.local.bytes == c.agreed.bytes)
        return takeStore();
    // When the agreed copy equals the store's, only this side changed and there is no conflict.
    // Without an agreed copy it cannot be told who changed, so the difference counts as one.
    if (!agreed || c.agreed.bytes != c.store.bytes) {
        // Both sides changed: the local version wins, the store's is kept.
        std::string conflict = m_folders.conflicts + "/" + c.relative;
        // The store's version must be saved before the upload replaces it. A later conflict on the
        // same file replaces the saved one.
        if (!CreateParent(conflict) || !WriteShadow(conflict, c.store.bytes))
            return LFileStoreSyncOutcome::kRetry;
        LOGWARNF("同期の競合: ローカルの版を残し、クラウドの版を保存しました: %s",
                 conflict.c_str());
    }
    return Upload(c);
}

LFileStoreSyncOutcome LFileStoreSyncReconciler::Upload(Copies& c) {
    // What is uploaded is exactly what was compared, whatever the live file does next.
    LTemporaryFile snapshot;
    // Written in the cloud copy's folder, so that the very file that was uploaded can be moved
    // into place as that copy.
    if (!snapshot.Write(FolderOf(c.cloud).c_str(), c.local.bytes.data(), c.local.bytes.size(),
                        kFileMode))
        return LFileStoreSyncOutcome::kRetry;
    LProcessResult sent =
        m_store.UploadFile(m_process, c.remote.c_str(), snapshot.GetPath(), nullptr, true, nullptr);
    if (sent != kLProcessDone)
        return sent == kLProcessStopped ? LFileStoreSyncOutcome::kStopped
                                        : LFileStoreSyncOutcome::kRetry;
    // Both copies change only after the upload, so a failed one still shows as a local edit next
    // time. An edit made to the live file meanwhile differs from them and is found by a later
    // pass.
    if (!snapshot.MoveOver(c.cloud.c_str()) || !WriteShadow(c.reference, c.local.bytes))
        return LFileStoreSyncOutcome::kRetry;
    return LFileStoreSyncOutcome::kDone;
}
