#pragma once
// Camera raw files and digital negatives (DNG) through LibRaw, developed with the
// camera's white balance into 8-bit RGB. The file is read into memory whole (within the
// decoders' memory limit). The result is a top-down, opaque B8G8R8A8 image in the
// orientation the camera recorded; raw files carry no resolution here. Any error of the
// library is a clean failure.

#include "llib/graphics/LImageDecoder.h"

namespace LRAWDecoder {

// The signatures of the camera raw formats that are not recognisable as plain TIFF
// (Canon CRW, CR2 and CR3, Fujifilm, Minolta, Olympus, Panasonic, Sigma). DNG files and
// other TIFF-based raw files look like TIFF.
bool Sniff(const uint8_t* head, size_t size);

LProcessResult Decode(LProcessInterface& process, LImageStreamRef& stream, LImageBuffer& buffer,
                      LImageSourceDetails& details);

} // namespace LRAWDecoder
