/*
 * Holds a record's fields in list order and tracks what still has to be saved. Setters find or
 * append a field and raise m_bUnsavedChanges; Flush, Invalidate and the destructor hand the whole
 * record to the bound store. Getters skip deleted fields, which stay in the list. Fields read from
 * a file may point into m_loadedText, so they must own their values before that text goes.
 * m_pLastField, m_fieldCount and the name index have to follow every change of the list.
 */
#include "llib/gen/LRecord.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

void CopyName(char* out, const char* name) {
    LCharsetsCopyCut(out, kLRecordFieldNameSize, name, strlen(name));
}

// A record is indexed by name once it has this many fields and has been searched this
// many times since it last lost a field: opening a record to read a few fields never
// pays for an index.
constexpr size_t kIndexedFieldCount = 32;
constexpr int kSearchesBeforeIndex = 16;

} // namespace

LRecord::LRecord() {
    m_szKey[0] = 0;
    m_szLoadedKey[0] = 0;
}

// The save comes first because Unbind deletes the store, and it runs while the fields still exist.
LRecord::~LRecord() {
    if (m_pStore) {
        if (m_bUnsavedChanges)
            SaveOrLog();
        Unbind();
    }
}

// Needs a bound store. It leaves m_bUnsavedChanges as it is; the callers go on to drop the record
// or reset the flag.
bool LRecord::SaveOrLog() {
    if (m_pStore->Save(*this))
        return true;
    // Nobody is left to tell: the day log keeps what was lost.
    LOGERRORF("レコード「%s」を保存できませんでした", m_szKey[0] ? m_szKey : m_szLoadedKey);
    return false;
}

// The record owns store from here on. An earlier store is deleted without saving through it.
void LRecord::Bind(LRecordStore* store) {
    Unbind();
    m_pStore = store;
}

void LRecord::Unbind() {
    delete m_pStore;
    m_pStore = nullptr;
}

void LRecord::SetKeys(const char* key, const char* loadedKey) {
    utf8strlcpy(m_szKey, key, sizeof m_szKey);
    SetLoadedKey(loadedKey);
}

void LRecord::SetLoadedKey(const char* loadedKey) {
    utf8strlcpy(m_szLoadedKey, loadedKey, sizeof m_szLoadedKey);
}

// An empty or equal key changes nothing. The loaded key is left alone, so after a renaming a store
// can still see which key the record was loaded under.
void LRecord::SetPrimaryKey(const char* key) {
    if (!*key || strcmp(key, m_szKey) == 0)
        return;
    utf8strlcpy(m_szKey, key, sizeof m_szKey);
    m_bUnsavedChanges = true;
}

LRecordField* LRecord::FindField(const char* name) const {
    char cut[kLRecordFieldNameSize];
    CopyName(cut, name);
    // The searches are counted only from 32 fields on. With 40 fields, searches 1 to 15 walk the
    // list and the 16th builds the index.
    if (!m_bNameIndexComplete &&
        (m_fieldCount < kIndexedFieldCount || ++m_searchesWithoutIndex < kSearchesBeforeIndex)) {
        for (LRecordField* field = m_fields.GetFirst(); field; field = field->pNext)
            if (strcmp(field->szName, cut) == 0)
                return field;
        return nullptr;
    }
    if (!m_bNameIndexComplete) {
        m_nameIndex.clear();
        // emplace keeps the entry that is already there, so a repeated name leads to its first
        // field, as in the walk above. The keys are views of szName inside the fields: an entry
        // must not be used once its field is freed.
        for (LRecordField* field = m_fields.GetFirst(); field; field = field->pNext)
            m_nameIndex.emplace(field->szName, field);
        m_bNameIndexComplete = true;
    }
    auto found = m_nameIndex.find(cut);
    return found != m_nameIndex.end() ? found->second : nullptr;
}

void LRecord::ForgetNameIndex() {
    m_nameIndex.clear();
    m_bNameIndexComplete = false;
    m_searchesWithoutIndex = 0;
}

const LRecordField* LRecord::FindVisibleField(const char* name) const {
    const LRecordField* field = FindField(name);
    return field && !field->bDeleted ? field : nullptr;
}

// Takes ownership of field. The tail pointer spares a walk through the list; it is null when the
// list is empty.
void LRecord::AppendField(LRecordField* field) {
    m_fields.AddAfter(m_pLastField, field);
    m_pLastField = field;
    ++m_fieldCount;
    if (m_bNameIndexComplete)
        m_nameIndex.emplace(field->szName, field);
}

LRecordField* LRecord::DetachFirstField() {
    LListIterator<LRecordField> first(m_fields);
    LRecordField* field = m_fields.Detach(first);
    if (field == m_pLastField)
        m_pLastField = nullptr;
    if (field) {
        // The field may outlive this record's loaded text, so it takes its own copy of the value
        // before it leaves.
        field->OwnValue();
        --m_fieldCount;
        // The index may point at the field that leaves, and a later field of the same name may now
        // be the first.
        ForgetNameIndex();
    }
    return field;
}

const char* LRecord::AdoptText(LStringLongTemplate<char>&& text) {
    // Fields read from the previous text still point into it and have to decode their values
    // before it is replaced.
    if (m_loadedText.GetData())
        for (LRecordField* field = m_fields.GetFirst(); field; field = field->pNext)
            field->OwnValue();
    m_loadedText = std::move(text);
    return m_loadedText.c_str();
}

// The fields go before the text they may refer to. Keys, store and m_bUnsavedChanges stay
// untouched.
void LRecord::ClearFields() {
    m_fields.Clear();
    m_pLastField = nullptr;
    m_fieldCount = 0;
    ForgetNameIndex();
    m_loadedText.Free();
    m_keptParts.clear();
}

void LRecord::KeepPart(const char* name, const char* text, size_t length) {
    LRecordKeptPart& part = m_keptParts.emplace_back();
    CopyName(part.szName, name);
    part.text.Append(text, length);
}

void LRecord::TakeKeptParts(LRecord& other) {
    m_keptParts = std::move(other.m_keptParts);
    other.m_keptParts.clear();
}

void LRecord::SetString(const char* name, const char* value) {
    if (LRecordField* field = FindField(name)) {
        // Writing the value a visible field already has leaves the record unchanged and causes no
        // save. A deleted field is revived in its old place even when the value is the same.
        if (!field->bDeleted && strcmp(field->GetValue().c_str(), value) == 0)
            return;
        field->SetValue(value);
        field->bChanged = true;
        field->bDeleted = false;
    } else {
        AppendField(new LRecordField(name, value));
    }
    m_bUnsavedChanges = true;
}

// The comparison in SetString is by text: setting 5 over a stored "05" counts as a change.
void LRecord::SetInt(const char* name, int value) {
    LStringShortTemplate<char> text(LStringPrintFormatTemplate<char>("%d"), value);
    SetString(name, text);
}

void LRecord::SetInt64(const char* name, long long value) {
    LStringShortTemplate<char> text(LStringPrintFormatTemplate<char>("%lld"), value);
    SetString(name, text);
}

void LRecord::SetFloat(const char* name, double value) {
    char text[kLFixedBufferSize];
    ftotl(text, value);
    SetString(name, text);
}

// The default stands in for a missing or deleted field only; a field with an empty value gives an
// empty string.
void LRecord::GetString(const char* name, const char* defaultValue, char* out) const {
    const LRecordField* field = FindVisibleField(name);
    const char* value = field ? field->GetValue().c_str() : defaultValue;
    utf8strlcpy(out, value, kLFixedBufferSize);
}

void LRecord::GetString(const char* name, const char* defaultValue,
                        LStringLongTemplate<char>& out) const {
    const LRecordField* field = FindVisibleField(name);
    out = field ? field->GetValue() : LStringLongTemplate<char>(defaultValue);
}

// Unlike GetString, this gives the default for an empty value too. Text is read as far as it is a
// number: "12abc" gives 12 and "abc" gives 0.
int LRecord::GetInt(const char* name, int defaultValue) const {
    const LRecordField* field = FindVisibleField(name);
    if (!field || field->GetValue().IsEmpty())
        return defaultValue;
    return static_cast<int>(strtol(field->GetValue().c_str(), nullptr, 10));
}

bool LRecord::GetBool(const char* name, bool defaultValue) const {
    return GetInt(name, defaultValue ? 1 : 0) != 0;
}

double LRecord::GetFloat(const char* name) const {
    char value[kLFixedBufferSize];
    GetString(name, "", value);
    return ttofl(value);
}

double LRecord::GetFloat(const char* name, double defaultValue) const {
    char value[kLFixedBufferSize];
    // The empty default makes a missing field and an empty one look alike, so both lead to
    // defaultValue.
    GetString(name, "", value);
    return value[0] ? ttofl(value) : defaultValue;
}

long long LRecord::GetInt64(const char* name, long long defaultValue) const {
    char value[kLFixedBufferSize];
    GetString(name, "", value);
    return value[0] ? ttoi64template(value) : defaultValue;
}

time_t LRecord::GetTimeT(const char* name, time_t defaultValue) const {
    return static_cast<time_t>(GetInt64(name, defaultValue));
}

bool LRecord::TestFieldExists(const char* name) const {
    return FindVisibleField(name) != nullptr;
}

// The field is only marked, so that a store can see the deletion. As FindField still returns it,
// it also hides any later field of the same name.
void LRecord::DeleteField(const char* name) {
    LRecordField* field = FindField(name);
    if (!field)
        return;
    field->bChanged = true;
    field->bDeleted = true;
    m_bUnsavedChanges = true;
}

void LRecord::CopyRecord(const LRecord& other) {
    // Clearing the fields first would destroy the source if a record were copied onto itself.
    if (&other == this)
        return;
    ClearFields();
    for (const LRecordField* field = other.m_fields.GetFirst(); field; field = field->pNext)
        if (!field->bDeleted)
            AppendField(new LRecordField(field->szName, field->GetValue().c_str()));
    m_bUnsavedChanges = true;
}

bool LRecord::Invalidate() {
    bool saved = true;
    if (m_pStore) {
        if (m_bUnsavedChanges)
            saved = SaveOrLog();
        Unbind();
    }
    m_szKey[0] = 0;
    m_szLoadedKey[0] = 0;
    ClearFields();
    m_bUnsavedChanges = false;
    return saved;
}

bool LRecordStore::Update(LRecord& record, LRecordModifyFunction modify, void* context) {
    return modify(record, context) && Save(record);
}

bool LRecord::UpdateStoredWith(LRecordModifyFunction modify, void* context) {
    // modify works on the stored fields, which would lack any change still pending here. If those
    // changes cannot be saved, modify is not run.
    if (!m_pStore || !Flush())
        return false;
    if (!m_pStore->Update(*this, modify, context))
        return false;
    // The default Update runs modify on this very record, so its setters have raised the flag for
    // changes that are already written.
    m_bUnsavedChanges = false;
    return true;
}

// Fields that written lacks or has marked deleted are left here as they are, and m_bUnsavedChanges
// is not touched.
void LRecord::TakeStoredFields(const LRecord& written) {
    for (const LRecordField* field = written.m_fields.GetFirst(); field; field = field->pNext) {
        if (field->bDeleted)
            continue;
        LRecordField* mine = FindField(field->szName);
        if (!mine) {
            mine = new LRecordField(field->szName, field->GetValue().c_str());
            AppendField(mine);
        } else {
            mine->SetValue(field->GetValue().c_str());
        }
        mine->bChanged = false;
        mine->bDeleted = false;
    }
}

// An unbound record answers true as well, with its changes still pending.
bool LRecord::Flush() {
    if (!m_pStore || !m_bUnsavedChanges)
        return true;
    // A failed save keeps the changes pending, so that a later flush can still write them.
    bool saved = m_pStore->Save(*this);
    if (saved)
        m_bUnsavedChanges = false;
    return saved;
}
