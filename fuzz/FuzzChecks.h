#pragma once
// What several fuzz targets check with: a failed check traps, so the fuzzer reports it,
// and whether a text is legal UTF-8.
#include "llib/gen/LCharsets.h"

#include <cstring>
#include <string>

namespace fuzz_checks {

inline void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

inline bool IsLegalUTF8(const char* text) {
    size_t length = strlen(text);
    std::u32string wide(length + 1, 0);
    return LCopyUTF32FromUTF8Native(wide.data(), text, length + 1) == kLCharsetDone;
}

} // namespace fuzz_checks
