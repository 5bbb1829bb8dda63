#include "llib/gen/LRecordText.h"

#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"

#include <cstring>
#include <utility>

void LRecordFormatText(const LRecord& record, LStringLongTemplate<char>& out) {
    LStringLongTemplateWriter<char> writer(out);
    bool first = true;
    for (const LRecordField* field = record.GetFields().GetFirst(); field; field = field->pNext) {
        if (field->bDeleted)
            continue;
        if (!first)
            writer.Put('&');
        first = false;
        LURIEncodeToWriter(writer, field->szName);
        writer.Put('=');
        LURIEncodeToWriter(writer, field->GetValue().c_str());
    }
    writer.Terminate();
}

namespace {

struct Stops {
    bool bytes[256] = {};
    constexpr explicit Stops(const char* set) {
        for (; *set; ++set)
            bytes[static_cast<unsigned char>(*set)] = true;
    }
};
constexpr Stops kNameStops("=&");

// Decodes a name up to "=" or "&" into a 260-byte buffer (longer names are cut; they are
// cut to 63 bytes anyway); answers the bytes consumed.
size_t DecodeName(const char* text, char* name) {
    LURIDecodeResult result =
        LURIDecodeToBuffer(text, kNameStops.bytes, name, kLFixedBufferSize - 1);
    name[result.written] = 0;
    size_t consumed = result.consumed;
    char rest[kLFixedBufferSize];
    while (!result.finished) {
        result = LURIDecodeToBuffer(text + consumed, kNameStops.bytes, rest, sizeof rest);
        consumed += result.consumed;
    }
    return consumed;
}

// The length of the encoded value at text: up to the "&" or the end that decoding would
// stop at. An escape takes the two bytes after its "%" whatever they are, so a "&" right
// after a "%" belongs to the value; that happens only in text our writer never makes,
// and then the value is walked byte by byte.
size_t EncodedValueLength(const char* text, size_t remaining) {
    const char* amp = static_cast<const char*>(memchr(text, '&', remaining));
    size_t end = amp ? static_cast<size_t>(amp - text) : remaining;
    bool mayBeSwallowed = (end >= 1 && text[end - 1] == '%') || (end >= 2 && text[end - 2] == '%');
    if (!mayBeSwallowed)
        return end;
    size_t i = 0;
    while (i < remaining && text[i] != '&') {
        if (text[i] == '%')
            i += remaining - i >= 3 ? 3 : remaining - i;
        else
            ++i;
    }
    return i;
}

} // namespace

void LRecordParseText(LStringLongTemplate<char>&& content, LRecord& out) {
    const char* text = out.AdoptText(std::move(content));
    const char* p = text;
    const char* end = text + strlen(text);
    while (p < end) {
        char name[kLFixedBufferSize];
        p += DecodeName(p, name);
        const char* value = "";
        if (*p == '=') {
            value = p + 1;
            p = value + EncodedValueLength(value, static_cast<size_t>(end - value));
        }
        if (*p == '&')
            ++p;
        if (name[0])
            out.AppendField(new LRecordField(name, LRecordEncodedValue{value}));
    }
}

bool LRecordEncodeKey(const char* key, char* out, size_t maxLength) {
    out[0] = 0;
    if (!*key)
        return false;
    LFixedLengthStringWriterTemplate<char> writer(
        out, maxLength < kLFixedBufferSize ? maxLength : kLFixedBufferSize - 1);
    LURIEncodeToWriter(writer, key);
    writer.Terminate();
    if (writer.WasCut()) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool LRecordDecodeKey(const char* fileName, char* out) {
    out[0] = 0;
    LStringLongTemplate<char> key;
    {
        LStringLongTemplateWriter<char> writer(key);
        LURIDecodeToWriterDirect(writer, fileName);
        writer.Terminate();
    }
    char encoded[kLFixedBufferSize];
    if (key.GetLength() >= kLFixedBufferSize ||
        !LRecordEncodeKey(key.c_str(), encoded, kLFixedBufferSize - 1) ||
        strcmp(encoded, fileName) != 0)
        return false;
    memcpy(out, key.c_str(), key.GetLength() + 1);
    return true;
}
