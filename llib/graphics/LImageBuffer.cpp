#include "llib/graphics/LImageBuffer.h"

#include "llib/gen/LVector.h"
#include "llib/graphics/LImageIterator.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uintptr_t kStoreAlignment = 64;
constexpr int kClearMinRowsPerStopCheck = 500;
constexpr int kClearStopChecks = 100;

} // namespace

LImageBufferStoreHeap::LImageBufferStoreHeap(uint64_t capacity) {
    if (capacity == 0 || capacity > kLImageMaxBytes)
        return;
    m_pRaw = LMemoryLargeArrayNew<unsigned char>(capacity + kStoreAlignment);
    if (!m_pRaw)
        return;
    m_capacity = capacity;
    uintptr_t address = reinterpret_cast<uintptr_t>(m_pRaw);
    m_pData = m_pRaw + ((kStoreAlignment - address % kStoreAlignment) % kStoreAlignment);
}

LImageBufferStoreHeap::~LImageBufferStoreHeap() {
    delete[] m_pRaw;
}

bool LImageBufferStoreHeap::IsCompatibleStore(int storeID, int64_t bytes) const {
    return storeID == kLImageBufferStoreHeapID && bytes >= 0 && uint64_t(bytes) <= m_capacity &&
           uint64_t(bytes) >= m_capacity / 2;
}

LImageBuffer::~LImageBuffer() {
    DeleteStore();
}

void LImageBuffer::DeleteStore() {
    delete m_pStore;
    m_pStore = nullptr;
}

void LImageBuffer::Destroy() {
    m_format.Reset();
    DeleteStore();
}

void LImageBuffer::AllocateNewBufferInternal(const LImageFormat& format, uint64_t stride) {
    // The format with the stride asked for; an unusable one empties the buffer.
    LImageFormat wanted = format;
    if (stride != 0)
        wanted.stride = stride;
    if (!wanted.IsValid()) {
        Destroy();
        return;
    }
    // Reuse the store when the new image fits it well.
    bool reuse = CanReuseStore(wanted, wanted.stride);
    m_format = wanted;
    if (reuse)
        return;
    // Too large: the format stays, without pixel memory.
    DeleteStore();
    uint64_t bytes = m_format.GetImageBytes();
    if (bytes == 0)
        return;
    // A fresh store.
    m_pStore = new LImageBufferStoreHeap(bytes);
    if (!m_pStore->GetData())
        Destroy();
}

bool LImageBuffer::CanReuseStore(const LImageFormat& format, uint64_t stride) const {
    if (!m_pStore || !m_format.IsValid())
        return false;
    uint64_t oldBytes = m_format.GetImageBytes();
    uint64_t newBytes = LImageByteCount(format.height, stride);
    return newBytes != 0 && oldBytes >= newBytes && newBytes >= oldBytes / 2;
}

void LImageBuffer::AllocateNewStore(const LImageFormat& format, LImageBufferStore* store,
                                    uint64_t stride) {
    m_format.pixelFormat = format.pixelFormat;
    m_format.width = format.width;
    m_format.height = format.height;
    m_format.resolutionX = format.resolutionX;
    m_format.resolutionY = format.resolutionY;
    m_format.bottomUp = false;
    m_format.stride = stride;
    if (store != m_pStore)
        DeleteStore();
    m_pStore = store;
    if (m_pStore && m_pStore->GetStoreID() == kLImageBufferStoreHeapID && !m_pStore->GetData())
        Destroy();
}

void LImageBuffer::SetFormat(const LImageFormat& format) {
    if (!format.IsValid()) {
        DeleteStore();
    } else {
        uint64_t newBytes = format.GetImageBytes();
        bool sameImage = format.pixelFormat == m_format.pixelFormat &&
                         format.width == m_format.width && format.height == m_format.height;
        bool fits = sameImage && newBytes != 0 && m_format.GetImageBytes() >= newBytes;
        if (!fits && !CanReuseStore(format, format.stride))
            DeleteStore();
    }
    m_format = format;
}

void LImageBuffer::Assign(LImageBuffer& other) {
    if (&other == this)
        return;
    bool otherUsable = other.m_pStore && other.m_format.IsValid();
    if (otherUsable && other.m_pStore->IsAssignable()) {
        // Take the store over.
        m_format = other.m_format;
        DeleteStore();
        m_pStore = other.m_pStore;
        other.m_pStore = nullptr;
        other.m_format.Reset();
        return;
    }
    // Copy what cannot be taken over; 3. nothing to take.
    if (otherUsable)
        LImageBufferAllocateAndCopy(*this, other);
    other.Destroy();
}

bool LImageBuffer::EnsureDataValid() {
    if (!m_format.IsValid())
        return false;
    if (m_pStore)
        return m_pStore->GetData() != nullptr;
    uint64_t bytes = m_format.GetImageBytes();
    if (bytes == 0)
        return false;
    m_pStore = new LImageBufferStoreHeap(bytes);
    if (!m_pStore->GetData()) {
        DeleteStore();
        return false;
    }
    // Magenta marks pixels that nothing has written yet.
    Clear(LPixelColour::FromValue(kLPixelColourMagenta));
    return true;
}

unsigned char* LImageBuffer::GetData() {
    if (!m_pStore || !m_pStore->GetData())
        EnsureDataValid();
    return m_pStore ? m_pStore->GetData() : nullptr;
}

unsigned char* LImageBuffer::GetLastScanLine() {
    if (!m_pStore || m_format.height < 1)
        return nullptr;
    unsigned char* data = GetData();
    return data ? data + (uint64_t(m_format.height) - 1) * m_format.stride : nullptr;
}

LProcessResult LImageBuffer::Clear(LProcessInterface& process, const LPixelColour& colour) {
    // Something to clear.
    if (!m_pStore || !m_format.IsValid() || !m_pStore->GetData())
        return kLProcessFailed;
    // How often to ask whether to stop.
    const int height = m_format.height;
    const int rowsPerStopCheck = std::max(kClearMinRowsPerStopCheck, height / kClearStopChecks);
    // Black is a zero fill.
    unsigned char* data = m_pStore->GetData();
    bool blackColour = colour.blue == 0 && colour.green == 0 && colour.red == 0;
    if (colour.GetValue() == 0 || (blackColour && !LPixelFormatHasAlpha(m_format.pixelFormat))) {
        memset(data, 0, m_format.GetImageBytes());
        return kLProcessDone;
    }
    // The first memory row through the accessor, then copied to every other row.
    int firstMemoryRow = m_format.bottomUp ? height - 1 : 0;
    for (LImageIterator it(*this, 0, firstMemoryRow, m_format.width, 1, kLImageScanRowsFromTopLeft);
         !it.IsDone(); it.Next())
        it.Write(colour);
    for (int row = 1; row < height; ++row) {
        if ((row + 1) % rowsPerStopCheck == 0 && process.IsToStop())
            return kLProcessStopped;
        memcpy(data + uint64_t(row) * m_format.stride, data, m_format.stride);
    }
    return kLProcessDone;
}

void LImageBuffer::Clear(const LPixelColour& colour) {
    LProcessInterfaceVoid process;
    Clear(process, colour);
}

void LImageBuffer::ClearBlackTransparent() {
    if (!m_pStore || !m_format.IsValid() || !m_pStore->GetData())
        return;
    memset(m_pStore->GetData(), 0, m_format.GetImageBytes());
}

bool LImageBufferCopy(LImageBuffer& destination, const LImageBuffer& source) {
    // One store.
    if (destination.GetStore() == source.GetStore())
        return true;
    // Two images of one kind.
    const LImageFormat& to = destination.GetFormat();
    const LImageFormat& from = source.GetFormat();
    if (!destination.GetStore() || !source.GetStore())
        return false;
    if (to.pixelFormat != from.pixelFormat || to.width != from.width || to.height != from.height)
        return false;
    unsigned char* target = destination.GetData();
    const unsigned char* pixels = source.GetData();
    if (!to.IsValid() || !from.IsValid() || !target || !pixels)
        return false;
    // One block when the layouts agree.
    if (to.bottomUp == from.bottomUp && to.stride == from.stride) {
        memcpy(target, pixels, from.GetImageBytes());
        return true;
    }
    // Row by row in memory order.
    uint64_t rowBytes = LImageRowPixelBytes(from.pixelFormat, from.width);
    for (uint64_t row = 0; row < uint64_t(from.height); ++row)
        memcpy(target + row * to.stride, pixels + row * from.stride, rowBytes);
    return true;
}

bool LImageBufferAllocateAndCopy(LImageBuffer& destination, const LImageBuffer& source) {
    if (!source.GetStore())
        return false;
    const LImageFormat& to = destination.GetFormat();
    const LImageFormat& from = source.GetFormat();
    bool sameImage = destination.GetStore() && to.IsValid() && to.pixelFormat == from.pixelFormat &&
                     to.width == from.width && to.height == from.height;
    if (!sameImage)
        destination.AllocateNewBufferInternal(from, 0);
    if (!destination.GetStore() || !destination.GetFormat().IsValid())
        return false;
    LImageBufferCopy(destination, source);
    return true;
}
