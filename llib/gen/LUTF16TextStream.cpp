/*
 * Serves the UTF-16 text of a file as single UTF-8 bytes. ReadByte drains m_utf8 and calls
 * ConvertBlock when it is used up; that reads a block, lets TakeUnits join bytes into units and
 * WriteUnits turn them into UTF-8. An odd byte or a high surrogate left at a block's end waits in
 * the members for the next block, so Rewind clears both together with the read position.
 */
#include "llib/gen/LUTF16TextStream.h"

#include "llib/gen/LCharsets.h"

#include <cstring>

namespace {

// A UTF-16 unit gives at most 3 bytes of UTF-8 (a surrogate pair 4 for its 2 units).
constexpr size_t kUTF8BytesPerUnit = 3;

} // namespace

LUTF16TextStream::LUTF16TextStream(LReadFileBuffered& file, uint64_t start, bool bigEndian)
    : m_file(file), m_start(start), m_bBigEndian(bigEndian) {
    Rewind();
}

void LUTF16TextStream::Rewind() {
    m_file.Seek64(m_start);
    m_bEnded = false;
    m_bHasOddByte = false;
    m_unitCount = 0;
    m_utf8.Empty();
    m_position = 0;
}

bool LUTF16TextStream::ReadByte(char& c) {
    // A loop, because a block of nothing but NUL units converts to no bytes although more text may
    // follow.
    while (m_position >= m_utf8.GetLength()) {
        if (!ConvertBlock())
            return false;
    }
    c = m_utf8.c_str()[m_position++];
    return true;
}

void LUTF16TextStream::TakeUnits(const unsigned char* bytes, size_t count) {
    size_t i = 0;
    if (m_bHasOddByte && count > 0) {
        m_units[m_unitCount++] = Unit(m_oddByte, bytes[0]);
        m_bHasOddByte = false;
        i = 1;
    }
    for (; i + 1 < count; i += 2)
        m_units[m_unitCount++] = Unit(bytes[i], bytes[i + 1]);
    if (i < count) {
        m_oddByte = bytes[i];
        m_bHasOddByte = true;
    }
}

void LUTF16TextStream::WriteUnits() {
    // The fullest case is 1 held unit, 1024 units from the block and this NUL, which is just the
    // size of m_units.
    m_units[m_unitCount] = 0;
    // Each run between NUL units converts on its own.
    char utf8[kUTF8BytesPerUnit * (kBlockUnits + 1) + 1];
    for (size_t start = 0; start < m_unitCount;) {
        LCopyUTF8FromUnicode(utf8, m_units + start, sizeof utf8);
        m_utf8.Append(utf8, strlen(utf8));
        start += lstrlen(m_units + start) + 1;
    }
    m_unitCount = 0;
}

bool LUTF16TextStream::ConvertBlock() {
    if (m_bEnded)
        return false;
    m_utf8.Empty();
    m_position = 0;
    unsigned char block[kBlockBytes];
    const size_t count = m_file.Read(block, sizeof block);
    if (count == 0) {
        // The end: what the last block left over.
        m_bEnded = true;
        if (m_bHasOddByte) {
            m_units[m_unitCount++] = Unit(m_oddByte, 0);
            m_bHasOddByte = false;
        }
        WriteUnits();
        return !m_utf8.IsEmpty();
    }
    TakeUnits(block, count);
    // Half a pair cannot be converted alone, so it moves to the front of the next block's units. 0
    // means none is held, as NUL is no surrogate.
    char16_t held = 0;
    if (m_unitCount > 0 && LCharsetsIsHighSurrogate(m_units[m_unitCount - 1]))
        held = m_units[--m_unitCount];
    WriteUnits();
    if (held)
        m_units[m_unitCount++] = held;
    return true;
}
