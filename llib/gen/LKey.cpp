/*
 * Derives from a key word the character the key types and the text that names the key in menus.
 * The constructor settles bShifted for a bare character, and GetCharUCS2 combines that flag with
 * the shift bit and caps lock. GetDescription sends a space to its own method and other keys to
 * GetGlyphDescription, which writes the modifiers and then the typed character or a name found by
 * key code. The lookups search constant tables from the front, and describing a key does not
 * change it.
 */
#include "llib/gen/LKey.h"

#include "llib/gen/LCharsets.h"

#include <cstring>

namespace {

// The character keys of the US layout whose shifted character is not a case change:
// the plain character and the one typed with Shift.
constexpr char kUSShiftPairs[][2] = {
    {'1', '!'},  {'2', '@'}, {'3', '#'},  {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
    {'8', '*'},  {'9', '('}, {'0', ')'},  {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'},
    {'\\', '|'}, {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'`', '~'},
};

struct KeyName {
    uint32_t keyCode;
    const char* text;
};

// Names of the keys without a printable character, by virtual key code, as the desktop
// writes them in menus (words, not the symbols of another system's keyboards).
constexpr KeyName kKeyNames[] = {
    {36, "Return"},       {48, "Tab"},      {49, "Space"},
    {51, "Backspace"},    {53, "Esc"},      {57, "Caps Lockキー"},
    {64, "F17"},          {71, "Num Lock"}, {72, "音量を上げる"},
    {73, "音量を下げる"}, {74, "ミュート"}, {76, "Enter"},
    {79, "F18"},          {80, "F19"},      {90, "F20"},
    {96, "F5"},           {97, "F6"},       {98, "F7"},
    {99, "F3"},           {100, "F8"},      {101, "F9"},
    {103, "F11"},         {105, "F13"},     {106, "F16"},
    {107, "F14"},         {109, "F10"},     {110, "メニュー"},
    {111, "F12"},         {113, "F15"},     {114, "ヘルプ"},
    {115, "Home"},        {116, "PgUp"},    {117, "Del"},
    {118, "F4"},          {119, "End"},     {120, "F2"},
    {121, "PgDown"},      {122, "F1"},      {123, "←"},
    {124, "→"},           {125, "↓"},       {126, "↑"},
};

struct KeyChar {
    uint32_t keyCode;
    char16_t ch;
};

// What the special keys type (the control characters the key handlers receive).
constexpr KeyChar kKeyChars[] = {
    {36, 13}, {76, 3},  {48, 9},   {49, ' '}, {51, 8},     {53, 27},    {117, 127},  {115, 1},
    {119, 4}, {114, 5}, {116, 11}, {121, 12}, {123, 0x1C}, {124, 0x1D}, {126, 0x1E}, {125, 0x1F},
};

// Latin-1 capitals lie 0x20 below their small letters; 0xD7 is the multiplication sign, not a
// letter.
bool IsUpperLetter(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// Leaves out 0xF7, the division sign, and 0xDF and 0xFF, whose capitals are not 0x20 below them.
bool IsLowerLetter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

char16_t ToUpper(char16_t c) {
    return IsLowerLetter(c) ? static_cast<char16_t>(c - 0x20) : c;
}

char16_t ToLower(char16_t c) {
    return IsUpperLetter(c) ? static_cast<char16_t>(c + 0x20) : c;
}

// Excludes control characters, DEL and surrogate halves, which are no characters by themselves.
bool IsPrintable(char16_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && (c < 0xD800 || c > 0xDFFF));
}

void AppendUTF16(LStringLongTemplate<char>& out, char16_t c) {
    char16_t text[2] = {c, 0};
    char utf8[8];
    LCopyUTF8FromUnicode(utf8, text, sizeof utf8);
    out.Append(utf8);
}

// Command is written as Ctrl and control as Meta. Callers pass showShift false when the character
// that follows already shows the shift.
void AppendModifiers(LStringLongTemplate<char>& out, uint32_t key, bool showShift) {
    if (key & kLKeyCommand)
        out.Append("Ctrl+");
    if (key & kLKeyOption)
        out.Append("Alt+");
    if ((key & kLKeyShift) && showShift)
        out.Append("Shift+");
    if (key & kLKeyControl)
        out.Append("Meta+");
}

} // namespace

char16_t LKey::UnshiftedChar(char16_t ch) {
    for (const auto& pair : kUSShiftPairs)
        if (static_cast<char16_t>(pair[1]) == ch)
            return static_cast<char16_t>(pair[0]);
    return 0;
}

char16_t LKey::ShiftedChar(char16_t ch) {
    for (const auto& pair : kUSShiftPairs)
        if (static_cast<char16_t>(pair[0]) == ch)
            return static_cast<char16_t>(pair[1]);
    return 0;
}

LKey::LKey(uint32_t key, bool capsLock) : uKey(key), bCapsLock(capsLock) {
    // The cast drops the upper bits, so 0x10041 would look like a plain A without the range test.
    // A capital with caps lock on needs no Shift.
    if (!capsLock && IsUpperLetter(static_cast<char16_t>(key)) && key <= 0xFFFF) {
        bShifted = true;
        return;
    }
    // A word with modifiers or a key code keeps bShifted false; its own shift bit tells the rest.
    if (key > 0xFFFF)
        return;
    // A character typed with Shift on its key (the exclamation mark is Shift+1).
    bShifted = UnshiftedChar(static_cast<char16_t>(key)) != 0;
}

// For '/' with the shift bit the plain character is '/' and the result '?'. For '!' with neither
// shift bit nor bShifted it is '1'. Caps lock raises letters but leaves these pairs alone. Special
// keys give their control character, or 0 when the table has none, as for F5.
char16_t LKey::GetCharUCS2() const {
    if (uint32_t code = KeyCode()) {
        for (const KeyChar& special : kKeyChars)
            if (special.keyCode == code)
                return special.ch;
        return 0;
    }
    char16_t c = static_cast<char16_t>(uKey & 0xFFFF);
    bool shift = bShifted || (uKey & kLKeyShift);
    if (IsUpperLetter(c) || IsLowerLetter(c))
        return shift || bCapsLock ? ToUpper(c) : ToLower(c);
    // Either character of a key leads to its plain one, from which the shift state then chooses.
    char16_t base = UnshiftedChar(c);
    if (!base && ShiftedChar(c))
        base = c;
    if (base)
        return shift ? ShiftedChar(base) : base;
    return bShifted || bCapsLock ? c : ToLower(c);
}

// One UTF-16 unit takes at most three UTF-8 bytes, so five hold it with its NUL. A key that types
// nothing gives an empty string.
void LKey::GetCharUTF8Lower(char* out) const {
    char16_t text[2] = {ToLower(GetCharUCS2()), 0};
    LCopyUTF8FromUnicode(out, text, 5);
}

bool LKey::IsShiftableNonAlphaChar() const {
    char16_t c = static_cast<char16_t>(uKey & 0xFFFF);
    return IsPrintable(c) && (UnshiftedChar(c) || ShiftedChar(c));
}

void LKey::GetDescription(LStringLongTemplate<char>& out) const {
    // A space counts as printable, so GetGlyphDescription would end the text in an invisible
    // blank.
    if ((uKey & 0xFF) == ' ')
        GetDescriptionSpace(out);
    else
        GetGlyphDescription(out);
}

void LKey::GetDescription(char* out) const {
    LStringLongTemplate<char> text;
    GetDescription(text);
    LCharsetsCopyCut(out, kLFixedBufferSize, text.c_str(), text.GetLength());
}

void LKey::GetDescriptionSpace(LStringLongTemplate<char>& out) const {
    out.Empty();
    AppendModifiers(out, uKey, true);
    out.Append("スペースバー");
}

void LKey::GetGlyphDescription(LStringLongTemplate<char>& out) const {
    out.Empty();
    if (!uKey)
        return;
    // Command, shift and '/' (0x3002F) give "Ctrl+?", not "Ctrl+Shift+?". Letters keep the word:
    // 0x30053 gives "Ctrl+Shift+S".
    AppendModifiers(out, uKey, !IsShiftableNonAlphaChar());
    char16_t c = static_cast<char16_t>(uKey & 0xFFFF);
    if (!c && !KeyCode()) {
        // Modifiers alone: "Ctrl", not "Ctrl+".
        if (out.GetLength())
            out.SetLength(out.GetLength() - 1);
        return;
    }
    if (!KeyCode() && IsPrintable(c)) {
        // Upper-cased so that a letter looks the same in menus with or without Shift.
        AppendUTF16(out, ToUpper(GetCharUCS2()));
        return;
    }
    for (const KeyName& name : kKeyNames)
        if (name.keyCode == KeyCode() && KeyCode()) {
            out.Append(name.text);
            return;
        }
    out.Append("不明");
}

// The order of the rows matters: of several keys for one command, the first is returned. The empty
// key has an empty description.
LKey LQVMapCommandToKey(int command, const LKeyToCommandMap* rows, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (rows[i].iCommand == command)
            return rows[i].key;
    return LKey();
}
