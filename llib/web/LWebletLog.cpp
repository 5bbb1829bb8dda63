#include "llib/web/LWebletLog.h"

#include "llib/gen/LCharsets.h"

void LWebletLogEscape(char* out, size_t size, const char* text) {
    if (size == 0)
        return;
    const size_t limit = size - 1 < kLWebletLogRequestBytes ? size - 1 : kLWebletLogRequestBytes;
    static constexpr char kHex[] = "0123456789ABCDEF";
    size_t length = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        // A whole valid character as it is; a control byte and every byte of a broken,
        // overlong or surrogate sequence as \xHH, so the log stays valid UTF-8.
        size_t n = *p < 0x20 || *p == 0x7F ? 0 : LCharsetsUTF8LeadLength(*p);
        for (size_t i = 1; i < n; ++i)
            if ((p[i] & 0xC0) != 0x80)
                n = 0;
        if (*p >= 0x80 && (n < 2 || !LIsValidUTF8(reinterpret_cast<const char*>(p), n)))
            n = 0;
        if (n == 0) {
            if (limit - length < 4)
                break;
            out[length++] = '\\';
            out[length++] = 'x';
            out[length++] = kHex[*p >> 4];
            out[length++] = kHex[*p & 15];
            ++p;
            continue;
        }
        if (limit - length < n)
            break;
        for (size_t i = 0; i < n; ++i)
            out[length++] = static_cast<char>(*p++);
    }
    out[length] = 0;
}
