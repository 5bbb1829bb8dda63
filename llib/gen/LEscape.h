#pragma once
// The escapers through which text leaves the program: HTML, JSON, JavaScript and URI,
// and the URI decoder. Each writes through any writer of the formatted output engine.

#include <cstddef>
#include <string>

// Entities for " & ' < >, one line break as "<br>", two as "<p>".
template <class W>
void LHTMLEncodeToWriter(W& writer, const char* text);
// Entities for " & < > only.
template <class W>
void LHTMLEncodeToWriterSimple(W& writer, const char* text);
// The inside of a JSON string literal.
template <class W>
void LJSONEscapeStringToWriter(W& writer, const char* text);
// The inside of a JavaScript string literal, safe inside an HTML script block.
template <class W>
void LJavaScriptEscapeToWriter(W& writer, const char* text);
// One byte: letters, digits and ! - . _ ~ as they are, every other byte as %XX.
template <class W>
void LURIEncodeToWriterDirect(W& writer, unsigned char byte);
template <class W>
void LURIEncodeToWriter(W& writer, const char* text);
// The same, at the end of out.
void LURIEncodeAppend(std::string& out, const char* text);
// Decode up to the NUL, a stop byte, or any byte of a stop set; answer the bytes of
// text consumed.
template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text);
template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text, char stop);
template <class W>
size_t LURIDecodeToWriterDirect(W& writer, const char* text, const char* stopSet);

bool LURIIsUnreservedByte(unsigned char byte);

// The decoder's core: decodes into out until a byte that stops[] marks, the NUL, or
// capacity bytes were written. finished is false when out filled up first; decoding
// goes on from text + consumed.
struct LURIDecodeResult {
    size_t consumed;
    size_t written;
    bool finished;
};
LURIDecodeResult LURIDecodeToBuffer(const char* text, const bool (&stops)[256], char* out,
                                    size_t capacity);
