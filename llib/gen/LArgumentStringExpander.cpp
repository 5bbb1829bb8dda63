/*
 * Walks through a caller's text by pointer, to split a command line or to expand placeholders; the
 * text is not copied and must stay alive meanwhile. The expander works in turns with its caller:
 * ProcessToNextArgument copies up to a placeholder, the caller looks at the name and passes the
 * value to Write, and so on until the answer is false. Only then is the output terminated.
 */
#include "llib/gen/LArgumentStringExpander.h"

#include "llib/gen/LCharsets.h"

#include <cstring>

namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';
constexpr char kPlaceholderMark = '%';

bool IsSpaceOrControl(char c) {
    // Without the cast, bytes of UTF-8 characters could be negative and pass for spaces.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

bool LCommandLineArgumentStringExpander::NextArgument() {
    m_argument.Empty();
    const char*& p = m_pPosition;
    while (*p && IsSpaceOrControl(*p))
        ++p;
    bool quoted = false;
    while (*p) {
        char c = *p++;
        if (c == ' ' && !quoted)
            break;
        // A backslash before anything but a space is kept, so "C:\dir" comes through unchanged.
        if (c == kEscape && *p == ' ') {
            m_argument.Append(*p++);
        } else if (c == kQuote) {
            if (quoted)
                break;
            quoted = true;
        } else {
            m_argument.Append(c);
        }
    }
    return !m_argument.IsEmpty();
}

int LCommandLineArgumentStringExpander::GetArgumentCount(const char* text) {
    m_pPosition = text;
    NextArgument();
    int count = 0;
    while (NextArgument())
        ++count;
    // The counting has used up the text, so reading the arguments themselves takes a fresh start.
    return count;
}

LArgumentStringExpanderTemplate<char>::LArgumentStringExpanderTemplate(char* buffer, size_t size,
                                                                       const char* source)
    : m_writer(buffer, size - 1), m_pSource(source) {}

bool LArgumentStringExpanderTemplate<char>::ProcessToNextArgument() {
    const char*& p = m_pSource;
    while (*p) {
        if (*p != kPlaceholderMark) {
            m_writer.Put(*p++);
            continue;
        }
        const char* close = strchr(p + 1, kPlaceholderMark);
        if (!close) {
            m_writer.Put(*p++);
            continue;
        }
        const char* name = p + 1;
        // The source moves past the closing mark before the return, so the next call goes on
        // behind the placeholder.
        p = close + 1;
        if (close == name) {
            m_writer.Put(kPlaceholderMark);
            continue;
        }
        LCharsetsCopyCut(m_szArgumentName, sizeof m_szArgumentName, name,
                         static_cast<size_t>(close - name));
        return true;
    }
    m_writer.Terminate();
    return false;
}

void LArgumentStringExpanderTemplate<char>::Write(const char* text) {
    while (*text)
        m_writer.Put(*text++);
}
