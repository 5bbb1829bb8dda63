#pragma once
// An image in memory: a format record and the store that holds its pixels. The buffer
// owns its store; a store is reused when the new image needs between half and all of
// the old image's bytes, so decoding or scaling again into one buffer does not
// reallocate. Pixel memory is aligned to 64 bytes.

#include "llib/gen/LProcessInterface.h"
#include "llib/graphics/LImageFormat.h"

#include <cstdint>

inline constexpr int kLImageBufferStoreHeapID = 1;

// Holds the pixel bytes of one buffer.
class LImageBufferStore {
public:
    virtual ~LImageBufferStore() = default;
    virtual bool IsCompatibleStore(int storeID, int64_t bytes) const = 0;
    virtual int GetStoreID() const = 0;
    // Whether another buffer may take the store over without copying.
    virtual bool IsAssignable() const = 0;

    unsigned char* GetData() const { return m_pData; }

protected:
    unsigned char* m_pData = nullptr; // the first pixel byte, null when nothing is held
};

// Pixel bytes on the heap, through the large-array allocator. A capacity of 0, or a
// refused allocation, leaves no pixel memory.
class LImageBufferStoreHeap : public LImageBufferStore {
public:
    explicit LImageBufferStoreHeap(uint64_t capacity);
    ~LImageBufferStoreHeap() override;
    LImageBufferStoreHeap(const LImageBufferStoreHeap&) = delete;
    LImageBufferStoreHeap& operator=(const LImageBufferStoreHeap&) = delete;

    // Same kind, and the bytes need at least half of the capacity and at most all of it.
    bool IsCompatibleStore(int storeID, int64_t bytes) const override;
    int GetStoreID() const override { return kLImageBufferStoreHeapID; }
    bool IsAssignable() const override { return true; }
    uint64_t GetCapacity() const { return m_capacity; }

private:
    unsigned char* m_pRaw = nullptr;
    uint64_t m_capacity = 0;
};

class LImageBuffer {
public:
    LImageBuffer() = default;
    ~LImageBuffer();
    LImageBuffer(const LImageBuffer&) = delete;
    LImageBuffer& operator=(const LImageBuffer&) = delete;

    const LImageFormat& GetFormat() const { return m_format; }
    const LImageBufferStore* GetStore() const { return m_pStore; }
    // A valid format and a store with pixel memory.
    bool IsReady() const { return m_format.IsValid() && m_pStore && m_pStore->GetData(); }

    void AllocateNewBuffer(const LImageFormat& format) { AllocateNewBufferInternal(format, 0); }
    // Gives the buffer the format (with the stride when it is not 0) and a store for it,
    // reused or new. Fresh pixels are not initialised.
    void AllocateNewBufferInternal(const LImageFormat& format, uint64_t stride);
    bool CanReuseStore(const LImageFormat& format, uint64_t stride) const;
    // Installs a ready store (or none) for a top-down format with this stride.
    void AllocateNewStore(const LImageFormat& format, LImageBufferStore* store, uint64_t stride);
    // Changes the format, keeping the store only when it still fits; never allocates.
    void SetFormat(const LImageFormat& format);
    // Moves other's image here; other is always left empty.
    void Assign(LImageBuffer& other);
    // Makes pixel memory for a valid format that has none, filled with magenta.
    bool EnsureDataValid();

    // The first pixel byte, made on demand; null when there can be none.
    unsigned char* GetData();
    // The first pixel byte, or null; never makes memory.
    const unsigned char* GetData() const { return m_pStore ? m_pStore->GetData() : nullptr; }
    unsigned char* GetLastScanLine();

    LProcessResult Clear(LProcessInterface& process, const LPixelColour& colour);
    void Clear(const LPixelColour& colour);
    void ClearBlackTransparent();
    // Empties the format and deletes the store.
    void Destroy();

private:
    void DeleteStore();

    LImageFormat m_format;
    LImageBufferStore* m_pStore = nullptr;
};

// Allocates the destination like the source unless it already has its format and size,
// then copies. False when the source has no store or the destination none afterwards.
bool LImageBufferAllocateAndCopy(LImageBuffer& destination, const LImageBuffer& source);
// Copies pixels between buffers of one format and size; memory rows keep their order.
bool LImageBufferCopy(LImageBuffer& destination, const LImageBuffer& source);
