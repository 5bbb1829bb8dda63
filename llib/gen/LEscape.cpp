#include "llib/gen/LEscape.h"

#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

template <class W>
void PutLiteral(W& writer, const char* unit) {
    writer.PutUnit(unit, strlen(unit));
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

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
        return simple ? nullptr : "&#39;";
    default:
        return nullptr;
    }
}

// The shared walk of the decoder; isStop tells a raw byte that ends decoding.
template <class W, class StopTest>
size_t DecodeURI(W& writer, const char* text, StopTest isStop) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (p[i] && !isStop(p[i])) {
        unsigned char c = p[i];
        if (c == '+') {
            writer.Put(' ');
            ++i;
        } else if (c == '%') {
            if (p[i + 1] == 0)
                return i + 1;
            if (p[i + 2] == 0)
                return i + 2;
            unsigned char decoded =
                static_cast<unsigned char>(HexValue(p[i + 1]) * 16 + HexValue(p[i + 2]));
            if (decoded)
                writer.Put(static_cast<char>(decoded));
            i += 3;
        } else {
            writer.Put(static_cast<char>(c));
            ++i;
        }
    }
    return i;
}

} // namespace

bool LURIIsUnreservedByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

template <class W>
void LHTMLEncodeToWriter(W& writer, const char* text) {
    if (!text)
        return;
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
                if (second)
                    PutLiteral(writer, "<br>");
                else
                    second = true;
            }
            continue;
        }
        if (second)
            PutLiteral(writer, "<p>");
        else if (pending)
            PutLiteral(writer, "<br>");
        pending = second = false;
        if (c == 0)
            break;
        if (const char* entity = HTMLEntity(c, false))
            PutLiteral(writer, entity);
        else
            writer.Put(c);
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
        default:
            if (c < 0x20) {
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
        if (c == '"' || c == '\'' || c == '\\') {
            const char unit[] = {'\\', static_cast<char>(c)};
            writer.PutUnit(unit, sizeof unit);
        } else if (c == '\n') {
            PutLiteral(writer, "\\n");
        } else if (c == '\r') {
            PutLiteral(writer, "\\r");
        } else if (c == '<') {
            // "</script>" and "<!--" must not end or change a script block.
            PutLiteral(writer, "\\x3C");
        } else if (c == 0xE2 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
            // U+2028 and U+2029 end a line inside a script.
            PutLiteral(writer, p[2] == 0xA8 ? "\\u2028" : "\\u2029");
            p += 2;
        } else {
            writer.Put(static_cast<char>(c));
        }
    }
}

template <class W>
void LURIEncodeToWriterDirect(W& writer, unsigned char byte) {
    if (LURIIsUnreservedByte(byte)) {
        writer.Put(static_cast<char>(byte));
    } else {
        const char unit[] = {'%', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
        writer.PutUnit(unit, sizeof unit);
    }
}

template <class W>
void LURIEncodeToWriter(W& writer, const char* text) {
    if (!text)
        return;
    for (; *text; ++text)
        LURIEncodeToWriterDirect(writer, static_cast<unsigned char>(*text));
}

template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text) {
    return DecodeURI(writer, text, [](unsigned char) { return false; });
}

template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text, char stop) {
    unsigned char stopByte = static_cast<unsigned char>(stop);
    return DecodeURI(writer, text, [stopByte](unsigned char c) { return c == stopByte; });
}

template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text, const char* stopSet) {
    return DecodeURI(writer, text,
                     [stopSet](unsigned char c) { return strchr(stopSet, c) != nullptr; });
}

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
