#pragma once
// The formatted output engine: one printf-style walk that writes through a writer, with
// four escaping conversions of its own (%H HTML, %J JSON, %U URI, %V JavaScript).
// Numeric conversions go through the C library's formatter.

#include "llib/gen/LString.h"

#include <cstddef>
#include <cstring>

template <class T>
class LFixedLengthStringWriterTemplate;

// Writes into a caller's buffer of limit bytes (plus room for the NUL that the owner
// stores). What does not fit is dropped; a cut never ends inside a UTF-8 character or
// inside an escape, and once anything was dropped nothing more is written.
template <>
class LFixedLengthStringWriterTemplate<char> {
public:
    LFixedLengthStringWriterTemplate(char* buffer, size_t limit, size_t length = 0)
        : m_pBuffer(buffer), m_length(length), m_limit(limit) {}

    void Put(char c) {
        if (m_bCut)
            return;
        if (m_length < m_limit)
            m_pBuffer[m_length++] = c;
        else
            Cut();
    }
    // Writes the bytes whole or not at all.
    void PutUnit(const char* bytes, size_t n) {
        if (m_bCut)
            return;
        if (n <= m_limit - m_length) {
            memcpy(m_pBuffer + m_length, bytes, n);
            m_length += n;
        } else {
            m_bCut = true;
        }
    }
    // Plain text bytes: cut like single bytes.
    void PutRun(const char* bytes, size_t n) {
        if (!m_bCut && n <= m_limit - m_length) {
            memcpy(m_pBuffer + m_length, bytes, n);
            m_length += n;
        } else {
            PutRunCut(bytes, n);
        }
    }
    size_t GetLength() const { return m_length; }
    bool WasCut() const { return m_bCut; }
    void Terminate() { m_pBuffer[m_length] = 0; }

private:
    void Cut();
    void PutRunCut(const char* bytes, size_t n);

    char* m_pBuffer;
    size_t m_length;
    size_t m_limit;
    bool m_bCut = false;
};

// Builds an LStringLongTemplate<char>: each byte at the end, the capacity quadrupled
// whenever it is reached, and nothing more stored above 512 MiB.
template <>
class LStringLongTemplateWriter<char> {
public:
    static constexpr size_t kGrowthLimit = 536870912;

    // Replaces the target's content.
    explicit LStringLongTemplateWriter(LStringLongTemplate<char>& target);

    void Put(char c) {
        LStringLongTemplate<char>& s = *m_pTarget;
        s.m_pData[s.m_length++] = c;
        if (s.m_length == s.m_capacity)
            Grow();
    }
    void PutUnit(const char* bytes, size_t n) { PutRun(bytes, n); }
    // The same as putting the bytes one by one, in one copy.
    void PutRun(const char* bytes, size_t n) {
        LStringLongTemplate<char>& s = *m_pTarget;
        if (n < s.m_capacity - s.m_length) {
            memcpy(s.m_pData + s.m_length, bytes, n);
            s.m_length += n;
            return;
        }
        PutRunGrowing(bytes, n);
    }
    size_t GetLength() const { return m_pTarget->m_length; }
    void Terminate() { m_pTarget->m_pData[m_pTarget->m_length] = 0; }

protected:
    struct KeepContent {};
    LStringLongTemplateWriter(LStringLongTemplate<char>& target, KeepContent);

private:
    void Grow();
    void PutRunGrowing(const char* bytes, size_t n);

    LStringLongTemplate<char>* m_pTarget;
};

template <class T>
class LStringLongTemplateAppender;

// Writes after the target's content.
template <>
class LStringLongTemplateAppender<char> : public LStringLongTemplateWriter<char> {
public:
    explicit LStringLongTemplateAppender(LStringLongTemplate<char>& target)
        : LStringLongTemplateWriter<char>(target, KeepContent{}) {}
};

// Output for a web connection: text is already UTF-8, so bytes pass unchanged.
class LUTF8EncodeWriter : public LStringLongTemplateWriter<char> {
public:
    explicit LUTF8EncodeWriter(LStringLongTemplate<char>& target)
        : LStringLongTemplateWriter<char>(target) {}
};

template <class W>
size_t tplprintf(W& writer, const char* format, const LPrintfArg* args, size_t count);

template <class W>
void tplstrcpy(W& writer, const char* text) {
    if (text)
        writer.PutRun(text, strlen(text));
}

// Formats into buffer of size bytes and terminates it; answers the bytes written.
size_t tplsnprintfArgs(char* buffer, size_t size, const char* format, const LPrintfArg* args,
                       size_t count);

template <class... A>
size_t tplsnprintf(char* buffer, size_t size, const char* format, const A&... args) {
    return tplsnprintfArgs(buffer, size, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
}

// Formats after what the writer holds; the caller terminates.
template <class... A>
size_t tplwprintf(LFixedLengthStringWriterTemplate<char>& writer, const char* format,
                  const A&... args) {
    return tplprintf(writer, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
}
template <class... A>
size_t sprintf(LFixedLengthStringWriterTemplate<char>& writer, const char* format,
               const A&... args) {
    return tplprintf(writer, format, LPrintfArgs<A...>(args...).items, sizeof...(A));
}
