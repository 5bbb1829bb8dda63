#pragma once
// The key-handler interface that windows and controls implement. The window framework
// hands a view's keys to the handler registered with it before anything else sees them
// (Escape included); the key maps, the key translation and the modifier tracking come
// with the controls.

#include "llib/gen/LKey.h"

class LMacWindow;
class QWidget;

// The key words the window core itself builds.
inline constexpr uint32_t kLKeyEscape = 0x35000000u;

class LKeyHandler {
public:
    virtual ~LKeyHandler() = default;

    // Each answers true when it consumed the key.
    virtual bool EvChar(char ch) {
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

    // Unregisters the handler from its view and forgets both.
    void DestroyKeyHandler();

    LMacWindow* pOwnerWindow = nullptr;
    QWidget* pKeyView = nullptr;
};
