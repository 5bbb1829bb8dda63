#pragma once
// The program's string types. All text is UTF-8 in plain bytes.
//
// LStringLongTemplate<char>: growable, NUL-terminated; a null data pointer is the empty
// string. Assignment allocates an exact fit; appending reserves at least 260 bytes and
// then grows by at least the needed size, so repeated appends are amortised.
// LStringShortTemplate<char>: 259 bytes of text and the NUL in place, no heap.

#include "llib/gen/LPrintfArg.h"

#include <cstddef>

// The size of every fixed text buffer: paths, names, keys, setting values.
inline constexpr size_t kLFixedBufferSize = 260;

template <class T>
class LStringLongTemplate;
template <class T>
class LStringLongTemplateWriter;
template <class T>
class LStringShortTemplate;

template <>
class LStringLongTemplate<char> {
public:
    LStringLongTemplate() = default;
    LStringLongTemplate(const char* text);
    LStringLongTemplate(const LStringLongTemplate& other);
    LStringLongTemplate(LStringLongTemplate&& other) noexcept;
    ~LStringLongTemplate();

    LStringLongTemplate& operator=(const char* text);
    LStringLongTemplate& operator=(const LStringLongTemplate& other);
    LStringLongTemplate& operator=(LStringLongTemplate&& other) noexcept;

    void AssignSubStringInternal(const char* source, size_t sourceLength, size_t start,
                                 size_t count);
    bool GrowToSize(size_t size);

    void Append(const char* text);
    void Append(const char* bytes, size_t n);
    void Append(char c);
    void Append(const LStringLongTemplate& other);
    void ReplaceText(const char* pattern, const char* replacement);
    // Keeps the buffer; the text becomes empty.
    void Empty();
    // Frees the buffer; the string becomes the null string.
    void Free();

    template <class... A>
    size_t sprintf(const char* format, const A&... args) {
        return FormatArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A), false);
    }
    template <class... A>
    size_t tsprintfappend(const char* format, const A&... args) {
        return FormatArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A), true);
    }
    size_t FormatArgs(const char* format, const LPrintfArg* args, size_t count, bool append);

    const char* c_str() const { return m_pData ? m_pData : ""; }
    operator const char*() const { return c_str(); }
    // The raw buffer: null when the string never held storage.
    char* GetData() { return m_pData; }
    const char* GetData() const { return m_pData; }
    size_t GetLength() const { return m_length; }
    size_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    // For code that filled the buffer itself: n must be below the capacity.
    void SetLength(size_t n);

private:
    void AppendBytes(const char* bytes, size_t n);
    void TakeBuffer(char* data, size_t length, size_t capacity);

    char* m_pData = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;

    friend class LStringLongTemplateWriter<char>;
};

// Strings compare with strcmp and friends, never by pointer through their conversion.
bool operator==(const LStringLongTemplate<char>&, const LStringLongTemplate<char>&) = delete;
bool operator==(const LStringLongTemplate<char>&, const char*) = delete;

// Wraps the format text of LStringShortTemplate's formatting constructor, so that
// construction from a format cannot be mistaken for construction from plain text.
template <class T>
struct LStringPrintFormatTemplate {
    explicit LStringPrintFormatTemplate(const T* format) : pFormat(format) {}
    const T* pFormat;
};

template <>
class LStringShortTemplate<char> {
public:
    static constexpr size_t kSize = kLFixedBufferSize;

    LStringShortTemplate() { m_sz[0] = 0; }
    // Copies the text, cut to 259 bytes at a whole character.
    explicit LStringShortTemplate(const char* text);
    template <class... A>
    LStringShortTemplate(LStringPrintFormatTemplate<char> format, const A&... args) {
        FormatArgs(format.pFormat, LPrintfArgs<A...>(args...).items, sizeof...(A));
    }

    template <class... A>
    size_t sprintf(const char* format, const A&... args) {
        return FormatArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A));
    }
    size_t FormatArgs(const char* format, const LPrintfArg* args, size_t count);

    const char* c_str() const { return m_sz; }
    operator const char*() const { return m_sz; }
    char* GetBuffer() { return m_sz; }

private:
    char m_sz[kSize];
};

bool operator==(const LStringShortTemplate<char>&, const LStringShortTemplate<char>&) = delete;
bool operator==(const LStringShortTemplate<char>&, const char*) = delete;

template <class... A>
size_t sprintf(LStringLongTemplate<char>& target, const char* format, const A&... args) {
    return target.sprintf(format, args...);
}
template <class... A>
size_t tsprintfappend(LStringLongTemplate<char>& target, const char* format, const A&... args) {
    return target.tsprintfappend(format, args...);
}
template <class... A>
size_t sprintf(LStringShortTemplate<char>& target, const char* format, const A&... args) {
    return target.sprintf(format, args...);
}
