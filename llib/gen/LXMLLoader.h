#pragma once
// The state of one XML parse: the whole text, the caller's error text, the place of the
// next character (line and column from 1) and the process interface that may stop the
// load. Only the first error is described; later ones are dropped. Nothing outside the
// text is ever read: entities are the five predefined ones and character references.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

template <class T>
class LXMLLoaderTemplate;

template <>
class LXMLLoaderTemplate<char> {
public:
    // The deepest element nesting read; deeper text ends the load with an error instead of
    // exhausting the stack.
    static constexpr int kMaxDepth = 256;

    // errorText: 260 bytes, or null when the caller wants no description.
    LXMLLoaderTemplate(LProcessInterface& process, const char* text, char* errorText);

    // The next character: CR, LF, CR LF and LF CR come back as one LF and start a new line;
    // at the end NUL, without advancing.
    char GetChar();
    // The next byte as it is, without taking it.
    char PeekChar() const { return m_pText[m_index]; }

    // "Ln %d, Col %d: message" at the current place, unless an error is described already.
    void SetError(const char* message);
    template <class... A>
    void SetErrorF(const char* format, const A&... args) {
        if (HasErrorRoom())
            SetErrorArgs(format, LPrintfArgs<A...>(args...).items, sizeof...(A));
    }

    // Asks the process interface every 512 calls; true once it said stop.
    bool PollStop();
    bool IsStopped() const { return m_bStopped; }

    // Counts one level of nesting; at the limit it describes the error, skips the rest of
    // the text and answers false.
    bool EnterElement();
    void LeaveElement() { --m_depth; }

    size_t GetLine() const { return m_line; }
    size_t GetColumn() const { return m_column; }

private:
    bool HasErrorRoom() const { return m_pErrorText && !m_pErrorText[0]; }
    void SetErrorArgs(const char* format, const LPrintfArg* args, size_t count);

    const char* m_pText;
    char* m_pErrorText;
    size_t m_index = 0;
    size_t m_line = 1;
    size_t m_column = 1;
    LProcessInterface* m_pProcess;
    int m_depth = 0;
    unsigned m_charsSincePoll = 0;
    bool m_bStopped = false;
};

// Reads an element or attribute name into name (260 bytes, cut at a whole character) and
// answers the character that ended it. Quotes toggle quoting and are not kept; "&" starts
// an entity; outside quotes tab, LF, space, "/", "=" and ">" end the name. It stops at
// once after "!--", "!DOCTYPE" or "![CDATA[".
char XMLLoadTag(LXMLLoaderTemplate<char>& loader, char* name);
// Reads an attribute value by the same rules, without a length limit, after skipping one
// space; answers the character that ended it.
char XMLLoadAttribute(LXMLLoaderTemplate<char>& loader, LStringLongTemplate<char>& value);
// Decodes the entity after "&" into out (260 bytes): empty, with the error described,
// when no ";" follows within 23 characters.
void XMLAmpChar(LXMLLoaderTemplate<char>& loader, char* out);
