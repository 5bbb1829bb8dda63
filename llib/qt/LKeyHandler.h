#pragma once
// The key-handler interface that windows and controls implement. The window framework
// hands a view's keys to the handler registered with it before anything else sees them
// (Escape included). A window maps keys to commands through its constant key map.

#include "llib/gen/LKey.h"

#include <cstddef>

class LMacWindow;
class QKeyEvent;
class QWidget;

// The key words the window core itself builds.
inline constexpr uint32_t kLKeyEscape = 0x35000000u;
inline constexpr uint32_t kLKeyDelete = 0x33000000u;
inline constexpr uint32_t kLKeyCommandDelete = 0x33010000u;

class LKeyHandler {
public:
    virtual ~LKeyHandler() = default;

    // Each answers true when it consumed the key. EvChar gets the whole character typed
    // (a code point), not a byte of it.
    virtual bool EvChar(char32_t ch) {
        (void)ch;
        return false;
    }
    virtual bool EvKeyDown(LKey key) {
        (void)key;
        return false;
    }
    virtual bool EvKeyRepeat(LKey key) {
        (void)key;
        return false;
    }
    virtual bool EvKeyUp(LKey key) {
        (void)key;
        return false;
    }

    // A modifier key went down or up: reports the first modifier that changed (command,
    // shift, option, control) as a key of that modifier alone to EvKeyDown or EvKeyUp.
    bool EvKeyFlagsChanged(const QKeyEvent& event);

    // Unregisters the handler from its view and forgets both.
    void DestroyKeyHandler();

    // The first map row of the key sends its command to the window; without one the
    // standard keys apply. Whether a command was sent.
    static bool MapKeyToCommand(LMacWindow& window, LKey key, const LKeyToCommandMap* map,
                                size_t count);
    // Whether that key, or that single modifier, is held now.
    static bool IsKeyPressed(LKey key);

    // The last key that went down, with the current modifier bits.
    static LKey KeyDown;

    LMacWindow* pOwnerWindow = nullptr;
    QWidget* pKeyView = nullptr;
};

// The key of a Qt key event: Ctrl is command, Alt option, Meta control; special keys
// carry their virtual key code; a shifted punctuation key is its unshifted US key with
// shift (Ctrl+Shift+/ arrives as Key_Question and gives 0x3002F).
LKey LKeyFromQKeyEvent(const QKeyEvent& event);
// The first character the event types (a whole code point), 0 for none.
char32_t LKeyTypedChar(const QKeyEvent& event);
// Whether the event is a modifier key itself.
bool LKeyIsModifierEvent(const QKeyEvent& event);
