/*
 * Measures, cuts, checks and converts text in UTF-8, UTF-16 and UTF-32. Conversions between UTF-8
 * and UTF-16 pass through a temporary UTF-32 buffer, so each direction is two of the single-step
 * converters run in turn. Those stop before a character that would leave no room for the
 * terminator, and terminate whatever they wrote unless the size is 0. Measuring and cutting trust
 * the lead bytes alone; legality is checked only in DecodeLegalUTF8 and LUTF8InvalidOffset.
 */
#include "llib/gen/LCharsets.h"

#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <memory>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Reads one well-formed UTF-8 character (RFC 3629). Answers its length, or 0 when the
// bytes at text are not a legal sequence (the terminator inside a sequence included).
size_t DecodeLegalUTF8(const unsigned char* text, char32_t& codePoint) {
    unsigned char lead = text[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length;
    // The lead byte narrows only the second byte's range: E0 and F0 raise its low end to refuse
    // overlong forms, ED lowers its high end to refuse surrogates, and F4 to refuse code points
    // past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = text[i];
        unsigned char min = i == 1 ? low : 0x80;
        unsigned char max = i == 1 ? high : 0xBF;
        // A terminator is below min, so a sequence cut short ends here before any byte past it is
        // read.
        if (c < min || c > max)
            return 0;
        // For E3 81 82 the value goes from 3 to 0xC1 to 0x3042.
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return length;
}

// Writes one to four bytes without a terminator and does not check c: the caller must already have
// replaced surrogates and values past U+10FFFF.
size_t EncodeUTF8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Made once, at the first call, and kept for the life of the program, so that lower-casing does
// not depend on the locale the process has set. It is 0 when the system has no C.UTF-8 locale.
locale_t Utf8CaseLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

// A continuation byte met as a lead counts as 1, so a walk still moves on. Lengths 5 and 6 belong
// to leads that well-formed UTF-8 does not use.
size_t LCharsetsUTF8LeadLength(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return 6;
}

size_t LCharsetsUTF8CompleteLength(const char* text, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t lead = length;
    // Steps back over at most five continuation bytes, as many as the longest lead announces. For
    // a, E3, 81 (length 3) it stops with lead at 2; the byte before is E3, which needs three bytes
    // from offset 1, so the answer is 1.
    while (lead > 0 && length - lead < 5 && IsContinuation(p[lead - 1]))
        --lead;
    if (lead == 0)
        return length;
    --lead;
    if (p[lead] >= 0xC0 && lead + LCharsetsUTF8LeadLength(p[lead]) > length)
        return lead;
    return length;
}

size_t LCharsetsUTF8CutLength(const char* text, size_t length, size_t maxBytes) {
    return length <= maxBytes ? length : LCharsetsUTF8CompleteLength(text, maxBytes);
}

size_t LCharsetsCopyCut(char* out, size_t outSize, const char* text, size_t length) {
    size_t n = LCharsetsUTF8CutLength(text, length, outSize - 1);
    // memmove, unlike memcpy, allows text to overlap out.
    memmove(out, text, n);
    out[n] = 0;
    return n;
}

size_t utf8strlen(const char* text) {
    size_t count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        size_t length = LCharsetsUTF8LeadLength(*p);
        size_t i = 1;
        // Testing for the terminator inside a character keeps the walk within the text; a last
        // character cut short still counts as one.
        while (i < length && p[i])
            ++i;
        p += i;
        ++count;
    }
    return count;
}

// An n past the last character gives the length of the text in bytes. For a, U+3042, b and n = 2
// the answer is 1 + 3 = 4.
size_t LCharsetsUTF8CharIndexToByteIndex(const char* text, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t offset = 0;
    for (size_t k = 0; k < n && p[offset]; ++k) {
        size_t length = LCharsetsUTF8LeadLength(p[offset]);
        size_t i = 1;
        while (i < length && p[offset + i])
            ++i;
        offset += i;
    }
    return offset;
}

// When the text is cut, the answer is the number of bytes copied, not the source's length as with
// strlcpy. With size 0 nothing is written and the source's length is returned.
size_t utf8strlcpy(char* destination, const char* source, size_t size) {
    size_t length = strlen(source);
    if (size == 0)
        return length;
    if (length < size) {
        memcpy(destination, source, length + 1);
        return length;
    }
    return LCharsetsCopyCut(destination, size, source, length);
}

void LCharsetsLowerCase(char* text) {
    locale_t locale = Utf8CaseLocale();
    if (locale == static_cast<locale_t>(0))
        return;
    char32_t wide[kLFixedBufferSize];
    if (LCopyUTF32FromUTF8Native(wide, text, kLFixedBufferSize) != kLCharsetDone)
        return;
    for (char32_t* c = wide; *c; ++c)
        *c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(*c), locale));
    // Four bytes for each character, so this conversion cannot run out of room. The lowered text
    // can still be longer than the original (U+023A takes two bytes, its lower case U+2C65 three),
    // hence the final cut to the caller's buffer.
    char lowered[kLFixedBufferSize * 4];
    LCopyUTF8FromUTF32Native(lowered, wide, sizeof lowered);
    LCharsetsCopyCut(text, kLFixedBufferSize, lowered, strlen(lowered));
}

int LCopyUTF32FromUTF8Native(char32_t* destination, const char* source, size_t size) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(source);
    size_t written = 0;
    int status = kLCharsetDone;
    while (*p) {
        // Keeps one unit for the terminator, and also stops at once when size is 0.
        if (written + 1 >= size) {
            status = kLCharsetDestinationFull;
            break;
        }
        char32_t c;
        size_t length = DecodeLegalUTF8(p, c);
        if (length == 0) {
            // Conversion ends at the first illegal sequence; the characters before it stay in the
            // destination.
            status = kLCharsetIllegal;
            break;
        }
        destination[written++] = c;
        p += length;
    }
    if (size > 0)
        destination[written] = 0;
    return status;
}

int LCopyUTF8FromUTF32Native(char* destination, const char32_t* source, size_t size) {
    size_t written = 0;
    int status = kLCharsetDone;
    for (; *source; ++source) {
        char32_t c = *source;
        // Unlike an illegal UTF-8 sequence, a bad code point does not end the conversion: U+FFFD
        // takes its place and the status records it.
        if (c > kLastCodePoint || IsSurrogate(c)) {
            c = kReplacementCharacter;
            status = kLCharsetIllegal;
        }
        char bytes[4];
        size_t length = EncodeUTF8(c, bytes);
        if (written + length + 1 > size) {
            status = kLCharsetDestinationFull;
            break;
        }
        memcpy(destination + written, bytes, length);
        written += length;
    }
    if (size > 0)
        destination[written] = 0;
    return status;
}

int LCopyUTF32FromUnicode(char32_t* destination, const char16_t* source, size_t size) {
    size_t written = 0;
    int status = kLCharsetDone;
    while (*source) {
        if (written + 1 >= size) {
            status = kLCharsetDestinationFull;
            break;
        }
        char32_t c = *source++;
        if (IsSurrogate(c)) {
            if (*source == 0)
                break;
            char32_t second = *source;
            if (c <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF) {
                // The constant is 0xD800 * 1024 + 0xDC00 - 0x10000, which joins both offsets in
                // one subtraction. D83D DE00 gives 55357 * 1024 + 56832 - 56613888 = 0x1F600.
                c = c * 1024 + second - 56613888;
                ++source;
            } else {
                // The second unit is not consumed, so it is read again as a character of its own:
                // D800 0041 gives U+FFFD and then A.
                c = kReplacementCharacter;
                status = kLCharsetIllegal;
            }
        }
        destination[written++] = c;
    }
    if (size > 0)
        destination[written] = 0;
    return status;
}

int LCopyUnicodeFromUTF32(char16_t* destination, const char32_t* source, size_t size) {
    size_t written = 0;
    int status = kLCharsetDone;
    for (; *source; ++source) {
        char32_t c = *source;
        if (c > 0xFFFF) {
            // A pair needs two units besides the terminator, so it is written whole or not at all.
            if (written + 2 >= size) {
                status = kLCharsetDestinationFull;
                break;
            }
            // For 0x1F600 the rest is 0xF600: its upper bits 0x3D give D83D, its low ten bits
            // 0x200 give DE00.
            c -= 0x10000;
            destination[written++] = static_cast<char16_t>(0xD800 + (c >> 10));
            destination[written++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            if (written + 1 >= size) {
                status = kLCharsetDestinationFull;
                break;
            }
            destination[written++] = static_cast<char16_t>(c);
        }
    }
    if (size > 0)
        destination[written] = 0;
    return status;
}

int LCopyUTF8FromUnicode(char* destination, const char16_t* source, size_t size) {
    if (size == 0)
        return kLCharsetDestinationFull;
    // As many UTF-32 units as destination bytes are enough, since each character takes at least
    // one byte there.
    std::unique_ptr<char32_t[]> wide(new char32_t[size]);
    int status = LCopyUTF32FromUnicode(wide.get(), source, size);
    int status8 = LCopyUTF8FromUTF32Native(destination, wide.get(), size);
    destination[size - 1] = 0;
    // A status from the second step wins; otherwise an unpaired surrogate replaced in the first
    // step is still reported.
    return status8 != kLCharsetDone ? status8 : status;
}

int LCopyUnicodeFromUTF8(char16_t* destination, const char* source, size_t size) {
    if (size == 0)
        return kLCharsetDestinationFull;
    std::unique_ptr<char32_t[]> wide(new char32_t[size]);
    int status = LCopyUTF32FromUTF8Native(wide.get(), source, size);
    int status16 = LCopyUnicodeFromUTF32(destination, wide.get(), size);
    return status16 != kLCharsetDone ? status16 : status;
}

void LCopyFromUnicode(LStringLongTemplate<char>& string, const char16_t* source) {
    string.Empty();
    // More than enough: one unit becomes at most three bytes, and a surrogate pair four.
    size_t size = 6 * lstrlen(source) + 1;
    string.GrowToSize(size);
    LCopyUTF8FromUnicode(string.GetData(), source, size);
    // The text was written straight into the buffer, so the string has to be told its length.
    string.SetLength(strlen(string.GetData()));
}

void LCopyFromUTF8(LStringLongTemplate<char>& string, const char* text) {
    string = text;
}

void LCopyToUTF8(LStringLongTemplate<char>& string, const LStringLongTemplate<char>& source) {
    string = source;
}

size_t lstrlen(const char16_t* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// Works by length, so a NUL byte counts as a valid character. Each sequence is decoded first and
// its value checked afterwards, where DecodeLegalUTF8 limits the second byte instead.
size_t LUTF8InvalidOffset(const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        const unsigned char lead = bytes[i];
        size_t count;
        unsigned minimum;
        unsigned code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            count = 1, minimum = 0x80, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            count = 2, minimum = 0x800, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            count = 3, minimum = 0x10000, code = lead & 0x07;
        } else {
            return i;
        }
        // A sequence that runs past the end is reported at its lead byte: with E3 81 at the end, 2
        // <= 2 holds.
        if (length - i <= count)
            return i;
        for (size_t k = 1; k <= count; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The minimum refuses overlong forms, such as C0 80, which decodes to 0. Leads F5 to F7
        // pass the mask above and are refused here by their value.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += count + 1;
    }
    return length;
}

bool LIsValidUTF8(const char* text, size_t length) {
    return LUTF8InvalidOffset(text, length) == length;
}

bool LCharsetsIsASCII(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}
