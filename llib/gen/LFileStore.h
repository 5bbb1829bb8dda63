#pragma once
// The record store: a store is a folder, each record list a sub-folder of it, each
// record a file "<encoded key>.dat" in its list's folder. The record files are the only
// truth; the desktop program, its threads and the service share them through per-file
// locks and a field-by-field merge on save:
// - writers hold the exclusive lock over their whole read-merge-write and replace the
//   file whole by a rename, so a reader, which takes no lock, sees the old or the new
//   content, never a torn or empty file (see LFileUpdateLock.h);
// - a lock that cannot be had in time fails the write, it never writes unlocked;
// - new keys and renames never replace another record.
// Keys are compared byte for byte.
//
// A store may be staged (SetStagingFolder): reads see the store's folder with the staged
// changes over it, and every write goes only to the staging folder, so that work that must
// happen whole (an import) changes nothing of the business until it is committed. A record
// is copied into the staging folder when it is first written there, with a snapshot of what
// the business held then ("<name>.base", or "<name>.new" when it held nothing); a deletion
// leaves "<name>.deleted". LStagedUnit (app/data) commits or discards such a folder.

#include "llib/gen/LFile.h"
#include "llib/gen/LRecord.h"

#include <string>
#include <type_traits>

class LFileStoreIteratorBase;

// What a save did.
enum LFileStoreSaveResult : int {
    kLFileStoreSaved,
    kLFileStoreKeyTaken, // a new record's key names another record: nothing was written
    kLFileStoreSaveFailed,
};

// How long a writer waits for a record file's lock.
inline constexpr unsigned kLRecordLockTimeoutMs = 10000;
// The time-out of a record's lock or claim on this thread: kLRecordLockTimeoutMs, or the short
// wait of a thread that answers someone (LFileUserWait.h).
unsigned LRecordLockTimeoutMs();

class LFileStoreDataStore {
public:
    explicit LFileStoreDataStore(const char* folder);
    virtual ~LFileStoreDataStore() = default;

    const char* GetStoreFolder() const { return m_szFolder; }
    // Lists made after this see the store with the staged changes of folder over it; empty
    // ends staging for lists made later.
    void SetStagingFolder(const char* folder);
    const char* GetStagingFolder() const { return m_szStagingFolder; }
    // The record file of key in a list folder; false when the key is empty or its file
    // name would not fit (LRecordKeyFits).
    static bool MakeDataFilePath(std::string& out, const char* listFolder, const char* key);

protected:
    LFileStoreDataStore() { m_szFolder[0] = 0; }
    char m_szFolder[kLFixedBufferSize];
    char m_szStagingFolder[kLFixedBufferSize] = {};
};

// The suffixes of a staged record's companions in its staging list folder.
inline constexpr const char* kLStagedBaseSuffix = ".base";
inline constexpr const char* kLStagedNewSuffix = ".new";
inline constexpr const char* kLStagedDeletedSuffix = ".deleted";

// The store of what all businesses share, in the "Shared" sub-folder of the user data
// folder.
class LFileStoreDataStoreAppFolder : public LFileStoreDataStore {
public:
    LFileStoreDataStoreAppFolder();
};

class LFileStoreListBase {
public:
    // The key-field name ("ID" everywhere) is not used.
    LFileStoreListBase(const LFileStoreDataStore& store, const char* listName,
                       const char* keyFieldName = "ID");

    bool TestRecordExists(const char* key) const;
    bool Open(LRecord& record, const char* key) const;
    void OpenAlways(LRecord& record, const char* key) const;
    // The text of the record's file, for OpenAlwaysFrom; false when there is none.
    bool ReadRecordText(const char* key, LStringLongTemplate<char>& content) const;
    // As OpenAlways, from the file's text read before (null: no file then).
    void OpenAlwaysFrom(LRecord& record, const char* key,
                        const LStringLongTemplate<char>* content) const;
    // As Open, from the text of the record's file read before.
    void OpenFrom(LRecord& record, const char* key, LStringLongTemplate<char>&& content) const;
    void CreateNewRecord(LRecord& record) const;
    void CreateNewRecord(LRecord& record, const char* key) const;
    // Binds the record as a new record of key whose first save creates the file only when
    // none exists: it never merges into another record of that key (document numbers).
    // Nothing is written now; an empty key leaves the record unbound.
    void CreateNewRecordExclusive(LRecord& record, const char* key) const;
    // Reserves key: creates its record file, empty, only when none exists, and binds the
    // record to it as a loaded record, so that nobody else is handed the key meanwhile.
    // kLFileStoreKeyTaken when a file exists; the record is then left unbound.
    LFileStoreSaveResult CreateNewRecordReserved(LRecord& record, const char* key) const;
    bool Delete(const char* key) const;
    LFileStoreIteratorBase* CreateIteratorBase(LRecord& record) const;
    bool Load(const char* key, LRecord& record) const;
    bool Save(LRecord& record) const;
    // Save; a new record (no loaded key) that must not merge into an existing file answers
    // kLFileStoreKeyTaken when one exists.
    LFileStoreSaveResult Save(LRecord& record, bool createOnly) const;
    void SyncToCloud(const char* key) const;

    // Read-modify-write of one record under one exclusive lock, so that a change made
    // meanwhile by another thread or process is never lost (counters, balances, stock).
    // The record handed to modify holds the file's fields (none when the file is new);
    // its key is the key. modify answers false to write nothing. False when the lock
    // cannot be had or the file cannot be written.
    template <class Modify>
    bool Update(const char* key, Modify&& modify) const {
        using Function = std::remove_reference_t<Modify>;
        return UpdateWith(key, &CallModify<Function>,
                          const_cast<void*>(static_cast<const void*>(&modify)));
    }

    // The folder written to: the staging list folder of a staged store. The first write
    // makes it; a list only read makes no folder.
    const char* GetListFolder() const { return m_szFolder; }
    bool IsStaged() const { return m_szBaseFolder[0] != 0; }
    // The business's list folder of a staged list, and whether the staging folder holds key
    // (written or deleted) over it.
    const char* GetBaseListFolder() const { return m_szBaseFolder; }
    bool IsStagedOver(const char* key) const;
    const char* GetListName() const { return m_szName; }
    bool MakeRecordPath(std::string& out, const char* key) const;

private:
    using ModifyFunction = bool (*)(LRecord&, void*);
    template <class Modify>
    static bool CallModify(LRecord& record, void* context) {
        return (*static_cast<Modify*>(context))(record);
    }
    bool UpdateWith(const char* key, ModifyFunction modify, void* context) const;
    bool RenameRecordFile(LRecord& record, bool& renamed) const;
    LFileStoreSaveResult WriteKeyed(LRecord& record, const char* path, bool createOnly) const;
    bool WriteWithNewKey(LRecord& record) const;
    // Of a staged list: where key is read from (false when the view holds no such record),
    // and the copy of the business's record into the staging folder before its first write.
    bool ResolveReadPath(std::string& out, const char* key) const;
    bool StageForWrite(const char* key) const;
    bool RenameStaged(LRecord& record, const char* oldPath, const char* newPath,
                      bool& renamed) const;
    bool SyncsToCloud() const;
    bool MakeCompanionPath(std::string& out, const char* key, const char* suffix) const;

    char m_szFolder[kLFixedBufferSize];
    char m_szName[kLFixedBufferSize];
    char m_szBaseFolder[kLFixedBufferSize] = {}; // the business's list folder when staged
};

// What a record bound to a list saves through.
template <class List>
class LDataStoreRecordStore;

template <>
class LDataStoreRecordStore<LFileStoreListBase> : public LRecordStore {
public:
    explicit LDataStoreRecordStore(const LFileStoreListBase& list, bool createOnly = false)
        : m_list(list), m_bCreateOnly(createOnly) {}
    bool Save(LRecord& record) override {
        return m_list.Save(record, m_bCreateOnly) == kLFileStoreSaved;
    }
    bool Update(LRecord& record, LRecordModifyFunction modify, void* context) override;

private:
    LFileStoreListBase m_list;
    bool m_bCreateOnly;
};

// Walks a list in the order of the folder listing. The record holds the current record
// and is unbound once the walk is over:
//   for (it = list.CreateIteratorBase(record); record.IsBound(); it->Next(record)) ...
class LFileStoreIteratorBase {
public:
    LFileStoreIteratorBase(const LFileStoreListBase& list, LRecord& record);
    virtual ~LFileStoreIteratorBase() = default;
    LFileStoreIteratorBase(const LFileStoreIteratorBase&) = delete;
    LFileStoreIteratorBase& operator=(const LFileStoreIteratorBase&) = delete;

    // Saves the current record when it changed, then moves to the next one.
    virtual void Next(LRecord& record);

private:
    LFileStoreListBase m_list;
    LFile::FolderIterator m_listing;
    // A staged list is walked in two passes: the staging folder, then the business's
    // records that were neither staged nor deleted.
    bool m_bBasePass = false;
};
