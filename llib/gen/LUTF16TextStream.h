#pragma once
// UTF-16 text of either byte order, read from a file as UTF-8 bytes, a block at a time in
// memory: no converted copy is ever written, so nothing of the file is left anywhere when
// the reading process ends however it ends. A surrogate pair or a unit split by a block's
// end is completed from the next block; NUL units are dropped; an odd last byte is a unit
// of its own with a zero byte; a lone high surrogate at the end is dropped.

#include "llib/gen/LReadFile.h"
#include "llib/gen/LString.h"

#include <cstddef>
#include <cstdint>

class LUTF16TextStream {
public:
    // Reads file from start on; the file stays the caller's.
    LUTF16TextStream(LReadFileBuffered& file, uint64_t start, bool bigEndian);

    // The next byte of UTF-8; false at the end of the text.
    bool ReadByte(char& c);
    // Back to the first byte of the text.
    void Rewind();

private:
    static constexpr size_t kBlockBytes = 2048;
    static constexpr size_t kBlockUnits = kBlockBytes / 2;

    // Converts the next block; false at the end of the file.
    bool ConvertBlock();
    void TakeUnits(const unsigned char* bytes, size_t count);
    void WriteUnits();
    char16_t Unit(unsigned char first, unsigned char second) const {
        return static_cast<char16_t>(m_bBigEndian ? first << 8 | second : second << 8 | first);
    }

    LReadFileBuffered& m_file;
    uint64_t m_start;
    bool m_bBigEndian;
    bool m_bEnded = false;
    bool m_bHasOddByte = false;
    unsigned char m_oddByte = 0;
    // A held high surrogate, the block's units and a terminating NUL.
    char16_t m_units[kBlockUnits + 2] = {};
    size_t m_unitCount = 0;
    LStringLongTemplate<char> m_utf8;
    size_t m_position = 0;
};
