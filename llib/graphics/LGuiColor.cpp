#include "llib/graphics/LGuiColor.h"

#include "llib/graphics/LPaintView.h"

LGuiColor LGuiColor::GetSysWindowBackgroundColor() {
    static const LGuiColor colour = LGuiGetSystemServices().GetWindowBackgroundColor();
    return colour;
}
