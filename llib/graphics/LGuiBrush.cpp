/*
 * Fills gradient stop tables up to their fixed capacity, and gives a texture brush its own tile; a
 * tile that is not ready is not copied.
 */
#include "llib/graphics/LGuiBrush.h"

bool LGuiGradientStops::AddStop(const LGuiColorAlpha& stopColour, float position) {
    if (count >= kLGradientMaxStops)
        return false;
    colours[count] = stopColour;
    positions[count] = position;
    ++count;
    return true;
}

LGuiTextureBrush::LGuiTextureBrush(const LImageBuffer& tile, float rotation)
    : LGuiBrush(kLBrushTexture, LGuiColorAlpha(0, 0, 0, 255)), angle(rotation) {
    if (tile.IsReady())
        LImageBufferAllocateAndCopy(image, tile);
}
