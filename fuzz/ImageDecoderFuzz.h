#pragma once
// What every image decoder target checks: no input crashes or overflows, and a decode
// that reports success leaves an image whose every pixel can be read.
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LVector.h"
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

template <template <class> class Load>
int DecodeOne(const uint8_t* data, size_t size) {
    static const bool limited = [] {
        LMemorySetFreeHeapSizeFunction([]() { return kFreeMemory; });
        return true;
    }();
    (void)limited;
    LInputStreamMemory stream(data, size);
    LImageBuffer buffer;
    Load<LInputStreamMemory> load(stream, buffer);
    LProcessInterfaceVoid process;
    if (Process(process, load) != kLProcessDone)
        return 0;
    if (!buffer.IsReady())
        __builtin_trap();
    for (LImageConstIterator it(buffer, kLImageScanRowsFromTopLeft); !it.IsDone(); it.Next())
        gPixelSink = it.Read().GetValue();
    return 0;
}

} // namespace image_fuzz
