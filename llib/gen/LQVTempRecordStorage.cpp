/*
 * Holds records in a vector of owned pointers and finds them by a linear search on the primary
 * key. Callers work on copies: opening fills the caller's record from the stored one and binds it
 * to a store object, whose Save comes back here and copies the record over the stored one with the
 * same key.
 */
#include "llib/gen/LQVTempRecordStorage.h"

#include <cstring>

LQVTempRecordStorage::~LQVTempRecordStorage() {
    for (size_t i = 0; i < m_records.GetSize(); ++i) {
        m_records[i]->ClearUnsavedChanges();
        delete m_records[i];
    }
}

LRecord* LQVTempRecordStorage::FindRecord(const char* key) const {
    for (size_t i = 0; i < m_records.GetSize(); ++i)
        if (strncmp(m_records[i]->GetPrimaryKey(), key, kLFixedBufferSize) == 0)
            return m_records[i];
    return nullptr;
}

bool LQVTempRecordStorage::Open(LRecord& record, const char* key) {
    LRecord* stored = FindRecord(key);
    if (!stored)
        return false;
    record.Invalidate();
    record.SetKeys(key, key);
    record.CopyRecord(*stored);
    record.Bind(new LQVTempRecordStore(*this));
    return true;
}

// A key already in the list is not an error: its stored record is opened with its contents as they
// are.
bool LQVTempRecordStorage::CreateNewRecord(LRecord& record, const char* key) {
    if (!FindRecord(key)) {
        LRecord* stored = new LRecord;
        stored->SetKeys(key, key);
        stored->Bind(new LQVTempRecordStore(*this));
        m_records.Add(stored);
    }
    return Open(record, key);
}

bool LQVTempRecordStorage::Save(const LRecord& record) const {
    LRecord* stored = FindRecord(record.GetPrimaryKey());
    if (stored) {
        stored->CopyRecord(record);
        stored->ClearUnsavedChanges();
    }
    return true;
}

bool LQVTempRecordStorage::Delete(const char* key) {
    for (size_t i = 0; i < m_records.GetSize(); ++i) {
        if (strncmp(m_records[i]->GetPrimaryKey(), key, kLFixedBufferSize) == 0) {
            DeleteAt(i);
            return true;
        }
    }
    return false;
}

// An index past the end is ignored. Later records move down one place, so their indexes change:
// removing 1 of 4 moves 2 and 3 to 1 and 2.
void LQVTempRecordStorage::DeleteAt(size_t index) {
    size_t count = m_records.GetSize();
    if (index >= count)
        return;
    LRecord* removed = m_records[index];
    for (size_t i = index + 1; i < count; ++i)
        m_records[i - 1] = m_records[i];
    m_records.SetSize(count - 1);
    // Stored records belong to the storage: removing one never saves it anywhere.
    removed->ClearUnsavedChanges();
    delete removed;
}
