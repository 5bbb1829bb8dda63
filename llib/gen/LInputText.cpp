/*
 * Tests typed numbers against a locale's decimal separator and searches or tidies text word by
 * word. The percentage check strips the sign and hands the rest to the number check, which lets
 * one separator through and demands digits elsewhere. The word functions share NextWord, whose
 * length of 0 ends their loops.
 */
#include "llib/gen/LInputText.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr size_t kMaxTextBytes = kLFixedBufferSize - 1;

bool IsBlank(char c) {
    // Compared unsigned, so UTF-8 bytes above 0x7F are not taken for blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// True when every byte of the text outside [skip, skip + skipLength) is a digit.
bool AllDigitsOutside(const char* text, const char* skip, size_t skipLength) {
    for (const char* p = text; *p; ++p) {
        if (p == skip) {
            // One less, as the loop's own step adds the last byte. A null skip matches no
            // position, so all bytes are tested.
            p += skipLength - 1;
            continue;
        }
        if (!LIsDigitByte(*p))
            return false;
    }
    return true;
}

// The next word at or after p: its start and length (0 at the end of the text).
const char* NextWord(const char* p, size_t& length) {
    while (*p && IsBlank(*p))
        ++p;
    const char* start = p;
    while (*p && !IsBlank(*p))
        ++p;
    length = static_cast<size_t>(p - start);
    return start;
}

} // namespace

bool LEBCheckDouble(const char* text) {
    const char* p = text ? text : "";
    while (*p && IsBlank(*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    while (*p == '.')
        ++p;
    // Only the start is tested: "-.5" and "5abc" pass, "-" fails.
    return LIsDigitByte(*p);
}

bool LQVValidateNumber(const LLocaleNumberProfile& profile, const char* text) {
    if (!text)
        return true;
    const char* separator = profile.szDecimalSeparator;
    // strstr finds an empty separator at once, hence the test. Only the first separator is
    // skipped, so with "." as separator "1.5" passes and "1.2.3" fails.
    const char* found = *separator ? strstr(text, separator) : nullptr;
    return AllDigitsOutside(text, found, found ? strlen(separator) : 0);
}

bool LQVValidatePercentage(const LLocaleNumberProfile& profile, const char* text) {
    if (!text)
        return true;
    const char* percent = strchr(text, '%');
    if (!percent)
        return LQVValidateNumber(profile, text);
    LStringLongTemplate<char> number;
    // "12%" becomes "12"; a second "%" stays in and fails as a non-digit.
    number.Append(text, static_cast<size_t>(percent - text));
    number.Append(percent + 1);
    return LQVValidateNumber(profile, number.c_str());
}

int LQVFindWord(const char* text, const char* word) {
    if (!text || !word)
        return 0;
    size_t length = 0;
    for (const char* start = NextWord(text, length); length;
         start = NextWord(start + length, length)) {
        char candidate[kLFixedBufferSize];
        LCharsetsCopyCut(candidate, sizeof candidate, start, length);
        if (strcasecmp(candidate, word) == 0)
            return 1;
    }
    return 0;
}

void LQVCleanupWhitespace(char* text) {
    if (!text)
        return;
    // Words move only towards the start, so the text can be rewritten in place.
    size_t written = 0, length = 0;
    for (const char* start = NextWord(text, length); length;
         start = NextWord(start + length, length)) {
        size_t gap = written ? 1 : 0;
        if (written + gap >= kMaxTextBytes)
            break;
        size_t room = kMaxTextBytes - written - gap;
        // Cuts at a whole character; 0 means that not even the first one fits.
        size_t take = LCharsetsUTF8CutLength(start, length, room);
        if (take == 0)
            break;
        if (gap)
            text[written++] = ' ';
        // Source and target may overlap, which memcpy does not allow.
        memmove(text + written, start, take);
        written += take;
        if (take < length)
            break;
    }
    text[written] = 0;
}
