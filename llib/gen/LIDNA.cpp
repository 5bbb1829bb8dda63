/*
 * Turns a typed host name into its lower-case ASCII form. LIDNAToASCII trims the text, maps each
 * code point and refuses forbidden ones, composes marks, lowers the case, then splits at dots and
 * encodes each label that holds non-ASCII with Punycode. Mapping comes first so that full stops
 * and reserved characters typed in fullwidth are seen as ASCII by the later steps. Every failure
 * leaves the output empty.
 */
#include "llib/gen/LIDNA.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LIDNAMappingData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxNameBytes = 253;
constexpr size_t kMaxLabelBytes = 63;

// The bootstring parameters of Punycode.
constexpr char32_t kBase = 36;
constexpr char32_t kTMin = 1;
constexpr char32_t kTMax = 26;
constexpr char32_t kSkew = 38;
constexpr char32_t kDamp = 700;
constexpr char32_t kInitialBias = 72;
constexpr char32_t kInitialN = 128;

// d must be below 36: 0 to 25 give "a" to "z", 26 to 35 give "0" to "9".
char Digit(char32_t d) {
    return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26));
}

// Derives the bias for the next number from the delta just written, so that the digit thresholds
// suit deltas of similar size. A later delta of 2000 with 10 points is halved to 1000 and grows by
// 100 to 1100; that is above 455, so it becomes 31 with k = 36, and the result is 36 + 36 * 31 /
// 69 = 52.
char32_t Adapt(char32_t delta, size_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / static_cast<char32_t>(points);
    char32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// RFC 3492, 6.3; false on an overflow (a label far beyond any length allowed).
bool Punycode(const std::vector<char32_t>& label, std::string& out) {
    for (char32_t c : label)
        if (c < 0x80)
            out += static_cast<char>(c);
    // out must come in empty, since its size here is taken as the number of ASCII characters
    // copied: "bücher" gives "bcher" and 5.
    const size_t basic = out.size();
    size_t handled = basic;
    if (basic > 0)
        out += '-';
    char32_t n = kInitialN;
    char32_t delta = 0;
    char32_t bias = kInitialBias;
    while (handled < label.size()) {
        char32_t next = 0x10FFFF + 1;
        for (char32_t c : label)
            if (c >= n && c < next)
                next = c;
        // Tested by division before the multiplication below, which could otherwise wrap in 32
        // bits.
        if ((next - n) > (0xFFFFFFFFu - delta) / (handled + 1))
            return false;
        delta += (next - n) * static_cast<char32_t>(handled + 1);
        n = next;
        for (char32_t c : label) {
            // Each smaller code point passed is one more insert position. For "bücher", delta
            // starts at (252 - 128) * 6 = 744 and the "b" makes it 745.
            if (c < n && ++delta == 0)
                return false;
            if (c != n)
                continue;
            char32_t q = delta;
            for (char32_t k = kBase;; k += kBase) {
                // The threshold runs from 1 to 26; testing k <= bias first keeps the unsigned k -
                // bias from wrapping. With bias 72, 745 is written as "k", "v" and "a", giving
                // "bcher-kva".
                const char32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
                if (q < t)
                    break;
                out += Digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += Digit(q);
            bias = Adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return true;
}

// Fullwidth ASCII as ASCII, the ideographic full stops as ".".
char32_t Narrow(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFEE0;
    if (c == 0x3002 || c == 0xFF0E || c == 0xFF61)
        return '.';
    return c;
}

// Halfwidth katakana and marks as their fullwidth forms.
char32_t Widen(char32_t c) {
    const LIDNAMapping* end = kLIDNAHalfwidth + kLIDNAHalfwidthCount;
    // The binary search relies on the table's ascending order; a code point not in it comes back
    // unchanged.
    const LIDNAMapping* found = std::lower_bound(
        kLIDNAHalfwidth, end, c, [](const LIDNAMapping& m, char32_t key) { return m.from < key; });
    return found != end && found->from == c ? found->to : c;
}

// A code point followed by a combining mark, as their composed code point (a kana and its
// voiced mark as an input method or halfwidth katakana give them), in place.
void Compose(char32_t* points) {
    // out never overtakes in, so unread points stay intact; since a result replaces out[-1], a
    // second mark can compose with it.
    char32_t* out = points;
    for (const char32_t* in = points; *in; ++in) {
        if (out > points) {
            const LIDNAComposition key = {out[-1], *in, 0};
            const LIDNAComposition* end = kLIDNACompositions + kLIDNACompositionCount;
            const LIDNAComposition* found = std::lower_bound(
                kLIDNACompositions, end, key,
                [](const LIDNAComposition& a, const LIDNAComposition& b) {
                    return a.first != b.first ? a.first < b.first : a.second < b.second;
                });
            if (found != end && found->first == key.first && found->second == key.second) {
                out[-1] = found->composed;
                continue;
            }
        }
        *out++ = *in;
    }
    *out = 0;
}

// What UTS #46 refuses or maps to a character no host name may hold: controls, blanks of
// every width, the line and paragraph separators, and the ASCII that URLs reserve.
bool IsRefused(char32_t c) {
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0x1680 ||
        (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
        c == 0x3000)
        return true;
    return c < 0x80 && strchr("#%/:<>?@[\\]^|", static_cast<char>(c)) != nullptr;
}

} // namespace

std::string LIDNATrim(const char* name) {
    // The blanks' UTF-8 forms; the ideographic space first.
    static const char* const kBlanks[] = {"\xE3\x80\x80", " ", "\t", "\r", "\n"};
    std::string text = name ? name : "";
    // Repeats until a pass removes nothing, as blanks may be mixed: a tab and a space before "a"
    // lose the tab in the first pass and the space in the second.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const char* blank : kBlanks) {
            const size_t size = strlen(blank);
            if (text.size() >= size && text.compare(0, size, blank) == 0) {
                text.erase(0, size);
                trimmed = true;
            }
            if (text.size() >= size && text.compare(text.size() - size, size, blank) == 0) {
                text.erase(text.size() - size);
                trimmed = true;
            }
        }
    }
    return text;
}

bool LIDNAToASCII(const char* name, std::string& out) {
    out.clear();
    // Narrowed, then in lower case.
    char32_t points[kLFixedBufferSize];
    const std::string trimmed = LIDNATrim(name);
    // At most 259 bytes give at most 259 code points, so points has room for the closing zero.
    if (trimmed.size() >= kLFixedBufferSize ||
        LCopyUTF32FromUTF8Native(points, trimmed.c_str(), kLFixedBufferSize) != kLCharsetDone)
        return false;
    // As browsers map names (UTS #46): compatibility forms, then composed.
    for (char32_t* c = points; *c; ++c) {
        *c = Narrow(Widen(*c));
        // Tested after mapping, so a fullwidth slash is refused like "/".
        if (IsRefused(*c))
            return false;
    }
    Compose(points);
    // UTF-8 takes at most four bytes per code point, so 259 points and the zero fit.
    char text[kLFixedBufferSize * 4];
    LCopyUTF8FromUTF32Native(text, points, sizeof text);
    if (strlen(text) >= kLFixedBufferSize)
        return false;
    LCharsetsLowerCase(text);
    LCopyUTF32FromUTF8Native(points, text, kLFixedBufferSize);
    std::vector<char32_t> all(points, points + std::char_traits<char32_t>::length(points));
    for (char32_t& c : all)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    // Only one final dot goes; "a.." keeps an empty label, which is refused below.
    if (!all.empty() && all.back() == '.')
        all.pop_back();
    std::vector<char32_t> label;
    // Runs one step past the end so that the last label is closed like those before a dot; an
    // empty name thus yields one empty label and fails.
    for (size_t at = 0; at <= all.size(); ++at) {
        if (at < all.size() && all[at] != '.') {
            label.push_back(all[at]);
            continue;
        }
        std::string ascii;
        bool plain = true;
        for (char32_t c : label)
            plain = plain && c < 0x80;
        if (plain) {
            for (char32_t c : label)
                ascii += static_cast<char>(c);
        } else if (!Punycode(label, ascii)) {
            out.clear();
            return false;
        } else {
            ascii = "xn--" + ascii;
        }
        // The limit counts the "xn--" prefix too.
        if (ascii.empty() || ascii.size() > kMaxLabelBytes) {
            out.clear();
            return false;
        }
        out += (out.empty() ? "" : ".") + ascii;
        label.clear();
    }
    if (out.size() > kMaxNameBytes) {
        out.clear();
        return false;
    }
    return true;
}
