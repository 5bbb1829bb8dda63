/*
 * Asks the system services for colours; the background is kept after the first call, the text
 * colour asked anew.
 */
#include "llib/graphics/LGuiColor.h"

#include "llib/graphics/LPaintView.h"

LGuiColor LGuiColor::GetSysWindowFrameTextColor() {
    return LGuiGetSystemServices().GetWindowFrameTextColor();
}

LGuiColor LGuiColor::GetSysWindowBackgroundColor() {
    static const LGuiColor colour = LGuiGetSystemServices().GetWindowBackgroundColor();
    return colour;
}
