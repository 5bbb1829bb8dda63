/*
 * Implements byte-string helpers that mostly edit the caller's buffer in place and return it, so
 * calls can be nested. The three trims share TrimBoth and differ only in the test they pass. The
 * random hex and password functions draw from getrandom through FillRandom and do not depend on
 * the rand() seed that randomize sets. Display titles are made in two passes: accelerator groups
 * go first, then the remaining ampersands are resolved.
 */
#include "llib/gen/LStringFunctions.h"

#include "llib/gen/LCharsets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>
#include <sys/time.h>

namespace {

template <class IsTrimmed>
char* TrimBoth(char* text, IsTrimmed isTrimmed) {
    // The end is trimmed first, so the later move carries fewer bytes. A text made up only of
    // trimmed bytes reaches length 0, and the second loop then stops at once.
    size_t length = strlen(text);
    while (length > 0 && isTrimmed(static_cast<unsigned char>(text[length - 1])))
        --length;
    text[length] = 0;
    size_t start = 0;
    while (start < length && isTrimmed(static_cast<unsigned char>(text[start])))
        ++start;
    // The extra byte moves the NUL along with the text. The ranges can overlap, hence memmove.
    if (start)
        memmove(text, text + start, length - start + 1);
    return text;
}

void FillRandom(unsigned char* bytes, size_t n) {
    while (n > 0) {
        ssize_t got = getrandom(bytes, n, 0);
        if (got < 0)
            continue; // interrupted: the entropy pool never fails otherwise
        // getrandom may deliver fewer bytes than asked for, so the loop goes on with the
        // remainder.
        bytes += got;
        n -= static_cast<size_t>(got);
    }
}

} // namespace

template <>
size_t tstrlen<char>(const char* text) {
    return strlen(text);
}

template <>
char* LStringTrim<char>(char* text) {
    return TrimBoth(text, [](unsigned char c) { return c == ' '; });
}

template <>
char* LStringTrimWhiteSpace<char>(char* text) {
    return TrimBoth(text, [](unsigned char c) { return LIsBlankByte(static_cast<char>(c)); });
}

template <>
char* LStringTrimFormatting<char>(char* text) {
    return TrimBoth(text, [](unsigned char c) { return c >= 0x01 && c <= 0x1F; });
}

template <>
char* LStringReplaceText<char>(char* buffer, const char* pattern, const char* replacement) {
    size_t patternLength = strlen(pattern);
    // strstr finds an empty pattern everywhere, so without this exit the loop would not end.
    if (patternLength == 0)
        return buffer;
    size_t replacementLength = strlen(replacement);
    char* p = buffer;
    while ((p = strstr(p, pattern)) != nullptr) {
        // The tail counts the NUL and must move before the replacement is written, since a longer
        // replacement would otherwise overwrite its first bytes.
        size_t tail = strlen(p + patternLength) + 1;
        memmove(p + replacementLength, p + patternLength, tail);
        memcpy(p, replacement, replacementLength);
        // Inserted text is stepped over, so replacing "a" by "aa" ends after one pass.
        p += replacementLength;
    }
    return buffer;
}

template <>
char* LStringRemoveChar<char>(char* buffer, char byte) {
    // A NUL is the end of the text and cannot be removed, so the text is left as it is.
    if (byte == 0)
        return buffer;
    // out never gets ahead of in, so the text can be packed within the same buffer.
    char* out = buffer;
    for (const char* in = buffer; *in; ++in)
        if (*in != byte)
            *out++ = *in;
    *out = 0;
    return buffer;
}

template <>
char* LStringReplaceChar<char>(char* buffer, char from, char to) {
    // A to of 0 would end the text at the first hit, and a from of 0 cannot occur within it; both
    // leave the buffer alone.
    if (from == 0 || to == 0)
        return buffer;
    for (char* p = buffer; *p; ++p)
        if (*p == from)
            *p = to;
    return buffer;
}

// Returns a pointer into haystack, or null when there is no hit. Letters are compared bytewise
// through toupper, so the C locale decides which bytes count as a pair.
template <>
const char* stristrTemplate<char>(const char* haystack, const char* needle) {
    size_t needleLength = strlen(needle);
    if (needleLength == 0)
        return haystack;
    size_t haystackLength = strlen(haystack);
    // Adding to i, rather than subtracting from haystackLength, keeps the test right when the
    // needle is longer than the haystack.
    for (size_t i = 0; i + needleLength <= haystackLength; ++i) {
        size_t k = 0;
        while (k < needleLength && toupper(static_cast<unsigned char>(haystack[i + k])) ==
                                       toupper(static_cast<unsigned char>(needle[k])))
            ++k;
        if (k == needleLength)
            return haystack + i;
    }
    return nullptr;
}

const char* tstristr(const char* haystack, const char* needle) {
    return stristrTemplate(haystack, needle);
}

char* strlwr(char* text) {
    // tolower is defined only for unsigned char values and EOF, so a byte above 0x7F must not
    // reach it as a negative char.
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    return text;
}

// Reads up to the first byte that is no hex digit, with no blanks, sign or prefix skipped: "1Fz"
// gives 31 and "0x1F" gives 0. Longer input keeps its lowest bits, so "FFFFFFFF" gives -1 with a
// 32-bit int.
int atoh(const char* text) {
    unsigned value = 0;
    for (int digit; (digit = LHexDigitValue(*text)) >= 0; ++text)
        value = value * 16 + static_cast<unsigned>(digit);
    return static_cast<int>(value);
}

// The value is cut to the width of an int, and octal and hex show its unsigned bits: -1 in radix
// 16 is "ffffffff". A radix other than 8 or 16 means decimal. With a 32-bit int, 12 bytes in out
// are enough for each form.
char* ltoa(long value, char* out, int radix) {
    if (radix == 8)
        sprintf(out, "%o", static_cast<unsigned>(value));
    else if (radix == 16)
        sprintf(out, "%x", static_cast<unsigned>(value));
    else
        sprintf(out, "%d", static_cast<int>(value));
    return out;
}

char* itoa(int value, char* out, int radix) {
    return ltoa(value, out, radix);
}

template <>
long long ttoi64template<char>(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (LIsBlankByte(static_cast<char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    // This is the largest long long divided by ten. At exactly this value a last digit up to 7
    // still fits; testing before the multiplication keeps it from overflowing.
    constexpr long long kLimit = 922337203685477580LL;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        if (value > kLimit || (value == kLimit && digit > 7)) {
            // Reading stops here at the largest value, so a negative number that is too long ends
            // at -9223372036854775807.
            value = 9223372036854775807LL;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Seeds rand() from the clock in milliseconds, then seeds it again with its first output mixed
// with the seconds.
void randomize() {
    timeval now;
    gettimeofday(&now, nullptr);
    srand(static_cast<unsigned>(now.tv_sec * 1000 + now.tv_usec / 1000));
    srand(static_cast<unsigned>(rand()) ^ static_cast<unsigned>(now.tv_sec));
}

void LStringGenerateRandomHex(char* out, size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    unsigned char random[64];
    for (size_t done = 0; done < bytes;) {
        // The random bytes are drawn in blocks of at most 64, so a request of any size needs only
        // this small buffer.
        const size_t count = std::min(bytes - done, sizeof random);
        FillRandom(random, count);
        for (size_t i = 0; i < count; ++i, ++done) {
            // The high half of the byte comes first: 0xA7 becomes "a7".
            out[2 * done] = kDigits[random[i] >> 4];
            out[2 * done + 1] = kDigits[random[i] & 15];
        }
    }
    out[2 * bytes] = 0;
}

void LStringGenerateRandomPassword(char* out, size_t n) {
    // Bytes of 234 and above are drawn again, so that every letter is equally likely.
    constexpr unsigned char kUnbiasedLimit = 26 * 9;
    size_t written = 0;
    unsigned char bytes[64];
    // 256 is 9 * 26 + 22, so without the limit the letters a to v would have ten byte values each
    // and the others nine. Skipped bytes can leave a block short of n, so further blocks are
    // drawn.
    while (written < n) {
        FillRandom(bytes, sizeof bytes);
        for (size_t i = 0; i < sizeof bytes && written < n; ++i)
            if (bytes[i] < kUnbiasedLimit)
                out[written++] = static_cast<char>('a' + bytes[i] % 26);
    }
    out[n] = 0;
}

void LStringRemoveJPStyleAmpersand(char* out, const char* in, size_t size) {
    // The NUL is written in any case, so out must have at least one byte even when size is 0.
    if (size == 0)
        size = 1;
    size_t written = 0;
    for (const char* p = in; *p;) {
        if (p[0] == '(' && p[1] == '&') {
            const char* close = strchr(p, ')');
            // A group that is never closed drops the rest of the text.
            if (!close)
                break;
            p = close + 1;
            continue;
        }
        if (written + 1 >= size)
            break;
        out[written++] = *p++;
    }
    // The size limit can fall inside a multi-byte character, so the length is passed through
    // LCharsetsUTF8CompleteLength before the NUL is set.
    out[LCharsetsUTF8CompleteLength(out, written)] = 0;
}

void LPrepareForDisplay(char* out, const char* text) {
    char withoutGroups[kLFixedBufferSize];
    // Working from this copy lets out and text be the same buffer. The second pass only drops
    // bytes, so its result fits in 260 bytes as well.
    LStringRemoveJPStyleAmpersand(withoutGroups, text, sizeof withoutGroups);
    size_t written = 0;
    for (const char* p = withoutGroups; *p; ++p) {
        // "Save && E&xit(&X)" arrives here as "Save && E&xit" and leaves as "Save & Exit". A
        // single ampersand at the very end is dropped too, as the NUL follows it.
        if (*p == '&') {
            if (p[1] != '&')
                continue;
            ++p;
        }
        out[written++] = *p;
    }
    out[written] = 0;
}

// Copies the text between the first startTag and the next endTag, and returns whether startTag was
// found. A missing endTag still gives true, with everything up to the end of the text; an empty
// endTag gives an empty field. With outSize 0 nothing is written, which makes it a plain test for
// startTag.
template <>
bool LStringFindTextFieldTemplate<char>(const char* text, const char* startTag, const char* endTag,
                                        char* out, size_t outSize) {
    const char* start = strstr(text, startTag);
    if (!start) {
        if (outSize)
            out[0] = 0;
        return false;
    }
    start += strlen(startTag);
    size_t length;
    if (!*endTag) {
        length = 0;
    } else {
        const char* end = strstr(start, endTag);
        length = end ? static_cast<size_t>(end - start) : strlen(start);
    }
    if (outSize)
        LCharsetsCopyCut(out, outSize, start, length);
    return true;
}
