#include "llib/gen/LRecordText.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"

#include <cstdint>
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
    for (const LRecordKeptPart& part : record.GetKeptParts()) {
        const LRecordField* field = part.szName[0] ? record.FindField(part.szName) : nullptr;
        if (field && field->bChanged)
            continue;
        if (!first)
            writer.Put('&');
        first = false;
        writer.PutRun(part.text.c_str(), part.text.GetLength());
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
    // Most names have nothing to decode: copied as they are.
    size_t plain = strcspn(text, "=&%+");
    if (plain < kLFixedBufferSize && text[plain] != '%' && text[plain] != '+') {
        memcpy(name, text, plain);
        name[plain] = 0;
        return plain;
    }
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

// The names met so far, as a small Bloom filter: a repeated name is rare, and this keeps
// the search for one from costing every pair of every file a look through the fields.
class NameFilter {
public:
    static uint64_t Hash(const char* name) {
        uint64_t hash = 14695981039346656037ull;
        for (; *name; ++name)
            hash = (hash ^ static_cast<unsigned char>(*name)) * 1099511628211ull;
        return hash;
    }
    bool MayHave(uint64_t hash) const {
        return (m_bits[hash % kWords] >> ((hash >> 8) % 64)) &
               (m_bits[(hash >> 16) % kWords] >> ((hash >> 24) % 64)) & 1;
    }
    void Add(uint64_t hash) {
        m_bits[hash % kWords] |= uint64_t{1} << ((hash >> 8) % 64);
        m_bits[(hash >> 16) % kWords] |= uint64_t{1} << ((hash >> 24) % 64);
    }

private:
    // 1,024 bits: a record of 40 fields meets a false "maybe" about once in 200 names.
    static constexpr size_t kWords = 16;
    uint64_t m_bits[kWords] = {};
};

} // namespace

void LRecordParseText(LStringLongTemplate<char>&& content, LRecord& out) {
    size_t length = content.GetLength();
    const char* text = out.AdoptText(std::move(content));
    const char* end = text + length;
    NameFilter seen;
    // What follows a NUL byte up to its pair's "&" cannot be read.
    const char* nul = static_cast<const char*>(memchr(text, 0, length));
    for (const char* p = text; p < end;) {
        const char* pair = p;
        if (nul && nul < p)
            nul = static_cast<const char*>(memchr(p, 0, static_cast<size_t>(end - p)));
        const char* readableEnd = nul ? nul : end;
        char name[kLFixedBufferSize];
        p += DecodeName(p, name);
        const char* value = "";
        if (*p == '=') {
            value = p + 1;
            p = value + EncodedValueLength(value, static_cast<size_t>(readableEnd - value));
        }
        const char* pairEnd = p;
        if (p < end && *p == 0) {
            const char* amp =
                static_cast<const char*>(memchr(p, '&', static_cast<size_t>(end - p)));
            pairEnd = amp ? amp : end;
        }
        char cut[kLRecordFieldNameSize];
        LCharsetsCopyCut(cut, sizeof cut, name, strlen(name));
        uint64_t hash = NameFilter::Hash(cut);
        if (!cut[0] || (seen.MayHave(hash) && out.FindField(cut))) {
            if (pairEnd > pair)
                out.KeepPart(cut, pair, static_cast<size_t>(pairEnd - pair));
        } else {
            seen.Add(hash);
            out.AppendField(new LRecordField(cut, LRecordEncodedValue{value}));
            if (pairEnd > p)
                out.KeepPart("", p, static_cast<size_t>(pairEnd - p));
        }
        p = pairEnd;
        if (p < end && *p == '&')
            ++p;
    }
}

namespace {

constexpr const char kEncodedDot[] = "%2E";
constexpr size_t kEncodedDotLength = sizeof kEncodedDot - 1;

} // namespace

bool LRecordEncodeKey(const char* key, char* out, size_t maxLength) {
    out[0] = 0;
    if (!*key)
        return false;
    LFixedLengthStringWriterTemplate<char> writer(
        out, maxLength < kLFixedBufferSize ? maxLength : kLFixedBufferSize - 1);
    // A name that begins with a dot is hidden: listings and the staged commit pass it over.
    if (*key == '.') {
        writer.PutRun(kEncodedDot, kEncodedDotLength);
        ++key;
    }
    LURIEncodeToWriter(writer, key);
    writer.Terminate();
    if (writer.WasCut()) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool LRecordFormerKeyName(const char* encoded, char* out) {
    out[0] = 0;
    if (strncmp(encoded, kEncodedDot, kEncodedDotLength) != 0)
        return false;
    out[0] = '.';
    utf8strlcpy(out + 1, encoded + kEncodedDotLength, kLFixedBufferSize - 1);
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
    char encoded[kLFixedBufferSize], former[kLFixedBufferSize];
    if (key.GetLength() >= kLFixedBufferSize ||
        !LRecordEncodeKey(key.c_str(), encoded, kLFixedBufferSize - 1) ||
        (strcmp(encoded, fileName) != 0 &&
         !(LRecordFormerKeyName(encoded, former) && strcmp(former, fileName) == 0)))
        return false;
    memcpy(out, key.c_str(), key.GetLength() + 1);
    return true;
}

bool LRecordKeyFits(const char* key) {
    char encoded[kLFixedBufferSize];
    return LRecordEncodeKey(key, encoded, kLRecordKeyFileNameBytes);
}
