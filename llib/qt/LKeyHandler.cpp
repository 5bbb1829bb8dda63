/*
 * Turns Qt key events into the library's key words and key words into window commands. A key word
 * holds a character in its low bits or a virtual key code in its top eight, with the modifier bits
 * between, so a whole shortcut compares as one number. LKeyFromQKeyEvent builds the word;
 * MapKeyToCommand looks it up in the window's map, then among the standard keys, then in a few
 * fallbacks. EvKeyFlagsChanged and IsKeyPressed both refresh the modifier bits of the shared
 * KeyDown.
 */
#include "llib/qt/LKeyHandler.h"

#include "llib/qt/LAppQuitRequest.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <QGuiApplication>
#include <QKeyEvent>

LKey LKeyHandler::KeyDown;

namespace {

constexpr int kCmPreferences = 0x70726566; // 'pref'
constexpr int kCmHide = 0x68696465;        // 'hide'
constexpr int kCmMinimize = 0x6D696E69;    // 'mini'
constexpr int kCmQuit = kLCmAppQuit;
constexpr int kCmHideOthers = 0x6869646F;  // 'hido'
constexpr int kCmMinimizeAll = 0x6D696E61; // 'mina'

struct StandardKey {
    uint32_t key;
    int command;
};

// Consulted only after the window's own map, so a map row for 0x10051 takes that key away from
// kCmQuit.
constexpr StandardKey kStandardKeys[] = {
    {0x1002C, kCmPreferences}, {0x10048, kCmHide},   {0x1004D, kCmMinimize},
    {0x10051, kCmQuit},        {0x10057, kCmCancel}, {0x90048, kCmHideOthers},
    {0x9004D, kCmMinimizeAll},
};
constexpr uint32_t kKeyHelp = 0x3002F;

uint32_t ModifierBits(Qt::KeyboardModifiers modifiers) {
    uint32_t bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= kLKeyCommand;
    if (modifiers & Qt::ShiftModifier)
        bits |= kLKeyShift;
    if (modifiers & Qt::AltModifier)
        bits |= kLKeyOption;
    if (modifiers & Qt::MetaModifier)
        bits |= kLKeyControl;
    return bits;
}

// The bit of a modifier key itself (caps lock has none).
uint32_t ModifierKeyBit(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Control:
        return kLKeyCommand;
    case Qt::Key_Shift:
        return kLKeyShift;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return kLKeyOption;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return kLKeyControl;
    default:
        return 0;
    }
}

// Tab and Backtab share code 48 because Qt reports Shift+Tab as Key_Backtab; the shift bit tells
// them apart. Backspace's 51 is 0x33, the top byte of kLKeyDelete, while Key_Delete's 117 is 0x75.
struct SpecialKey {
    int qtKey;
    uint32_t keyCode;
};

// The virtual key codes the key maps use for keys without a character.
constexpr SpecialKey kSpecialKeys[] = {
    {Qt::Key_Return, 36},     {Qt::Key_Enter, 76},     {Qt::Key_Tab, 48},
    {Qt::Key_Backtab, 48},    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
    {Qt::Key_Delete, 117},    {Qt::Key_Home, 115},     {Qt::Key_End, 119},
    {Qt::Key_PageUp, 116},    {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},     {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
    {Qt::Key_Help, 114},      {Qt::Key_Insert, 114},   {Qt::Key_Menu, 110},
    {Qt::Key_NumLock, 71},    {Qt::Key_VolumeUp, 72},  {Qt::Key_VolumeDown, 73},
    {Qt::Key_VolumeMute, 74}, {Qt::Key_F1, 122},       {Qt::Key_F2, 120},
    {Qt::Key_F3, 99},         {Qt::Key_F4, 118},       {Qt::Key_F5, 96},
    {Qt::Key_F6, 97},         {Qt::Key_F7, 98},        {Qt::Key_F8, 100},
    {Qt::Key_F9, 101},        {Qt::Key_F10, 109},      {Qt::Key_F11, 103},
    {Qt::Key_F12, 111},       {Qt::Key_F13, 105},      {Qt::Key_F14, 107},
    {Qt::Key_F15, 113},       {Qt::Key_F16, 106},      {Qt::Key_F17, 64},
    {Qt::Key_F18, 79},        {Qt::Key_F19, 80},       {Qt::Key_F20, 90},
};

bool IsModalWindow(LMacWindow& window) {
    QWidget* top = window.hWindow ? window.hWindow->window() : nullptr;
    return window.bModal || (top && top->isModal());
}

// The first row of the key word; null when there is none.
const LKeyToCommandMap* FindFirst(uint32_t key, const LKeyToCommandMap* map, size_t count) {
    for (size_t i = 0; map && i < count; ++i)
        if (map[i].key.uKey == key)
            return &map[i];
    return nullptr;
}

const LKeyToCommandMap* FindLast(uint32_t key, const LKeyToCommandMap* map, size_t count) {
    // Counts from count down to 1 and reads row i - 1, because an unsigned index cannot drop below
    // 0 to end the loop.
    for (size_t i = count; map && i > 0; --i)
        if (map[i - 1].key.uKey == key)
            return &map[i - 1];
    return nullptr;
}

} // namespace

char32_t LKeyTypedChar(const QKeyEvent& event) {
    const auto chars = event.text().toUcs4();
    return chars.isEmpty() ? 0 : static_cast<char32_t>(chars.first());
}

bool LKeyIsModifierEvent(const QKeyEvent& event) {
    return ModifierKeyBit(event.key()) || event.key() == Qt::Key_CapsLock;
}

LKey LKeyFromQKeyEvent(const QKeyEvent& event) {
    uint32_t modifiers = ModifierBits(event.modifiers());
    // Special keys go first: their Qt codes lie above 0xFFFF and would leave ch at 0 further down.
    // Escape, code 53 or 0x35, becomes 0x35000000, which is kLKeyEscape.
    for (const SpecialKey& special : kSpecialKeys)
        if (special.qtKey == event.key())
            return LKey(modifiers | (special.keyCode << 24), false);
    if (LKeyIsModifierEvent(event))
        return LKey(modifiers, false);
    uint32_t ch = 0;
    if (event.key() > 0 && event.key() <= 0xFFFF)
        ch = QChar(static_cast<char16_t>(event.key())).toUpper().unicode();
    // The key of a shifted symbol is its plain character, as the maps name it.
    if (modifiers & kLKeyShift)
        if (char16_t plain = LKey::UnshiftedChar(static_cast<char16_t>(ch)))
            ch = plain;
    // Caps lock shows only in the typed text: an upper-case letter without Shift.
    const QString text = event.text();
    // Without Shift, a typed "A" is 0x41 and equals ch, so caps lock is on; a typed "a" is 0x61
    // and differs.
    bool letter = ch >= 'A' && ch <= 'Z';
    bool capsLock =
        letter && !(modifiers & kLKeyShift) && text.size() == 1 && text.at(0).unicode() == ch;
    return LKey(modifiers | ch, capsLock);
}

bool LKeyHandler::EvKeyFlagsChanged(const QKeyEvent& event) {
    uint32_t now = ModifierBits(event.modifiers());
    // The event's own modifier key changes with it.
    if (uint32_t own = ModifierKeyBit(event.key()))
        now = event.type() == QEvent::KeyRelease ? now & ~own : now | own;
    uint32_t before = KeyDown.Modifiers();
    KeyDown.uKey = (KeyDown.uKey & ~kLKeyModifierMask) | now;
    // Caps lock has no bit in now, so its flag flips on a press and stays as it is on a release.
    if (event.key() == Qt::Key_CapsLock)
        KeyDown.bCapsLock =
            event.type() == QEvent::KeyPress ? !KeyDown.bCapsLock : KeyDown.bCapsLock;
    // KeyDown already holds the new bits when the handler is called. The loop returns at the first
    // difference, so one event makes at most one call.
    for (uint32_t bit : {kLKeyCommand, kLKeyShift, kLKeyOption, kLKeyControl}) {
        if ((before & bit) == (now & bit))
            continue;
        LKey changed;
        changed.uKey = bit;
        return (now & bit) ? EvKeyDown(changed) : EvKeyUp(changed);
    }
    return false;
}

void LKeyHandler::DestroyKeyHandler() {
    // The view may have been given another handler since, and that one must stay registered. The
    // cast reads the object, so pKeyView has to be null or a live widget.
    if (auto* view = dynamic_cast<LCocoaViewBase*>(pKeyView))
        if (view->GetKeyHandler() == this)
            view->SetKeyHandler(nullptr);
    pOwnerWindow = nullptr;
    pKeyView = nullptr;
}

bool LKeyHandler::MapKeyToCommand(LMacWindow& window, LKey key, const LKeyToCommandMap* map,
                                  size_t count) {
    if (const LKeyToCommandMap* row = FindFirst(key.uKey, map, count)) {
        window.SendCommand(row->iCommand);
        return true;
    }
    for (const StandardKey& standard : kStandardKeys)
        if (standard.key == key.uKey) {
            window.SendCommand(standard.command);
            return true;
        }
    const LKeyToCommandMap* other = nullptr;
    // The two delete words stand in for each other when the map has only one of them: plain delete
    // takes the first command-delete row, command-delete the last plain one. Escape cancels a
    // modal window only; elsewhere false tells the caller that the key is still unused.
    switch (key.uKey) {
    case kKeyHelp:
        window.CmHelp();
        return true;
    case kLKeyDelete:
        other = FindFirst(kLKeyCommandDelete, map, count);
        break;
    case kLKeyCommandDelete:
        other = FindLast(kLKeyDelete, map, count);
        break;
    case kLKeyEscape:
        if (!IsModalWindow(window))
            return false;
        window.SendCommand(kCmCancel);
        return true;
    default:
        return false;
    }
    if (!other)
        return false;
    window.SendCommand(other->iCommand);
    return true;
}

bool LKeyHandler::IsKeyPressed(LKey key) {
    // Asks for the modifiers held at this moment, as those in KeyDown may be older. The whole word
    // must then match: with P in KeyDown and command held, 0x10050 matches and plain 0x50 does
    // not.
    uint32_t now = ModifierBits(QGuiApplication::queryKeyboardModifiers());
    KeyDown.uKey = (KeyDown.uKey & ~kLKeyModifierMask) | now;
    if (KeyDown.uKey == key.uKey)
        return true;
    for (uint32_t bit : {kLKeyCommand, kLKeyShift, kLKeyOption, kLKeyControl})
        if (key.uKey == bit)
            return (now & bit) != 0;
    return false;
}
