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
        LURIEncodeToWriter(writer, field->value.c_str());
    }
    writer.Terminate();
}

void LRecordParseText(const char* text, LRecord& out) {
    const char* p = text;
    while (*p) {
        LStringLongTemplate<char> name;
        LStringLongTemplate<char> value;
        {
            LStringLongTemplateWriter<char> writer(name);
            p += LURIDecodeToWriterDirect(writer, p, "=&");
            writer.Terminate();
        }
        if (*p == '=') {
            ++p;
            LStringLongTemplateWriter<char> writer(value);
            p += LURIDecodeToWriterDirect(writer, p, '&');
            writer.Terminate();
        }
        if (*p == '&')
            ++p;
        if (name.IsEmpty())
            continue;
        out.AppendField(new LRecordField(name.c_str(), std::move(value)));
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
