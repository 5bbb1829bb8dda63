/*
 * Parses JSON text in one forward pass into a tree of values. Read sets the position to the start,
 * ReadRecursive loops over the items of one level, and ReadNested calls it again for each opening
 * bracket, so the call stack follows the nesting. Quoted values pass through ScanString,
 * UnescapeString and ParseValue in that order; plain words and numbers reach ParseValue through
 * ReadToken. The steps share the reading position, the depth and the reason text, which
 * ReportFailure prints together with the position.
 */
#include "llib/gen/LJSONValueReader.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr const char* kReasonOneRoot = "1ルート値でなければなりません。";
constexpr const char* kReasonUnterminatedString = "文字列が二重引用符で区切られていません。";
constexpr const char* kReasonNotQuoted = "文字列が二重引用符で囲まれていません。";
constexpr const char* kReasonBadHexDigit = "文字が範囲内にありません[0; F]";
constexpr const char* kReasonNotAValue = "値を解析できませんでした。";
constexpr const char* kReasonTooDeep = "入れ子が深すぎます。";

constexpr const char* kFailureFormat = "Error near(%zu:%zu): %s";
// Twice the size of the reason's own buffer, to leave room for the prefix, line and column in
// front of it.
constexpr size_t kFailureTextSize = 2 * kLFixedBufferSize;

// NUL counts as an end, which keeps SkipToTokenEnd inside the text. A colon does not, so a:1 is
// one token.
bool EndsToken(char c) {
    return c == 0 || c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\r' ||
           c == '\n';
}

// A sign is no digit, so -5 is left to ScanFloating.
bool IsDigits(const char* text) {
    if (!*text)
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

// Four hexadecimal digits; stops at the first other byte, so never reads past a NUL.
bool ReadHexUnit(const char* text, char16_t& unit) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = LHexDigitValue(text[i]);
        if (digit < 0)
            return false;
        // "00E9" goes through 0, 0, 14 and 233.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    unit = static_cast<char16_t>(value);
    return true;
}

// 0 means "not a one-letter escape"; none of the escapes listed here yields a NUL byte, so the two
// cannot be confused.
char EscapedByte(char c) {
    switch (c) {
    case '"':
    case '/':
    case '\\':
        return c;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

// Numbers are read with "." as the decimal point whatever the process locale.
bool ScanFloating(const char* token, double& number) {
    // Created on the first call and kept. With a decimal comma in the process locale, plain strtod
    // would read 1.5 as 1; it serves only when newlocale fails.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    number = cLocale ? strtod_l(token, &end, cLocale) : strtod(token, &end);
    // strtod leaves end at the start when it converts nothing: "12abc" gives 12, "abc" fails.
    return end != token;
}

} // namespace

// The text {"a":1} first becomes one unnamed element of root, which then takes root's place. "1 2"
// leaves two elements and an empty text none, so both fail with kReasonOneRoot. Root is not
// emptied here, so pass an empty one.
LProcessResult LJSONValueReaderTemplate<char>::Read(LProcessInterface& process, Value& root,
                                                    const char* text) {
    // Read the top level like the inside of an object.
    if (!text)
        text = "";
    m_pPosition = text;
    m_depth = 0;
    LProcessResult result = ReadRecursive(process, root, false);
    if (result == kLProcessStopped)
        return result;
    // Exactly one element becomes the root itself.
    if (result == kLProcessDone) {
        size_t count = root.GetMembers().GetCount() + root.GetElementCount();
        if (count == 1 && root.GetElementCount() == 1) {
            // Detached first, because root would otherwise still own the element it is being
            // assigned from.
            std::unique_ptr<Value> only(root.DetachChild(0));
            root = std::move(*only);
            return kLProcessDone;
        }
        if (count == 1)
            return kLProcessFailed;
        SetReason(kReasonOneRoot);
    }
    // Report where reading stopped.
    ReportFailure(process, text);
    return kLProcessFailed;
}

LProcessResult LJSONValueReaderTemplate<char>::Read(LProcessInterface& process, Named& root,
                                                    const char* text) {
    LProcessResult result = Read(process, root.value, text);
    if (result == kLProcessDone)
        root.szName[0] = 0;
    return result;
}

// A name and its value take two rounds of the loop, joined by pendingName and nameJustRead. Inside
// {"a":1} the first round stores a and steps over the colon, the second reads 1 into member a, and
// the third meets the closing brace.
LProcessResult LJSONValueReaderTemplate<char>::ReadRecursive(LProcessInterface& process,
                                                             Value& value, bool inArray) {
    if (!*m_pPosition)
        return kLProcessDone;
    LStringLongTemplate<char> pendingName;
    bool nameJustRead = false;
    while (*m_pPosition) {
        // Asked once a round, so a stop takes effect between two items and leaves those already
        // read in value.
        if (process.IsToStop())
            return kLProcessStopped;
        SkipBlanks();
        char c = *m_pPosition;
        // The end of the text ends every level: closing brackets may be missing.
        if (!c)
            break;
        // Either bracket closes the current level, whichever opened it. The comma behind it is
        // taken here too, so the caller's loop goes on at the next item.
        if (c == '}' || c == ']') {
            ++m_pPosition;
            SkipBlanks();
            SkipComma();
            return kLProcessDone;
        }
        // The value of the name just read.
        if (nameJustRead && c != '{' && c != '[') {
            Value* target;
            // A name used again finds its existing member, so in {"a":1,"a":2} the 2 replaces the
            // 1. A value with an empty name becomes an unnamed element.
            if (!pendingName.IsEmpty()) {
                target = &value.FindOrAddMember(pendingName.c_str())->value;
                // Without this, a later nested level that has no name would land in this member.
                pendingName.Free();
            } else {
                Value element;
                target = value.AddChild(element);
            }
            if (c != '"') {
                if (!ReadToken(*target))
                    return kLProcessFailed;
            } else {
                LStringLongTemplate<char> quoted;
                // Scanning must come before unescaping: ScanString needs the backslashes to tell
                // an escaped quote from the closing one. "a\"b" unescapes to "a"b", of which
                // ParseValue removes just the outer quotes.
                if (!ScanString(quoted) || !UnescapeString(quoted) ||
                    !ParseValue(quoted.c_str(), *target))
                    return kLProcessFailed;
                // Drops what is glued to the closing quote: "x"yz, reads as x.
                SkipToTokenEnd();
            }
            SkipComma();
            nameJustRead = false;
            continue;
        }
        // A string: an element inside an array, otherwise a member name.
        if (c == '"') {
            LStringLongTemplate<char> quoted;
            if (!ScanString(quoted) || !UnescapeString(quoted))
                return kLProcessFailed;
            SkipBlanks();
            // The colon decides: in an array, a string followed by one is a member name, as in
            // ["a":1].
            if (inArray && *m_pPosition != ':') {
                Value element;
                if (!ParseValue(quoted.c_str(), *value.AddChild(element)))
                    return kLProcessFailed;
                SkipComma();
                continue;
            }
            size_t length = quoted.GetLength();
            if (length >= 2 && quoted.c_str()[0] == '"' && quoted.c_str()[length - 1] == '"')
                pendingName.AssignSubStringInternal(quoted.c_str(), length, 1, length - 2);
            else {
                SetReason(kReasonNotQuoted);
                pendingName = std::move(quoted);
            }
            // Steps over the separator without checking which byte it is, but stays put on the
            // NUL.
            if (*m_pPosition)
                ++m_pPosition;
            nameJustRead = true;
            continue;
        }
        // A nested array or object.
        if (c == '[' || c == '{') {
            Value* target;
            if (!pendingName.IsEmpty()) {
                target = &value.FindOrAddMember(pendingName.c_str())->value;
            } else {
                Value element;
                target = value.AddChild(element);
            }
            LProcessResult result = ReadNested(process, *target, c == '[');
            if (result != kLProcessDone)
                return result;
            // No SkipComma here: the nested call took the comma together with its closing bracket.
            nameJustRead = false;
            continue;
        }
        // A plain value inside an array, or anywhere without a name.
        Value element;
        // The element is added before its token is read, so it remains in the tree when the token
        // fails.
        if (!ReadToken(*value.AddChild(element)))
            return kLProcessFailed;
        SkipComma();
    }
    return kLProcessDone;
}

LProcessResult LJSONValueReaderTemplate<char>::ReadNested(LProcessInterface& process, Value& value,
                                                          bool isArray) {
    // The 256th open bracket arrives with m_depth 255 and passes; the 257th fails with the
    // position still on it.
    if (m_depth >= kMaxDepth) {
        SetReason(kReasonTooDeep);
        return kLProcessFailed;
    }
    // Set before the content is read, so that [] and {} get their kind as well.
    value.SetContainer(isArray ? kLJSONKindArray : kLJSONKindObject);
    ++m_pPosition;
    ++m_depth;
    LProcessResult result = ReadRecursive(process, value, isArray);
    --m_depth;
    return result;
}

// The order of the tests matters, since 12 would also scan as floating. 12 becomes an integer,
// while -5, 1e3 and 12abc become the floating values -5, 1000 and 12.
bool LJSONValueReaderTemplate<char>::ParseValue(const char* token, Value& value) {
    // A quoted string.
    if (token[0] == '"') {
        size_t length = strlen(token);
        if (length >= 2 && token[length - 1] != '"') {
            SetReason(kReasonNotQuoted);
            return false;
        }
        LStringLongTemplate<char> text;
        if (length >= 2)
            text.AssignSubStringInternal(token, length, 1, length - 2);
        value.SetString(std::move(text));
        return true;
    }
    // Words, whatever follows them.
    if (strncmp(token, "true", 4) == 0 || strncmp(token, "false", 5) == 0) {
        // Only the two words get here, so the first letter tells them apart; trueish also reads as
        // true.
        value.SetBoolean(token[0] == 't');
        return true;
    }
    if (strncmp(token, "null", 4) == 0) {
        value.SetNull();
        return true;
    }
    // Digits alone are an integer, saturating at the largest 64-bit value.
    if (IsDigits(token)) {
        value.SetInteger(ttoi64template(token));
        return true;
    }
    // Anything that starts like a number is floating; the rest of it is ignored.
    double number;
    if (ScanFloating(token, number)) {
        value.SetFloating(number);
        return true;
    }
    SetReason(kReasonNotAValue);
    return false;
}

bool LJSONValueReaderTemplate<char>::UnescapeString(LStringLongTemplate<char>& string) {
    if (string.IsEmpty())
        return true;
    LStringLongTemplate<char> result;
    const char* p = string.c_str();
    while (*p) {
        const char* run = p;
        while (*p && *p != '\\')
            ++p;
        if (p > run)
            result.Append(run, static_cast<size_t>(p - run));
        if (!*p)
            break;
        // The one-letter escapes.
        char escaped = p[1];
        if (char byte = EscapedByte(escaped)) {
            result.Append(byte);
            p += 2;
            continue;
        }
        // An unknown escape drops both bytes; a backslash at the very end goes alone.
        if (escaped != 'u') {
            p += escaped ? 2 : 1;
            continue;
        }
        // One unit, or a surrogate pair, to UTF-8.
        char16_t units[3] = {};
        if (!ReadHexUnit(p + 2, units[0])) {
            SetReason(kReasonBadHexDigit);
            return false;
        }
        p += 6;
        if (LCharsetsIsHighSurrogate(units[0]) && p[0] == '\\' && p[1] == 'u') {
            if (!ReadHexUnit(p + 2, units[1])) {
                SetReason(kReasonBadHexDigit);
                return false;
            }
            p += 6;
        }
        char utf8[16];
        LCopyUTF8FromUnicode(utf8, units, sizeof utf8);
        result.Append(utf8);
    }
    // Replaced only here, which is why a bad escape leaves the caller's string as it was.
    string = std::move(result);
    return true;
}

void LJSONValueReaderTemplate<char>::SkipBlanks() {
    while (LIsBlankByte(*m_pPosition))
        ++m_pPosition;
}

// Takes a comma only at the very position; where blanks may precede it, the caller runs SkipBlanks
// first.
void LJSONValueReaderTemplate<char>::SkipComma() {
    if (*m_pPosition == ',')
        ++m_pPosition;
}

void LJSONValueReaderTemplate<char>::SkipToTokenEnd() {
    while (!EndsToken(*m_pPosition))
        ++m_pPosition;
}

// The position moves past the whole token before it is parsed, so a failure in [1,x] is reported
// at 1:4, just behind the x. The copy gives ParseValue a terminated string, cut if the token is
// longer than the buffer.
bool LJSONValueReaderTemplate<char>::ReadToken(Value& value) {
    const char* start = m_pPosition;
    SkipToTokenEnd();
    size_t length = static_cast<size_t>(m_pPosition - start);
    // An empty token fails with whatever reason an earlier step left.
    if (length == 0)
        return false;
    char token[kLFixedBufferSize];
    LCharsetsCopyCut(token, sizeof token, start, length);
    return ParseValue(token, value);
}

bool LJSONValueReaderTemplate<char>::ScanString(LStringLongTemplate<char>& quoted) {
    const char* start = m_pPosition;
    const char* p = start + 1;
    while (*p != '"') {
        if (!*p) {
            // The report then points at the end of the text.
            m_pPosition = p;
            SetReason(kReasonUnterminatedString);
            return false;
        }
        if (*p == '\\') {
            // The escaped byte, or the "u" and its four digits, cannot end the string.
            ++p;
            // Steps over up to four bytes unchecked, stopping before the NUL; UnescapeString tests
            // them as digits later.
            if (*p == 'u')
                for (int i = 0; i < 4 && p[1]; ++i)
                    ++p;
            if (!*p)
                continue;
        }
        ++p;
    }
    // Both quotes are included, so "ab" gives 4.
    size_t length = static_cast<size_t>(p + 1 - start);
    quoted.AssignSubStringInternal(start, length, 0, length);
    m_pPosition = p + 1;
    return true;
}

void LJSONValueReaderTemplate<char>::SetReason(const char* reason) {
    LCharsetsCopyCut(m_szReason, sizeof m_szReason, reason, strlen(reason));
}

void LJSONValueReaderTemplate<char>::ReportFailure(LProcessInterface& process,
                                                   const char* text) const {
    // Lines count from 1 and end at CR, LF or CR LF; the column counts bytes from 0.
    size_t line = 1;
    size_t column = 0;
    for (const char* p = text; p < m_pPosition; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (*p == '\r' && p + 1 < m_pPosition && p[1] == '\n')
                ++p;
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    char failure[kFailureTextSize];
    tplsnprintf(failure, sizeof failure, kFailureFormat, line, column, m_szReason);
    process.SetError(failure);
}
