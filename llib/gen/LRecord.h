#pragma once
// One record in memory: a primary key and an ordered list of named text fields, each
// marked changed or deleted since it was loaded. A record bound to a store saves
// through it when flushed, reopened, invalidated or destroyed with unsaved changes;
// reading never writes.

#include "llib/gen/LList.h"
#include "llib/gen/LRecordField.h"
#include "llib/gen/LString.h"

#include <ctime>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class LRecord;

// A part of a loaded file that is no field of the record: a pair without a name, bytes
// that a NUL byte spoils, or a later pair of a name already read (the first one wins, so
// that every reader sees the same value). Saves write it back as it stood, except a later
// pair of a field that the record changed or deleted.
struct LRecordKeptPart {
    char szName[kLRecordFieldNameSize]; // empty when the part has no readable name
    LStringLongTemplate<char> text;
};

// Changes a record in a read-modify-write; false to write nothing.
using LRecordModifyFunction = bool (*)(LRecord& record, void* context);

// What a bound record saves through: a record list, or an in-memory storage.
class LRecordStore {
public:
    virtual ~LRecordStore() = default;
    virtual bool Save(LRecord& record) = 0;
    // Runs modify on the stored copy of record under one lock and writes it; record then
    // holds the written fields. A store no other writer shares modifies record itself.
    virtual bool Update(LRecord& record, LRecordModifyFunction modify, void* context);
};

class LRecord {
public:
    LRecord();
    ~LRecord();
    LRecord(const LRecord&) = delete;
    LRecord& operator=(const LRecord&) = delete;

    void SetPrimaryKey(const char* key);
    void SetString(const char* name, const char* value);
    void SetInt(const char* name, int value);
    void SetInt64(const char* name, long long value);
    // "%.6lf" with "." as the decimal point whatever the locale.
    void SetFloat(const char* name, double value);
    void SetBool(const char* name, bool value) { SetInt(name, value ? 1 : 0); }
    void SetTimeT(const char* name, time_t value) { SetInt64(name, value); }

    // Into a 260-byte buffer, cut to 259 bytes at a whole character.
    void GetString(const char* name, const char* defaultValue, char* out) const;
    void GetString(const char* name, const char* defaultValue,
                   LStringLongTemplate<char>& out) const;
    int GetInt(const char* name, int defaultValue) const;
    bool GetBool(const char* name, bool defaultValue) const;
    double GetFloat(const char* name) const;
    double GetFloat(const char* name, double defaultValue) const;
    long long GetInt64(const char* name, long long defaultValue) const;
    time_t GetTimeT(const char* name, time_t defaultValue) const;
    bool TestFieldExists(const char* name) const;
    void DeleteField(const char* name);
    void CopyRecord(const LRecord& other);
    // Saves pending changes and unbinds; false (and a line in the day log) when the save
    // failed and the changes are lost.
    bool Invalidate();
    bool Flush();
    // A change that builds on what another writer may have stored meanwhile (a line
    // appended to a log): pending changes are saved first, then modify runs on the stored
    // fields under the record's lock, and this copy takes the fields as written. False
    // when unbound, when modify declined or when nothing could be written.
    template <class Modify>
    bool UpdateStored(Modify&& modify) {
        using Function = std::remove_reference_t<Modify>;
        return UpdateStoredWith(
            [](LRecord& record, void* context) {
                return (*static_cast<Function*>(context))(record);
            },
            const_cast<void*>(static_cast<const void*>(&modify)));
    }
    bool UpdateStoredWith(LRecordModifyFunction modify, void* context);
    // Takes the visible fields of written as stored values: nothing left to save for them.
    void TakeStoredFields(const LRecord& written);

    bool IsBound() const { return m_pStore != nullptr; }
    bool HasUnsavedChanges() const { return m_bUnsavedChanges; }
    const char* GetPrimaryKey() const { return m_szKey; }
    const char* GetLoadedKey() const { return m_szLoadedKey; }

    // For the stores that load, save and bind records.
    void Bind(LRecordStore* store);
    void SetKeys(const char* key, const char* loadedKey);
    void SetLoadedKey(const char* loadedKey);
    void ClearUnsavedChanges() { m_bUnsavedChanges = false; }
    LList<LRecordField>& GetFields() { return m_fields; }
    const LList<LRecordField>& GetFields() const { return m_fields; }
    // The first field of that name, deleted or not.
    LRecordField* FindField(const char* name) const;
    void AppendField(LRecordField* field);
    // Keeps the text of a loaded file, so that the fields read from it can refer to
    // their values in it instead of holding copies.
    const char* AdoptText(LStringLongTemplate<char>&& text);
    // Unlinks the first field and hands it to the caller; null when there is none.
    LRecordField* DetachFirstField();
    // Fields and kept parts.
    void ClearFields();
    void KeepPart(const char* name, const char* text, size_t length);
    const std::vector<LRecordKeptPart>& GetKeptParts() const { return m_keptParts; }
    // Replaces the kept parts by those of other, which loses them.
    void TakeKeptParts(LRecord& other);

private:
    const LRecordField* FindVisibleField(const char* name) const;
    // Saves through the store; a failed save is logged.
    bool SaveOrLog();
    void Unbind();
    void ForgetNameIndex();

    LRecordStore* m_pStore = nullptr;
    char m_szKey[kLFixedBufferSize];
    char m_szLoadedKey[kLFixedBufferSize];
    // Declared before the fields, so that the fields that refer to it go first.
    LStringLongTemplate<char> m_loadedText;
    LList<LRecordField> m_fields;
    LRecordField* m_pLastField = nullptr;
    size_t m_fieldCount = 0;
    std::vector<LRecordKeptPart> m_keptParts;
    // The first field of each name, for records with many fields that are searched
    // often (a document has a dozen fields per item line and a printout reads them all).
    mutable std::unordered_map<std::string_view, LRecordField*> m_nameIndex;
    mutable bool m_bNameIndexComplete = false;
    mutable int m_searchesWithoutIndex = 0;
    bool m_bUnsavedChanges = false;
};
