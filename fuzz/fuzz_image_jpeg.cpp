// JPEG files arrive from outside: logos, stamps, templates and synced folders.
#include "fuzz/ImageDecoderFuzz.h"
#include "llib/graphics/LJPEGDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return image_fuzz::DecodeWithLibrary(LJPEGDecoder::Decode, data, size);
}
