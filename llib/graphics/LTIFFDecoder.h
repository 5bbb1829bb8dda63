#pragma once
// TIFF files through libtiff: the first image of the file, in any photometric kind,
// depth and layout the library can turn into RGBA (grey, palette, RGB, CMYK, YCbCr,
// with or without alpha). The result is a top-down B8G8R8A8 image with straight alpha;
// the resolution comes from XResolution and YResolution. Any error of the library is a
// clean failure.

#include "llib/graphics/LImageDecoder.h"

namespace LTIFFDecoder {

// A classic or big TIFF header in either byte order.
bool Sniff(const uint8_t* head, size_t size);

// Whether the first directory carries a DNG version: a digital negative, which only the
// camera raw decoder develops.
bool IsDigitalNegative(LImageStreamRef& stream);

LProcessResult Decode(LProcessInterface& process, LImageStreamRef& stream, LImageBuffer& buffer,
                      LImageSourceDetails& details);

} // namespace LTIFFDecoder
