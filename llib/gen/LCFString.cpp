/*
 * Stores text after checking it as UTF-8 through a UTF-32 copy, and hands it out whole or cut to a
 * buffer.
 */
#include "llib/gen/LCFString.h"

#include "llib/gen/LCharsets.h"

#include <cstring>
#include <memory>

namespace {

// The widest UTF-8 form of one code point.
constexpr size_t kMaxUTF8Bytes = 4;

} // namespace

void LCFString::SetString(const char* text) {
    if (!text || !text[0]) {
        m_text.Free();
        return;
    }
    size_t length = strlen(text);
    std::unique_ptr<char32_t[]> wide(new char32_t[length + 1]);
    if (LCopyUTF32FromUTF8Native(wide.get(), text, length + 1) == kLCharsetDone) {
        m_text = text;
        return;
    }
    // What was converted before the illegal sequence goes back to UTF-8; its code points number at
    // most length, and one byte more holds the NUL.
    size_t size = kMaxUTF8Bytes * length + 1;
    std::unique_ptr<char[]> legal(new char[size]);
    LCopyUTF8FromUTF32Native(legal.get(), wide.get(), size);
    m_text = legal.get();
}

void LCFString::GetString(LStringLongTemplate<char>& out) const {
    out = m_text;
}

void LCFString::GetString(char* buffer, size_t size) const {
    if (size > 0)
        utf8strlcpy(buffer, m_text.c_str(), size);
}
