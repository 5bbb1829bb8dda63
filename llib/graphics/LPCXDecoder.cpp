/*
 * Checks PCX headers and turns decoded bytes into B8G8R8 pixels for the Process template.
 * IsSupported must accept the header before LPCXPlacer is built, since the placer relies on each
 * line holding at least one full row. The placer keeps its position between calls, and
 * ApplyPalette runs once the last row is placed.
 */
#include "llib/graphics/LPCXDecoder.h"

namespace LPCXDetail {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr int kMaxVersion = 5;
// Byte of each 8-bit plane within a B8G8R8 pixel: red, green, blue.
constexpr int kPlaneByte[3] = {2, 1, 0};

} // namespace

bool IsSupported(const LCODEC_PCX_Header& header) {
    if (header.version == 1 || header.version > kMaxVersion)
        return false;
    if (header.bitsPerPixel == 1) {
        if (header.planes != 1)
            return false;
    } else if (header.bitsPerPixel == 8) {
        if (header.planes != 1 && header.planes != 3)
            return false;
    } else {
        return false;
    }
    if (header.xMax < header.xMin || header.yMax < header.yMin)
        return false;
    const int width = header.xMax - header.xMin + 1;
    // The + 8 makes up the width and rounds to whole bytes: 10 pixels need (9 + 8) / 8 = 2.
    if (header.bitsPerPixel == 1)
        return header.bytesPerLine >= (header.xMax - header.xMin + 8) / 8;
    return header.bytesPerLine >= width;
}

int PixelsPerMetre(uint16_t dpi) {
    // Truncates: 72 dpi is 2834.6 and becomes 2834; 0 stays 0.
    return int(dpi / kMetresPerInch);
}

void ApplyPalette(LImageBuffer& buffer, const uint8_t* palette) {
    const LImageFormat& format = buffer.GetFormat();
    unsigned char* data = buffer.GetData();
    for (uint64_t y = 0; y < uint64_t(format.height); ++y) {
        unsigned char* p = data + y * format.stride;
        for (int x = 0; x < format.width; ++x, p += 3) {
            // The entry is found before p[2], the index, is overwritten.
            const uint8_t* entry = palette + 3 * p[2];
            p[0] = entry[2], p[1] = entry[1], p[2] = entry[0];
        }
    }
}

LPCXPlacer::LPCXPlacer(LImageBuffer& buffer, const LCODEC_PCX_Header& header)
    : m_pData(buffer.GetData()), m_stride(buffer.GetFormat().stride),
      m_width(buffer.GetFormat().width), m_height(buffer.GetFormat().height),
      m_bits(header.bitsPerPixel), m_planes(header.planes), m_bytesPerLine(header.bytesPerLine) {}

bool LPCXPlacer::Place(uint8_t value) {
    if (IsFull())
        return false;
    unsigned char* row = m_pData + uint64_t(m_row) * m_stride;
    if (m_bits == 1) {
        // Eight pixels, the most significant bit first; 1 is white.
        for (int bit = 0; bit < 8; ++bit) {
            int64_t x = int64_t(m_position) * 8 + bit;
            if (x >= m_width)
                break;
            uint8_t level = (value >> (7 - bit)) & 1 ? 0xFF : 0;
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = level;
        }
    } else if (m_position < m_width) {
        // Bytes past the width are padding and are dropped; a palette index lands in the red byte,
        // where ApplyPalette reads it.
        row[3 * m_position + kPlaneByte[m_plane]] = value;
    }
    // Next byte of the plane line, next plane, next row.
    if (++m_position == m_bytesPerLine) {
        m_position = 0;
        if (++m_plane == m_planes) {
            m_plane = 0;
            ++m_row;
        }
    }
    return true;
}

} // namespace LPCXDetail

// The header declares these extern, so the code for both stream types is made here.
template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamFile>&);
