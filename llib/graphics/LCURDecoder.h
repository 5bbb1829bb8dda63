#pragma once
// Windows cursor and icon files: a directory of images, each stored as a PNG file or as a
// device-independent bitmap of twice the image's height whose second half is a 1-bit
// transparency mask (set bits are transparent). The first image of the directory is read,
// as a top-down B8G8R8A8 picture. Every count, offset and size of the file is checked.

#include "llib/graphics/LImageBuffer.h"

#include <cstddef>
#include <cstdint>

struct LCODEC_CUR_Header {
    static constexpr int kSize = 6;
    static constexpr int kEntrySize = 16;
    static constexpr uint16_t kTypeIcon = 1;
    static constexpr uint16_t kTypeCursor = 2;
    uint16_t type = 0;
    uint16_t count = 0;
};

// The first entry of the directory.
struct LCODEC_CUR_Entry {
    int width = 0;         // 0 in the file means 256
    int height = 0;        // 0 in the file means 256
    uint16_t hotSpotX = 0; // an icon keeps its colour planes here
    uint16_t hotSpotY = 0; // an icon keeps its bits per pixel here
    uint32_t size = 0;
    uint32_t offset = 0;
};

// The header and the first entry; false when the bytes are not a cursor or icon file
// with at least one image.
bool LCURReadDirectory(const uint8_t* bytes, size_t size, LCODEC_CUR_Header& header,
                       LCODEC_CUR_Entry& entry);
// Decodes the first image of a cursor or icon file's bytes; false, with the buffer left
// as it was, when they do not hold one.
bool LCURDecode(LImageBuffer& buffer, const uint8_t* bytes, size_t size);
// The same for the file at path, read under a shared lock waited for up to the time-out.
bool LCURFileLoad(LImageBuffer& buffer, const char* path, unsigned lockTimeoutMs);
