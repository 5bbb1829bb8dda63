/*
 * Serves reads from a block of memory by moving one offset, which a seek may leave beyond the end.
 */
#include "llib/graphics/LInputStreamMemory.h"

#include <algorithm>
#include <cstring>

size_t LInputStreamMemory::Read(void* destination, size_t count) {
    // A library may ask for nothing, into no buffer.
    if (count == 0 || m_position >= m_size)
        return 0;
    // The position is below the size here, so the subtraction cannot wrap around.
    size_t available = m_size - size_t(m_position);
    size_t delivered = std::min(count, available);
    memcpy(destination, m_pData + m_position, delivered);
    m_position += delivered;
    return delivered;
}

void LInputStreamMemory::Seek64(uint64_t offset) {
    if (static_cast<int64_t>(offset) >= 0)
        m_position = offset;
}
