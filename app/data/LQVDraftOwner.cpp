/*
 * Marks a draft that an editor has reserved but not yet saved as in use, by holding a file lock on
 * a hidden owner file in the draft list's folder. The system drops such a lock when its process
 * ends, so a reservation whose owner file is missing or unlocked counts as abandoned and can be
 * removed. Locks held by this process sit in one map guarded by one mutex, and settled ones are
 * given up whenever another draft is held. Cleaning takes the owner lock itself and reads the
 * draft again before deleting it.
 */
#include "app/data/LQVDraftOwner.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kOwnerSuffix = ".owner";
// What an editor writes into the draft it reserves; its first save writes the rest.
constexpr const char* kReservationField = "Customer";
constexpr mode_t kOwnerFileMode = 0666;
// A draft that is not there yet may still be being reserved by this process.
constexpr auto kReservationGrace = std::chrono::seconds(60);

// The owner locks this process holds, by owner file path.
struct HeldDraft {
    // A copy of the list, so that the draft can be looked up again long after the call that held
    // it.
    LFileStoreListBase drafts;
    std::string key;
    // Stays open for as long as the draft is held, since closing it gives up the lock.
    int descriptor;
    std::chrono::steady_clock::time_point since;
};

std::mutex& HeldMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read and changed only with HeldMutex() locked; ReleaseSettled relies on its caller for that.
std::map<std::string, HeldDraft>& Held() {
    static std::map<std::string, HeldDraft> held;
    return held;
}

// Key "A1" gives ".A1.owner" in the list's folder. An empty key, a name too long for the buffer or
// one that leads out of the folder gives false.
bool OwnerPath(const LFileStoreListBase& drafts, const char* key, char* out) {
    char name[kLFixedBufferSize];
    if (!key[0] || tplsnprintf(name, sizeof name, ".%s%s", key, kOwnerSuffix) >= sizeof name ||
        !LFile::IsRelativePathInside(name))
        return false;
    return LFile::MakeFilePathWhole(out, drafts.GetListFolder(), name, "");
}

// Compares device and inode, because a file removed and made again has the same path but is no
// longer the file that was locked.
bool PathNamesDescriptor(const char* path, int descriptor) {
    struct stat atPath, open;
    return stat(path, &atPath) == 0 && fstat(descriptor, &open) == 0 &&
           atPath.st_dev == open.st_dev && atPath.st_ino == open.st_ino;
}

// The owner file locked by the caller, or -1 when another holds it or it cannot be made.
int LockOwner(const char* path) {
    // The second attempt is for a file that was replaced before its lock was had; a lock held
    // elsewhere ends the loop at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int descriptor =
            open(path, O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kOwnerFileMode);
        if (descriptor < 0)
            return -1;
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            close(descriptor);
            return -1;
        }
        // A cleaner may have removed the file between the open and the lock.
        if (PathNamesDescriptor(path, descriptor))
            return descriptor;
        close(descriptor);
    }
    return -1;
}

// Unlinks while the lock is still held; closed first, the file could be locked by another process,
// which would then lose its name.
void Release(const std::string& path, int descriptor) {
    unlink(path.c_str());
    close(descriptor);
}

// A draft with only "Customer" is still a reservation; any other field that is not deleted, such
// as "Date", makes it saved.
bool IsSaved(const LRecord& draft) {
    for (const LRecordField* field = draft.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted && strcmp(field->szName, kReservationField) != 0)
            return true;
    return false;
}

// False also when the draft cannot be opened, so callers look at exists to tell a reservation from
// a missing draft.
bool IsSaved(const LFileStoreListBase& drafts, const char* key, bool& exists) {
    LRecord draft;
    exists = drafts.Open(draft, key);
    return exists && IsSaved(draft);
}

// Gives up the locks of drafts that were saved, recorded or dropped meanwhile.
void ReleaseSettled() {
    const auto now = std::chrono::steady_clock::now();
    auto& held = Held();
    for (auto it = held.begin(); it != held.end();) {
        bool exists = false;
        const bool saved = IsSaved(it->second.drafts, it->second.key.c_str(), exists);
        // A missing draft keeps its lock at 10 seconds and loses it after 60; an existing
        // reservation keeps it however old it is.
        if (saved || (!exists && now - it->second.since > kReservationGrace)) {
            Release(it->first, it->second.descriptor);
            it = held.erase(it);
        } else {
            ++it;
        }
    }
}

int RemoveAbandonedDraftsOf(const LFileStoreListBase& drafts) {
    // Keys are collected first, so that nothing is deleted while the list is being walked.
    std::vector<std::string> abandoned;
    LForEachRecord<LRecord>(drafts, [&](LRecord& draft) {
        if (LQVIsAbandonedDraft(drafts, draft))
            abandoned.emplace_back(draft.GetPrimaryKey());
        return true;
    });
    int removed = 0;
    for (const std::string& key : abandoned) {
        char owner[kLFixedBufferSize];
        if (!OwnerPath(drafts, key.c_str(), owner))
            continue;
        // Holding the owner lock, nobody can take the draft over meanwhile.
        const int descriptor = LockOwner(owner);
        if (descriptor < 0)
            continue;
        bool exists = false;
        // Read again under the lock, since the editor may have saved the draft after the walk.
        // IsSaved must run first, as it sets exists.
        if (!IsSaved(drafts, key.c_str(), exists) && exists && drafts.Delete(key.c_str()))
            ++removed;
        Release(owner, descriptor);
    }
    // Owner files whose drafts were saved or removed by a process that died.
    LFile::FolderIterator listing;
    for (bool more = listing.Open(drafts.GetListFolder(), "*"); more; more = listing.Next()) {
        const char* name = listing.GetFileName();
        const size_t length = strlen(name), suffix = strlen(kOwnerSuffix);
        if (name[0] != '.' || length <= suffix + 1 ||
            strcmp(name + length - suffix, kOwnerSuffix) != 0)
            continue;
        // ".A1.owner" has 9 characters; less the 6 of the suffix and the leading dot, 2 remain:
        // "A1".
        const std::string key(name + 1, length - suffix - 1);
        char owner[kLFixedBufferSize];
        if (!OwnerPath(drafts, key.c_str(), owner))
            continue;
        const int descriptor = LockOwner(owner);
        if (descriptor < 0)
            continue;
        bool exists = false;
        if (IsSaved(drafts, key.c_str(), exists) || !exists)
            Release(owner, descriptor);
        else
            close(descriptor);
    }
    return removed;
}

} // namespace

bool LQVHoldDraft(const LFileStoreListBase& drafts, const char* key) {
    char owner[kLFixedBufferSize];
    if (!OwnerPath(drafts, key, owner))
        return false;
    std::lock_guard<std::mutex> guard(HeldMutex());
    ReleaseSettled();
    // This process's own lock would refuse a second one through a new descriptor, so a draft
    // already held is answered from the map.
    if (Held().count(owner))
        return true;
    int descriptor = LockOwner(owner);
    // A draft held before any draft was saved makes the folder, as a save would.
    if (descriptor < 0 && errno == ENOENT &&
        (mkdir(drafts.GetListFolder(), 0777) == 0 || errno == EEXIST))
        descriptor = LockOwner(owner);
    if (descriptor < 0)
        return false;
    Held().emplace(owner, HeldDraft{drafts, key, descriptor, std::chrono::steady_clock::now()});
    return true;
}

bool LQVIsDraftOwnerFileName(const char* name) {
    const size_t length = strlen(name), suffix = strlen(kOwnerSuffix);
    return length > suffix + 1 && name[0] == '.' &&
           strcmp(name + length - suffix, kOwnerSuffix) == 0;
}

bool LQVDeleteDraft(const LFileStoreListBase& drafts, const char* key) {
    const bool deleted = drafts.Delete(key);
    char owner[kLFixedBufferSize];
    if (!deleted || !OwnerPath(drafts, key, owner))
        return deleted;
    std::lock_guard<std::mutex> guard(HeldMutex());
    // Gives the lock up at once; otherwise it would stay until ReleaseSettled finds the draft
    // missing past the grace time.
    if (auto held = Held().find(owner); held != Held().end()) {
        Release(held->first, held->second.descriptor);
        Held().erase(held);
        return deleted;
    }
    // Another process's owner file stays while it holds it: the key is its reservation.
    const int descriptor = open(owner, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return deleted;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && PathNamesDescriptor(owner, descriptor))
        unlink(owner);
    close(descriptor);
    return deleted;
}

bool LQVIsAbandonedDraft(const LFileStoreListBase& drafts, const LRecord& draft) {
    char owner[kLFixedBufferSize];
    if (IsSaved(draft) || !OwnerPath(drafts, draft.GetPrimaryKey(), owner))
        return false;
    const int descriptor = open(owner, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Without an owner file the reservation belongs to nobody; any other error, such as denied
    // access, keeps the draft.
    if (descriptor < 0)
        return errno == ENOENT;
    // A lock held by anyone, this process included, keeps the draft.
    const bool free = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    // Closing ends the trial lock, so the answer holds only for that moment and
    // RemoveAbandonedDraftsOf locks again before it deletes.
    close(descriptor);
    return free;
}

// Needs a date and either a customer or at least one item: a dated draft with no customer is left
// out at ItemCount 0 and can be listed at 1. Working copies are never listed.
bool LQVIsListedDraft(const LFileStoreListBase& drafts, const LRecord& draft) {
    char date[kLFixedBufferSize];
    char customer[kLFixedBufferSize];
    draft.GetString("Date", "", date);
    draft.GetString("Customer", "", customer);
    if (!date[0] || (!customer[0] && draft.GetInt("ItemCount", 0) <= 0))
        return false;
    char copy[kLFixedBufferSize];
    draft.GetString(kLQVWorkingCopyField, "", copy);
    return !copy[0] && !LQVIsAbandonedDraft(drafts, draft);
}

int LQVRemoveAbandonedDrafts(LProfile& profile) {
    int removed = 0;
    for (const LFileStoreListBase* drafts :
         {&profile.GetInvoicesDrafts(), &profile.GetOrdersDrafts(), &profile.GetQuotesDrafts(),
          &profile.GetCreditNotesDrafts()})
        removed += RemoveAbandonedDraftsOf(*drafts);
    return removed;
}
