// HEIF files arrive from outside: logos, stamps, templates and synced folders.
#include "fuzz/ImageDecoderFuzz.h"
#include "llib/graphics/LHEIFDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return image_fuzz::DecodeWithLibrary(LHEIFDecoder::Decode, data, size);
}
