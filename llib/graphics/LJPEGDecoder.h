#pragma once
// JPEG files through libjpeg: grey, colour and CMYK (also Adobe's inverted CMYK). The
// result is a top-down B8G8R8A8 image with alpha 255; the resolution comes from the JFIF
// density. Damaged scan data decodes as far as the library gets, as the library wants;
// any error of the library is a clean failure.

#include "llib/graphics/LImageDecoder.h"

namespace LJPEGDecoder {

// A start-of-image marker followed by another marker.
bool Sniff(const uint8_t* head, size_t size);

LProcessResult Decode(LProcessInterface& process, LImageStreamRef& stream, LImageBuffer& buffer,
                      LImageSourceDetails& details);

} // namespace LJPEGDecoder
