#pragma once
// An in-memory record list for preview documents that are never written. Records
// opened from it are copies bound to the storage; saving copies them back.

#include "llib/gen/LRecord.h"
#include "llib/gen/LVector.h"

#include <cstddef>

class LQVTempRecordStorage {
public:
    LQVTempRecordStorage() = default;
    ~LQVTempRecordStorage();
    LQVTempRecordStorage(const LQVTempRecordStorage&) = delete;
    LQVTempRecordStorage& operator=(const LQVTempRecordStorage&) = delete;

    LRecord* FindRecord(const char* key) const;
    bool Open(LRecord& record, const char* key);
    bool CreateNewRecord(LRecord& record, const char* key);
    bool Save(const LRecord& record) const;
    bool Delete(const char* key);
    void DeleteAt(size_t index);
    size_t GetCount() const { return m_records.GetSize(); }

private:
    LVector<LRecord*> m_records;
};

// The store object of a record bound to an in-memory storage.
class LQVTempRecordStore : public LRecordStore {
public:
    explicit LQVTempRecordStore(const LQVTempRecordStorage& storage) : m_pStorage(&storage) {}
    bool Save(LRecord& record) override { return m_pStorage->Save(record); }

private:
    const LQVTempRecordStorage* m_pStorage;
};
