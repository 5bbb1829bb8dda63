#pragma once
// What every image decoder target checks: no input crashes or overflows, and a decode
// that reports success leaves an image whose every pixel can be read.
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LImageIterator.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstddef>
#include <cstdint>

namespace image_fuzz {

// Images above half of this are refused by the allocator, as on a machine with little
// memory left, so that a header cannot ask for gigabytes.
constexpr unsigned long long kFreeMemory = 64ull << 20;

// Where the pixels read go, so that reading them is not left out.
inline volatile uint32_t gPixelSink = 0;

inline void LimitMemory() {
    static const bool limited = [] {
        LMemorySetFreeHeapSizeFunction([]() { return kFreeMemory; });
        return true;
    }();
    (void)limited;
}

// Traps when a decode reported success without a readable image.
inline void CheckDecoded(LProcessResult result, const LImageBuffer& buffer) {
    if (result != kLProcessDone)
        return;
    if (!buffer.IsReady())
        __builtin_trap();
    for (LImageConstIterator it(buffer, kLImageScanRowsFromTopLeft); !it.IsDone(); it.Next())
        gPixelSink = it.Read().GetValue();
}

template <template <class> class Load>
int DecodeOne(const uint8_t* data, size_t size) {
    LimitMemory();
    LInputStreamMemory stream(data, size);
    LImageBuffer buffer;
    Load<LInputStreamMemory> load(stream, buffer);
    LProcessInterfaceVoid process;
    CheckDecoded(Process(process, load), buffer);
    return 0;
}

// The same for a decoder built on an image library.
using LibraryDecode = LProcessResult (*)(LProcessInterface&, LImageStreamRef&, LImageBuffer&,
                                         LImageSourceDetails&);

inline int DecodeWithLibrary(LibraryDecode decode, const uint8_t* data, size_t size) {
    LimitMemory();
    LInputStreamMemory memory(data, size);
    LImageStreamRef stream(memory);
    LImageBuffer buffer;
    LImageSourceDetails details;
    LProcessInterfaceVoid process;
    CheckDecoded(decode(process, stream, buffer, details), buffer);
    return 0;
}

} // namespace image_fuzz
