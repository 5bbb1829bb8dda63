/*
 * Checks Sun raster headers, sizes file rows and converts each row to blue, green, red order,
 * independently of the stream type. Process calls IsSupported first, and RowBytes and PlaceRow
 * rely on the limits it has enforced. The instantiations at the end supply the template for memory
 * and file streams.
 */
#include "llib/graphics/LRASDecoder.h"

namespace LRASDetail {

namespace {

constexpr uint64_t kMaxRowBits = 0xFFFFFFFF;

} // namespace

bool IsSupported(const LCODEC_RAS_Header& header) {
    if (header.magic != LCODEC_RAS_Header::kMagic || header.type > kRGB)
        return false;
    switch (header.depth) {
    case 1:
    case 8:
        if (header.colourMapType > 1)
            return false;
        break;
    case 24:
    case 32:
        if (header.colourMapType != 0)
            return false;
        break;
    default:
        return false; // nothing would be written
    }
    // A map of three equal planes of at most 256 entries.
    if (header.colourMapType == 1 &&
        (header.colourMapLength == 0 || header.colourMapLength % 3 != 0 ||
         header.colourMapLength > kMaxColourMapLength))
        return false;
    // Bounded even without a map, because Process reads this many bytes into a 768-byte array
    // whatever the map type.
    if (header.colourMapType == 0 && header.colourMapLength > kMaxColourMapLength)
        return false;
    // The product is formed in 64 bits and cannot wrap; at depth 32 the widest row accepted is
    // 134217727 pixels.
    return uint64_t(header.width) * header.depth <= kMaxRowBits;
}

uint64_t RowBytes(const LCODEC_RAS_Header& header) {
    // Bits round up to bytes, then bytes to an even count: 3 pixels at depth 8 take 3 bytes,
    // padded to 4.
    uint64_t bytes = (uint64_t(header.depth) * header.width + 7) / 8;
    return bytes + bytes % 2;
}

bool PlaceRow(const LCODEC_RAS_Header& header, const uint8_t* colourMap, const uint8_t* in,
              unsigned char* out, int width) {
    const bool mapped = header.colourMapType == 1;
    const uint32_t entries = header.colourMapLength / 3;
    // Type 3 stores red first and needs its outer colours swapped; the other types already have
    // the buffer's order.
    const bool rgbOrder = header.type == kRGB;
    for (int x = 0; x < width; ++x) {
        unsigned char* pixel = out + x * (header.depth == 32 ? 4 : 3);
        switch (header.depth) {
        case 32: {
            // Alpha (or padding) first, then the colours.
            const uint8_t* p = in + 4 * x;
            pixel[0] = rgbOrder ? p[3] : p[1];
            pixel[1] = p[2];
            pixel[2] = rgbOrder ? p[1] : p[3];
            pixel[3] = p[0];
            continue;
        }
        case 24: {
            const uint8_t* p = in + 3 * x;
            pixel[0] = rgbOrder ? p[2] : p[0];
            pixel[1] = p[1];
            pixel[2] = rgbOrder ? p[0] : p[2];
            continue;
        }
        default:
            break;
        }
        // At depth 1 the leftmost pixel is the highest bit, so x = 10 reads bit 5 of byte 1.
        unsigned value = header.depth == 8 ? in[x] : (in[x / 8] >> (7 - x % 8)) & 1;
        if (!mapped) {
            uint8_t level = header.depth == 8 ? uint8_t(value) : (value ? 0 : 255);
            pixel[0] = pixel[1] = pixel[2] = level;
        } else {
            // This keeps all three lookups inside the map: with 256 entries, index 5 finds its
            // blue at 517.
            if (value >= entries)
                return false;
            pixel[2] = colourMap[value];
            pixel[1] = colourMap[value + entries];
            pixel[0] = colourMap[value + 2 * entries];
        }
    }
    return true;
}

} // namespace LRASDetail

template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamFile>&);
