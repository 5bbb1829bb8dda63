// Cursor and icon files: the directory, then a bitmap with its mask or a PNG file.
#include "fuzz/ImageDecoderFuzz.h"
#include "llib/graphics/LCURDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image_fuzz::LimitMemory();
    LImageBuffer buffer;
    bool decoded = LCURDecode(buffer, data, size);
    image_fuzz::CheckDecoded(decoded ? kLProcessDone : kLProcessFailed, buffer);
    return 0;
}
