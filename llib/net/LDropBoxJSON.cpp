/*
 * Builds the JSON arguments sent to the store and reads members out of its replies. A writer
 * starts inside an open object and keeps a stack of open levels, from which commas and closing
 * brackets follow; Finish closes whatever is still open. Replies pass through ParseReply, which
 * accepts nothing but an object, and the lookups then tell a missing or null member from one of
 * the wrong type, so a caller can tolerate the first and report the second with BadMember.
 */
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LJSONValueReader.h"
#include "llib/gen/LPrintf.h"

#include <cstdio>
#include <cstring>

namespace ldropbox {

namespace {

// The code point of the UTF-8 sequence at text (advanced past it); U+FFFD for a byte
// that starts no valid sequence.
uint32_t DecodeUTF8(const unsigned char*& text) {
    // The lead byte is consumed before any check, so a bad sequence advances by one byte and the
    // caller's loop cannot stall.
    unsigned char lead = *text++;
    // C2 to DF announce one further byte, E0 to EF two and F0 to F4 three. For C3 A9 the lead
    // gives 3, and 3 << 6 | 0x29 is U+00E9.
    int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead >= 0xF5)
        return 0xFFFD;
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The terminating zero fails this test too, so a sequence cut off at the end of the text
        // is not read past it.
        if ((text[i] & 0xC0) != 0x80)
            return 0xFFFD;
        code = code << 6 | (text[i] & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, values above the Unicode range and surrogate halves, which UTF-8 may
    // not encode.
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    text += extra;
    return code;
}

void AppendUnicodeEscape(std::string& out, uint32_t unit) {
    char escape[8];
    snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
    out += escape;
}

} // namespace

JSONWriter::JSONWriter(bool headerForm) : m_headerForm(headerForm), m_text(1, '{') {
    // Each level holds its closing character and whether it already has a member, which decides
    // about the comma.
    m_levels.push_back({'}', false});
}

void JSONWriter::Escaped(const char* text) {
    m_text += '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char c = *p;
        if (c == '"' || c == '\\') {
            m_text += '\\';
            m_text += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char kShort[] = "btn\0fr";
            if (c >= '\b' && c <= '\r' && kShort[c - '\b']) {
                m_text += '\\';
                m_text += kShort[c - '\b'];
            } else {
                AppendUnicodeEscape(m_text, c);
            }
        } else if (c >= 0x80 && m_headerForm) {
            uint32_t code = DecodeUTF8(p);
            if (code >= 0x10000) {
                code -= 0x10000;
                AppendUnicodeEscape(m_text, 0xD800 + (code >> 10));
                AppendUnicodeEscape(m_text, 0xDC00 + (code & 0x3FF));
            } else {
                AppendUnicodeEscape(m_text, code);
            }
            // DecodeUTF8 has already moved p; falling through to ++p would skip a character.
            continue;
        } else {
            m_text += static_cast<char>(c);
        }
        ++p;
    }
    m_text += '"';
}

// Starts each member or array element; a null name writes an element without a key. A level must
// still be open, so nothing can be added after Finish.
void JSONWriter::Name(const char* name) {
    if (m_levels.back().second)
        m_text += ',';
    m_levels.back().second = true;
    if (name) {
        Escaped(name);
        m_text += ':';
    }
}

JSONWriter& JSONWriter::Text(const char* name, const char* value) {
    Name(name);
    Escaped(value ? value : "");
    return *this;
}

JSONWriter& JSONWriter::Number(const char* name, uint64_t value) {
    Name(name);
    m_text += std::to_string(value);
    return *this;
}

JSONWriter& JSONWriter::Boolean(const char* name, bool value) {
    Name(name);
    m_text += value ? "true" : "false";
    return *this;
}

JSONWriter& JSONWriter::BeginObject(const char* name) {
    Name(name);
    m_text += '{';
    m_levels.push_back({'}', false});
    return *this;
}

JSONWriter& JSONWriter::BeginArray(const char* name) {
    Name(name);
    m_text += '[';
    m_levels.push_back({']', false});
    return *this;
}

JSONWriter& JSONWriter::End() {
    if (!m_levels.empty()) {
        m_text += m_levels.back().first;
        m_levels.pop_back();
    }
    return *this;
}

// The returned pointer belongs to the writer and is valid while the writer lives. Calling it again
// closes nothing more and returns the same text.
const char* JSONWriter::Finish() {
    while (!m_levels.empty())
        End();
    return m_text.c_str();
}

LProcessResult ParseReply(LProcessInterface& process, const char* reply, Value& root) {
    const char* start = reply + strspn(reply, " \t\r\n");
    LProcessInterfaceVoid quiet;
    LJSONValueReaderTemplate<char> reader;
    if (process.IsToStop())
        return kLProcessStopped;
    // An empty reply fails at the first test. The reader's own errors go to the quiet process, so
    // the caller sees one uniform text.
    if (*start != '{' || reader.Read(quiet, root, start) != kLProcessDone ||
        root.GetKind() != kLJSONKindObject) {
        process.SetError("クラウドストアの応答を読み取れませんでした。");
        return kLProcessFailed;
    }
    return kLProcessDone;
}

const Value* Member(const Value& object, const char* name) {
    if (object.GetKind() != kLJSONKindObject)
        return nullptr;
    const auto* member = object.FindMember(name);
    return member ? &member->value : nullptr;
}

// Clears out first, so it is empty unless the result is Ok. Text longer than the fixed buffer is
// cut; the std::string overload keeps longer values.
Found GetText(const Value& object, const char* name, char* out) {
    out[0] = 0;
    const Value* value = Member(object, name);
    if (!value || value->GetKind() == kLJSONKindNull)
        return Found::Missing;
    if (value->GetKind() != kLJSONKindString)
        return Found::WrongType;
    tplsnprintf(out, kLFixedBufferSize, "%s", value->GetText().c_str());
    return Found::Ok;
}

Found GetText(const Value& object, const char* name, std::string& out) {
    out.clear();
    const Value* value = Member(object, name);
    if (!value || value->GetKind() == kLJSONKindNull)
        return Found::Missing;
    if (value->GetKind() != kLJSONKindString)
        return Found::WrongType;
    out = value->GetText().c_str();
    return Found::Ok;
}

Found GetBoolean(const Value& object, const char* name, bool& out) {
    const Value* value = Member(object, name);
    if (!value || value->GetKind() == kLJSONKindNull)
        return Found::Missing;
    if (value->GetKind() != kLJSONKindBoolean)
        return Found::WrongType;
    out = value->GetBoolean();
    return Found::Ok;
}

// Leaves out unchanged unless the result is Ok. Negative numbers count as the wrong type, which
// keeps the cast to unsigned from turning -1 into a huge count.
Found GetCount(const Value& object, const char* name, uint64_t& out) {
    const Value* value = Member(object, name);
    if (!value || value->GetKind() == kLJSONKindNull)
        return Found::Missing;
    if (value->GetKind() != kLJSONKindNumber || value->GetNumberKind() != kLJSONNumberInteger ||
        value->GetInteger() < 0)
        return Found::WrongType;
    out = static_cast<uint64_t>(value->GetInteger());
    return Found::Ok;
}

LProcessResult BadMember(LProcessInterface& process, const char* name) {
    process.SetErrorF("クラウドストアの応答の「%s」が正しくありません。", name);
    return kLProcessFailed;
}

} // namespace ldropbox
