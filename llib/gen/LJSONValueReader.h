#pragma once
// A forgiving recursive JSON reader. It takes what web services send and more (missing
// closing brackets, unquoted words, junk after a string value) and refuses a few strict
// forms (white space between a plain value and its comma, a bare string as the whole
// document). A failure is reported once through the process interface as
// "Error near(line:column): reason"; the root keeps whatever was read before it.

#include "llib/gen/LJSONValue.h"
#include "llib/gen/LProcessInterface.h"

template <class T>
class LJSONValueReaderTemplate;

template <>
class LJSONValueReaderTemplate<char> {
public:
    using Value = LJSONValueTemplate<char>;
    using Named = LJSONValueNamedTemplate<char>;

    // The deepest nesting of arrays and objects read; deeper text fails instead of
    // exhausting the stack.
    static constexpr int kMaxDepth = 256;

    // Reads the whole text into root: 0 read, 1 stopped (not reported), 2 failed.
    LProcessResult Read(LProcessInterface& process, Value& root, const char* text);
    // The same into the member's value; its name becomes empty when the read succeeds.
    LProcessResult Read(LProcessInterface& process, Named& root, const char* text);
    // Reads the members or elements of one object or array at the reading position.
    LProcessResult ReadRecursive(LProcessInterface& process, Value& value, bool inArray);
    // One token (a quoted string, true, false, null or a number) into a scalar value;
    // false with the reason set when it is none of them.
    bool ParseValue(const char* token, Value& value);
    // Resolves the backslash escapes in place; false with the reason set and the string
    // unchanged on a bad \u escape.
    bool UnescapeString(LStringLongTemplate<char>& string);

    const char* GetReason() const { return m_szReason; }

private:
    void SkipBlanks();
    void SkipComma();
    void SkipToTokenEnd();
    bool ReadToken(Value& value);
    bool ScanString(LStringLongTemplate<char>& quoted);
    LProcessResult ReadNested(LProcessInterface& process, Value& value, bool isArray);
    void SetReason(const char* reason);
    void ReportFailure(LProcessInterface& process, const char* text) const;

    const char* m_pPosition = "";
    char m_szReason[kLFixedBufferSize] = {};
    int m_depth = 0;
};
