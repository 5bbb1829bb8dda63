#pragma once
// An owned text for the platform layer (clipboard data types, names handed to the
// desktop toolkit). It holds legal UTF-8 only, whatever it was given.

#include "llib/gen/LString.h"

#include <cstddef>

class LCFString {
public:
    LCFString() = default;
    explicit LCFString(const char* text) { SetString(text); }

    // Takes the text when it is legal UTF-8, otherwise the part before its first illegal
    // sequence.
    void SetString(const char* text);
    // Empty when nothing is held.
    void GetString(LStringLongTemplate<char>& out) const;
    // Cut to size bytes (NUL included) at a whole character.
    void GetString(char* buffer, size_t size) const;
    bool IsEmpty() const { return m_text.IsEmpty(); }
    const char* c_str() const { return m_text.c_str(); }

private:
    LStringLongTemplate<char> m_text;
};
