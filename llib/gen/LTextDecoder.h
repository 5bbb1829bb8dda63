#pragma once
// Text in the encodings files from Japanese systems arrive in, turned into UTF-8 through
// the C library's converters. Shift_JIS is read as Windows code page 932, as the
// spreadsheets that write it show it: its NEC and IBM extensions (①, ㈱, 髙) decode, and
// 0x8160 is the full-width tilde "～". EUC-JP is read with the same extensions. A decoder
// never answers text that is not valid UTF-8: what does not decode is refused, with the
// place of its first byte.

#include "llib/gen/LString.h"

#include <cstddef>

enum LTextEncoding : int {
    kLTextEncodingUTF8 = 0,
    kLTextEncodingUTF16LE = 1,
    kLTextEncodingUTF16BE = 2,
    kLTextEncodingShiftJIS = 3,
    kLTextEncodingEUCJP = 4,
    kLTextEncodingASCII = 5,
};

// The name the user sees ("UTF-8", "UTF-16", "Shift_JIS", "EUC-JP", "US-ASCII").
const char* LTextEncodingName(LTextEncoding encoding);

class LTextDecoder {
public:
    explicit LTextDecoder(LTextEncoding encoding);
    ~LTextDecoder();
    LTextDecoder(const LTextDecoder&) = delete;
    LTextDecoder& operator=(const LTextDecoder&) = delete;

    LTextEncoding GetEncoding() const { return m_encoding; }
    // Replaces out with the UTF-8 of length bytes; false when a byte does not decode,
    // with out holding what came before it and *badOffset (when given) its offset.
    bool Decode(const char* bytes, size_t length, LStringLongTemplate<char>& out,
                size_t* badOffset = nullptr);

private:
    LTextEncoding m_encoding;
    void* m_converter = nullptr; // iconv_t; none for UTF-8
};

// Whether UTF-8 text can be written in Shift_JIS (code page 932) whole.
bool LTextFitsShiftJIS(const char* utf8, size_t length);
