/*
 * Opens one iconv converter when a decoder is built, reuses it for each Decode call and closes it
 * in the destructor; UTF-8 input only goes through a validity check. Because the converter carries
 * state, calls on one decoder must not overlap. The Shift_JIS test stands apart and opens its own
 * converter each time.
 */
#include "llib/gen/LTextDecoder.h"

#include "llib/gen/LCharsets.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// The converter of each encoding; UTF-8 is only checked.
const char* ConverterName(LTextEncoding encoding) {
    switch (encoding) {
    case kLTextEncodingUTF16LE:
        return "UTF-16LE";
    case kLTextEncodingUTF16BE:
        return "UTF-16BE";
    case kLTextEncodingShiftJIS:
        return "CP932";
    case kLTextEncodingEUCJP:
        return "EUC-JP-MS";
    case kLTextEncodingASCII:
        return "ASCII";
    case kLTextEncodingUTF8:
        break;
    }
    return nullptr;
}

// A source byte gives at most 3 bytes of UTF-8 (a half-width katakana); a UTF-16
// surrogate pair gives 4 for its 4 bytes.
constexpr size_t kUTF8BytesPerSourceByte = 3;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

} // namespace

const char* LTextEncodingName(LTextEncoding encoding) {
    switch (encoding) {
    case kLTextEncodingUTF8:
        return "UTF-8";
    case kLTextEncodingUTF16LE:
    case kLTextEncodingUTF16BE:
        return "UTF-16";
    case kLTextEncodingShiftJIS:
        return "Shift_JIS";
    case kLTextEncodingEUCJP:
        return "EUC-JP";
    case kLTextEncodingASCII:
        return "US-ASCII";
    }
    return "";
}

LTextDecoder::LTextDecoder(LTextEncoding encoding) : m_encoding(encoding) {
    // A null m_converter means either UTF-8, which needs none, or a failed iconv_open; Decode then
    // refuses any input, even an empty one, at offset 0.
    if (const char* name = ConverterName(encoding)) {
        iconv_t converter = iconv_open("UTF-8", name);
        m_converter = converter == kNoConverter ? nullptr : converter;
    }
}

LTextDecoder::~LTextDecoder() {
    if (m_converter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

bool LTextDecoder::Decode(const char* bytes, size_t length, LStringLongTemplate<char>& out,
                          size_t* badOffset) {
    out.Empty();
    if (m_encoding == kLTextEncodingUTF8) {
        const size_t bad = LUTF8InvalidOffset(bytes, length);
        out.Append(bytes, bad);
        if (badOffset)
            *badOffset = bad;
        return bad == length;
    }
    if (!m_converter) {
        if (badOffset)
            *badOffset = 0;
        return false;
    }
    iconv_t converter = static_cast<iconv_t>(m_converter);
    // Returns the converter to its initial state, since an earlier call may have stopped partway
    // through a text.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Reserves the worst case so that one iconv call is enough: 2 half-width katakana bytes ask
    // for 2 * 3 + 1 = 7, the last byte kept back from iconv.
    out.GrowToSize(length * kUTF8BytesPerSourceByte + 1);
    char* input = const_cast<char*>(bytes);
    size_t inputLeft = length;
    char* output = out.GetData();
    size_t outputLeft = out.GetCapacity() - 1;
    // A byte that does not decode (EILSEQ) or a character cut by the end (EINVAL) ends it.
    const bool whole =
        iconv(converter, &input, &inputLeft, &output, &outputLeft) != static_cast<size_t>(-1) &&
        inputLeft == 0;
    out.SetLength(static_cast<size_t>(output - out.GetData()));
    // iconv stops at the start of the sequence it refused: 10 bytes with 4 left give offset 6.
    if (badOffset)
        *badOffset = length - inputLeft;
    return whole;
}

bool LTextFitsShiftJIS(const char* utf8, size_t length) {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == kNoConverter)
        return false;
    char* in = const_cast<char*>(utf8);
    size_t inLeft = length;
    bool fits = true;
    while (fits && inLeft > 0) {
        char chunk[kLFixedBufferSize];
        char* out = chunk;
        size_t outLeft = sizeof chunk;
        // E2BIG only says that the chunk is full: its content is dropped and the loop goes on from
        // the advanced input. Other errors end it with false.
        fits = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) ||
               errno == E2BIG;
    }
    iconv_close(converter);
    return fits;
}
