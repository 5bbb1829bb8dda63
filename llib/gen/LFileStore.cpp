/*
 * Keeps records as one text file per key in a folder per list, and saves them without losing what
 * other writers stored. Save first moves the file when the key changed; WriteKeyed then merges
 * with an existing file and replaces it under its lock, or moves a finished temporary file into
 * place for a new one. UpdateWith takes the same path around a caller's function. In a staged
 * list, reads go through ResolveReadPath, and StageForWrite must run before a key's file is
 * written. A record's loaded key names the file it came from; empty means not stored yet.
 */
#include "llib/gen/LFileStore.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LFileUserWait.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"
#include "llib/gen/LWriteFailureWatch.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The listing pattern "*.dat" in LFileStoreIteratorBase repeats this extension by hand; change
// both together, or a walk finds no records.
constexpr const char* kRecordExtension = ".dat";

// Fields that changed in memory win; the others take the value on disk; fields new on
// disk are appended; what the file holds besides its fields is kept as it is on disk.
void MergeFromDisk(LRecord& record, LStringLongTemplate<char>&& disk) {
    LRecord onDisk;
    LRecordParseText(std::move(disk), onDisk);
    // A detached field belongs to this loop, which either hands it to record through AppendField
    // or deletes it.
    while (LRecordField* diskField = onDisk.DetachFirstField()) {
        LRecordField* field = record.FindField(diskField->szName);
        if (!field) {
            record.AppendField(diskField);
            continue;
        }
        // With A=5 changed and B=3 unchanged in memory, and A=1, B=2 and C=7 on disk, the record
        // ends as A=5, B=2, C=7.
        if (!field->bChanged)
            field->TakeValue(*diskField);
        delete diskField;
    }
    record.TakeKeptParts(onDisk);
}

// Save calls this only after a successful write. While a flag is set, MergeFromDisk prefers the
// value in memory, so a failed save can be repeated without losing the edit. A flag left set after
// a good save would make the next one overwrite what others changed since.
void ClearChangedFlags(LRecord& record) {
    for (LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext)
        field->bChanged = false;
}

// Record files are created for everybody; the process mask makes them private.
constexpr mode_t kRecordFileMode = 0666;

// Writes data to a temporary file of the list folder. The folder is made by the first
// write into it: a list only read never makes one.
bool WriteInListFolder(const char* folder, const char* data, size_t length,
                       LTemporaryFile& temporary) {
    if (temporary.Write(folder, data, length, kRecordFileMode))
        return true;
    // EEXIST counts as success because another writer may have made the folder after the failed
    // write. mkdir makes one level only, so the folder above must exist.
    return errno == ENOENT && (mkdir(folder, 0777) == 0 || errno == EEXIST) &&
           temporary.Write(folder, data, length, kRecordFileMode);
}

// Writes the record's text to a temporary file of the list folder.
bool WriteTemporary(const char* folder, const LRecord& record, LTemporaryFile& temporary) {
    LStringLongTemplate<char> content;
    LRecordFormatText(record, content);
    return WriteInListFolder(folder, content.c_str(), content.GetLength(), temporary);
}

// Reads a record file; false when it is missing or unreadable. No lock is needed: every
// writer renames a whole new file over the name, so the file opened here is an old or a
// new version in full, and stays so while it is read.
bool LoadRecordFile(const char* path, LStringLongTemplate<char>& content) {
    LFileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
    return file.IsOpen() && LLoadTextFromDescriptor(file.Get(), content);
}

// folder/name followed by extension; record paths are not held to a fixed buffer, so that
// every key whose file name fits can be kept, in a business or in its staging folder.
std::string JoinPath(const char* folder, const char* name, const char* extension) {
    // "/data/items" with "12" and ".dat" gives "/data/items/12.dat", and so does "/data/items/",
    // because a slash is added only when the folder does not end in one.
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path.append(name).append(extension);
}

// Writes data whole at path in the list folder, replacing what is there.
bool WriteWhole(const char* folder, const char* path, const char* data, size_t length) {
    LTemporaryFile temporary;
    return WriteInListFolder(folder, data, length, temporary) && temporary.MoveOver(path);
}

} // namespace

unsigned LRecordLockTimeoutMs() {
    return LFileUserWaitMs(kLRecordLockTimeoutMs);
}

LFileStoreDataStore::LFileStoreDataStore(const char* folder) {
    utf8strlcpy(m_szFolder, folder, sizeof m_szFolder);
}

// Null counts as an empty name, which turns staging off.
void LFileStoreDataStore::SetStagingFolder(const char* folder) {
    utf8strlcpy(m_szStagingFolder, folder ? folder : "", sizeof m_szStagingFolder);
}

// A key that cannot be encoded leaves out empty. True does not say that the file exists; callers
// test or open it.
bool LFileStoreDataStore::MakeDataFilePath(std::string& out, const char* listFolder,
                                           const char* key) {
    char encoded[kLFixedBufferSize], former[kLFixedBufferSize];
    out.clear();
    if (!LRecordEncodeKey(key, encoded, kLRecordKeyFileNameBytes))
        return false;
    out = JoinPath(listFolder, encoded, kRecordExtension);
    // A record of a key with a leading dot written before such dots were encoded keeps its
    // file.
    if (LRecordFormerKeyName(encoded, former) && !LFile::TestFileExists(out.c_str())) {
        // The former name is taken only when it alone exists, so a new record gets the current
        // name, and the current name wins when both files are there.
        std::string formerPath = JoinPath(listFolder, former, kRecordExtension);
        if (LFile::TestFileExists(formerPath.c_str()))
            out = std::move(formerPath);
    }
    return true;
}

LFileStoreDataStoreAppFolder::LFileStoreDataStoreAppFolder() {
    LFile::GetUserDataFolderAppSubFolder("Shared", m_szFolder);
}

LFileStoreListBase::LFileStoreListBase(const LFileStoreDataStore& store, const char* listName,
                                       const char*) {
    utf8strlcpy(m_szName, listName, sizeof m_szName);
    // A non-empty m_szBaseFolder is what IsStaged tests, so it is filled in this branch only.
    // m_szFolder is then the staging folder, which keeps code that writes through m_szFolder out
    // of the business's folder without a test of its own.
    if (store.GetStagingFolder()[0]) {
        // Staged: the business's folder is only read, and not made when it is missing.
        LFile::_MakeFilePath(m_szBaseFolder, store.GetStoreFolder(), listName, "");
        LFile::_MakeFilePath(m_szFolder, store.GetStagingFolder(), listName, "");
    } else {
        LFile::_MakeFilePath(m_szFolder, store.GetStoreFolder(), listName, "");
    }
}

// Staged changes may still be discarded, so they are not announced to the sync.
bool LFileStoreListBase::SyncsToCloud() const {
    return !IsStaged() && IsSyncToCloudActive();
}

bool LFileStoreListBase::MakeRecordPath(std::string& out, const char* key) const {
    return LFileStoreDataStore::MakeDataFilePath(out, m_szFolder, key);
}

// The name comes from the current encoding, without the fallback of MakeDataFilePath, so a key's
// companions share one stem even when its record file keeps a former name.
bool LFileStoreListBase::MakeCompanionPath(std::string& out, const char* key,
                                           const char* suffix) const {
    char encoded[kLFixedBufferSize];
    out.clear();
    if (!LRecordEncodeKey(key, encoded, kLRecordKeyFileNameBytes))
        return false;
    out = JoinPath(m_szFolder, encoded, suffix);
    return true;
}

// The order decides which version is seen: the staged file, then the deletion marker, then the
// business's file. The staged file must come before the marker because a key that was deleted and
// then written again keeps its marker. True means that out is the path to look at, not that a file
// is there.
bool LFileStoreListBase::ResolveReadPath(std::string& out, const char* key) const {
    if (!MakeRecordPath(out, key))
        return false;
    if (!IsStaged() || LFile::TestFileExists(out.c_str()))
        return true;
    std::string marker;
    if (!MakeCompanionPath(marker, key, kLStagedDeletedSuffix) ||
        LFile::TestFileExists(marker.c_str()))
        return false;
    return LFileStoreDataStore::MakeDataFilePath(out, m_szBaseFolder, key);
}

bool LFileStoreListBase::StageForWrite(const char* key) const {
    if (!IsStaged())
        return true;
    std::string staged, snapshot, fresh;
    if (!MakeRecordPath(staged, key) || !MakeCompanionPath(snapshot, key, kLStagedBaseSuffix) ||
        !MakeCompanionPath(fresh, key, kLStagedNewSuffix))
        return false;
    // Either companion shows that the key is already staged. Copying again would overwrite the
    // staged edits and move the snapshot to a later state of the business.
    if (LFile::TestFileExists(snapshot.c_str()) || LFile::TestFileExists(fresh.c_str()))
        return true;
    // First write: what the business holds now is what the commit expects to find.
    std::string base;
    if (!LFileStoreDataStore::MakeDataFilePath(base, m_szBaseFolder, key))
        return false;
    // An empty companion records that the business had no such record. No record file is made
    // here; the caller's own write creates it.
    if (!LFile::TestFileExists(base.c_str()))
        return WriteWhole(m_szFolder, fresh.c_str(), "", 0);
    LStringLongTemplate<char> content;
    if (!LoadRecordFile(base.c_str(), content))
        return false;
    std::string marker;
    // A staged record file would hide the marker in ResolveReadPath, so a key marked deleted gets
    // its snapshot but no copy.
    const bool deleted = MakeCompanionPath(marker, key, kLStagedDeletedSuffix) &&
                         LFile::TestFileExists(marker.c_str());
    if (!deleted && !WriteWhole(m_szFolder, staged.c_str(), content.c_str(), content.GetLength()))
        return false;
    // The snapshot comes last because its presence makes later calls return early. If it were
    // written first and the copy then failed, the copy would not be tried again, and a later save
    // would start a new file without the business's fields.
    return WriteWhole(m_szFolder, snapshot.c_str(), content.c_str(), content.GetLength());
}

bool LFileStoreListBase::IsStagedOver(const char* key) const {
    std::string path, marker;
    return MakeRecordPath(path, key) && MakeCompanionPath(marker, key, kLStagedDeletedSuffix) &&
           (LFile::TestFileExists(path.c_str()) || LFile::TestFileExists(marker.c_str()));
}

bool LFileStoreListBase::TestRecordExists(const char* key) const {
    std::string path;
    return ResolveReadPath(path, key) && LFile::TestFileExists(path.c_str());
}

// The text is read before the fields are cleared, so a failed read leaves the record's fields as
// they were.
bool LFileStoreListBase::Load(const char* key, LRecord& record) const {
    LStringLongTemplate<char> content;
    if (!ReadRecordText(key, content))
        return false;
    record.ClearFields();
    LRecordParseText(std::move(content), record);
    return true;
}

bool LFileStoreListBase::Open(LRecord& record, const char* key) const {
    record.Invalidate();
    if (!Load(key, record))
        return false;
    // The store object holds a copy of this list, so the record can still be saved after the list
    // object is gone.
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    // The second argument is the loaded key. Save compares it with the primary key to notice a
    // rename.
    record.SetKeys(key, key);
    return true;
}

void LFileStoreListBase::OpenAlways(LRecord& record, const char* key) const {
    record.Invalidate();
    bool loaded = Load(key, record);
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    // An empty loaded key marks the record as new, but its save is not exclusive: a file that
    // appears meanwhile is merged with, not refused.
    record.SetKeys(key, loaded ? key : "");
}

bool LFileStoreListBase::ReadRecordText(const char* key, LStringLongTemplate<char>& content) const {
    std::string path;
    return ResolveReadPath(path, key) && LoadRecordFile(path.c_str(), content);
}

void LFileStoreListBase::OpenAlwaysFrom(LRecord& record, const char* key,
                                        const LStringLongTemplate<char>* content) const {
    if (content) {
        // OpenFrom consumes its text, so it gets a copy and the caller's text stays usable.
        OpenFrom(record, key, LStringLongTemplate<char>(*content));
        return;
    }
    record.Invalidate();
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, "");
}

void LFileStoreListBase::OpenFrom(LRecord& record, const char* key,
                                  LStringLongTemplate<char>&& content) const {
    record.Invalidate();
    LRecordParseText(std::move(content), record);
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, key);
}

// If no key is set before the save, Save goes to WriteWithNewKey, which picks a number.
void LFileStoreListBase::CreateNewRecord(LRecord& record) const {
    record.Invalidate();
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
}

// An empty key leaves the record unbound instead of letting the save pick a number, as the
// overload without a key does.
void LFileStoreListBase::CreateNewRecord(LRecord& record, const char* key) const {
    record.Invalidate();
    if (!*key)
        return;
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, "");
}

void LFileStoreListBase::CreateNewRecordExclusive(LRecord& record, const char* key) const {
    record.Invalidate();
    if (!*key)
        return;
    // The flag counts until the first good save. That sets the loaded key, and from then on Save
    // merges with the file as it does for other records.
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this, true));
    record.SetKeys(key, "");
}

LFileStoreSaveResult LFileStoreListBase::CreateNewRecordReserved(LRecord& record,
                                                                 const char* key) const {
    record.Invalidate();
    // The exclusive move below sees only the staging folder, so a record held by the business has
    // to be found here.
    if (IsStaged()) {
        if (TestRecordExists(key))
            return kLFileStoreKeyTaken;
        if (!StageForWrite(key))
            return kLFileStoreSaveFailed;
    }
    std::string path;
    LTemporaryFile temporary;
    if (!MakeRecordPath(path, key) || !WriteInListFolder(m_szFolder, "", 0, temporary))
        return kLFileStoreSaveFailed;
    // The move tests for the name and claims it in one step, so two callers cannot both get the
    // key. Both keys are set afterwards, so the first real save locks the empty file and merges
    // with it rather than treating the key as taken.
    if (!temporary.MoveExclusive(path.c_str()))
        return errno == EEXIST ? kLFileStoreKeyTaken : kLFileStoreSaveFailed;
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, key);
    if (SyncsToCloud())
        LFileStoreSyncFileChanged(path.c_str());
    return kLFileStoreSaved;
}

bool LFileStoreListBase::Delete(const char* key) const {
    std::string path;
    if (IsStaged()) {
        std::string marker;
        // Staging comes before the removal so that the snapshot of the business's record is there
        // for the commit.
        if (!TestRecordExists(key) || !StageForWrite(key) || !MakeRecordPath(path, key) ||
            !MakeCompanionPath(marker, key, kLStagedDeletedSuffix))
            return false;
        // The staged file has to go, since ResolveReadPath would find it before the marker.
        unlink(path.c_str());
        return WriteWhole(m_szFolder, marker.c_str(), "", 0);
    }
    if (!MakeRecordPath(path, key) || unlink(path.c_str()) != 0)
        return false;
    if (SyncsToCloud())
        LFileStoreSyncFileChanged(path.c_str());
    return true;
}

LFileStoreIteratorBase* LFileStoreListBase::CreateIteratorBase(LRecord& record) const {
    return new LFileStoreIteratorBase(*this, record);
}

// Neither staging nor the sync setting is checked here; Save tests SyncsToCloud before it calls
// this.
void LFileStoreListBase::SyncToCloud(const char* key) const {
    std::string path;
    if (MakeRecordPath(path, key))
        LFileStoreSyncFileChanged(path.c_str());
}

// False ends the save. True with renamed still false means that the file was not moved, for
// example because the new key is taken or empty; Save then writes under the old key and answers
// failure.
bool LFileStoreListBase::RenameRecordFile(LRecord& record, bool& renamed) const {
    renamed = false;
    std::string oldPath, newPath;
    if (!MakeRecordPath(oldPath, record.GetLoadedKey()) ||
        !MakeRecordPath(newPath, record.GetPrimaryKey()))
        return true;
    if (IsStaged())
        return RenameStaged(record, oldPath.c_str(), newPath.c_str(), renamed);
    // A writer of the old file finishes before the file moves.
    LFileUpdateLock lock;
    LFileUpdateLock::Outcome outcome =
        lock.LockExisting(oldPath.c_str(), kRecordFileMode, LRecordLockTimeoutMs());
    if (outcome == LFileUpdateLock::kFailed)
        return false;
    if (outcome == LFileUpdateLock::kMissing ||
        !LFileMoveExclusive(oldPath.c_str(), newPath.c_str()))
        return true;
    lock.Unlock();
    renamed = true;
    // The loaded key follows the file. Save next calls WriteKeyed with the new key, which merges
    // the record into the file just moved.
    record.SetLoadedKey(record.GetPrimaryKey());
    if (SyncsToCloud()) {
        LFileStoreSyncFileChanged(oldPath.c_str());
        LFileStoreSyncFileChanged(newPath.c_str());
    }
    return true;
}

LFileStoreSaveResult LFileStoreListBase::WriteKeyed(LRecord& record, const char* path,
                                                    bool createOnly) const {
    // A second pass happens when the lock attempt found no file but another writer made one before
    // the exclusive move. That pass locks the new file and merges with it. With createOnly no lock
    // is tried and the same event answers kLFileStoreKeyTaken, so the loop ends in its first pass.
    for (;;) {
        LFileUpdateLock lock;
        LFileUpdateLock::Outcome outcome =
            createOnly ? LFileUpdateLock::kMissing
                       : lock.LockExisting(path, kRecordFileMode, LRecordLockTimeoutMs());
        if (outcome == LFileUpdateLock::kFailed)
            return kLFileStoreSaveFailed;
        if (outcome == LFileUpdateLock::kLocked) {
            LStringLongTemplate<char> disk;
            // A file that cannot be read fails the save, because writing the record without the
            // fields on disk would erase what others stored.
            if (!LLoadTextFromDescriptor(lock.GetDescriptor(), disk))
                return kLFileStoreSaveFailed;
            MergeFromDisk(record, std::move(disk));
            LStringLongTemplate<char> content;
            LRecordFormatText(record, content);
            return lock.Replace(content.c_str(), content.GetLength()) ? kLFileStoreSaved
                                                                      : kLFileStoreSaveFailed;
        }
        // No file yet: it appears whole, or not at all when another writer made it
        // meanwhile; then merge with what that writer wrote, unless the record must not.
        LTemporaryFile temporary;
        if (!WriteTemporary(m_szFolder, record, temporary))
            return kLFileStoreSaveFailed;
        if (temporary.MoveExclusive(path))
            return kLFileStoreSaved;
        if (errno != EEXIST)
            return kLFileStoreSaveFailed;
        if (createOnly)
            return kLFileStoreKeyTaken;
    }
}

// The old key's record moves to the new key inside the staging folder; the old key is marked
// deleted.
bool LFileStoreListBase::RenameStaged(LRecord& record, const char* oldPath, const char* newPath,
                                      bool& renamed) const {
    const char* oldKey = record.GetLoadedKey();
    const char* newKey = record.GetPrimaryKey();
    std::string marker;
    // Both tests look at the staged view, so a new key held only by the business also refuses the
    // rename. The exclusive move inside the staging folder could not notice that record.
    if (!TestRecordExists(oldKey) || TestRecordExists(newKey))
        return true;
    // Example of renaming 5 to 8, where the business holds 5 and knows no 8: 5 is copied and gets
    // a ".base" snapshot, 8 gets a ".new" companion, the record file of 5 becomes that of 8, and 5
    // gets a ".deleted" marker. Reads then find 8 and no longer find 5.
    if (!StageForWrite(oldKey) || !StageForWrite(newKey) ||
        !MakeCompanionPath(marker, oldKey, kLStagedDeletedSuffix))
        return false;
    if (!LFileMoveExclusive(oldPath, newPath))
        return true;
    if (!WriteWhole(m_szFolder, marker.c_str(), "", 0))
        return false;
    renamed = true;
    record.SetLoadedKey(newKey);
    return true;
}

bool LFileStoreListBase::WriteWithNewKey(LRecord& record) const {
    LTemporaryFile temporary;
    if (!WriteTemporary(m_szFolder, record, temporary))
        return false;
    // Tries 1, 2, 3 and so on until a name is free. With 1, 2 and 4 taken the record becomes 3, so
    // a number freed by a deletion is used again. The temporary file is written once and serves
    // for the whole search.
    for (unsigned long long n = 1;; ++n) {
        char key[32];
        std::string path;
        tplsnprintf(key, sizeof key, "%llu", n);
        if (!MakeRecordPath(path, key))
            break;
        // The exclusive move guards only the staging folder, so numbers used by the business are
        // passed over here, and the number chosen is staged before its file appears.
        if (IsStaged() && (TestRecordExists(key) || !StageForWrite(key)))
            continue;
        if (temporary.MoveExclusive(path.c_str())) {
            record.SetKeys(key, key);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    return false;
}

bool LFileStoreListBase::Save(LRecord& record) const {
    return Save(record, false) == kLFileStoreSaved;
}

LFileStoreSaveResult LFileStoreListBase::Save(LRecord& record, bool createOnly) const {
    bool renamed = false;
    bool renameRefused = false;
    const char* loadedKey = record.GetLoadedKey();
    // The keys differ when a record loaded under one key was given another. An emptied key counts
    // too: no path can be made for it, so the record stays under its loaded key.
    if (loadedKey[0] && strcmp(loadedKey, record.GetPrimaryKey()) != 0) {
        if (!RenameRecordFile(record, renamed))
            return kLFileStoreSaveFailed;
        renameRefused = !renamed;
    }

    LFileStoreSaveResult result;
    char fileKey[kLFixedBufferSize];
    utf8strlcpy(fileKey, renameRefused ? record.GetLoadedKey() : record.GetPrimaryKey(),
                sizeof fileKey);
    if (fileKey[0]) {
        std::string path;
        // Only a record not yet in the list can be kept from merging into another.
        bool create = createOnly && !record.GetLoadedKey()[0];
        // WriteKeyed notices a taken key only in the staging folder. The business's records must
        // be tested here, before StageForWrite would copy the existing record in.
        if (IsStaged() && create && TestRecordExists(fileKey))
            result = kLFileStoreKeyTaken;
        else if (!StageForWrite(fileKey))
            result = kLFileStoreSaveFailed;
        else
            result = MakeRecordPath(path, fileKey) ? WriteKeyed(record, path.c_str(), create)
                                                   : kLFileStoreSaveFailed;
        // From here on the record counts as stored: a later change of key is a rename, and
        // createOnly no longer applies.
        if (result == kLFileStoreSaved && !record.GetLoadedKey()[0])
            record.SetLoadedKey(fileKey);
    } else {
        result = WriteWithNewKey(record) ? kLFileStoreSaved : kLFileStoreSaveFailed;
    }
    // A taken key is an answer for the caller, not a failed write, so it is not reported.
    if (result == kLFileStoreSaveFailed)
        LWriteFailureReport();
    if (result != kLFileStoreSaved)
        return result;
    ClearChangedFlags(record);
    // When fileKey is empty, WriteWithNewKey has put the chosen number in the primary key, which
    // then names the file.
    if (SyncsToCloud())
        SyncToCloud(fileKey[0] ? fileKey : record.GetPrimaryKey());
    // A rename onto another record's key is refused: the content went to the old key.
    return renameRefused ? kLFileStoreSaveFailed : kLFileStoreSaved;
}

bool LDataStoreRecordStore<LFileStoreListBase>::Update(LRecord& record,
                                                       LRecordModifyFunction modify,
                                                       void* context) {
    // modify works on the stored record, not on the caller's. Its result is copied before the
    // write, and the caller's record takes it over only once the write has succeeded.
    LRecord written;
    const bool updated = m_list.Update(record.GetPrimaryKey(), [&](LRecord& stored) {
        if (!modify(stored, context))
            return false;
        written.CopyRecord(stored);
        return true;
    });
    if (updated)
        record.TakeStoredFields(written);
    return updated;
}

// modify can run more than once: if another writer creates the file first, the loop starts over
// with a fresh record holding that writer's fields. When two writers find no counter file and both
// add 1, the one that loses the move runs again on the stored 1 and writes 2. So modify must work
// from the record it is given and not add up results in its context.
bool LFileStoreListBase::UpdateWith(const char* key, ModifyFunction modify, void* context) const {
    std::string path;
    if (!StageForWrite(key) || !MakeRecordPath(path, key))
        return false;
    for (;;) {
        LFileUpdateLock lock;
        LFileUpdateLock::Outcome outcome =
            lock.LockExisting(path.c_str(), kRecordFileMode, LRecordLockTimeoutMs());
        if (outcome == LFileUpdateLock::kFailed)
            return false;
        LRecord record;
        // The record has its keys but is bound to no store; the writing is done by this method,
        // while the lock is held.
        record.SetKeys(key, key);
        if (outcome == LFileUpdateLock::kLocked) {
            LStringLongTemplate<char> disk;
            if (!LLoadTextFromDescriptor(lock.GetDescriptor(), disk))
                return false;
            LRecordParseText(std::move(disk), record);
        }
        if (!modify(record, context))
            return false;
        bool written;
        if (outcome == LFileUpdateLock::kLocked) {
            LStringLongTemplate<char> content;
            LRecordFormatText(record, content);
            written = lock.Replace(content.c_str(), content.GetLength());
        } else {
            LTemporaryFile temporary;
            if (!WriteTemporary(m_szFolder, record, temporary))
                return false;
            written = temporary.MoveExclusive(path.c_str());
            if (!written && errno == EEXIST)
                continue;
        }
        if (written && SyncsToCloud())
            LFileStoreSyncFileChanged(path.c_str());
        return written;
    }
}

LFileStoreIteratorBase::LFileStoreIteratorBase(const LFileStoreListBase& list, LRecord& record)
    : m_list(list) {
    // The pattern also passes over the ".base", ".new" and ".deleted" companions in a staging
    // folder, which are not records.
    m_listing.Open(list.GetListFolder(), "*.dat");
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(list));
    // A virtual call from a constructor reaches this class's Next, so a subclass's override does
    // not see the first record.
    Next(record);
}

void LFileStoreIteratorBase::Next(LRecord& record) {
    // A save that fails is logged and does not stop the walk.
    if (record.IsBound() && record.HasUnsavedChanges()) {
        if (!record.Flush())
            LOGERRORF("レコード「%s」を保存できませんでした", record.GetPrimaryKey());
        // The flag belongs to the record just left, not to the next one.
        record.ClearUnsavedChanges();
    }
    for (;;) {
        // A closed listing has run out. If the staging folder holds 2 and a deletion of 3, and the
        // business holds 1, 2 and 3, the first pass gives 2 and the second gives 1, because
        // IsStagedOver skips 2 and 3.
        if (!m_listing.IsOpen()) {
            if (!m_list.IsStaged() || m_bBasePass)
                break;
            m_bBasePass = true;
            m_listing.Open(m_list.GetBaseListFolder(), "*.dat");
            continue;
        }
        record.ClearFields();
        char name[kLFixedBufferSize];
        LFile::_GetFileNameFromPath(name, m_listing.GetFileName());
        // The listing moves on before the file is judged, so a skipped file is not met again and
        // the next call starts at the following one.
        m_listing.Next();
        char key[kLFixedBufferSize];
        if (!LRecordDecodeKey(name, key) || (m_bBasePass && m_list.IsStagedOver(key)))
            continue;
        // A file deleted since it was listed fails to load and is passed over.
        if (m_list.Load(key, record)) {
            record.SetKeys(key, key);
            return;
        }
    }
    record.Invalidate();
}
