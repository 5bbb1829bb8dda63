#pragma once
// Fixture bytes in the encodings files from Japanese systems come in, made from UTF-8 text
// by the C library's converters, as a spreadsheet or an order system would write them.

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace tallion_test {

// text (UTF-8) in the named encoding ("CP932", "EUC-JP-MS", "UTF-16LE", ...), without a
// byte-order mark; a character the encoding lacks fails the test's fixture.
inline std::string Encoded(const std::string& text, const char* encoding) {
    iconv_t converter = iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter to ") + encoding);
    std::string out(text.size() * 4 + 4, '\0');
    char* input = const_cast<char*>(text.data());
    size_t inputLeft = text.size();
    char* output = out.data();
    size_t outputLeft = out.size();
    const size_t converted = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    iconv_close(converter);
    if (converted == static_cast<size_t>(-1))
        throw std::runtime_error("fixture text not in " + std::string(encoding) + ": " + text);
    out.resize(out.size() - outputLeft);
    return out;
}

} // namespace tallion_test
