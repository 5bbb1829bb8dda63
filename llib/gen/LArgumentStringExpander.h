#pragma once
// Two readers of argument texts: the splitter of a command line into its arguments,
// and the expander that copies a text with "%name%" placeholders, stopping at each so
// that the caller can write its value.

#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

#include <cstddef>

// Splits a command line: arguments end at a space outside double quotes; a double quote
// opens a quoted part and the next one ends the argument; "\ " gives a space. An empty
// argument ("") ends the list.
class LCommandLineArgumentStringExpander {
public:
    explicit LCommandLineArgumentStringExpander(const char* text = "") : m_pPosition(text) {}

    // Reads the next argument into GetArgument(); true when it is not empty.
    bool NextArgument();
    // Starts over on text, reads its first argument (the program) and answers how many
    // non-empty arguments follow it.
    int GetArgumentCount(const char* text);
    const LStringLongTemplate<char>& GetArgument() const { return m_argument; }

private:
    const char* m_pPosition;
    LStringLongTemplate<char> m_argument;
};

template <class T>
class LArgumentStringExpanderTemplate;

// Copies source into a buffer of size bytes up to each placeholder, a name between two
// "%"; "%%" gives "%" and a "%" without a closing one is copied. What does not fit the
// buffer (size at least 1) is dropped, at a whole character.
template <>
class LArgumentStringExpanderTemplate<char> {
public:
    LArgumentStringExpanderTemplate(char* buffer, size_t size, const char* source);

    // Copies up to the next placeholder and answers true with its name in
    // GetArgumentName(); at the end of the source terminates the output and answers false.
    bool ProcessToNextArgument();
    const char* GetArgumentName() const { return m_szArgumentName; }
    // Writes a placeholder's value.
    void Write(const char* text);

private:
    LFixedLengthStringWriterTemplate<char> m_writer;
    const char* m_pSource;
    char m_szArgumentName[kLFixedBufferSize] = {};
};
