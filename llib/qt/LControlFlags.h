#pragma once
// The flag records that the control-creating operations of LMacWindow read. Callers fill
// them; they are read only while the control is made. Bytes named reserved* keep the
// records' layout and are not read on this platform. LEditFlags is the edit view's own
// record (LCocoaEditView.h).

#include <cstdint>

class LGuiBrush;
class LGuiColor;
class LGuiIcon;
class LGuiJPG;
struct LEditFlags;

struct LButtonFlags {
    // 1 or 2: the button shows an image; any other value: caption only.
    int32_t imageStyle = 0;
    uint8_t reserved1 = 0;
    uint8_t reserved2 = 0;
    uint8_t reserved3 = 0;
    // A toggle (check) button instead of a flat one.
    bool toggleLook = false;
    uint8_t reserved4 = 0;
    uint8_t reserved5 = 0;
    // 0 caption left (image left of it), 1 centred, 2 caption below the image.
    int32_t captionAlign = 1;
};

struct LStaticFlags {
    // 0 platform default, 1 cut in the middle, 2 cut at the end (both with an ellipsis).
    int32_t ellipsis = 0;
    // 0 left, 1 centre, 2 right; other values leave it unchanged.
    int32_t align = 0;
    // 0 top, 1 centre, 2 bottom: only the unplaced AddStatic with flags applies it.
    int32_t vAlign = 0;
};

struct LInputFlags {
    uint8_t reserved1 = 0;
    // Shows bullets.
    bool password = false;
    uint8_t reserved3 = 0;
    uint8_t reserved4 = 0;
    bool digitsOnly = false;
    bool readOnly = false;
    uint8_t reserved7 = 0;
    uint8_t reserved8 = 0;
    // 0 left, 1 centre, 2 right; other values leave it unchanged.
    int32_t align = 0;
};

struct LPaintControlFlags {
    // Either scroll flag puts the painted view in a scroll view.
    bool hScroll = false;
    bool vScroll = false;
    uint8_t reserved3 = 0;
    uint8_t reserved4 = 0;
    uint8_t reserved5 = 0;
    // Layer backing: Qt widgets always paint into their own backing store.
    bool layered = false;
    // The view lets mouse events through to what lies below.
    bool mouseTransparent = false;
};

// Accepted and not read.
struct LGroupBoxFlags {
    uint8_t reserved = 0;
};
