// TGA files arrive from outside: logos, stamps, templates and synced folders.
#include "fuzz/ImageDecoderFuzz.h"
#include "llib/graphics/LTGADecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return image_fuzz::DecodeOne<LProcessTGALoad>(data, size);
}
