/*
 * Escapes text for HTML, JSON, JavaScript and URIs, and decodes URI text. The encoders walk a
 * NUL-terminated string once and put literals, escapes or runs of unchanged bytes into a writer; a
 * null text writes nothing. LURIEncodeAppend instead measures the text and fills a std::string in
 * place. The decoders build a table of stop bytes and share DecodeURI, which calls
 * LURIDecodeToBuffer chunk by chunk and passes each chunk to the writer. Lookup tables built at
 * compile time classify the bytes.
 */
#include "llib/gen/LEscape.h"

#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <initializer_list>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

template <class W>
void PutLiteral(W& writer, const char* unit) {
    writer.PutUnit(unit, strlen(unit));
}

// Hexadecimal digit values; every other byte counts as 0.
struct HexTable {
    unsigned char values[256] = {};
    constexpr HexTable() {
        for (int c = 0; c < 256; ++c) {
            // LHexDigitValue answers a negative value for a byte that is no digit; it becomes 0
            // here, so the decoder can combine two digits without testing them.
            int digit = LHexDigitValue(static_cast<char>(c));
            values[c] = static_cast<unsigned char>(digit < 0 ? 0 : digit);
        }
    }
};
constexpr HexTable kHex;

// The bytes the HTML encoder must look at: entities, line ends and the end.
struct HTMLSpecialTable {
    // The NUL is marked too, so that the encoder's scan for the end of a run needs no test of its
    // own for the end of the text.
    bool special[256] = {};
    constexpr HTMLSpecialTable() {
        for (unsigned char c : {'"', '&', '<', '>', '\'', '\r', '\n', '\0'})
            special[c] = true;
    }
};
constexpr HTMLSpecialTable kHTMLSpecial;

const char* HTMLEntity(char c, bool simple) {
    switch (c) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '\'':
        // The simple encoder leaves the apostrophe as it is, so its output does not fit inside an
        // attribute quoted with apostrophes.
        return simple ? nullptr : "&#39;";
    default:
        return nullptr;
    }
}

// The shared walk of the decoder: decodes the text in chunks and hands each chunk on.
template <class W>
size_t DecodeURI(W& writer, const char* text, const bool (&stops)[256]) {
    char chunk[512];
    size_t consumed = 0;
    for (;;) {
        // An unfinished round has filled the whole chunk, so each round moves forward. It stops in
        // front of a whole byte or %XX group, never inside one, and the next round starts exactly
        // there.
        LURIDecodeResult result = LURIDecodeToBuffer(text + consumed, stops, chunk, sizeof chunk);
        writer.PutRun(chunk, result.written);
        consumed += result.consumed;
        if (result.finished)
            return consumed;
    }
}

struct StopTable {
    bool stops[256] = {};
};

} // namespace

namespace {

// The bytes that the URI encoders leave alone. The ranges are spelled out, so the result does not
// depend on the locale as isalnum would.
struct UnreservedTable {
    bool bytes[256] = {};
    constexpr UnreservedTable() {
        for (int c = 0; c < 256; ++c)
            bytes[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '!' || c == '-' || c == '.' || c == '_' || c == '~';
    }
};
constexpr UnreservedTable kUnreserved;

} // namespace

bool LURIIsUnreservedByte(unsigned char c) {
    return kUnreserved.bytes[c];
}

LURIDecodeResult LURIDecodeToBuffer(const char* text, const bool (&stops)[256], char* out,
                                    size_t capacity) {
    // Restrict: the output never overlaps the text or the table, which lets the loop
    // keep its reads in registers across the stores.
    const unsigned char* __restrict p = reinterpret_cast<const unsigned char*>(text);
    const bool* __restrict stop = stops;
    char* __restrict o = out;
    size_t i = 0;
    size_t written = 0;
    for (;;) {
        unsigned char c = p[i];
        // When '%' is itself a stop byte, it is not decoded here but falls through to the stop
        // test below and ends the text.
        if (c == '%' && !stop[static_cast<unsigned char>('%')]) {
            unsigned char high = p[i + 1];
            // A cut escape at the end is consumed but writes nothing: "ab%4" answers 4 consumed
            // and 2 written. Testing the first digit before reading the second keeps the read from
            // passing the NUL.
            if (high == 0)
                return {i + 1, written, true};
            unsigned char low = p[i + 2];
            if (low == 0)
                return {i + 2, written, true};
            // The index still points at the '%', so the caller resumes with the whole escape. The
            // test also guarantees room for the store below, even when the byte is not counted.
            if (written == capacity)
                return {i, written, false};
            // For "%4A" this is 4 * 16 + 10 = 74, the letter J. A byte that is no digit counts as
            // 0, so "%G1" gives 1.
            unsigned char decoded =
                static_cast<unsigned char>(kHex.values[high] * 16 + kHex.values[low]);
            o[written] = static_cast<char>(decoded);
            // A decoded NUL is stored but not counted, so the next byte overwrites it: "a%00b"
            // gives "ab", and the output never holds a NUL that would cut it short.
            written += decoded != 0;
            i += 3;
            continue;
        }
        // Only raw bytes are compared with the stop table. With '&' as the stop byte, "a%26b&c"
        // therefore decodes to "a&b" and ends at the second ampersand, consuming 5 bytes.
        if (c == 0 || stop[c])
            return {i, written, true};
        if (written == capacity)
            return {i, written, false};
        // A raw plus sign means a space; a real plus sign arrives as "%2B" and is decoded by the
        // branch above.
        o[written++] = c == '+' ? ' ' : static_cast<char>(c);
        ++i;
    }
}

template <class W>
void LHTMLEncodeToWriter(W& writer, const char* text) {
    if (!text)
        return;
    // Line ends are held back until the next other byte shows how many there were. Only bytes
    // equal to the first one count, so CR LF is one line end: "\r\n" gives "<br>" and "\r\n\r\n"
    // gives "<p>".
    bool pending = false;
    bool second = false;
    char opener = 0;
    for (const char* p = text;; ++p) {
        char c = *p;
        if (c == '\r' || c == '\n') {
            if (!pending) {
                pending = true;
                opener = c;
                second = false;
            } else if (c == opener) {
                // From the third line end on, each writes a "<br>" at once, while the last two
                // stay held for the "<p>": "\n\n\n" gives "<br><p>".
                if (second)
                    PutLiteral(writer, "<br>");
                else
                    second = true;
            }
            continue;
        }
        // The held line ends are written before the test for the NUL, so that line ends at the
        // very end of the text are not lost.
        if (second)
            PutLiteral(writer, "<p>");
        else if (pending)
            PutLiteral(writer, "<br>");
        pending = second = false;
        if (c == 0)
            break;
        if (const char* entity = HTMLEntity(c, false)) {
            PutLiteral(writer, entity);
            continue;
        }
        // The bytes that need nothing, in one copy.
        const char* run = p;
        // Looks one byte ahead, so p stays on the last byte of the run and the loop's own step
        // moves to the special byte. The run has at least one byte, since c was found to need no
        // treatment.
        while (!kHTMLSpecial.special[static_cast<unsigned char>(p[1])])
            ++p;
        writer.PutRun(run, static_cast<size_t>(p - run + 1));
    }
}

template <class W>
void LHTMLEncodeToWriterSimple(W& writer, const char* text) {
    if (!text)
        return;
    for (; *text; ++text) {
        if (const char* entity = HTMLEntity(*text, true))
            PutLiteral(writer, entity);
        else
            writer.Put(*text);
    }
}

template <class W>
void LJSONEscapeStringToWriter(W& writer, const char* text) {
    if (!text)
        return;
    for (; *text; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        switch (c) {
        case '"':
            PutLiteral(writer, "\\\"");
            break;
        case '\\':
            PutLiteral(writer, "\\\\");
            break;
        case '\b':
            PutLiteral(writer, "\\b");
            break;
        case '\t':
            PutLiteral(writer, "\\t");
            break;
        case '\n':
            PutLiteral(writer, "\\n");
            break;
        case '\f':
            PutLiteral(writer, "\\f");
            break;
        case '\r':
            PutLiteral(writer, "\\r");
            break;
        case '<':
        case '>':
        case '&': {
            // JSON data is also written into script blocks and HTML.
            const char unit[] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
            writer.PutUnit(unit, sizeof unit);
            break;
        }
        default:
            // The tests run from left to right and stop at the first mismatch, so a text that ends
            // after 0xE2 is not read beyond its NUL.
            if (c == 0xE2 && static_cast<unsigned char>(text[1]) == 0x80 &&
                (static_cast<unsigned char>(text[2]) == 0xA8 ||
                 static_cast<unsigned char>(text[2]) == 0xA9)) {
                // U+2028 and U+2029 end a line inside a script.
                PutLiteral(writer,
                           static_cast<unsigned char>(text[2]) == 0xA8 ? "\\u2028" : "\\u2029");
                // Skips the second and third byte of the character; the loop's step passes the
                // first.
                text += 2;
            } else if (c < 0x20) {
                const char unit[] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
                writer.PutUnit(unit, sizeof unit);
            } else {
                writer.Put(static_cast<char>(c));
            }
        }
    }
}

template <class W>
void LJavaScriptEscapeToWriter(W& writer, const char* text) {
    if (!text)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (; *p; ++p) {
        unsigned char c = *p;
        // The backslash must be escaped as well, or one in the text would join with the byte after
        // it into an escape.
        if (c == '\\') {
            PutLiteral(writer, "\\\\");
        } else if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '&') {
            // As \xHH: a quote must not end a quoted event attribute (which the browser
            // decodes before the script runs), "</script>" and "<!--" must not end or
            // change a script block.
            const char unit[] = {'\\', 'x', kHexDigits[c >> 4], kHexDigits[c & 15]};
            writer.PutUnit(unit, sizeof unit);
        } else if (c == '\n') {
            PutLiteral(writer, "\\n");
        } else if (c == '\r') {
            PutLiteral(writer, "\\r");
        } else if (c == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
            // U+2028 and U+2029 end a line inside a script.
            PutLiteral(writer, p[2] == 0xA8 ? "\\u2028" : "\\u2029");
            p += 2;
        } else {
            writer.Put(static_cast<char>(c));
        }
    }
}

namespace {

template <class W>
void PutPercentEscaped(W& writer, unsigned char byte) {
    // The byte 0xE3 becomes "%E3". A space becomes "%20" and not a plus sign; the decoder here
    // reads both as a space.
    const char unit[] = {'%', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
    writer.PutUnit(unit, sizeof unit);
}

} // namespace

template <class W>
void LURIEncodeToWriterDirect(W& writer, unsigned char byte) {
    if (LURIIsUnreservedByte(byte))
        writer.Put(static_cast<char>(byte));
    else
        PutPercentEscaped(writer, byte);
}

// Runs of bytes that stay as they are leave in one piece.
template <class W>
void LURIEncodeToWriter(W& writer, const char* text) {
    if (!text)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        const unsigned char* run = p;
        while (*run && LURIIsUnreservedByte(*run))
            ++run;
        // The run may be empty, when two escaped bytes follow each other or the text is empty. It
        // is written before the end test, so that the last run gets out.
        writer.PutRun(reinterpret_cast<const char*>(p), static_cast<size_t>(run - p));
        if (!*run)
            return;
        PutPercentEscaped(writer, *run);
        p = run + 1;
    }
}

// The text must not lie inside out, because the resize can move the string's memory before the
// text is read.
void LURIEncodeAppend(std::string& out, const char* text) {
    if (!text)
        return;
    // Measured first, then written in place: list pages encode thousands of values, most of
    // them Japanese, where every byte is escaped.
    size_t length = 0;
    size_t escaped = 0;
    for (; text[length]; ++length)
        escaped += !kUnreserved.bytes[static_cast<unsigned char>(text[length])];
    const size_t start = out.size();
    // An escaped byte takes three places instead of one, hence two more for each: "a b" has length
    // 3 with 1 escaped and needs 5 for "a%20b". The second loop must use the same table as the
    // count, or it would miss the end of the string.
    out.resize(start + length + 2 * escaped);
    char* o = out.data() + start;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (kUnreserved.bytes[byte]) {
            *o++ = static_cast<char>(byte);
        } else {
            *o++ = '%';
            *o++ = kHexDigits[byte >> 4];
            *o++ = kHexDigits[byte & 15];
        }
    }
}

template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text) {
    // No byte is marked, so only the NUL or a cut escape ends the text. The table is never
    // changed, so all calls can share it.
    static const StopTable none;
    return DecodeURI(writer, text, none.stops);
}

template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text, char stop) {
    StopTable table;
    table.stops[static_cast<unsigned char>(stop)] = true;
    return DecodeURI(writer, text, table.stops);
}

template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text, const char* stopSet) {
    StopTable table;
    // An empty set marks nothing, and decoding then runs to the NUL. The set cannot contain the
    // NUL, which ends the text anyway.
    for (const char* s = stopSet; *s; ++s)
        table.stops[static_cast<unsigned char>(*s)] = true;
    return DecodeURI(writer, text, table.stops);
}

// The template bodies exist only in this source file, so other files can link only against the
// writers listed below. A new writer type needs its own line there, and a new template a line in
// this macro.
#define LESCAPE_INSTANTIATE(W)                                                                     \
    template void LHTMLEncodeToWriter<W>(W&, const char*);                                         \
    template void LHTMLEncodeToWriterSimple<W>(W&, const char*);                                   \
    template void LJSONEscapeStringToWriter<W>(W&, const char*);                                   \
    template void LJavaScriptEscapeToWriter<W>(W&, const char*);                                   \
    template void LURIEncodeToWriterDirect<W>(W&, unsigned char);                                  \
    template void LURIEncodeToWriter<W>(W&, const char*);                                          \
    template size_t LURIDecodeToWriterDirect<W>(W&, const char*);                                  \
    template size_t LURIDecodeToWriterDirect<W>(W&, const char*, char);                            \
    template size_t LURIDecodeToWriterDirect<W>(W&, const char*, const char*);

LESCAPE_INSTANTIATE(LFixedLengthStringWriterTemplate<char>)
LESCAPE_INSTANTIATE(LStringLongTemplateWriter<char>)
LESCAPE_INSTANTIATE(LStringLongTemplateAppender<char>)
LESCAPE_INSTANTIATE(LUTF8EncodeWriter)
