#pragma once
// Cursors and parse functions over NUL-terminated text. The parse functions answer
// how many bytes of the text they consumed. Fixed outputs are 260-byte buffers, cut to
// 259 bytes at a whole character.

#include "llib/gen/LString.h"

#include <cstddef>

template <class T>
class LStringParserTemplate;

// A cursor over a text that the caller owns and keeps alive.
template <>
class LStringParserTemplate<char> {
public:
    explicit LStringParserTemplate(const char* text) : m_pPosition(text) {}

    bool SkipToStringAndSkip(const char* pattern);
    bool GetToStringAndSkip(const char* pattern, char* out);
    void SkipToCharacter(const char* set);

    const char* GetPosition() const { return m_pPosition; }

private:
    const char* m_pPosition;
};

template <class T>
size_t LParseGetToCharacters(const T* text, const T* set, T* out);
template <class T>
size_t LParseGetToCharacter(const T* text, T stop, LStringLongTemplate<T>& out);
template <class T>
size_t LParseGetToWhiteSpaceAndSkipIt(const T* text, T* out);
template <class T>
size_t LParseGetToEndOfLine(const T* text, LStringLongTemplate<T>& out);
template <class T>
size_t LParseSkipPastStringInsensitive(const T* text, const T* pattern);
template <class T>
bool LParseIsDecimalNumber(const T* text);
