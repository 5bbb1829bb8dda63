#pragma once
// A key as one value and the rows of the key-to-command maps. Keys are built from
// keyboard events by the desktop layer; the maps are constant tables filled at start.
// Shifted characters follow one fixed US layout (the keys the program's maps name).

#include "llib/gen/LString.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kLKeyCommand = 0x10000u;
inline constexpr uint32_t kLKeyShift = 0x20000u;
inline constexpr uint32_t kLKeyOption = 0x80000u;
inline constexpr uint32_t kLKeyControl = 0x100000u;
inline constexpr uint32_t kLKeyModifierMask =
    kLKeyCommand | kLKeyShift | kLKeyOption | kLKeyControl;

struct LKey {
    LKey() = default;
    // Computes bShifted from the key word.
    LKey(uint32_t key, bool capsLock);

    // Bits 0-15 the upper-cased character, 16-20 the modifiers (command 0x10000, shift
    // 0x20000, option 0x80000, control 0x100000), 24-31 the virtual key code of a
    // special key.
    uint32_t uKey = 0;
    bool bCapsLock = false;
    // The character of uKey is typed with Shift on the keyboard layout.
    bool bShifted = false;

    // The virtual key code of a special key (0 for a character key).
    uint32_t KeyCode() const { return uKey >> 24; }
    uint32_t Modifiers() const { return uKey & kLKeyModifierMask; }
    // The character the key types with its own shift and caps-lock state.
    char16_t GetCharUCS2() const;
    // That character lower-cased as UTF-8 into out (at least 5 bytes).
    void GetCharUTF8Lower(char* out) const;
    // A printable character whose key types another (non-case) character with Shift.
    bool IsShiftableNonAlphaChar() const;
    // The readable description: "Ctrl+", "Alt+", "Shift+", "Meta+", then the key.
    void GetDescription(LStringLongTemplate<char>& out) const;
    // The same into a kLFixedBufferSize buffer, cut at a whole character.
    void GetDescription(char* out) const;
    void GetDescriptionSpace(LStringLongTemplate<char>& out) const;
    void GetGlyphDescription(LStringLongTemplate<char>& out) const;

    // The US-layout key of a character typed with Shift ('?' gives '/'); 0 for others.
    static char16_t UnshiftedChar(char16_t ch);
    // The character the key of ch types with Shift ('/' gives '?'); 0 when none differs.
    static char16_t ShiftedChar(char16_t ch);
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
