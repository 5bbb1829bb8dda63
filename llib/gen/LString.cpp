/*
 * Implements the growable string and the fixed 260-byte string. In the growable one, pointer,
 * length and capacity change together in TakeBuffer whenever a buffer is replaced, and new
 * contents are built before the old buffer is freed. Capacity counts the NUL, so a string with
 * storage keeps its length below its capacity. Formatted text goes through writer objects that
 * tplprintf fills, and Terminate must run before the length is read.
 */
#include "llib/gen/LString.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Running out of memory ends the process, as everywhere in the program.
char* Allocate(size_t size) {
    // The size passed in is never 0: each caller counts the NUL or has found the request larger
    // than the present capacity.
    char* data = static_cast<char*>(malloc(size));
    if (!data)
        abort();
    return data;
}

// The text needs no NUL of its own, so this also serves for a piece cut from the middle of a
// longer text.
char* CopyExact(const char* text, size_t length) {
    char* data = Allocate(length + 1);
    memcpy(data, text, length);
    data[length] = 0;
    return data;
}

} // namespace

// text must not be null. An empty text still gets a one-byte buffer, so GetData() is not null
// afterwards, unlike after default construction.
LStringLongTemplate<char>::LStringLongTemplate(const char* text) {
    size_t length = strlen(text);
    TakeBuffer(CopyExact(text, length), length, length + 1);
}

// A null string is copied as a null string. Otherwise only the text is copied, not the spare
// capacity of the source.
LStringLongTemplate<char>::LStringLongTemplate(const LStringLongTemplate& other) {
    if (other.m_pData)
        TakeBuffer(CopyExact(other.m_pData, other.m_length), other.m_length, other.m_length + 1);
}

LStringLongTemplate<char>::LStringLongTemplate(LStringLongTemplate&& other) noexcept
    : m_pData(other.m_pData), m_length(other.m_length), m_capacity(other.m_capacity) {
    // The source must let go of the buffer, or both destructors would free it. It stays usable as
    // a null string.
    other.m_pData = nullptr;
    other.m_length = other.m_capacity = 0;
}

LStringLongTemplate<char>::~LStringLongTemplate() {
    free(m_pData);
}

LStringLongTemplate<char>& LStringLongTemplate<char>::operator=(const char* text) {
    size_t length = strlen(text);
    // The copy is made before the old buffer goes, so text may lie inside it.
    TakeBuffer(CopyExact(text, length), length, length + 1);
    return *this;
}

LStringLongTemplate<char>& LStringLongTemplate<char>::operator=(const LStringLongTemplate& other) {
    if (this == &other)
        return *this;
    if (!other.m_pData)
        Free();
    else
        TakeBuffer(CopyExact(other.m_pData, other.m_length), other.m_length, other.m_length + 1);
    return *this;
}

LStringLongTemplate<char>&
LStringLongTemplate<char>::operator=(LStringLongTemplate&& other) noexcept {
    // Without this test, moving a string onto itself would make TakeBuffer free the very buffer it
    // had just installed.
    if (this != &other) {
        TakeBuffer(other.m_pData, other.m_length, other.m_capacity);
        other.m_pData = nullptr;
        other.m_length = other.m_capacity = 0;
    }
    return *this;
}

// Takes ownership of data, which must come from malloc or be null, and must not be the buffer
// already held. The old pointer is freed last, once the fields describe the new buffer.
void LStringLongTemplate<char>::TakeBuffer(char* data, size_t length, size_t capacity) {
    char* old = m_pData;
    m_pData = data;
    m_length = length;
    m_capacity = capacity;
    free(old);
}

void LStringLongTemplate<char>::AssignSubStringInternal(const char* source, size_t sourceLength,
                                                        size_t start, size_t count) {
    // source may lie inside this string, because the piece is copied before the old buffer is
    // freed. A start at or past the end, or a count of 0, gives the null string.
    if (start < sourceLength && count > 0) {
        // Subtracting first avoids the overflow that start + count could have with a huge count.
        // With sourceLength 10, start 7 and count 5, three bytes are taken.
        size_t length = std::min(sourceLength - start, count);
        TakeBuffer(CopyExact(source + start, length), length, length + 1);
    } else {
        Free();
    }
}

// size includes the NUL. The buffer never shrinks and the text is kept; the result is true on
// every return, since a failed allocation ends the process.
bool LStringLongTemplate<char>::GrowToSize(size_t size) {
    if (m_capacity >= size)
        return true;
    char* data = Allocate(size);
    // A null string has length 0, so this test also keeps a null pointer away from memcpy.
    if (m_length)
        memcpy(data, m_pData, m_length);
    data[m_length] = 0;
    TakeBuffer(data, m_length, size);
    return true;
}

// Every Append overload ends here. Appending zero bytes to a null string still allocates, which
// leaves an empty string with storage.
void LStringLongTemplate<char>::AppendBytes(const char* bytes, size_t n) {
    // The 1 is for the NUL: with capacity 260 and length 250, nine more bytes fit in place and ten
    // do not. Ten then ask for 260 + 250 + 10 + 1 = 521 bytes.
    if (m_length + n + 1 > m_capacity) {
        // bytes may lie inside our own buffer: keep it until the copy is done.
        size_t size = std::max(m_capacity + m_length + n + 1, kLFixedBufferSize);
        char* data = Allocate(size);
        if (m_length)
            memcpy(data, m_pData, m_length);
        memcpy(data + m_length, bytes, n);
        data[m_length + n] = 0;
        TakeBuffer(data, m_length + n, size);
        return;
    }
    memmove(m_pData + m_length, bytes, n);
    m_length += n;
    m_pData[m_length] = 0;
}

void LStringLongTemplate<char>::Append(const char* text) {
    AppendBytes(text, strlen(text));
}

void LStringLongTemplate<char>::Append(const char* bytes, size_t n) {
    AppendBytes(bytes, n);
}

void LStringLongTemplate<char>::Append(char c) {
    AppendBytes(&c, 1);
}

void LStringLongTemplate<char>::Append(const LStringLongTemplate& other) {
    // Leaves this string untouched, so a null string stays null here, whereas appending an empty C
    // string gives it a buffer.
    if (other.m_length == 0)
        return;
    AppendBytes(other.m_pData, other.m_length);
}

// Each hit builds a new exact-fit buffer, so the spare capacity is lost and the cost grows with
// hits times length. pattern and replacement must lie outside this string, whose buffer is freed
// at each hit.
void LStringLongTemplate<char>::ReplaceText(const char* pattern, const char* replacement) {
    size_t patternLength = strlen(pattern);
    if (!m_pData || patternLength == 0)
        return;
    size_t replacementLength = strlen(replacement);
    size_t from = 0;
    while (from <= m_length) {
        const char* hit = static_cast<const char*>(
            memmem(m_pData + from, m_length - from, pattern, patternLength));
        if (!hit)
            break;
        size_t at = static_cast<size_t>(hit - m_pData);
        // Adding before subtracting keeps the unsigned value from wrapping when the text shrinks.
        // Replacing "X" by "YY" in "aXbX" gives 4 + 2 - 1 = 5 after the first hit.
        size_t length = m_length + replacementLength - patternLength;
        char* data = Allocate(length + 1);
        memcpy(data, m_pData, at);
        memcpy(data + at, replacement, replacementLength);
        memcpy(data + at + replacementLength, m_pData + at + patternLength,
               m_length - at - patternLength);
        data[length] = 0;
        TakeBuffer(data, length, length + 1);
        // The search goes on behind the inserted text, so a replacement that contains the pattern
        // is not replaced again and the loop ends.
        from = at + replacementLength;
    }
}

void LStringLongTemplate<char>::Empty() {
    if (!m_pData)
        return;
    m_pData[0] = 0;
    m_length = 0;
}

void LStringLongTemplate<char>::Free() {
    TakeBuffer(nullptr, 0, 0);
}

void LStringLongTemplate<char>::SetLength(size_t n) {
    if (!m_pData)
        return;
    // The cap leaves room for the NUL. A buffer that is held has a capacity of at least 1, so the
    // subtraction cannot wrap.
    m_length = std::min(n, m_capacity - 1);
    m_pData[m_length] = 0;
}

// Returns the length of the whole string, also when appending, not just the number of bytes added.
size_t LStringLongTemplate<char>::FormatArgs(const char* format, const LPrintfArg* args,
                                             size_t count, bool append) {
    if (append) {
        LStringLongTemplateAppender<char> writer(*this);
        tplprintf(writer, format, args, count);
        writer.Terminate();
    } else {
        LStringLongTemplateWriter<char> writer(*this);
        tplprintf(writer, format, args, count);
        writer.Terminate();
    }
    return m_length;
}

LStringShortTemplate<char>::LStringShortTemplate(const char* text) {
    utf8strlcpy(m_sz, text, kSize);
}

size_t LStringShortTemplate<char>::FormatArgs(const char* format, const LPrintfArg* args,
                                              size_t count) {
    // The writer gets 259 as its limit, one less than the array, which leaves the last byte for
    // the NUL.
    LFixedLengthStringWriterTemplate<char> writer(m_sz, kSize - 1);
    tplprintf(writer, format, args, count);
    writer.Terminate();
    return writer.GetLength();
}
