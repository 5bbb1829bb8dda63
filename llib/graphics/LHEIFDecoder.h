#pragma once
// HEIF files (HEIC, and AVIF where the library has a decoder for it) through libheif:
// the primary image, with the transformations the file asks for. The result is a
// top-down B8G8R8A8 image with straight alpha; such files carry no resolution here. Any
// error of the library is a clean failure.

#include "llib/graphics/LImageDecoder.h"

namespace LHEIFDecoder {

// A file-type box whose major brand is one of the HEIF image brands.
bool Sniff(const uint8_t* head, size_t size);

LProcessResult Decode(LProcessInterface& process, LImageStreamRef& stream, LImageBuffer& buffer,
                      LImageSourceDetails& details);

} // namespace LHEIFDecoder
