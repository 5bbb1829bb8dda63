/*
 * Implements a forward-only cursor and separate parse functions that the caller advances by the
 * returned count. Searches that miss move or count to the end of the text, so a following step
 * starts at the NUL and not beyond it. Text goes either into a 260-byte buffer through
 * LCharsetsCopyCut or into a growable string through BuildUpTo.
 */
#include "llib/gen/LStringParser.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <clocale>
#include <cstring>
#include <strings.h>

namespace {

// Builds out from the bytes before the first byte that isStop accepts, or the NUL.
template <class StopTest>
size_t BuildUpTo(const char* text, LStringLongTemplate<char>& out, StopTest isStop) {
    LStringLongTemplateWriter<char> writer(out);
    size_t i = 0;
    for (; text[i] && !isStop(text[i]); ++i)
        writer.Put(text[i]);
    writer.Terminate();
    // The stop byte is not counted, so the caller's next position is on it, or on the NUL.
    return i;
}

} // namespace

bool LStringParserTemplate<char>::SkipToStringAndSkip(const char* pattern) {
    const char* hit = strstr(m_pPosition, pattern);
    if (!hit) {
        m_pPosition += strlen(m_pPosition);
        return false;
    }
    // With the cursor at "a=b;c", the pattern "=" leaves it at "b;c". An empty pattern matches at
    // once and does not move it.
    m_pPosition = hit + strlen(pattern);
    return true;
}

bool LStringParserTemplate<char>::GetToStringAndSkip(const char* pattern, char* out) {
    const char* hit = strstr(m_pPosition, pattern);
    if (!hit) {
        size_t rest = strlen(m_pPosition);
        // The rest of the text is delivered although the result is false, so a last field without
        // a separator is not lost.
        LCharsetsCopyCut(out, kLFixedBufferSize, m_pPosition, rest);
        m_pPosition += rest;
        return false;
    }
    LCharsetsCopyCut(out, kLFixedBufferSize, m_pPosition, static_cast<size_t>(hit - m_pPosition));
    // The cursor passes the whole field even when out had no room for all of it.
    m_pPosition = hit + strlen(pattern);
    return true;
}

void LStringParserTemplate<char>::SkipToCharacter(const char* set) {
    // The cursor stops on the character found, not behind it, or on the NUL when none of the set
    // occurs.
    m_pPosition += strcspn(m_pPosition, set);
}

template <>
size_t LParseGetToCharacters<char>(const char* text, const char* set, char* out) {
    size_t run = strcspn(text, set);
    LCharsetsCopyCut(out, kLFixedBufferSize, text, run);
    // This counts the bytes passed in the text, which can be more than the 259 that fit in out.
    return run;
}

template <>
size_t LParseGetToCharacter<char>(const char* text, char stop, LStringLongTemplate<char>& out) {
    return BuildUpTo(text, out, [stop](char c) { return c == stop; });
}

template <>
size_t LParseGetToWhiteSpaceAndSkipIt<char>(const char* text, char* out) {
    size_t run = 0;
    // The cast keeps UTF-8 bytes from 0x80 up inside the word; as signed chars they would be
    // negative and end it. The NUL ends the word too.
    while (static_cast<unsigned char>(text[run]) > 0x20)
        ++run;
    LCharsetsCopyCut(out, kLFixedBufferSize, text, run);
    size_t next = run;
    while (LIsBlankByte(text[next]))
        ++next;
    // Word and blanks are counted together: "ab  cd" gives "ab" and 4. A text that begins with a
    // blank gives an empty word.
    return next;
}

// The line break itself is left for the caller to skip, as one byte or as "\r\n".
template <>
size_t LParseGetToEndOfLine<char>(const char* text, LStringLongTemplate<char>& out) {
    return BuildUpTo(text, out, [](char c) { return c == '\r' || c == '\n'; });
}

template <>
size_t LParseSkipPastStringInsensitive<char>(const char* text, const char* pattern) {
    size_t textLength = strlen(text);
    size_t patternLength = strlen(pattern);
    for (size_t i = 0; i < textLength; ++i)
        if (strncasecmp(text + i, pattern, patternLength) == 0)
            return i + patternLength;
    // A miss gives the same answer as a hit at the very end of the text, so the result alone
    // cannot tell them apart.
    return textLength;
}

template <>
bool LParseIsDecimalNumber<char>(const char* text) {
    // The separator follows the process locale: where it is a comma, "-1,5" passes and "1.5" does
    // not. Only its first byte is used. A plus sign, blanks and exponents are refused.
    const char* point = localeconv()->decimal_point;
    char separator = point && point[0] ? point[0] : '.';
    if (!*text)
        return false;
    const char* p = text;
    if (*p == '-')
        ++p;
    bool seenSeparator = false;
    for (; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            continue;
        if (*p == separator && !seenSeparator) {
            seenSeparator = true;
            continue;
        }
        return false;
    }
    return true;
}
