#pragma once
// The picture sizes that the HEVC streams of a HEIF file declare in their parameter sets.
// The container's own size boxes may say a picture is small while the stream inside asks
// the codec for a huge one; the codec allocates for what the stream says, before a single
// pixel is decoded, so the decoder checks these sizes first.

#include "llib/graphics/LImageDecoder.h"

#include <cstdint>

// The largest width × height that a sequence parameter set in the file's decoder
// configurations ("hvcC" properties) declares; 0 when there is none. False when the
// boxes that hold them cannot be read whole.
bool LHEIFLargestDeclaredPicture(LImageStreamRef& stream, uint64_t& pixels);
