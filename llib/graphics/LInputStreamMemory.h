#pragma once
// A read stream over bytes in memory, with the members of the buffered file reader, so
// that the image decoders run on files and on memory alike. The bytes are not copied:
// they must outlive the stream.

#include <cstddef>
#include <cstdint>

class LInputStreamMemory {
public:
    LInputStreamMemory(const void* data, size_t size)
        : m_pData(static_cast<const unsigned char*>(data)), m_size(size) {}

    // Copies up to count bytes; the number delivered, 0 at the end.
    size_t Read(void* destination, size_t count);
    // The offset of the next byte to be delivered.
    int64_t Tell64() const { return int64_t(m_position); }
    // Moves to an offset, also past the end; a negative one (read as signed) is ignored.
    void Seek64(uint64_t offset);
    size_t GetSize() const { return m_size; }

private:
    const unsigned char* m_pData;
    size_t m_size;
    uint64_t m_position = 0;
};
