#pragma once
// Free functions on NUL-terminated byte strings: trims, replacements, case-insensitive
// search, number conversions and random passwords. They work in place on the caller's
// buffer unless stated; none knows about characters wider than a byte.

#include <cstddef>

template <class T>
size_t tstrlen(const T* text);
// Removes leading and trailing spaces (0x20 only).
template <class T>
T* LStringTrim(T* text);
// Removes leading and trailing bytes 0x01 to 0x20.
template <class T>
T* LStringTrimWhiteSpace(T* text);
// Removes leading and trailing control bytes 0x01 to 0x1F.
template <class T>
T* LStringTrimFormatting(T* text);
// Replaces every occurrence, left to right; the caller gives room for a longer result.
template <class T>
T* LStringReplaceText(T* buffer, const T* pattern, const T* replacement);
template <class T>
T* LStringRemoveChar(T* buffer, T byte);
template <class T>
T* LStringReplaceChar(T* buffer, T from, T to);
template <class T>
const T* stristrTemplate(const T* haystack, const T* needle);
const char* tstristr(const char* haystack, const char* needle);
char* strlwr(char* text);
// The control bytes and the space (0x01 to 0x20): the blanks that trims and parsers skip.
constexpr bool LIsBlankByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x01 && u <= 0x20;
}
// An ASCII decimal digit, whatever the process locale.
constexpr bool LIsDigitByte(char c) {
    return c >= '0' && c <= '9';
}
// The value of a hexadecimal digit (either case), or -1 for any other byte.
constexpr int LHexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
int atoh(const char* text);
char* ltoa(long value, char* out, int radix);
char* itoa(int value, char* out, int radix);
template <class T>
long long ttoi64template(const T* text);
void randomize();
// n random lower-case letters and a NUL into out (n + 1 bytes), from the system's
// secure random source.
void LStringGenerateRandomPassword(char* out, size_t n);
// 2 * bytes lower-case hexadecimal digits of that many random bytes and a NUL into out,
// from the same source.
void LStringGenerateRandomHex(char* out, size_t bytes);
// Copies in to out, leaving out menu accelerators written "(&X)"; at most size - 1
// bytes and the NUL.
void LStringRemoveJPStyleAmpersand(char* out, const char* in, size_t size);
// A menu or control title as shown where accelerators mean nothing: "(&X)" groups
// removed, single "&" dropped and "&&" made "&"; out holds 260 bytes.
void LPrepareForDisplay(char* out, const char* text);
template <class T>
bool LStringFindTextFieldTemplate(const T* text, const T* startTag, const T* endTag, T* out,
                                  size_t outSize);
