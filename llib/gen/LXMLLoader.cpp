/*
 * Reads XML text into a tree in a single forward pass. LoadFromFile checks the size, loads and
 * decodes the file and hands the text to LoadFromText, which runs LoadData on the root. LoadData
 * reads content; for each child it calls the loading constructor, which reads the attributes and
 * then calls LoadData again, so nesting in the file is recursion here. One loader object is shared
 * by the whole recursion and carries the position, the depth, the error buffer and the stop flag.
 * Malformed input is reported through it, and what was read stays in the tree.
 */
#include "llib/gen/LXMLLoader.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LVector.h"
#include "llib/gen/LXMLElement.h"
#include "llib/gen/LXMLEncoding.h"

#include <climits>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr unsigned kCharsPerStopPoll = 512;
// Large enough for a message with three names of up to 259 bytes each, as a mismatched end tag
// needs; SetError then cuts the result to the caller's buffer.
constexpr size_t kMessageSize = 4 * kLFixedBufferSize;
// The semicolon is not counted: a reference of 23 characters followed by ";" is still accepted,
// and the array has one more byte for the terminator.
constexpr size_t kMaxEntityLength = 23;

constexpr const char* kErrorFormat = "Ln %zu, Col %zu: %s";
constexpr const char* kErrorUnterminatedEntity =
    "アンドマーク（&）で始まる文字列は、セミコロン（;）で終了する必要があります。"
    "'&'を'&amp;'に置き換えるか制御文字列の最後に';'を加えてください。";
constexpr const char* kErrorUnclosedStartTag = "<%s>タグの終わり山括弧（>）がありません";
constexpr const char* kErrorUnterminatedElement =
    "(EOF) Element <%s> should be terminated with </%s>. "
    "Check you have terminated your element properly.";
constexpr const char* kErrorMisplacedEndTag = "Misplaced </%s> which does not match a <%s>.";
constexpr const char* kErrorMismatchedEndTag =
    "Element <%s> should be terminated with </%s>, was with %s. "
    "Check you have terminated your element properly.";
constexpr const char* kErrorStrayLessThan = "名前の無い<を間違えて使っています。"
                                            "必要に応じて「<」では無く「&lt;」を使ってください。";
constexpr const char* kErrorTooDeep = "要素の入れ子が深すぎます。";
constexpr const char* kErrorMissingFile = "ファイル%sがありません";
constexpr const char* kErrorNotEnoughMemory = "%sを読み込むには容量が不足しています";
constexpr const char* kErrorUnreadableFile = "xmlファイル%sを開くことができません";

// A file is loaded only when this many times its size is below the free memory.
constexpr unsigned long long kFreeMemoryPerFileByte = 20;

constexpr const char* kCommentName = "!--";
constexpr const char* kCDATAName = "![CDATA[";
constexpr const char* kDOCTYPEName = "!DOCTYPE";

// Collects a name into a 260-byte buffer; what does not fit is dropped, and the end is cut
// back to a whole character.
class FixedNameSink {
public:
    explicit FixedNameSink(char* buffer) : m_pBuffer(buffer) {}
    void Append(const char* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (m_length + 1 < kLFixedBufferSize)
                m_pBuffer[m_length++] = bytes[i];
            else
                m_bCut = true;
        }
    }
    // Special names end the tag at once, so that their content is read as it is.
    bool IsSpecialName() const {
        return (m_length == 3 && memcmp(m_pBuffer, kCommentName, 3) == 0) ||
               (m_length == 8 &&
                (memcmp(m_pBuffer, kDOCTYPEName, 8) == 0 || memcmp(m_pBuffer, kCDATAName, 8) == 0));
    }
    // Up to 259 bytes are kept, leaving one for the terminator. With characters of three bytes
    // that is 86 whole ones and one byte of the next, so the length goes back to 258.
    void Finish() {
        if (m_bCut)
            m_length = LCharsetsUTF8CompleteLength(m_pBuffer, m_length);
        m_pBuffer[m_length] = 0;
    }

private:
    char* m_pBuffer;
    size_t m_length = 0;
    bool m_bCut = false;
};

// Takes a value of any length. No name is special here, so a value that begins with "!--" is read
// to its end.
class LongValueSink {
public:
    explicit LongValueSink(LStringLongTemplate<char>& value) : m_pValue(&value) {}
    void Append(const char* bytes, size_t n) { m_pValue->Append(bytes, n); }
    bool IsSpecialName() const { return false; }
    void Finish() {}

private:
    LStringLongTemplate<char>* m_pValue;
};

bool EndsUnquotedName(char c) {
    return c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '=' || c == '>';
}

// Reads a name or a value into the sink and returns the character that ended it, or 0 at the end
// of the text. Quotes are dropped, and between them the ending characters and the other kind of
// quote are plain text: "it's > 1" in double quotes is read whole. A closing quote does not end
// the reading; the character after it decides.
template <class Sink>
char LoadName(LXMLLoaderTemplate<char>& loader, Sink& sink) {
    char quote = 0;
    char c;
    while ((c = loader.GetChar()) != 0) {
        if ((c == '"' || c == '\'') && (!quote || c == quote)) {
            quote = quote ? 0 : c;
            continue;
        }
        if (c == '&') {
            char decoded[kLFixedBufferSize];
            // The decoded text goes straight to the sink, so a quote or ">" written as a reference
            // does not end the value.
            XMLAmpChar(loader, decoded);
            sink.Append(decoded, strlen(decoded));
        } else if (!quote && EndsUnquotedName(c)) {
            break;
        } else {
            sink.Append(&c, 1);
        }
        if (sink.IsSpecialName())
            break;
    }
    sink.Finish();
    return c;
}

// An empty text or a character that is no digit of the radix gives false and leaves the code
// unset. Masking at every step also keeps the sum from overflowing: it is at most 65535 * 16 + 15.
bool ParseDigits(const char* text, unsigned radix, unsigned& code) {
    if (!*text)
        return false;
    unsigned value = 0;
    for (; *text; ++text) {
        unsigned digit;
        char c = *text;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Only the lower 16 bits of a character code are kept.
        value = (value * radix + digit) & 0xFFFF;
    }
    code = value;
    return true;
}

const char* NamedEntity(const char* name) {
    static const struct {
        const char* name;
        const char* text;
    } kEntities[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    for (const auto& entity : kEntities)
        if (strcmp(name, entity.name) == 0)
            return entity.text;
    return nullptr;
}

void DescribeFileError(char* errorText, const char* format, const char* path) {
    if (errorText)
        tplsnprintf(errorText, kLFixedBufferSize, format, path);
}

// In <?xml version="1.0"?> the "?" follows the closing quote and is read into the value, giving
// "1.0?" ended by ">". With a space before it, the "?" arrives as an attribute name without a
// value. StoreAttribute removes it in both cases.
bool IsTrailingDeclarationMark(const char* text, size_t length, char endChar) {
    return endChar == '>' && length > 0 && text[length - 1] == '?';
}

} // namespace

LXMLLoaderTemplate<char>::LXMLLoaderTemplate(LProcessInterface& process, const char* text,
                                             char* errorText)
    : m_pText(text ? text : ""), m_pErrorText(errorText), m_pProcess(&process) {}

// The end of the text is not stepped over, so further calls answer 0 again; the nested readers
// rely on this to end one after another. A CR LF pair is returned as one LF and counts as one
// line.
char LXMLLoaderTemplate<char>::GetChar() {
    char c = m_pText[m_index];
    if (c == 0)
        return 0;
    ++m_index;
    if (c == '\r' || c == '\n') {
        char next = m_pText[m_index];
        if ((next == '\r' || next == '\n') && next != c)
            ++m_index;
        ++m_line;
        m_column = 1;
        return '\n';
    }
    // Columns count characters: continuation bytes of UTF-8 do not advance them.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        ++m_column;
    return c;
}

// The position is the one reading has reached, which lies behind the character that showed the
// error. For an element that is never closed it is the end of the text.
void LXMLLoaderTemplate<char>::SetError(const char* message) {
    if (HasErrorRoom())
        tplsnprintf(m_pErrorText, kLFixedBufferSize, kErrorFormat, m_line, m_column, message);
}

void LXMLLoaderTemplate<char>::SetErrorArgs(const char* format, const LPrintfArg* args,
                                            size_t count) {
    char message[kMessageSize];
    tplsnprintfArgs(message, sizeof message, format, args, count);
    SetError(message);
}

// Called once for each round of LoadData, and the count runs on across nested elements. Once set,
// the stop flag stays set, so every enclosing LoadData ends as well.
bool LXMLLoaderTemplate<char>::PollStop() {
    if (++m_charsSincePoll >= kCharsPerStopPoll) {
        m_charsSincePoll = 0;
        if (m_pProcess->IsToStop())
            m_bStopped = true;
    }
    return m_bStopped;
}

bool LXMLLoaderTemplate<char>::EnterElement() {
    if (m_depth >= kMaxDepth) {
        SetError(kErrorTooDeep);
        // Jumping to the end of the text makes the enclosing elements finish at their next
        // character instead of taking the unread content for their own. The depth is not raised on
        // failure, so the caller must not call LeaveElement then.
        m_index += strlen(m_pText + m_index);
        return false;
    }
    ++m_depth;
    return true;
}

char XMLLoadTag(LXMLLoaderTemplate<char>& loader, char* name) {
    FixedNameSink sink(name);
    return LoadName(loader, sink);
}

char XMLLoadAttribute(LXMLLoaderTemplate<char>& loader, LStringLongTemplate<char>& value) {
    // One space after the "=" is skipped here, because LoadName would take it as the end of an
    // empty value.
    if (loader.PeekChar() == ' ')
        loader.GetChar();
    LongValueSink sink(value);
    return LoadName(loader, sink);
}

void XMLAmpChar(LXMLLoaderTemplate<char>& loader, char* out) {
    // A reference without its semicolon gives an empty result; the characters read while looking
    // for it are consumed and do not reach the text.
    out[0] = 0;
    char entity[kMaxEntityLength + 1];
    size_t length = 0;
    for (;;) {
        char c = loader.GetChar();
        if (c == ';')
            break;
        if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' ||
            length == kMaxEntityLength) {
            loader.SetError(kErrorUnterminatedEntity);
            return;
        }
        entity[length++] = c;
    }
    entity[length] = 0;

    if (const char* text = NamedEntity(entity)) {
        utf8strlcpy(out, text, kLFixedBufferSize);
        return;
    }
    unsigned code;
    // The code is set only when this is true. "#x41" is read in radix 16 as 4 * 16 + 1 = 65, the
    // same "A" that "#65" gives.
    bool isReference = entity[0] == '#' && (entity[1] == 'x' ? ParseDigits(entity + 2, 16, code)
                                                             : ParseDigits(entity + 1, 10, code));
    if (!isReference) {
        utf8strlcpy(out, "&", kLFixedBufferSize);
        return;
    }
    // A zero or a lone surrogate gives nothing.
    const char16_t units[2] = {static_cast<char16_t>(code), 0};
    LCopyUTF8FromUnicode(out, units, kLFixedBufferSize);
}

LXMLElement::LXMLElement(const char* name, char endChar, LXMLLoaderTemplate<char>& loader,
                         bool whitespace)
    : LXMLElement(name, whitespace) {
    // Special names end without a terminating character, so reading already stands at their
    // content and endChar has no use.
    if (name[0] == '!')
        LoadSpecialContent(loader);
    else if (LoadStartTag(loader, endChar))
        LoadData(loader);
}

// Each round reads one attribute and leaves in endChar what ended it. For <a/> the name ends at
// "/", which marks the element as empty; the next round reads an empty name ended by ">", which
// StoreAttribute ignores.
bool LXMLElement::LoadStartTag(LXMLLoaderTemplate<char>& loader, char endChar) {
    bool isEmpty = false;
    // Attributes up to the ">".
    while (endChar != '>') {
        if (endChar == 0) {
            loader.SetErrorF(kErrorUnclosedStartTag, m_name);
            return false;
        }
        if (endChar == '/')
            isEmpty = true;
        char attributeName[kLFixedBufferSize];
        endChar = XMLLoadTag(loader, attributeName);
        // Accepts a space before the "=", as in b ="x"; without this step b would be stored with
        // no value and the value taken for a further name.
        if (endChar == ' ' && loader.PeekChar() == '=')
            endChar = loader.GetChar();
        LStringLongTemplate<char> value;
        if (endChar == '=')
            endChar = XMLLoadAttribute(loader, value);
        StoreAttribute(attributeName, value, endChar);
    }
    // Whether content follows.
    return !isEmpty && m_name.c_str()[0] != '?';
}

void LXMLElement::StoreAttribute(const char* name, LStringLongTemplate<char>& value, char endChar) {
    if (strcasecmp(name, "xml:space") == 0) {
        // This has to happen before the content is read, because EndTextRun looks at the flag and
        // child elements inherit it. The attribute itself is not stored and so is not written on
        // saving.
        m_bWhitespace = true;
        return;
    }
    // The "?" of a declaration's "?>" is not part of its last attribute.
    size_t nameLength = strlen(name);
    if (value.IsEmpty() && IsTrailingDeclarationMark(name, nameLength, endChar))
        --nameLength;
    if (nameLength == 0)
        return;
    if (IsTrailingDeclarationMark(value.c_str(), value.GetLength(), endChar))
        value.SetLength(value.GetLength() - 1);
    LStringLongTemplate<char> storedName;
    storedName.AssignSubStringInternal(name, nameLength, 0, nameLength);
    m_attributes.AssignString(storedName.c_str(), value);
}

void LXMLElement::LoadSpecialContent(LXMLLoaderTemplate<char>& loader) {
    const char* endMarker = nullptr;
    if (strcmp(m_name.c_str(), kCommentName) == 0)
        endMarker = "-->";
    else if (strcmp(m_name.c_str(), kCDATAName) == 0)
        endMarker = "]]>";
    else if (strcmp(m_name.c_str(), kDOCTYPEName) != 0) {
        // An unknown declaration is dropped up to its ">".
        loader.SetErrorF(kErrorUnterminatedElement, m_name, m_name);
        for (char c = loader.GetChar(); c && c != '>'; c = loader.GetChar()) {
        }
        return;
    }

    LStringLongTemplate<char> text;
    size_t markerLength = endMarker ? strlen(endMarker) : 0;
    // In <!DOCTYPE a [<!ENTITY b "c">]> the "[" raises the depth to 1, so the first ">" is kept as
    // text; the "]" brings it back to 0 and the last ">" ends the content.
    int bracketDepth = 0;
    for (;;) {
        char c = loader.GetChar();
        if (c == 0) {
            loader.SetErrorF(kErrorUnterminatedElement, m_name, m_name);
            break;
        }
        if (!endMarker) {
            // A DOCTYPE ends at the first ">" outside its internal subset.
            if (c == '>' && bracketDepth <= 0)
                break;
            bracketDepth += c == '[' ? 1 : c == ']' ? -1 : 0;
            text.Append(c);
            continue;
        }
        // The marker is appended like any text and cut off once the end of the text matches it.
        // References are not decoded here, which is why the writer puts this text out unescaped.
        text.Append(c);
        size_t length = text.GetLength();
        if (length >= markerLength &&
            memcmp(text.c_str() + length - markerLength, endMarker, markerLength) == 0) {
            text.SetLength(length - markerLength);
            break;
        }
    }
    if (!text.IsEmpty())
        AppendText(text.c_str());
}

// Text collects in run and is turned into a node before the next child element is added, which
// keeps text and elements in document order. last is the tail of the list, so adding a child needs
// no walk. The loop ends at an end tag, at the end of the text, on a stray "<", when nesting is
// too deep or on a stop.
void LXMLElement::LoadData(LXMLLoaderTemplate<char>& loader) {
    m_children.Clear();
    LXMLElement* last = nullptr;
    LStringLongTemplate<char> run;
    for (;;) {
        if (loader.PollStop())
            break;
        char c = loader.GetChar();
        if (c == '<') {
            char name[kLFixedBufferSize];
            char endChar = XMLLoadTag(loader, name);
            // A child element.
            if (name[0]) {
                EndTextRun(run, last);
                if (!loader.EnterElement())
                    break;
                LXMLElement* child = new LXMLElement(name, endChar, loader, m_bWhitespace);
                loader.LeaveElement();
                // The child is linked only after it has read its own content, but before the stop
                // is tested, so a child cut short by a stop still belongs to the tree.
                m_children.AddAfter(last, child);
                last = child;
                if (loader.IsStopped())
                    break;
                continue;
            }
            // An end tag ends this element's content, matching or not.
            if (endChar == '/') {
                LoadEndTag(loader);
                break;
            }
            loader.SetError(kErrorStrayLessThan);
            break;
        }
        // The end of the text; only the document root may end there.
        if (c == 0) {
            if (!m_name.IsEmpty())
                loader.SetErrorF(kErrorUnterminatedElement, m_name, m_name);
            break;
        }
        if (c == '&') {
            char decoded[kLFixedBufferSize];
            XMLAmpChar(loader, decoded);
            // Decoded text goes to the run without being looked at again, so a "<" written as a
            // reference does not open a tag.
            run.Append(decoded);
        } else {
            run.Append(c);
        }
    }
    // Every way out of the loop comes through here, so the text after the last child is kept after
    // an error or a stop too.
    EndTextRun(run, last);
}

void LXMLElement::LoadEndTag(LXMLLoaderTemplate<char>& loader) {
    char name[kLFixedBufferSize];
    char endChar = XMLLoadTag(loader, name);
    // The root has no name, so an end tag met there closes nothing and is reported as misplaced.
    if (m_name.IsEmpty())
        loader.SetErrorF(kErrorMisplacedEndTag, name, name);
    else if (strcmp(name, m_name.c_str()) != 0)
        loader.SetErrorF(kErrorMismatchedEndTag, m_name, m_name, name);
    // Whatever stands between the name and the ">" is dropped, such as the space in </a >.
    while (endChar != '>' && endChar != 0)
        endChar = loader.GetChar();
}

void LXMLElement::EndTextRun(LStringLongTemplate<char>& run, LXMLElement*& last) {
    if (run.IsEmpty())
        return;
    if (!m_bWhitespace) {
        // The trimming works on the characters in place, so the length has to be set again
        // afterwards. Text that becomes empty, such as the indentation between two tags, gives no
        // node.
        LStringTrimFormatting(run.GetData());
        run.SetLength(strlen(run.c_str()));
    }
    if (!run.IsEmpty()) {
        LXMLElement* text = new LXMLElement();
        text->m_data = std::move(run);
        m_children.AddAfter(last, text);
        last = text;
    }
    // The run must be empty for the text that follows the next child.
    run.Free();
}

LProcessResult LXMLDocument::LoadFromText(LProcessInterface& process, const char* text,
                                          char* errorText) {
    // A stop asked for before the start leaves both the tree and errorText as they were.
    if (process.IsToStop())
        return kLProcessStopped;
    if (errorText)
        errorText[0] = 0;
    LXMLLoaderTemplate<char> loader(process, text, errorText);
    LoadData(loader);
    // Errors in the text do not show in the result; the caller has to look at errorText for them.
    return loader.IsStopped() ? kLProcessStopped : kLProcessDone;
}

LProcessResult LXMLDocument::LoadFromFile(LProcessInterface& process, const char* path,
                                          char* errorText) {
    struct stat status;
    if (stat(path, &status) != 0) {
        DescribeFileError(errorText, kErrorMissingFile, path);
        return kLProcessFailed;
    }
    unsigned long long size = static_cast<unsigned long long>(status.st_size);
    // The first test keeps the multiplication below from overflowing. A file of 1,000,000 bytes is
    // loaded only with more than 20,000,000 bytes free.
    if (size >= ULLONG_MAX / kFreeMemoryPerFileByte ||
        kFreeMemoryPerFileByte * size >= LMemoryReportedFreeHeapSize()) {
        DescribeFileError(errorText, kErrorNotEnoughMemory, path);
        return kLProcessFailed;
    }
    if (process.IsToStop())
        return kLProcessStopped;
    LStringLongTemplate<char> bytes;
    if (!LLoadText(path, bytes)) {
        DescribeFileError(errorText, kErrorUnreadableFile, path);
        return kLProcessFailed;
    }
    LStringLongTemplate<char> text;
    if (!LXMLDecodeFileText(bytes, text, errorText))
        return kLProcessFailed;
    // The raw bytes are released before parsing, so that they do not take up memory while the tree
    // grows. The decoded text has to live until LoadFromText returns, as the loader reads from it.
    bytes.Free();
    return LoadFromText(process, text.c_str(), errorText);
}
