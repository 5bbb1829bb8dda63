#pragma once
// The look of the explorer bar: the fonts of its topics and items and the two colours of
// its background gradient.

#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LGuiFont.h"

class LEBThemeManager {
public:
    LEBThemeManager();

    LGuiFont topicFont;
    LGuiFont itemFont;
    LGuiFont itemUnderlinedFont;
    LGuiColor gradientColour1;
    LGuiColor gradientColour2;
};
