#pragma once
// Whole-image operations: a new image, a resized copy, and a copy flattened onto a
// background colour.

#include "llib/graphics/LImageBuffer.h"

namespace LImage {

enum ResizeFilter : int {
    kResizeNearestNeighbor = 0,
    kResizeBicubic = 1,
};

// A top-down image of this size and format with default alignment; pixels are not
// initialised. Callers test the buffer afterwards.
void New(LImageBuffer& buffer, int width, int height, pixelformat_t format);

// The destination becomes a new image of the size asked for (or the largest that keeps
// the source's proportions inside it) and the source's resolution. A size below 1
// empties it.
void Resize(const LImageBuffer& source, LImageBuffer& destination, int width, int height,
            bool keepAspect, ResizeFilter filter);

// A B8G8R8A8 copy with alpha 255. Colour -1 keeps the colours as they are; any other
// colour (0xRRGGBB) is the background the source is blended onto. False when the
// destination cannot be allocated.
bool DeleteAlpha(const LImageBuffer& source, LImageBuffer& destination, int colour);

} // namespace LImage
