#pragma once
// A key as one value and the rows of the key-to-command maps. The controls build keys
// from keyboard events and fill the maps at start; here is only the value and the
// look-up of a command's key.

#include <cstddef>
#include <cstdint>

struct LKey {
    // Bits 0-15 the upper-cased character, 16-20 the modifiers (command 0x10000, shift
    // 0x20000, option 0x80000, control 0x100000), 24-31 the virtual key code of a
    // special key.
    uint32_t uKey = 0;
    bool bCapsLock = false;
    // The character of uKey is typed with Shift on the current keyboard layout.
    bool bShifted = false;
};

// Two keys are the same key when their key words are.
inline bool operator==(const LKey& a, const LKey& b) {
    return a.uKey == b.uKey;
}

struct LKeyToCommandMap {
    LKey key;
    int iCommand;
};

// The key of the first row whose command is command; an empty key when there is none.
LKey LQVMapCommandToKey(int command, const LKeyToCommandMap* rows, size_t count);
