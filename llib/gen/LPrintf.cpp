/*
 * Walks a printf-style format once and sends the result to a writer. Literal text is copied in
 * runs; a directive's bytes are collected up to its conversion letter, which then picks the path.
 * Text conversions stream the argument straight through an escaper, while numeric ones are rebuilt
 * as a C format and printed into a stack buffer first. Arguments are taken strictly in order and
 * converted by their captured kind. The slow paths of the writers, cutting at a limit and growing,
 * are here too. Terminating the output is left to whoever owns the writer.
 */
#include "llib/gen/LPrintf.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Collect keeps at most 258 bytes including the '%'. Written back with its conversion and a NUL,
// such a directive takes 260 bytes, so it fits kScratchSize; keep that relation when changing
// either.
constexpr size_t kMaxDirectiveBytes = 257;
constexpr size_t kScratchSize = 272;
// Widths and precisions beyond this cannot fit the scratch buffer anyway.
constexpr int kMaxFieldWidth = 999;

bool IsDirectiveByte(char c) {
    return c == '.' || (c >= '0' && c <= '9') || c == 'l' || c == 'L' || c == 'z';
}

// A directive's collected bytes: zero fill, width, precision and length modifiers.
struct Directive {
    char text[kMaxDirectiveBytes + 2] = {'%'};
    size_t textLength = 1;
    bool zeroFill = false;
    int width = -1;
    int precision = -1;
    bool wide = false;       // l, ll, z or L: a 64-bit integer
    bool longDouble = false; // L before e, f or g

    void Collect(char c) {
        if (textLength <= kMaxDirectiveBytes)
            text[textLength++] = c;
    }

    // Splits the collected bytes: "08.3" gives zeroFill, width 8 and precision 3. A 0 counts as
    // the fill flag only before the first width digit, so "10" is width 10.
    void Parse() {
        bool inPrecision = false;
        for (size_t i = 1; i < textLength; ++i) {
            char c = text[i];
            if (c == '.') {
                inPrecision = true;
                // A bare '.' means precision 0, as in C, while -1 means none was given.
                if (precision < 0)
                    precision = 0;
            } else if (c >= '0' && c <= '9') {
                int& field = inPrecision ? precision : width;
                if (!inPrecision && width < 0 && c == '0') {
                    zeroFill = true;
                    continue;
                }
                if (field < 0)
                    field = 0;
                field = field * 10 + (c - '0');
                // Clamping at each digit keeps the product from overflowing and the number within
                // three digits, which the 8-byte prints in BuildFormat rely on.
                if (field > kMaxFieldWidth)
                    field = kMaxFieldWidth;
            } else {
                wide = true;
                if (c == 'L')
                    longDouble = true;
            }
        }
    }

    // The C library format for this directive with the given length and conversion.
    void BuildFormat(char* out, const char* lengthModifier, char conversion) const {
        char* p = out;
        *p++ = '%';
        if (zeroFill)
            *p++ = '0';
        if (width >= 0)
            p += snprintf(p, 8, "%d", width);
        if (precision >= 0)
            p += snprintf(p, 8, ".%d", precision);
        for (const char* m = lengthModifier; *m; ++m)
            *p++ = *m;
        *p++ = conversion;
        *p = 0;
    }
};

class ArgumentReader {
public:
    ArgumentReader(const LPrintfArg* args, size_t count) : m_pArgs(args), m_count(count) {}

    // Once the arguments run out, this answers an argument of kind None, which reads as 0 or as no
    // text, so a format with too many directives never reads past the array.
    const LPrintfArg& Next() {
        static const LPrintfArg none;
        return m_next < m_count ? m_pArgs[m_next++] : none;
    }

private:
    const LPrintfArg* m_pArgs;
    size_t m_count;
    size_t m_next = 0;
};

// Converting an out-of-range floating value to an integer is undefined in C++, so the ends are
// clamped first. NaN needs its own test because it fails both comparisons.
long long SaturatingToInteger(long double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18L)
        return LLONG_MAX;
    if (value <= -9.2233720368547758e18L)
        return LLONG_MIN;
    return static_cast<long long>(value);
}

long long AsSigned(const LPrintfArg& a) {
    switch (a.kind) {
    case LPrintfArg::Kind::Signed:
        return a.i;
    case LPrintfArg::Kind::Unsigned:
        // Values above LLONG_MAX wrap: 18446744073709551615 becomes -1.
        return static_cast<long long>(a.u);
    case LPrintfArg::Kind::Double:
        return SaturatingToInteger(a.d);
    case LPrintfArg::Kind::LongDouble:
        return SaturatingToInteger(a.ld);
    case LPrintfArg::Kind::String:
    case LPrintfArg::Kind::Pointer:
        return static_cast<long long>(reinterpret_cast<uintptr_t>(a.p));
    case LPrintfArg::Kind::None:
        break;
    }
    return 0;
}

unsigned long long AsUnsigned(const LPrintfArg& a) {
    return a.kind == LPrintfArg::Kind::Unsigned ? a.u
                                                : static_cast<unsigned long long>(AsSigned(a));
}

long double AsFloating(const LPrintfArg& a) {
    switch (a.kind) {
    case LPrintfArg::Kind::Double:
        return a.d;
    case LPrintfArg::Kind::LongDouble:
        return a.ld;
    // Read directly, because AsSigned would turn values above LLONG_MAX negative.
    case LPrintfArg::Kind::Unsigned:
        return static_cast<long double>(a.u);
    default:
        return static_cast<long double>(AsSigned(a));
    }
}

// A number given to a text conversion yields null, so WriteEscaped writes nothing instead of
// following it as an address.
const char* AsString(const LPrintfArg& a) {
    return a.kind == LPrintfArg::Kind::String ? a.s : nullptr;
}

// Formats one numeric directive into scratch; answers the bytes produced.
size_t FormatNumber(char* scratch, const Directive& d, char conversion, const LPrintfArg& arg) {
    char format[40];
    int n = -1;
    switch (conversion) {
    case 'd':
    case 'i':
        d.BuildFormat(format, d.wide ? "ll" : "", conversion);
        // The value's type must match the length modifier in the built format. Without a modifier
        // only the low 32 bits are printed: 4294967297 under %d gives 1.
        n = d.wide ? snprintf(scratch, kScratchSize, format, AsSigned(arg))
                   : snprintf(scratch, kScratchSize, format, static_cast<int>(AsSigned(arg)));
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        d.BuildFormat(format, d.wide ? "ll" : "", conversion);
        n = d.wide
                ? snprintf(scratch, kScratchSize, format, AsUnsigned(arg))
                : snprintf(scratch, kScratchSize, format, static_cast<unsigned>(AsUnsigned(arg)));
        break;
    case 'c':
        d.BuildFormat(format, "", 'c');
        n = snprintf(scratch, kScratchSize, format, static_cast<int>(AsSigned(arg)));
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (d.longDouble) {
            d.BuildFormat(format, "L", conversion);
            n = snprintf(scratch, kScratchSize, format, AsFloating(arg));
        } else {
            d.BuildFormat(format, "", conversion);
            n = snprintf(scratch, kScratchSize, format, static_cast<double>(AsFloating(arg)));
        }
        break;
    case 'p':
        n = snprintf(scratch, kScratchSize, "%p",
                     reinterpret_cast<void*>(static_cast<uintptr_t>(AsSigned(arg))));
        break;
    default:
        // Not a conversion the formatter knows here (flags, '*', 'h', 'n', ...): the
        // directive is written as it stands.
        n = snprintf(scratch, kScratchSize, "%.*s%c", static_cast<int>(d.textLength), d.text,
                     conversion);
        break;
    }
    if (n < 0)
        return 0;
    // snprintf answers the length the full text would have had. 1e300 under %f needs 308 bytes, so
    // the 271 that were stored are reported.
    return static_cast<size_t>(n) < kScratchSize ? static_cast<size_t>(n) : kScratchSize - 1;
}

template <class W>
void WriteEscaped(W& writer, char conversion, const char* text) {
    if (!text)
        return;
    switch (conversion) {
    case 's':
        tplstrcpy(writer, text);
        break;
    case 'H':
        LHTMLEncodeToWriter(writer, text);
        break;
    case 'J':
        LJSONEscapeStringToWriter(writer, text);
        break;
    case 'U':
        LURIEncodeToWriter(writer, text);
        break;
    case 'V':
        LJavaScriptEscapeToWriter(writer, text);
        break;
    }
}

} // namespace

// Reached from PutRun when the run does not fit or the writer is already cut. With limit 10 and
// length 7, a run of 5 bytes stores 3 and then cuts.
void LFixedLengthStringWriterTemplate<char>::PutRunCut(const char* bytes, size_t n) {
    if (m_bCut || n == 0)
        return;
    size_t room = m_limit - m_length;
    size_t stored = n < room ? n : room;
    memcpy(m_pBuffer + m_length, bytes, stored);
    m_length += stored;
    if (stored < n)
        Cut();
}

void LFixedLengthStringWriterTemplate<char>::Cut() {
    // Trimming an incomplete character can bring the length back below the limit, so this flag,
    // not the length, is what keeps later bytes out.
    m_bCut = true;
    m_length = LCharsetsUTF8CompleteLength(m_pBuffer, m_length);
}

LStringLongTemplateWriter<char>::LStringLongTemplateWriter(LStringLongTemplate<char>& target)
    : m_pTarget(&target) {
    // Put stores before it checks the capacity, so there must be a free byte from the start.
    // Between calls the length stays below the capacity, which also leaves a place for the NUL.
    target.GrowToSize(kLFixedBufferSize);
    target.m_length = 0;
}

// The kept content counts in GetLength, and so in what tplprintf returns.
LStringLongTemplateWriter<char>::LStringLongTemplateWriter(LStringLongTemplate<char>& target,
                                                           KeepContent)
    : m_pTarget(&target) {
    target.GrowToSize(kLFixedBufferSize);
}

// Fills all but the last free byte by copying and leaves that one to Put, which triggers Grow.
// With capacity 256, length 250 and 10 bytes, 5 are copied, one is put, and 4 follow after the
// growth.
void LStringLongTemplateWriter<char>::PutRunGrowing(const char* bytes, size_t n) {
    LStringLongTemplate<char>& s = *m_pTarget;
    while (n > 0) {
        size_t room = s.m_capacity - s.m_length - 1;
        if (room == 0) {
            // The byte that reaches the capacity makes it grow, as one by one.
            Put(*bytes++);
            --n;
            continue;
        }
        size_t stored = n < room ? n : room;
        memcpy(s.m_pData + s.m_length, bytes, stored);
        s.m_length += stored;
        bytes += stored;
        n -= stored;
    }
}

void LStringLongTemplateWriter<char>::Grow() {
    LStringLongTemplate<char>& s = *m_pTarget;
    // Past the limit the last byte is taken back, so the next one overwrites it and the length
    // stays one below the capacity.
    if (s.m_capacity > kGrowthLimit)
        --s.m_length;
    else
        s.GrowToSize(s.m_capacity * 4);
}

// Answers the writer's whole length, including anything it held before the call, or 0 for a null
// format.
template <class W>
size_t tplprintf(W& writer, const char* format, const LPrintfArg* args, size_t count) {
    if (!format)
        return 0;
    ArgumentReader reader(args, count);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            // Literal text up to the next directive, in one copy.
            const char* run = p;
            while (*p && *p != '%')
                ++p;
            writer.PutRun(run, static_cast<size_t>(p - run));
            continue;
        }
        ++p;
        Directive d;
        for (; IsDirectiveByte(*p); ++p)
            d.Collect(*p);
        char conversion = *p;
        // The format ended inside a directive, which is dropped: "abc%5" writes "abc".
        if (!conversion)
            break;
        ++p;
        switch (conversion) {
        case '%':
            writer.Put('%');
            break;
        case 's':
        case 'H':
        case 'J':
        case 'U':
        case 'V':
            // The collected width and precision are not applied to text: "%.5s" writes the whole
            // string.
            WriteEscaped(writer, conversion, AsString(reader.Next()));
            break;
        default: {
            d.Parse();
            char scratch[kScratchSize];
            size_t n = FormatNumber(scratch, d, conversion, reader.Next());
            // Goes by count, not up to a NUL, so a zero byte from %c reaches the writer.
            for (size_t i = 0; i < n; ++i)
                writer.Put(scratch[i]);
        }
        }
    }
    return writer.GetLength();
}

// The template's body is visible only here, so each writer type needs its own line, even one
// derived from a listed type.
template size_t tplprintf(LFixedLengthStringWriterTemplate<char>&, const char*, const LPrintfArg*,
                          size_t);
template size_t tplprintf(LStringLongTemplateWriter<char>&, const char*, const LPrintfArg*, size_t);
template size_t tplprintf(LStringLongTemplateAppender<char>&, const char*, const LPrintfArg*,
                          size_t);
template size_t tplprintf(LUTF8EncodeWriter&, const char*, const LPrintfArg*, size_t);

size_t tplsnprintfArgs(char* buffer, size_t size, const char* format, const LPrintfArg* args,
                       size_t count) {
    if (size == 0)
        return 0;
    // One byte is held back for the NUL. Unlike snprintf, the answer is the stored length: 10
    // ASCII characters into a size of 8 give 7.
    LFixedLengthStringWriterTemplate<char> writer(buffer, size - 1);
    tplprintf(writer, format, args, count);
    writer.Terminate();
    return writer.GetLength();
}
