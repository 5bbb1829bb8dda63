#pragma once
// PNG files through libpng: every colour type and depth, transparency chunks and
// interlacing. The result is a top-down B8G8R8A8 image with straight alpha (16-bit
// samples scaled to 8); the resolution comes from the pHYs chunk when it is in metres.
// Any error of the library, a cut file included, is a clean failure.

#include "llib/graphics/LImageDecoder.h"

namespace LPNGDecoder {

// The eight-byte PNG signature.
bool Sniff(const uint8_t* head, size_t size);

LProcessResult Decode(LProcessInterface& process, LImageStreamRef& stream, LImageBuffer& buffer,
                      LImageSourceDetails& details);

} // namespace LPNGDecoder
