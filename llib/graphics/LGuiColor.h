#pragma once
// Colours of the drawing layer. A channel is 16 bits wide and its 0-255 value is the
// high byte: a channel made from the byte v holds v x 256, and drawing reads only the
// high byte.

#include <cstdint>

class LPaintView;
// The desktop's window object (llib/qt), named here only by pointer.
class LMacWindow;
using LWindow = LMacWindow;

struct LRGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    constexpr bool operator==(const LRGBColor&) const = default;
    constexpr uint8_t GetRed8() const { return uint8_t(red >> 8); }
    constexpr uint8_t GetGreen8() const { return uint8_t(green >> 8); }
    constexpr uint8_t GetBlue8() const { return uint8_t(blue >> 8); }
};

class LGuiColor : public LRGBColor {
public:
    constexpr LGuiColor() = default;
    constexpr LGuiColor(uint8_t r, uint8_t g, uint8_t b) {
        red = uint16_t(r << 8);
        green = uint16_t(g << 8);
        blue = uint16_t(b << 8);
    }
    constexpr explicit LGuiColor(const LRGBColor& colour) : LRGBColor(colour) {}

    // The window background of the system, worked out once per process; the window
    // framework answers it, and without one it is the grey 236, 236, 236.
    static LGuiColor GetSysWindowBackgroundColor();
    // The text colour of labels on the window frame, from the window framework.
    static LGuiColor GetSysWindowFrameTextColor();

    // Runs the colour panel of the window system over the window, preset to this colour;
    // a colour the user picks is written back, a cancelled panel leaves it alone. Answers
    // true either way. The two integers are not used.
    bool OpenColorPickerDialog(LWindow* window, int, int);
    bool OpenColorPickerDialog(LWindow* window);
    // The same over the window the view is bound to.
    bool OpenColorPickerDialog(const LPaintView* view);
};

// The colour value drawing operations take by value.
using LGuiColorRef = LGuiColor;

// A colour with an opacity: 0 transparent, 255 opaque.
struct LGuiColorAlpha {
    LRGBColor colour;
    uint8_t alpha = 255;

    constexpr LGuiColorAlpha() = default;
    constexpr LGuiColorAlpha(const LRGBColor& c, uint8_t a) : colour(c), alpha(a) {}
    constexpr LGuiColorAlpha(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : colour(LGuiColor(r, g, b)), alpha(a) {}
    constexpr bool operator==(const LGuiColorAlpha&) const = default;
};

// What a channel's high byte or an 8-bit alpha becomes for the platform.
inline constexpr float kLColourChannelScale = 0.003921569f;
