#pragma once
// Whole-file loaders. Both read under a shared lock (5,000 ms; the read goes on without
// it when another process keeps the file locked) and keep NUL bytes inside the file.

#include "llib/gen/LString.h"

// Files above this size are refused.
inline constexpr unsigned long long kLLoadTextMaxSize = 3000000000ULL;

// The file's bytes as they are. False, with the text empty, when the file cannot be
// opened or read, or is too large.
bool LLoadText(const char* path, LStringLongTemplate<char>& text);

// The file as UTF-8 text: UTF-16 with either byte-order mark is converted (up to its
// first NUL character), a UTF-8 mark is dropped, anything else is taken as UTF-8.
bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text);

// The same two readings of a file that the caller opened and locked itself: from the
// file's start, without taking a lock.
bool LLoadTextFromDescriptor(int descriptor, LStringLongTemplate<char>& text);
bool LLoadTextAutoCharFromDescriptor(int descriptor, LStringLongTemplate<char>& text);
