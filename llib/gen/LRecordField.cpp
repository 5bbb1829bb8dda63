/*
 * Stores a field's name and value, decoding the value when it is first needed. While m_pEncoded is
 * set, the value is still encoded text owned by someone else; once it is null, m_value counts.
 * Reading, replacing or moving a value ends in that second state. Memory for fields comes from a
 * list of freed blocks that each thread keeps for itself.
 */
#include "llib/gen/LRecordField.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Freed fields kept per thread for reuse; beyond this many they go back to the heap.
constexpr size_t kPoolLimit = 8192;

// Laid over the memory of a freed field, so the list of free blocks needs no memory of its own.
struct FreeField {
    FreeField* pNext;
};

struct FieldPool {
    FreeField* pFirst = nullptr;
    size_t count = 0;
    // Runs when the thread ends and gives its kept blocks back to the heap.
    ~FieldPool() {
        while (pFirst) {
            FreeField* next = pFirst->pNext;
            ::operator delete(pFirst);
            pFirst = next;
        }
    }
};

thread_local FieldPool tPool;

void CopyName(char* out, const char* name) {
    LCharsetsCopyCut(out, kLRecordFieldNameSize, name, strlen(name));
}

constexpr struct ValueStops {
    bool bytes[256] = {};
    constexpr ValueStops() { bytes[static_cast<unsigned char>('&')] = true; }
} kValueStops;

// Decodes an encoded value up to its "&" or NUL, into an exact fit.
void DecodeValue(const char* encoded, LStringLongTemplate<char>& out) {
    char chunk[1024];
    LURIDecodeResult result = LURIDecodeToBuffer(encoded, kValueStops.bytes, chunk, sizeof chunk);
    LStringLongTemplate<char> decoded;
    decoded.AssignSubStringInternal(chunk, result.written, 0, result.written);
    // Input and output advance differently: "a%20b" is 5 encoded bytes but 3 decoded ones. The
    // next chunk therefore starts after the bytes consumed, not after those written.
    size_t consumed = result.consumed;
    while (!result.finished) {
        result = LURIDecodeToBuffer(encoded + consumed, kValueStops.bytes, chunk, sizeof chunk);
        decoded.Append(chunk, result.written);
        consumed += result.consumed;
    }
    out = std::move(decoded);
}

} // namespace

void* LRecordField::operator new(size_t size) {
    // Pooled blocks have exactly the size of a field, so a request for another size goes to the
    // heap.
    if (size == sizeof(LRecordField) && tPool.pFirst) {
        FreeField* field = tPool.pFirst;
        tPool.pFirst = field->pNext;
        --tPool.count;
        return field;
    }
    return ::operator new(size);
}

void LRecordField::operator delete(void* pointer) {
    if (!pointer)
        return;
    if (tPool.count >= kPoolLimit) {
        ::operator delete(pointer);
        return;
    }
    FreeField* field = static_cast<FreeField*>(pointer);
    field->pNext = tPool.pFirst;
    tPool.pFirst = field;
    ++tPool.count;
}

LRecordField::LRecordField(const char* name, const char* value) : m_value(value) {
    CopyName(szName, name);
}

LRecordField::LRecordField(const char* name, LRecordEncodedValue encodedValue)
    : bChanged(false), m_pEncoded(encodedValue.pText) {
    CopyName(szName, name);
}

// Decoding changes only mutable members, so a const field can do it, and later calls return the
// stored result.
const LStringLongTemplate<char>& LRecordField::GetValue() const {
    if (m_pEncoded) {
        DecodeValue(m_pEncoded, m_value);
        m_pEncoded = nullptr;
    }
    return m_value;
}

void LRecordField::SetValue(const char* value) {
    m_value = value;
    // If the pointer stayed, the next GetValue would overwrite the new value with the old encoded
    // text.
    m_pEncoded = nullptr;
}

void LRecordField::TakeValue(LRecordField& other) {
    // A value not yet decoded would leave an empty m_value to move. Name and flags are not taken
    // over.
    other.OwnValue();
    m_value = std::move(other.m_value);
    m_pEncoded = nullptr;
}

void LRecordField::OwnValue() {
    GetValue();
}
