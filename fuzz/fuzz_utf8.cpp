// UTF-8 conversions, cuts and escapes on arbitrary bytes.
#include "fuzz/FuzzChecks.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <cstdint>
#include <cstring>
#include <string>

using fuzz_checks::IsLegalUTF8;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();
    size_t length = strlen(p);
    bool legal = IsLegalUTF8(p);

    // A code point takes at least one byte of legal UTF-8, so length + 1 units hold the text and
    // its null; on the way back each needs at most four bytes.
    std::u32string wide(length + 1, 0);
    LCopyUTF32FromUTF8Native(wide.data(), p, wide.size());
    std::string back(4 * length + 1, 0);
    LCopyUTF8FromUTF32Native(back.data(), wide.data(), back.size());
    // Only legal input has to survive the round trip, as bytes that are not UTF-8 have no code
    // point to come back from.
    if (legal && strcmp(back.c_str(), p) != 0)
        __builtin_trap();

    std::u16string utf16(2 * length + 1, 0);
    LCopyUnicodeFromUTF8(utf16.data(), p, utf16.size());
    LCopyUTF8FromUnicode(back.data(), utf16.data(), back.size());
    if (legal && strcmp(back.c_str(), p) != 0)
        __builtin_trap();

    // Sizes 1 to 11 let the cut fall at different places within a character; size 1 leaves room
    // for the null alone.
    for (size_t size = 1; size < 12; ++size) {
        char cut[12];
        utf8strlcpy(cut, p, size);
        if (legal && !IsLegalUTF8(cut))
            __builtin_trap();
        tplsnprintf(cut, size, "%s%U%H", p, p, p);
        if (legal && !IsLegalUTF8(cut))
            __builtin_trap();
    }

    char lower[kLFixedBufferSize];
    LCharsetsCopyCut(lower, sizeof lower, p, length);
    LCharsetsLowerCase(lower);
    if (legal && !IsLegalUTF8(lower))
        __builtin_trap();
    // The answer is not compared with anything; the call only has to get through the bytes.
    utf8strlen(p);
    return 0;
}
