#pragma once
// The JSON of the cloud store client: arguments written member by member without spaces,
// and typed look-ups in the store's replies, which are outside input.

#include "llib/gen/LJSONValue.h"
#include "llib/gen/LProcessInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ldropbox {

// An argument object. In header form every non-ASCII character is written as \uXXXX,
// since a header line is ASCII; a body keeps UTF-8 as it is.
class JSONWriter {
public:
    explicit JSONWriter(bool headerForm = false);

    JSONWriter& Text(const char* name, const char* value);
    JSONWriter& Number(const char* name, uint64_t value);
    JSONWriter& Boolean(const char* name, bool value);
    // Opens an object member (or, with a null name, an object element of an array).
    JSONWriter& BeginObject(const char* name);
    JSONWriter& BeginArray(const char* name);
    JSONWriter& End();

    // Closes what is still open and answers the text.
    const char* Finish();

private:
    void Name(const char* name);
    void Escaped(const char* text);

    bool m_headerForm;
    std::string m_text;
    // Per open level: its closing bracket and whether it has a member yet.
    std::vector<std::pair<char, bool>> m_levels;
};

using Value = LJSONValueTemplate<char>;

// Parses a reply that must be a JSON object; anything else fails (2) with a clear text.
LProcessResult ParseReply(LProcessInterface& process, const char* reply, Value& root);

enum class Found { Missing, WrongType, Ok };

// The member of an object, or null.
const Value* Member(const Value& object, const char* name);
// A text member, cut to 259 bytes at a whole character (out: 260 bytes); out is empty
// unless Ok.
Found GetText(const Value& object, const char* name, char* out);
// Whole, for cursors, which a cut would spoil.
Found GetText(const Value& object, const char* name, std::string& out);
Found GetBoolean(const Value& object, const char* name, bool& out);
// A whole number from 0 to 2^63 - 1.
Found GetCount(const Value& object, const char* name, uint64_t& out);

// Reports a reply member that is there but not of the kind expected; answers 2.
LProcessResult BadMember(LProcessInterface& process, const char* name);

} // namespace ldropbox
