#pragma once
// The picture sizes that the HEVC streams of a HEIF file declare in their parameter sets,
// and the canvas sizes of its grid and overlay images.
// The container's own size boxes may say a picture is small while the stream inside asks
// the codec for a huge one; the codec allocates for what the stream says, before a single
// pixel is decoded, so the decoder checks these sizes first.

#include "llib/graphics/LImageDecoder.h"

#include <cstdint>

// The largest width × height that a sequence parameter set in the file's decoder
// configurations ("hvcC" properties) or the descriptor of a grid or overlay image
// declares; 0 when there is none. False when the boxes that hold them cannot be read
// whole, or a descriptor lies outside the data its location names.
bool LHEIFLargestDeclaredPicture(LImageStreamRef& stream, uint64_t& pixels);
