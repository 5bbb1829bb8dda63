#pragma once
// One named field of a record. A field read from a file refers to its still encoded
// value in the record's copy of the file and decodes it when the value is first asked
// for, so that opening a record to read a few fields decodes only those. Fields are
// allocated from a per-thread pool: records make and free many of them at once.

#include "llib/gen/LString.h"

#include <cstddef>

inline constexpr size_t kLRecordFieldNameSize = 64;

// Percent-encoded text as it stands in a record file.
struct LRecordEncodedValue {
    const char* pText;
};

struct LRecordField {
    // A field made in memory: changed, not deleted. The name is cut to 63 bytes.
    LRecordField(const char* name, const char* value);
    // A field read from a file: neither changed nor deleted. Its value is the encoded
    // text at encodedValue, which runs to the next "&" that starts a token or the NUL
    // and stays valid until the field takes its own copy (OwnValue).
    LRecordField(const char* name, LRecordEncodedValue encodedValue);

    const LStringLongTemplate<char>& GetValue() const;
    void SetValue(const char* value);
    // Takes the other field's value.
    void TakeValue(LRecordField& other);
    // Stops referring to the text it was read from (by decoding the value).
    void OwnValue();

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    LRecordField* pNext = nullptr;
    char szName[kLRecordFieldNameSize];
    bool bChanged = true;
    bool bDeleted = false;

private:
    mutable LStringLongTemplate<char> m_value;
    mutable const char* m_pEncoded = nullptr;
};
