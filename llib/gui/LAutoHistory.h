#pragma once
// The remembered entries of a pull-down list or combo box, kept in the current user's
// settings under a section the caller names: "Count" (at most 9), "Item 1" to "Item 9"
// most recent first, and for a combo box "Item 0", its last text. Stored values come
// from outside: a "Count" that is not a whole number from 0 to 9 reads as 0, a missing
// item as the empty text.

#include "llib/gen/LString.h"

inline constexpr int kLAutoHistoryMaxEntries = 9;

struct LAutoHistory {
    int count = 0;
    // Item keys 1 to count, each cut to 259 bytes at a whole character.
    char items[kLAutoHistoryMaxEntries][kLFixedBufferSize] = {};
    // Item key 0.
    char last[kLFixedBufferSize] = {};
};

void LAutoHistoryRead(const char* section, LAutoHistory& out);

// Puts text at the front (item key 1), moving the entries before its earlier place one
// down; a full history drops its ninth entry. withLast also stores text as item key 0.
// An empty text writes nothing. Items beyond "Count" are not part of the history: a
// stale one there is overwritten, never taken for an entry. False when a write failed;
// the writes stop there.
bool LAutoHistoryStore(const char* section, const char* text, bool withLast);
