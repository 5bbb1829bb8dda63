/*
 * Turns bytes into Base64 text and back. The string form of the encoder reserves room by the
 * length function, then passes an appender to the writer form, which does the encoding and leaves
 * the closing NUL to its caller. The decoder gathers letters into groups of four and keeps no
 * state between calls.
 */
#include "llib/gen/LBase64.h"

#include "llib/gen/LPrintf.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 19 * 4 = 76 characters from 57 bytes; the length function counts line ends with the same 76.
constexpr int kGroupsPerLine = 19;

int AlphabetValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

// Rounds up to whole groups even without padding. For n = 58 and no flags, 232 / 3 = 77 plus 1 is
// 78, rounded up to 80, and 2 * 1 + 2 for line ends gives 84; the encoder writes 82.
int Base64EncodeGetRequiredLength(int n, int flags) {
    int r = 4 * n / 3;
    if (!(flags & kLBase64NoPad))
        r += n % 3;
    int afterPadding = r;
    if (r % 76 != 0 && (r % 76) % 4 != 0)
        r += 4 - ((r % 76) % 4);
    if (!(flags & kLBase64NoLineBreaks))
        r += 2 * (afterPadding / 76) + 2;
    return r;
}

void LBase64Encode(const void* data, size_t n, LStringLongTemplateWriter<char>& writer, int flags) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t groups = n / 3;
    for (size_t g = 0; g < groups; ++g, p += 3) {
        writer.Put(kAlphabet[p[0] >> 2]);
        writer.Put(kAlphabet[((p[0] & 3) << 4) | (p[1] >> 4)]);
        writer.Put(kAlphabet[((p[1] & 15) << 2) | (p[2] >> 6)]);
        writer.Put(kAlphabet[p[2] & 63]);
        // A full last line gets its CR LF too: 57 bytes give 78 characters.
        if ((g + 1) % kGroupsPerLine == 0 && !(flags & kLBase64NoLineBreaks)) {
            writer.Put('\r');
            writer.Put('\n');
        }
    }
    size_t rest = n % 3;
    if (rest == 0)
        return;
    writer.Put(kAlphabet[p[0] >> 2]);
    if (rest == 1) {
        // The last two bits become the top of a six-bit value: the byte 'M' (77) gives 19 and 16,
        // "TQ==".
        writer.Put(kAlphabet[(p[0] & 3) << 4]);
        if (!(flags & kLBase64NoPad)) {
            writer.Put('=');
            writer.Put('=');
        }
    } else {
        writer.Put(kAlphabet[((p[0] & 3) << 4) | (p[1] >> 4)]);
        writer.Put(kAlphabet[(p[1] & 15) << 2]);
        if (!(flags & kLBase64NoPad))
            writer.Put('=');
    }
}

template <>
void LBase64Encode<char>(const void* data, size_t n, LStringLongTemplate<char>& string, int flags) {
    string.Empty();
    if (!data)
        return;
    int required = Base64EncodeGetRequiredLength(static_cast<int>(n), flags);
    if (required <= 0)
        return;
    string.GrowToSize(static_cast<size_t>(required) + 1 > kLFixedBufferSize
                          ? static_cast<size_t>(required) + 1
                          : kLFixedBufferSize);
    LStringLongTemplateAppender<char> writer(string);
    LBase64Encode(data, n, writer, flags);
    writer.Terminate();
}

template <>
void LBase64Decode<char>(const char* text, size_t length, LSizedArray<unsigned char>& bytes) {
    bytes.SetSize(0);
    if (!text || length == 0)
        return;
    if (!bytes.SetArrayCapacityLarge((length + 3) / 4 * 3))
        return;
    unsigned char* out = bytes.GetArray();
    size_t produced = 0;
    int group[4];
    int inGroup = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0 && inGroup == 0)
            break;
        int value = AlphabetValue(c);
        // '=' lands here too: the count of letters left over, not the padding, tells how many
        // bytes the last group holds.
        if (value < 0)
            continue;
        group[inGroup++] = value;
        if (inGroup == 4) {
            out[produced++] = static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4));
            out[produced++] = static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2));
            out[produced++] = static_cast<unsigned char>((group[2] << 6) | group[3]);
            inGroup = 0;
        }
    }
    // Two letters carry one whole byte and three carry two; a single one has just six bits and is
    // dropped.
    if (inGroup >= 2)
        out[produced++] = static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4));
    if (inGroup == 3)
        out[produced++] = static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2));
    bytes.SetSize(produced);
}
