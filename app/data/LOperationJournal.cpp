/*
 * Keeps a locked file per running operation so that one cut short can be found and run again
 * without repeating its changes. Begin writes the file, UpdateOnce changes records and puts the
 * operation's id in them, and End removes first the file and then those ids. After a crash the
 * walk over the folder yields the ids left, and Adopt takes one over with its arguments. Two facts
 * carry the state: whether the file exists, which decides if an id in a record still counts, and
 * whether its flock is held, which tells a running writer from a dead one.
 */
#include "app/data/LOperationJournal.h"

#include "app/data/LBusinessStore.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A folder that no record walk lists.
constexpr const char* kIntentFolderName = ".Intents";
constexpr const char* kIntentExtension = ".intent";
constexpr const char* kIntentPattern = "*.intent";
constexpr mode_t kIntentFileMode = 0666;
constexpr char kMarkSeparator = ',';
constexpr size_t kIdBytes = 8;
// In the intents' folder; neither an intent nor a temporary file.
constexpr const char* kAllocationLockName = ".Allocations.lock";

// The allocation locks this thread holds.
thread_local int t_allocationLocks = 0;

// Turns eight random bytes into 16 lowercase hex digits, two per byte, so 0x0a gives "0a". A short
// read from getrandom counts as failure, because an id built from fewer random bytes could collide
// with another operation's.
bool MakeId(char* out, size_t size) {
    unsigned char bytes[kIdBytes];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    size_t at = 0;
    for (unsigned char byte : bytes)
        at += tplsnprintf(out + at, size - at, "%02x", byte);
    return true;
}

// Compares device and inode, since a path can be unlinked or replaced between opening it and
// getting its lock. A lock on such a detached file says nothing about the file now at the path.
bool SameFile(int descriptor, const char* path) {
    struct stat open, named;
    return fstat(descriptor, &open) == 0 && stat(path, &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A staged business keeps its intents in its staging folder: an operation of staged work
// that a crash cut short must never be finished on the business itself.
const char* IntentsParent(const LBusinessStore& business) {
    const char* staging = business.GetDataStore().GetStagingFolder();
    return staging[0] ? staging : business.GetDatabaseName();
}

} // namespace

LOperationIntent::~LOperationIntent() {
    Release();
}

void LOperationIntent::Release() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

// Also fills m_szFolder, from which MakeIntentPath builds its paths, so it has to run before them.
// A folder that already exists counts as success.
bool LOperationIntent::MakeFolder(const LBusinessStore& business) {
    LFile::_MakeFilePath(m_szFolder, IntentsParent(business), kIntentFolderName, "");
    return mkdir(m_szFolder, 0777) == 0 || errno == EEXIST;
}

bool LOperationIntent::MakeIntentPath(char* out, const char* id) const {
    return LFile::MakeFilePathWhole(out, m_szFolder, id, kIntentExtension);
}

// The intent appears whole and already locked: a writer that finds it can never take it
// from a live operation.
bool LOperationIntent::WriteLocked(const LRecord& arguments, int& descriptor) {
    char path[kLFixedBufferSize];
    if (!MakeIntentPath(path, m_szId))
        return false;
    LStringLongTemplate<char> text;
    LRecordFormatText(arguments, text);
    LTemporaryFile temporary;
    if (!temporary.Write(m_szFolder, text.c_str(), text.GetLength(), kIntentFileMode))
        return false;
    // The second argument is true for the first write and false when an intent is already held, as
    // in Rewrite, where the path is taken by the operation's own file.
    descriptor = temporary.MoveKeepingLock(path, m_descriptor < 0);
    return descriptor >= 0;
}

bool LOperationIntent::Begin(const LBusinessStore& business, const LRecord& arguments) {
    // An object can be used again: a lock still held is dropped and the earlier operation's list
    // of marked records is forgotten, while its file stays on disk.
    Release();
    m_marked.Clear();
    int descriptor = -1;
    if (!MakeFolder(business) || !MakeId(m_szId, sizeof m_szId) ||
        !WriteLocked(arguments, descriptor)) {
        LOGERRORF("操作の記録を書けませんでした: %s", m_szFolder);
        return false;
    }
    m_descriptor = descriptor;
    // On the disk, with whatever was written before it, ahead of the operation's changes.
    LFileSyncBatch::Flush();
    return true;
}

bool LOperationIntent::Rewrite(const LRecord& arguments) {
    int descriptor = -1;
    // Changes made under the old arguments must be on the disk before the new arguments can
    // replace them; otherwise a crash could leave an intent describing progress that was lost.
    LFileSyncBatch::Flush();
    if (m_descriptor < 0 || !WriteLocked(arguments, descriptor))
        return false;
    // The old descriptor is let go only once the new file is in place and locked, so the operation
    // is never without a lock. If the write fails, the old descriptor is kept and the intent
    // remains held.
    Release();
    m_descriptor = descriptor;
    LFileSyncBatch::Flush();
    return true;
}

bool LOperationIntent::Adopt(const LBusinessStore& business, const char* id, LRecord& arguments) {
    Release();
    m_marked.Clear();
    if (!MakeFolder(business))
        return false;
    utf8strlcpy(m_szId, id, sizeof m_szId);
    char path[kLFixedBufferSize];
    if (!MakeIntentPath(path, m_szId))
        return false;
    // Opened without O_CREAT, so an intent that has ended meanwhile is not brought back as an
    // empty file.
    int descriptor = open(path, O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    LStringLongTemplate<char> text;
    // A live writer holds the lock; an intent that ended was unlinked before its lock went.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !SameFile(descriptor, path) ||
        !LLoadTextFromDescriptor(descriptor, text)) {
        close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    arguments.ClearFields();
    LRecordParseText(std::move(text), arguments);
    return true;
}

void LOperationIntent::End() {
    char path[kLFixedBufferSize];
    if (m_descriptor < 0 || !MakeIntentPath(path, m_szId))
        return;
    // Every change of the operation is on the disk before its intent goes.
    LFileSyncBatch::Flush();
    // Unlinking before Release matters: whoever obtains the lock afterwards finds the path gone
    // through SameFile and does not run the finished operation again.
    unlink(path);
    Release();
    // The marks are no longer needed; one left by a crash here is dropped by the next
    // operation that changes the record.
    for (const Marked* marked = m_marked.GetFirst(); marked; marked = marked->pNext) {
        // A null modify makes this a pure removal. The intent file is already gone, and the own id
        // is left out of the rewritten list, so the record loses this mark along with those of
        // other ended operations.
        LFileStoreDataStore store(marked->szStoreFolder);
        LFileStoreListBase list(store, marked->szListName);
        UpdateOnceWith(list, marked->szKey, nullptr, nullptr);
    }
    m_marked.Clear();
}

bool LOperationIntent::HoldsMark(const LRecord& record) const {
    LStringLongTemplate<char> marks;
    record.GetString(kLOperationMarksField, "", marks);
    size_t length = strlen(m_szId);
    // Compares whole items, not substrings, so "ab" is not found in "abc,d". An empty id matches
    // nothing.
    for (const char* text = marks.c_str(); length && *text;) {
        const char* end = strchr(text, kMarkSeparator);
        size_t itemLength = end ? static_cast<size_t>(end - text) : strlen(text);
        if (itemLength == length && memcmp(text, m_szId, length) == 0)
            return true;
        text += itemLength + (end ? 1 : 0);
    }
    return false;
}

void LOperationIntent::Unmark(LRecord& record) const {
    LStringLongTemplate<char> marks, kept;
    record.GetString(kLOperationMarksField, "", marks);
    size_t length = strlen(m_szId);
    for (const char* text = marks.c_str(); *text;) {
        const char* end = strchr(text, kMarkSeparator);
        size_t itemLength = end ? static_cast<size_t>(end - text) : strlen(text);
        // Other operations' ids are copied over in their order: taking "b2" out of "a1,b2,c3"
        // leaves "a1,c3". When nothing is left, the field itself is deleted, not stored empty.
        if (itemLength != length || memcmp(text, m_szId, length) != 0) {
            if (kept.GetLength())
                kept.Append(kMarkSeparator);
            kept.Append(text, itemLength);
        }
        text += itemLength + (end ? 1 : 0);
    }
    if (kept.GetLength())
        record.SetString(kLOperationMarksField, kept.c_str());
    else if (record.TestFieldExists(kLOperationMarksField))
        record.DeleteField(kLOperationMarksField);
}

void LOperationIntent::RememberMarked(const LFileStoreListBase& list, const char* key) {
    Marked* marked = new Marked;
    // Stores names instead of a reference to the list, which may no longer exist when End runs;
    // End rebuilds the store and the list from them.
    LFile::_GetFolderFromPath(marked->szStoreFolder, list.GetListFolder());
    utf8strlcpy(marked->szListName, list.GetListName(), sizeof marked->szListName);
    utf8strlcpy(marked->szKey, key, sizeof marked->szKey);
    m_marked.AddHead(marked);
}

// With modify null, only removes this operation's mark (the operation ended) and the marks
// of operations that ended.
bool LOperationIntent::UpdateOnceWith(const LFileStoreListBase& list, const char* key,
                                      ModifyFunction modify, void* context) {
    bool done = false;
    bool written = list.Update(key, [&](LRecord& record) {
        LStringLongTemplate<char> marks, kept;
        record.GetString(kLOperationMarksField, "", marks);
        bool mine = false;
        const char* text = marks.c_str();
        while (*text) {
            const char* end = strchr(text, kMarkSeparator);
            size_t length = end ? static_cast<size_t>(end - text) : strlen(text);
            char id[sizeof m_szId], path[kLFixedBufferSize];
            // An item too long for the id buffer with its terminator cannot be an id made here. It
            // is neither own nor live, and so drops out of the list.
            bool fits = length < sizeof id;
            if (fits) {
                memcpy(id, text, length);
                id[length] = 0;
            }
            bool own = fits && strcmp(id, m_szId) == 0;
            mine = mine || own;
            // Another operation's mark is kept as long as its intent file exists, even if its
            // writer has died, because the run that finishes it still needs to see the mark. For
            // example, with id "b2" and marks "a1,c3", where only a1 has a file, a successful
            // modify stores "a1,b2".
            bool live = fits && !own && MakeIntentPath(path, id) && LFile::TestFileExists(path);
            if ((own && modify) || live) {
                if (kept.GetLength())
                    kept.Append(kMarkSeparator);
                kept.Append(id, length);
            }
            text += length + (end ? 1 : 0);
        }
        // The change is already in the file, so modify is not called and nothing is written; done
        // carries the success out, since the update itself reports no write.
        if (mine && modify) {
            done = true;
            return false;
        }
        // A refusal leaves the record entirely as it was, including stale marks that would have
        // been dropped.
        if (modify && !modify(record, context))
            return false;
        if (modify) {
            if (kept.GetLength())
                kept.Append(kMarkSeparator);
            kept.Append(m_szId);
        }
        // After a modify the list has just gained this id, so equality concerns removal passes
        // that found nothing to drop; they avoid a needless write.
        if (strcmp(kept.c_str(), marks.c_str()) == 0)
            return false;
        if (kept.GetLength())
            record.SetString(kLOperationMarksField, kept.c_str());
        else
            record.DeleteField(kLOperationMarksField);
        return true;
    });
    // A mark made by an earlier run goes at the end too.
    if ((done || written) && modify)
        RememberMarked(list, key);
    return done || written;
}

LAllocationLock::LAllocationLock(const LBusinessStore& business, Mode mode) {
    // A nested lock only raises the count and opens no descriptor. A second flock through a new
    // descriptor would conflict with the thread's own first one if either were exclusive, and the
    // thread would wait for itself.
    if (t_allocationLocks > 0) {
        ++t_allocationLocks;
        m_bHeld = true;
        return;
    }
    char folder[kLFixedBufferSize], path[kLFixedBufferSize];
    LFile::_MakeFilePath(folder, IntentsParent(business), kIntentFolderName, "");
    if ((mkdir(folder, 0777) != 0 && errno != EEXIST) ||
        !LFile::MakeFilePathWhole(path, folder, kAllocationLockName, ""))
        return;
    m_descriptor = open(path, O_RDWR | O_CREAT | O_CLOEXEC, kIntentFileMode);
    if (m_descriptor < 0) {
        LOGERRORF("割り当てのロックを開けませんでした: %s", path);
        return;
    }
    int result;
    if (mode == kLive) {
        // A signal can interrupt the blocking flock, which is then simply tried again; any other
        // error ends the wait without the lock.
        do
            result = flock(m_descriptor, LOCK_SH);
        while (result != 0 && errno == EINTR);
    } else {
        result = flocktimed(m_descriptor, LOCK_EX | LOCK_NB, kLFileLockTimeoutMs) ? 0 : -1;
    }
    // Every failure path leaves m_bHeld false and the count untouched, so the destructor undoes
    // only what was really taken.
    if (result != 0) {
        close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    ++t_allocationLocks;
    m_bHeld = true;
}

LAllocationLock::~LAllocationLock() {
    if (m_bHeld)
        --t_allocationLocks;
    // Closing the descriptor releases the flock; a nested instance has none and merely lowers the
    // count.
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::string LOperationJournalIntentsFolder(const LBusinessStore& business) {
    char folder[kLFixedBufferSize];
    LFile::_MakeFilePath(folder, IntentsParent(business), kIntentFolderName, "");
    return folder;
}

bool LOperationJournalHasLeftIntent(const LBusinessStore& business) {
    char folder[kLFixedBufferSize];
    LFile::_MakeFilePath(folder, IntentsParent(business), kIntentFolderName, "");
    bool left = false;
    LOperationJournalForEachIntent(business, [&](const char* id) {
        char path[kLFixedBufferSize];
        if (!LFile::MakeFilePathWhole(path, folder, id, kIntentExtension))
            return true;
        const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return true;
        // A live writer holds its intent; one that ended unlinked it before letting it go.
        left = flock(descriptor, LOCK_SH | LOCK_NB) == 0 && SameFile(descriptor, path);
        close(descriptor);
        // The first intent left behind settles the answer and stops the walk; files that vanished
        // or cannot be opened are passed over.
        return !left;
    });
    return left;
}

void LOperationJournalListIntents(const LBusinessStore& business,
                                  bool (*visit)(const char* id, void* context), void* context) {
    char folder[kLFixedBufferSize];
    LFile::_MakeFilePath(folder, IntentsParent(business), kIntentFolderName, "");
    LFile::FolderIterator listing;
    // The pattern keeps the allocation lock file, which shares the folder, out of the walk. If the
    // listing cannot be opened, visit is not called.
    for (bool more = listing.Open(folder, kIntentPattern); more; more = listing.Next()) {
        char id[kLFixedBufferSize];
        LFile::_GetFileNameFromPath(id, listing.GetFileName());
        if (!visit(id, context))
            return;
    }
}
