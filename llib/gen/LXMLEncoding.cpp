/*
 * Decides which encoding the bytes of an XML file are in and decodes them. The first bytes are
 * looked at before anything else; only when they show no encoding is the declaration read from the
 * raw bytes, and without either the file is read as UTF-8. For a file whose first bytes did show
 * one, the declaration can be read only after decoding, so it is compared afterwards. A refusal
 * writes its reason to the error buffer, if there is one, and a refusal from the decoding onwards
 * also empties the text.
 */
#include "llib/gen/LXMLEncoding.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LTextDecoder.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kErrorUnknownEncoding =
    "文字コード「%s」のファイルは読めません（UTF-8、UTF-16、Shift_JIS、EUC-JP のみ）";
constexpr const char* kErrorUndecodable = "%d行目に %s として読めない文字があります";
constexpr const char* kErrorNotUTF16 =
    "文字コード「%s」と宣言されていますが、ファイルは UTF-16 の文字ではありません";
constexpr const char* kErrorMarkDiffers =
    "文字コード「%s」と宣言されていますが、ファイルの先頭の印は %s のものです";
constexpr const char* kErrorLooksUTF8 =
    "文字コード「%s」と宣言されていますが、中身は UTF-8 の文字です";
// A declaration is looked for in this many bytes at the start.
constexpr size_t kDeclarationBytes = 512;

struct EncodingName {
    const char* name;
    LTextEncoding encoding;
};

// Names are compared without regard to case. The byte order given for the UTF-16 names never
// chooses the decoder: a file without a mark or a leading "<" in UTF-16 is refused when it
// declares one of them, and otherwise the first bytes have settled the order.
constexpr EncodingName kEncodingNames[] = {
    {"UTF-8", kLTextEncodingUTF8},          {"UTF8", kLTextEncodingUTF8},
    {"UTF-16", kLTextEncodingUTF16LE},      {"UTF-16LE", kLTextEncodingUTF16LE},
    {"UTF-16BE", kLTextEncodingUTF16BE},    {"Shift_JIS", kLTextEncodingShiftJIS},
    {"Shift-JIS", kLTextEncodingShiftJIS},  {"SJIS", kLTextEncodingShiftJIS},
    {"x-sjis", kLTextEncodingShiftJIS},     {"MS_Kanji", kLTextEncodingShiftJIS},
    {"csShiftJIS", kLTextEncodingShiftJIS}, {"Windows-31J", kLTextEncodingShiftJIS},
    {"CP932", kLTextEncodingShiftJIS},      {"MS932", kLTextEncodingShiftJIS},
    {"EUC-JP", kLTextEncodingEUCJP},        {"EUCJP", kLTextEncodingEUCJP},
    {"x-euc-jp", kLTextEncodingEUCJP},      {"US-ASCII", kLTextEncodingASCII},
    {"ASCII", kLTextEncodingASCII},
};

// The encoding is written only on a match, so the caller's default survives an unknown name.
bool EncodingNamed(const char* name, LTextEncoding& encoding) {
    for (const EncodingName& known : kEncodingNames)
        if (strcasecmp(known.name, name) == 0) {
            encoding = known.encoding;
            return true;
        }
    return false;
}

bool IsUTF16(LTextEncoding encoding) {
    return encoding == kLTextEncodingUTF16LE || encoding == kLTextEncodingUTF16BE;
}

// The "encoding" of the declaration that opens text (ASCII-compatible), empty when none.
void DeclaredEncoding(const char* text, size_t length, char* name) {
    name[0] = 0;
    if (length < 5 || memcmp(text, "<?xml", 5) != 0)
        return;
    // The closing "?>" must lie within the limit too; otherwise the declaration counts as naming
    // no encoding.
    const size_t limit = length < kDeclarationBytes ? length : kDeclarationBytes;
    const char* end = static_cast<const char*>(memmem(text, limit, "?>", 2));
    const char* at = static_cast<const char*>(memmem(text, limit, "encoding", 8));
    // An "encoding" found behind the "?>" belongs to the document's content and is ignored.
    if (!end || !at || at > end)
        return;
    at += 8;
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '='))
        ++at;
    if (at >= end || (*at != '"' && *at != '\''))
        return;
    const char quote = *at++;
    // The search stops at the "?>", so a quote that is not closed inside the declaration gives no
    // name.
    const char* close = static_cast<const char*>(memchr(at, quote, static_cast<size_t>(end - at)));
    if (!close)
        return;
    LCharsetsCopyCut(name, kLFixedBufferSize, at, static_cast<size_t>(close - at));
}

// The encoding a byte-order mark, or the first character "<" without one, shows; false
// for a text that starts in an ASCII-compatible encoding.
bool MarkedEncoding(const unsigned char* bytes, size_t length, LTextEncoding& encoding,
                    size_t& markLength) {
    markLength = 0;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        encoding = kLTextEncodingUTF8, markLength = 3;
    } else if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        encoding = kLTextEncodingUTF16LE, markLength = 2;
    } else if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = kLTextEncodingUTF16BE, markLength = 2;
    } else if (length >= 2 && bytes[0] == '<' && bytes[1] == 0) {
        // The mark length stays 0 in this case and the next, because these two bytes are the "<"
        // itself and must be decoded with the rest.
        encoding = kLTextEncodingUTF16LE;
    } else if (length >= 2 && bytes[0] == 0 && bytes[1] == '<') {
        encoding = kLTextEncodingUTF16BE;
    } else {
        return false;
    }
    return true;
}

// Formats with a single %s leave the second argument unused. The message about undecodable text
// needs a line number and is therefore written without this function.
void Describe(char* errorText, const char* format, const char* first, const char* second = "") {
    if (errorText)
        tplsnprintf(errorText, kLFixedBufferSize, format, first, second);
}

} // namespace

bool LXMLDecodeFileText(const LStringLongTemplate<char>& bytes, LStringLongTemplate<char>& text,
                        char* errorText) {
    if (errorText)
        errorText[0] = 0;
    const char* data = bytes.c_str();
    const size_t length = bytes.GetLength();
    LTextEncoding encoding = kLTextEncodingUTF8;
    size_t markLength = 0;
    const bool marked =
        MarkedEncoding(reinterpret_cast<const unsigned char*>(data), length, encoding, markLength);
    char declared[kLFixedBufferSize];
    if (!marked) {
        DeclaredEncoding(data, length, declared);
        if (declared[0] && !EncodingNamed(declared, encoding)) {
            Describe(errorText, kErrorUnknownEncoding, declared);
            return false;
        }
        // A UTF-16 text starts with a mark or with "<" and a NUL byte.
        if (IsUTF16(encoding)) {
            // The declaration was just read as single bytes, which proves that the file cannot be
            // in UTF-16.
            Describe(errorText, kErrorNotUTF16, declared);
            return false;
        }
        // Japanese text in Shift_JIS or EUC-JP is never all UTF-8 sequences; labelled
        // wrongly, UTF-8 would be read as other characters.
        if ((encoding == kLTextEncodingShiftJIS || encoding == kLTextEncodingEUCJP) &&
            !LCharsetsIsASCII(data, length) && LIsValidUTF8(data, length)) {
            Describe(errorText, kErrorLooksUTF8, declared);
            return false;
        }
    }
    size_t bad = 0;
    LTextDecoder decoder(encoding);
    if (!decoder.Decode(data + markLength, length - markLength, text, &bad)) {
        int line = 1;
        for (const char* c = text.c_str(); *c; ++c)
            line += *c == '\n';
        if (errorText)
            tplsnprintf(errorText, kLFixedBufferSize, kErrorUndecodable, line,
                        LTextEncodingName(encoding));
        text.Empty();
        return false;
    }
    if (marked) {
        // The declaration, when there is one, names the encoding of the mark.
        DeclaredEncoding(text.c_str(), text.GetLength(), declared);
        // Starting from the encoding in use lets a file without a declared name pass. A declared
        // name must be known and agree on being UTF-16 or not, but its byte order is not compared:
        // "UTF-16" is accepted with a big-endian mark. With a UTF-8 mark only the names of UTF-8
        // are accepted, so "US-ASCII" is refused.
        LTextEncoding named = encoding;
        if (declared[0] &&
            (!EncodingNamed(declared, named) || (IsUTF16(named) != IsUTF16(encoding)) ||
             (!IsUTF16(named) && named != kLTextEncodingUTF8))) {
            Describe(errorText, kErrorMarkDiffers, declared, LTextEncodingName(encoding));
            text.Empty();
            return false;
        }
    }
    return true;
}
