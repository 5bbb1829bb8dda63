#include "app/data/LStagedUnit.h"

#include "app/data/LDocumentClaim.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LFolderSnapshotCache.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LRecordText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kOperationField = "Operation";
constexpr const char* kCommitOperation = "StagedCommit";
constexpr const char* kStagingField = "Staging";
constexpr const char* kRecordExtension = ".dat";
constexpr const char* kDraftPrefix = "DFT";
constexpr mode_t kRecordFileMode = 0666;
// How many records a commit goes through between two reports of its progress.
constexpr size_t kProgressStride = 256;

// The counters of option records: a unit that took numbers moves them on from the values
// other writers left.
bool IsCounterField(const char* name) {
    return strcmp(name, "DraftNumber") == 0 || strcmp(name, "Number") == 0;
}

// A business folder's parent as it was when this thread last found no staging folder of
// the business in it.
struct NoStagingSeen {
    LFolderStamp parent;
    std::string prefix;
};
thread_local NoStagingSeen tNoStagingSeen;

// The business folder's parent and the name its staging folders begin with:
// ".<business>.staging."; false for a folder without a parent.
bool StagingPlace(const char* business, std::string& parent, std::string& prefix) {
    std::string folder = business;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return false;
    parent = folder.substr(0, slash + 1);
    prefix = "." + folder.substr(slash + 1) + ".staging.";
    return true;
}

// The folder opened and locked for as long as the descriptor lives, so that a unit's
// staging folder is known to be in use; -1 when another holds it or it cannot be opened.
int LockFolder(const char* path) {
    const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool Exists(const std::string& path) {
    return LFile::TestFileExists(path.c_str());
}

bool SameText(const LStringLongTemplate<char>& a, const LStringLongTemplate<char>& b) {
    return a.GetLength() == b.GetLength() && memcmp(a.c_str(), b.c_str(), a.GetLength()) == 0;
}

bool WriteWhole(const std::string& folder, const std::string& path,
                const LStringLongTemplate<char>& content) {
    LTemporaryFile temporary;
    return temporary.Write(folder.c_str(), content.c_str(), content.GetLength(), kRecordFileMode) &&
           temporary.MoveOver(path.c_str());
}

// One record the unit wrote or deleted: "<list>/<name>.dat" of the staging folder.
struct StagedEntry {
    std::string list;
    std::string name; // the encoded key
    bool deleted = false;
};

std::string Join(const char* folder, const std::string& name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name;
}

// The staged records in the order of their lists and names: the order of the locks.
std::vector<StagedEntry> ListEntries(const char* staging) {
    std::vector<StagedEntry> entries;
    LFile::FolderIterator lists;
    for (bool more = lists.Open(staging, "*"); more; more = lists.Next()) {
        const std::string list = lists.GetFileName();
        if (list[0] == '.' || !LFile::IsFolder(Join(staging, list).c_str()))
            continue;
        const std::string folder = Join(staging, list);
        LFile::FolderIterator files;
        for (bool file = files.Open(folder.c_str(), "*"); file; file = files.Next()) {
            const std::string name = files.GetFileName();
            if (name[0] == '.')
                continue;
            if (EndsWith(name, kRecordExtension)) {
                entries.push_back({list, name.substr(0, name.size() - strlen(kRecordExtension))});
            } else if (EndsWith(name, kLStagedDeletedSuffix)) {
                const std::string key = name.substr(0, name.size() - strlen(kLStagedDeletedSuffix));
                if (!Exists(Join(folder.c_str(), key + kRecordExtension)))
                    entries.push_back({list, key, true});
            }
        }
    }
    std::sort(entries.begin(), entries.end(), [](const StagedEntry& a, const StagedEntry& b) {
        return a.list != b.list ? a.list < b.list : a.name < b.name;
    });
    return entries;
}

// Each list folder of the entries, once, in their order.
std::vector<std::string> ListsOf(const std::vector<StagedEntry>& entries) {
    std::vector<std::string> lists;
    for (const StagedEntry& entry : entries)
        if (lists.empty() || lists.back() != entry.list)
            lists.push_back(entry.list);
    return lists;
}

// A commit's way through its records: each record is checked, flushed and put in place,
// three steps in all, told to the process now and then.
class CommitProgress {
public:
    CommitProgress(LProcessInterface* process, size_t records)
        : m_pProcess(process), m_total(3 * records) {}
    void Step() {
        if (m_pProcess && ++m_done % kProgressStride == 0)
            m_pProcess->SetProgress(static_cast<double>(m_done) / m_total);
    }

private:
    LProcessInterface* m_pProcess;
    size_t m_total;
    size_t m_done = 0;
};

// The business's file of an entry: its key's file, under the name it had before leading dots
// were encoded when the business still holds it so.
std::string BusinessPath(const std::string& businessList, const StagedEntry& entry) {
    char key[kLFixedBufferSize];
    std::string path;
    if (LRecordDecodeKey(entry.name.c_str(), key) &&
        LFileStoreDataStore::MakeDataFilePath(path, businessList.c_str(), key))
        return path;
    return Join(businessList.c_str(), entry.name + kRecordExtension);
}

// The staged file of an entry.
std::string StagedPath(const char* staging, const StagedEntry& entry) {
    return Join(Join(staging, entry.list).c_str(), entry.name + kRecordExtension);
}

// Flushes what a replay after a crash needs of the staging folder: the content of each
// staged record, then the names in its list folders, the folder itself and its name in
// its parent. Every record's write-back is started first, so that the disk takes them
// together; one file is open at a time, whatever the number of records.
bool SyncStaged(const char* staging, const std::vector<StagedEntry>& entries,
                CommitProgress& progress) {
    for (const StagedEntry& entry : entries) {
        if (entry.deleted)
            continue;
        const int descriptor = open(StagedPath(staging, entry).c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
        close(descriptor);
    }
    for (const StagedEntry& entry : entries) {
        progress.Step();
        if (entry.deleted)
            continue;
        const int descriptor = open(StagedPath(staging, entry).c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = descriptor >= 0 && fsync(descriptor) == 0;
        if (descriptor >= 0)
            close(descriptor);
        if (!synced)
            return false;
    }
    bool synced = true;
    for (const std::string& list : ListsOf(entries))
        synced = synced && LFileFlushFolder(Join(staging, list).c_str());
    std::string parent = staging;
    parent.erase(parent.rfind('/') + 1);
    return synced && LFileFlushFolder(staging) && LFileFlushFolder(parent.c_str());
}

// Puts the staged records in place: each written record is renamed over the business's
// file (the staging folder is beside the business, on the same file system), each deleted
// one is removed, each under the lock of the business's record while it has one; then
// each list folder it changed is flushed (the records' content was flushed before). A
// record already moved is no longer listed, so running it again after a crash completes
// the rest.
bool ApplyStaged(const char* staging, const char* business, CommitProgress& progress) {
    bool whole = true;
    bool madeList = false;
    const std::vector<StagedEntry> entries = ListEntries(staging);
    for (const StagedEntry& entry : entries) {
        progress.Step();
        const std::string target = Join(business, entry.list);
        madeList = mkdir(target.c_str(), 0777) == 0 || madeList;
        const std::string path = BusinessPath(target, entry);
        LFileUpdateLock lock;
        if (lock.LockExisting(path.c_str(), kRecordFileMode, kLRecordLockTimeoutMs) ==
            LFileUpdateLock::kFailed) {
            whole = false;
            continue;
        }
        if (entry.deleted) {
            if (unlink(path.c_str()) != 0 && errno != ENOENT)
                whole = false;
        } else if (rename(StagedPath(staging, entry).c_str(), path.c_str()) != 0) {
            whole = false;
            continue;
        }
        if (IsSyncToCloudActive())
            LFileStoreSyncFileChanged(path.c_str());
    }
    for (const std::string& list : ListsOf(entries))
        whole = LFileFlushFolder(Join(business, list).c_str()) && whole;
    return whole && (!madeList || LFileFlushFolder(business));
}

// Three-way merge of an option record that another writer changed meanwhile: the unit's
// changes go over the current record, counters move on by what the unit took; false when
// both changed one field.
bool MergeOptionRecord(const char* recordKey, LStringLongTemplate<char>&& original,
                       LStringLongTemplate<char>&& staged, LStringLongTemplate<char>&& current,
                       LStringLongTemplate<char>& merged) {
    LRecord before, mine, now;
    LRecordParseText(std::move(original), before);
    LRecordParseText(std::move(staged), mine);
    LRecordParseText(std::move(current), now);
    for (const LRecordField* field = mine.GetFields().GetFirst(); field; field = field->pNext) {
        if (field->bDeleted)
            continue;
        const LRecordField* old = before.FindField(field->szName);
        const char* value = field->GetValue().c_str();
        const char* oldValue = old && !old->bDeleted ? old->GetValue().c_str() : nullptr;
        if (oldValue && strcmp(oldValue, value) == 0)
            continue;
        if (IsCounterField(field->szName)) {
            // Absent counters count from their defaults.
            const long long taken =
                strtoll(value, nullptr, 10) - LOptionGetInt(before, recordKey, field->szName);
            const long long base = LOptionGetInt(now, recordKey, field->szName);
            char text[32];
            tplsnprintf(text, sizeof text, "%lld", base + taken);
            now.SetString(field->szName, text);
            continue;
        }
        const LRecordField* theirs = now.FindField(field->szName);
        const char* theirValue = theirs && !theirs->bDeleted ? theirs->GetValue().c_str() : nullptr;
        const bool untouched =
            oldValue ? theirValue && strcmp(theirValue, oldValue) == 0 : theirValue == nullptr;
        if (!untouched && !(theirValue && strcmp(theirValue, value) == 0))
            return false;
        now.SetString(field->szName, value);
    }
    LRecordFormatText(now, merged);
    return true;
}

// The first draft key from the staged one on that neither the business nor the unit holds.
bool FindFreeDraftName(const std::string& businessList, const std::string& stagedList,
                       const std::string& name, std::string& freeName) {
    if (name.compare(0, strlen(kDraftPrefix), kDraftPrefix) != 0)
        return false;
    long long number = strtoll(name.c_str() + strlen(kDraftPrefix), nullptr, 10);
    for (int tries = 0; tries < 100000; ++tries) {
        char candidate[64];
        tplsnprintf(candidate, sizeof candidate, "%s%lld", kDraftPrefix, ++number);
        const std::string file = std::string(candidate) + kRecordExtension;
        if (!Exists(Join(businessList.c_str(), file)) && !Exists(Join(stagedList.c_str(), file)) &&
            !Exists(Join(stagedList.c_str(), std::string(candidate) + kLStagedDeletedSuffix))) {
            freeName = candidate;
            return true;
        }
    }
    return false;
}

// An entry under the lock of the business's record, against what the unit found; a new
// draft whose key was taken meanwhile moves on to a free one.
LStagedCommitResult CheckEntry(const char* business, const char* staging, StagedEntry& entry) {
    const std::string stagedList = Join(staging, entry.list);
    const std::string businessList = Join(business, entry.list);
    const std::string staged = Join(stagedList.c_str(), entry.name + kRecordExtension);
    const std::string snapshot = Join(stagedList.c_str(), entry.name + kLStagedBaseSuffix);
    const std::string path = BusinessPath(businessList, entry);
    const bool wasNew = Exists(Join(stagedList.c_str(), entry.name + kLStagedNewSuffix));
    LFileUpdateLock lock;
    const LFileUpdateLock::Outcome outcome =
        lock.LockExisting(path.c_str(), kRecordFileMode, kLRecordLockTimeoutMs);
    if (outcome == LFileUpdateLock::kFailed)
        return kLStagedFailed;
    LStringLongTemplate<char> current;
    if (outcome == LFileUpdateLock::kLocked &&
        !LLoadTextFromDescriptor(lock.GetDescriptor(), current))
        return kLStagedFailed;
    if (wasNew) {
        if (outcome == LFileUpdateLock::kMissing)
            return kLStagedCommitted;
        // A key taken meanwhile: a new draft moves on to a free key, anything else refuses.
        std::string freeName;
        if (entry.deleted || !EndsWith(entry.list, "Drafts") ||
            !FindFreeDraftName(businessList, stagedList, entry.name, freeName) ||
            !LFileMoveExclusive(staged.c_str(),
                                Join(stagedList.c_str(), freeName + kRecordExtension).c_str()))
            return kLStagedConflict;
        entry.name = freeName;
        return kLStagedCommitted;
    }
    LStringLongTemplate<char> original;
    if (!LLoadText(snapshot.c_str(), original))
        return kLStagedFailed;
    if (outcome == LFileUpdateLock::kLocked && SameText(original, current))
        return kLStagedCommitted;
    LStringLongTemplate<char> mine, merged;
    if (entry.deleted || outcome == LFileUpdateLock::kMissing ||
        strcmp(entry.list.c_str(), kLListMisc) != 0 || !LLoadText(staged.c_str(), mine) ||
        !MergeOptionRecord(entry.name.c_str(), std::move(original), std::move(mine),
                           std::move(current), merged) ||
        !WriteWhole(stagedList, staged, merged))
        return kLStagedConflict;
    return kLStagedCommitted;
}

} // namespace

LStagedUnit::LStagedUnit(LProfile& business) : m_business(business) {
    // Beside the business, hidden, so that no walk of businesses lists it.
    std::string parent, prefix;
    if (!StagingPlace(business.GetDatabaseName(), parent, prefix))
        return;
    std::string pattern = parent + prefix + "XXXXXX";
    if (pattern.size() >= sizeof m_szStaging) {
        m_iError = ENAMETOOLONG;
    } else if (!mkdtemp(pattern.data())) {
        m_iError = errno;
    }
    if (m_iError) {
        LOGERRORF("作業フォルダを作れませんでした: %s: %s", pattern.c_str(), strerror(m_iError));
        return;
    }
    utf8strlcpy(m_szStaging, pattern.c_str(), sizeof m_szStaging);
    // Held while the unit lives: a folder nobody holds was left by a unit that died.
    m_iLockDescriptor = LockFolder(m_szStaging);
    // A crash discards the staged work: it is flushed once, whole, before the commit.
    LFileMarkUnsyncedTree(m_szStaging);
    m_pStaged.Set(new LProfile(business.GetDatabaseName(), m_szStaging));
}

LStagedUnit::~LStagedUnit() {
    Discard();
}

void LStagedUnit::Discard() {
    m_pStaged.Set(nullptr);
    if (m_szStaging[0]) {
        LFile::DeleteFolderTreeAlways(m_szStaging);
        LFileUnmarkUnsyncedTree(m_szStaging);
    }
    m_szStaging[0] = 0;
    ReleaseLock();
}

LStagedCommitResult LStagedUnit::Fail(LStagedCommitResult result, int error) {
    m_iError = error;
    if (error)
        LOGERRORF("インポートを保存できませんでした: %s: %s", m_business.GetDatabaseName(),
                  strerror(error));
    Discard();
    return result;
}

void LStagedUnit::ReleaseLock() {
    if (m_iLockDescriptor >= 0)
        close(m_iLockDescriptor);
    m_iLockDescriptor = -1;
}

LStagedCommitResult LStagedUnit::Commit() {
    return CommitWith(nullptr);
}

LStagedCommitResult LStagedUnit::Commit(LProcessInterface& process) {
    return CommitWith(&process);
}

LStagedCommitResult LStagedUnit::CommitWith(LProcessInterface* process) {
    if (!IsOpen())
        return kLStagedFailed;
    m_iError = 0;
    // Drafts held by the staged view are let go with it.
    m_pStaged.Set(nullptr);
    // No claimed change runs while the unit goes in: a record checked stays as it was found
    // until it is put in place, without its lock held all the while (one open file per
    // record would run out of descriptors on a large import).
    const LBusinessHold hold(m_business);
    if (!hold.IsHeld())
        return Fail(kLStagedFailed, errno);
    const char* business = m_business.GetDatabaseName();
    std::vector<StagedEntry> entries = ListEntries(m_szStaging);
    CommitProgress progress(process, entries.size());
    // 1. Every touched record checked under its lock, in one order, against what the unit
    // found.
    LStagedCommitResult result = kLStagedCommitted;
    for (StagedEntry& entry : entries) {
        progress.Step();
        result = CheckEntry(business, m_szStaging, entry);
        if (result != kLStagedCommitted)
            return Fail(result, result == kLStagedFailed ? errno : 0);
    }
    // 2. The changes go in as one operation, replayed from the staging folder after a crash:
    // that folder reaches the disk first.
    if (!SyncStaged(m_szStaging, entries, progress))
        return Fail(kLStagedFailed, errno);
    LRecord arguments;
    arguments.SetString(kOperationField, kCommitOperation);
    arguments.SetString(kStagingField, m_szStaging);
    LOperationIntent intent;
    if (!intent.Begin(m_business, arguments))
        return Fail(kLStagedFailed, errno);
    if (!ApplyStaged(m_szStaging, business, progress)) {
        // The intent stays: the next opening of the business completes the commit.
        LOGERRORF("インポートを書き終えられませんでした: %s", business);
        LFileUnmarkUnsyncedTree(m_szStaging);
        m_szStaging[0] = 0;
        ReleaseLock();
        return kLStagedCommitted;
    }
    intent.End();
    Discard();
    return kLStagedCommitted;
}

bool LStagedUnitFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    char operation[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kCommitOperation) != 0)
        return false;
    char staging[kLFixedBufferSize];
    arguments.GetString(kStagingField, "", staging);
    if (staging[0] && LFile::IsFolder(staging)) {
        CommitProgress progress(nullptr, 0);
        if (!ApplyStaged(staging, profile.GetDatabaseName(), progress))
            return true;
        LFile::DeleteFolderTreeAlways(staging);
    }
    intent.End();
    return true;
}

std::string LStagedUnitStagingParent(const LProfile& profile) {
    std::string parent, prefix;
    return StagingPlace(profile.GetDatabaseName(), parent, prefix) ? parent : std::string();
}

bool LStagedUnitRemoveAbandoned(LProfile& profile) {
    // A folder an interrupted commit names is the commit's to finish.
    bool pending = false;
    LOperationJournalForEachIntent(profile, [&pending](const char*) {
        pending = true;
        return false;
    });
    std::string parent, prefix;
    if (pending)
        return false;
    if (!StagingPlace(profile.GetDatabaseName(), parent, prefix))
        return true;
    // Nothing to look for while no name in the parent changed since it held no staging
    // folder of this business (a unit that dies leaves a folder it made, which was seen).
    LFolderStamp stamp;
    const bool settled = stamp.ReadSettled(parent.c_str());
    NoStagingSeen& seen = tNoStagingSeen;
    if (settled && seen.prefix == prefix && stamp == seen.parent)
        return true;
    LFile::FolderIterator entries;
    std::vector<std::string> abandoned;
    for (bool more = entries.Open(parent.c_str(), "*"); more; more = entries.Next()) {
        const char* name = entries.GetFileName();
        if (strncmp(name, prefix.c_str(), prefix.size()) == 0)
            abandoned.push_back(parent + name);
    }
    if (settled && abandoned.empty()) {
        seen.parent = stamp;
        seen.prefix = prefix;
    }
    for (const std::string& path : abandoned) {
        const int descriptor = LockFolder(path.c_str());
        if (descriptor < 0)
            continue;
        LFile::DeleteFolderTreeAlways(path.c_str());
        LFileUnmarkUnsyncedTree(path.c_str());
        close(descriptor);
    }
    return abandoned.empty();
}
