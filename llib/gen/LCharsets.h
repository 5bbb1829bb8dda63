#pragma once
// UTF-8 measuring and cutting, and conversions between UTF-8, UTF-16 and UTF-32.
// Destination sizes count destination units (bytes for UTF-8), terminator included.

#include "llib/gen/LString.h"

#include <cstddef>

// Status of a conversion.
enum LCharsetStatus : int {
    kLCharsetDone = 0,
    kLCharsetDestinationFull = 1,
    kLCharsetIllegal = 2,
};

// The first unit of a UTF-16 surrogate pair.
constexpr bool LCharsetsIsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Bytes of the character that starts with this byte, by its lead byte alone.
size_t LCharsetsUTF8LeadLength(unsigned char lead);
// The length of text without a last character that its lead byte says is incomplete.
size_t LCharsetsUTF8CompleteLength(const char* text, size_t length);
// The longest prefix of text (length bytes) of at most maxBytes bytes that does not
// end inside a character.
size_t LCharsetsUTF8CutLength(const char* text, size_t length, size_t maxBytes);
// Copies length bytes of text into out of outSize bytes (at least 1), cut at a whole
// character, and terminates it; answers the bytes copied.
size_t LCharsetsCopyCut(char* out, size_t outSize, const char* text, size_t length);

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool LIsValidUTF8(const char* text, size_t length);
// The offset of the first byte that does not begin a well-formed character; length when
// all do.
size_t LUTF8InvalidOffset(const char* text, size_t length);
// Whether every byte of text is below 0x80.
bool LCharsetsIsASCII(const char* text, size_t length);

size_t utf8strlen(const char* text);
size_t LCharsetsUTF8CharIndexToByteIndex(const char* text, size_t n);
size_t utf8strlcpy(char* destination, const char* source, size_t size);
// Lower-cases a 260-byte buffer in place; unchanged when the text is not legal UTF-8.
void LCharsetsLowerCase(char* text);

int LCopyUTF32FromUTF8Native(char32_t* destination, const char* source, size_t size);
int LCopyUTF8FromUTF32Native(char* destination, const char32_t* source, size_t size);
int LCopyUTF32FromUnicode(char32_t* destination, const char16_t* source, size_t size);
int LCopyUnicodeFromUTF32(char16_t* destination, const char32_t* source, size_t size);
int LCopyUTF8FromUnicode(char* destination, const char16_t* source, size_t size);
int LCopyUnicodeFromUTF8(char16_t* destination, const char* source, size_t size);
void LCopyFromUnicode(LStringLongTemplate<char>& string, const char16_t* source);
void LCopyFromUTF8(LStringLongTemplate<char>& string, const char* text);
void LCopyToUTF8(LStringLongTemplate<char>& string, const LStringLongTemplate<char>& source);
size_t lstrlen(const char16_t* text);

// A read-only view of a long string as UTF-8 text.
class LUTF8StringLongRef {
public:
    explicit LUTF8StringLongRef(const LStringLongTemplate<char>& string)
        : m_pText(string.c_str()) {}
    const char* c_str() const { return m_pText; }
    operator const char*() const { return m_pText; }

private:
    const char* m_pText;
};
