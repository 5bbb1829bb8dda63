#include "llib/gen/LFileStore.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kRecordExtension = ".dat";

// Fields that changed in memory win; the others take the value on disk; fields new on
// disk are appended; what the file holds besides its fields is kept as it is on disk.
void MergeFromDisk(LRecord& record, LStringLongTemplate<char>&& disk) {
    LRecord onDisk;
    LRecordParseText(std::move(disk), onDisk);
    while (LRecordField* diskField = onDisk.DetachFirstField()) {
        LRecordField* field = record.FindField(diskField->szName);
        if (!field) {
            record.AppendField(diskField);
            continue;
        }
        if (!field->bChanged)
            field->TakeValue(*diskField);
        delete diskField;
    }
    record.TakeKeptParts(onDisk);
}

void ClearChangedFlags(LRecord& record) {
    for (LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext)
        field->bChanged = false;
}

// Record files are created for everybody; the process mask makes them private.
constexpr mode_t kRecordFileMode = 0666;

// Writes the record's text to a temporary file of the list folder.
bool WriteTemporary(const char* folder, const LRecord& record, LTemporaryFile& temporary) {
    LStringLongTemplate<char> content;
    LRecordFormatText(record, content);
    return temporary.Write(folder, content.c_str(), content.GetLength(), kRecordFileMode);
}

// Reads a record file; false when it is missing or unreadable. No lock is needed: every
// writer renames a whole new file over the name, so the file opened here is an old or a
// new version in full, and stays so while it is read.
bool LoadRecordFile(const char* path, LStringLongTemplate<char>& content) {
    LFileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
    return file.IsOpen() && LLoadTextFromDescriptor(file.Get(), content);
}

} // namespace

LFileStoreDataStore::LFileStoreDataStore(const char* folder) {
    utf8strlcpy(m_szFolder, folder, sizeof m_szFolder);
}

bool LFileStoreDataStore::MakeDataFilePath(char* out, const char* listFolder, const char* key) {
    char encoded[kLFixedBufferSize];
    out[0] = 0;
    return LRecordEncodeKey(key, encoded, kLFixedBufferSize - 1) &&
           LFile::MakeFilePathWhole(out, listFolder, encoded, kRecordExtension);
}

LFileStoreDataStoreAppFolder::LFileStoreDataStoreAppFolder() {
    LFile::GetUserDataFolderAppSubFolder("Shared", m_szFolder);
}

LFileStoreListBase::LFileStoreListBase(const LFileStoreDataStore& store, const char* listName,
                                       const char*) {
    LFile::_MakeFilePath(m_szFolder, store.GetStoreFolder(), listName, "");
    utf8strlcpy(m_szName, listName, sizeof m_szName);
    mkdir(m_szFolder, 0777);
}

bool LFileStoreListBase::MakeRecordPath(char* out, const char* key) const {
    return LFileStoreDataStore::MakeDataFilePath(out, m_szFolder, key);
}

bool LFileStoreListBase::TestRecordExists(const char* key) const {
    char path[kLFixedBufferSize];
    return MakeRecordPath(path, key) && LFile::TestFileExists(path);
}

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
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, key);
    return true;
}

void LFileStoreListBase::OpenAlways(LRecord& record, const char* key) const {
    record.Invalidate();
    bool loaded = Load(key, record);
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, loaded ? key : "");
}

bool LFileStoreListBase::ReadRecordText(const char* key, LStringLongTemplate<char>& content) const {
    char path[kLFixedBufferSize];
    return MakeRecordPath(path, key) && LoadRecordFile(path, content);
}

void LFileStoreListBase::OpenAlwaysFrom(LRecord& record, const char* key,
                                        const LStringLongTemplate<char>* content) const {
    record.Invalidate();
    if (content) {
        LStringLongTemplate<char> text(*content);
        LRecordParseText(std::move(text), record);
    }
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, content ? key : "");
}

void LFileStoreListBase::CreateNewRecord(LRecord& record) const {
    record.Invalidate();
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
}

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
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this, true));
    record.SetKeys(key, "");
}

LFileStoreSaveResult LFileStoreListBase::CreateNewRecordReserved(LRecord& record,
                                                                 const char* key) const {
    record.Invalidate();
    char path[kLFixedBufferSize];
    LTemporaryFile temporary;
    if (!MakeRecordPath(path, key) || !temporary.Write(m_szFolder, "", 0, kRecordFileMode))
        return kLFileStoreSaveFailed;
    if (!temporary.MoveExclusive(path))
        return errno == EEXIST ? kLFileStoreKeyTaken : kLFileStoreSaveFailed;
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(*this));
    record.SetKeys(key, key);
    if (IsSyncToCloudActive())
        LFileStoreSyncFileChanged(path);
    return kLFileStoreSaved;
}

bool LFileStoreListBase::Delete(const char* key) const {
    char path[kLFixedBufferSize];
    if (!MakeRecordPath(path, key) || unlink(path) != 0)
        return false;
    if (IsSyncToCloudActive())
        LFileStoreSyncFileChanged(path);
    return true;
}

LFileStoreIteratorBase* LFileStoreListBase::CreateIteratorBase(LRecord& record) const {
    return new LFileStoreIteratorBase(*this, record);
}

void LFileStoreListBase::SyncToCloud(const char* key) const {
    char path[kLFixedBufferSize];
    if (MakeRecordPath(path, key))
        LFileStoreSyncFileChanged(path);
}

bool LFileStoreListBase::RenameRecordFile(LRecord& record, bool& renamed) const {
    renamed = false;
    char oldPath[kLFixedBufferSize], newPath[kLFixedBufferSize];
    if (!MakeRecordPath(oldPath, record.GetLoadedKey()) ||
        !MakeRecordPath(newPath, record.GetPrimaryKey()))
        return true;
    // A writer of the old file finishes before the file moves.
    LFileUpdateLock lock;
    LFileUpdateLock::Outcome outcome =
        lock.LockExisting(oldPath, kRecordFileMode, kLRecordLockTimeoutMs);
    if (outcome == LFileUpdateLock::kFailed)
        return false;
    if (outcome == LFileUpdateLock::kMissing || !LFileMoveExclusive(oldPath, newPath))
        return true;
    lock.Unlock();
    renamed = true;
    record.SetLoadedKey(record.GetPrimaryKey());
    if (IsSyncToCloudActive()) {
        LFileStoreSyncFileChanged(oldPath);
        LFileStoreSyncFileChanged(newPath);
    }
    return true;
}

LFileStoreSaveResult LFileStoreListBase::WriteKeyed(LRecord& record, const char* path,
                                                    bool createOnly) const {
    for (;;) {
        LFileUpdateLock lock;
        LFileUpdateLock::Outcome outcome =
            createOnly ? LFileUpdateLock::kMissing
                       : lock.LockExisting(path, kRecordFileMode, kLRecordLockTimeoutMs);
        if (outcome == LFileUpdateLock::kFailed)
            return kLFileStoreSaveFailed;
        if (outcome == LFileUpdateLock::kLocked) {
            LStringLongTemplate<char> disk;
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

bool LFileStoreListBase::WriteWithNewKey(LRecord& record) const {
    LTemporaryFile temporary;
    if (!WriteTemporary(m_szFolder, record, temporary))
        return false;
    for (unsigned long long n = 1;; ++n) {
        char key[32];
        char path[kLFixedBufferSize];
        tplsnprintf(key, sizeof key, "%llu", n);
        if (!MakeRecordPath(path, key))
            break;
        if (temporary.MoveExclusive(path)) {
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
        char path[kLFixedBufferSize];
        // Only a record not yet in the list can be kept from merging into another.
        bool create = createOnly && !record.GetLoadedKey()[0];
        result = MakeRecordPath(path, fileKey) ? WriteKeyed(record, path, create)
                                               : kLFileStoreSaveFailed;
        if (result == kLFileStoreSaved && !record.GetLoadedKey()[0])
            record.SetLoadedKey(fileKey);
    } else {
        result = WriteWithNewKey(record) ? kLFileStoreSaved : kLFileStoreSaveFailed;
    }
    if (result != kLFileStoreSaved)
        return result;
    ClearChangedFlags(record);
    if (IsSyncToCloudActive())
        SyncToCloud(fileKey[0] ? fileKey : record.GetPrimaryKey());
    // A rename onto another record's key is refused: the content went to the old key.
    return renameRefused ? kLFileStoreSaveFailed : kLFileStoreSaved;
}

bool LDataStoreRecordStore<LFileStoreListBase>::Update(LRecord& record,
                                                       LRecordModifyFunction modify,
                                                       void* context) {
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

bool LFileStoreListBase::UpdateWith(const char* key, ModifyFunction modify, void* context) const {
    char path[kLFixedBufferSize];
    if (!MakeRecordPath(path, key))
        return false;
    for (;;) {
        LFileUpdateLock lock;
        LFileUpdateLock::Outcome outcome =
            lock.LockExisting(path, kRecordFileMode, kLRecordLockTimeoutMs);
        if (outcome == LFileUpdateLock::kFailed)
            return false;
        LRecord record;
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
            written = temporary.MoveExclusive(path);
            if (!written && errno == EEXIST)
                continue;
        }
        if (written && IsSyncToCloudActive())
            LFileStoreSyncFileChanged(path);
        return written;
    }
}

LFileStoreIteratorBase::LFileStoreIteratorBase(const LFileStoreListBase& list, LRecord& record)
    : m_list(list) {
    m_listing.Open(list.GetListFolder(), "*.dat");
    record.Bind(new LDataStoreRecordStore<LFileStoreListBase>(list));
    Next(record);
}

void LFileStoreIteratorBase::Next(LRecord& record) {
    if (record.IsBound() && record.HasUnsavedChanges()) {
        if (!record.Flush())
            LOGERRORF("レコード「%s」を保存できませんでした", record.GetPrimaryKey());
        // The flag belongs to the record just left, not to the next one.
        record.ClearUnsavedChanges();
    }
    while (m_listing.IsOpen()) {
        record.ClearFields();
        char name[kLFixedBufferSize];
        LFile::_GetFileNameFromPath(name, m_listing.GetFileName());
        m_listing.Next();
        char key[kLFixedBufferSize];
        if (LRecordDecodeKey(name, key) && m_list.Load(key, record)) {
            record.SetKeys(key, key);
            return;
        }
    }
    record.Invalidate();
}
