/*
 * Decodes a bitmap from a stream, front to back, into an image buffer. The file loader reads the
 * file header and hands the rest to the DIB loader, which reads the information header, has it
 * checked, reads the palette, moves on to the pixels, allocates the image and runs LDIBDecoder.
 * The decoder picks one of three paths: whole rows copied, pixels unpacked one by one, or
 * run-length codes. The steps share the stream position, so their order is fixed. A failure or
 * stop during the pixels leaves the rows written so far in the buffer.
 */
#pragma once
// Windows and OS/2 bitmap files: the 14-byte file header, then the device-independent
// bitmap (information header, palette, pixels; uncompressed, bit fields, RLE8, RLE4).
// The result is a top-down B8G8R8 image, or B8G8R8A8 for 32-bit files. Every size,
// offset, index and count of the file is checked; a file that does not add up fails.

#include "llib/gen/LReadFile.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LImageIterator.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstdint>

struct LCODEC_BMP_Header {
    static constexpr int kSize = 14;
    // The file has 0x42 first and 0x4D second, which a little-endian read turns into 0x4D42.
    static constexpr uint16_t kType = 0x4D42; // "BM"
    uint16_t type = 0;
    uint32_t fileSize = 0;
    uint32_t pixelDataOffset = 0; // from the start of the file header
};

struct LCODEC_DIB_Header {
    static constexpr uint32_t kShortSize = 12; // the OS/2 layout
    static constexpr uint32_t kInfoSize = 40;
    static constexpr uint32_t kSizeWithAlphaMask = 56;
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0; // negative: rows stored top to bottom
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    // Not used for decoding: the decoder takes row sizes from width and depth, and run-length data
    // ends at its own end code.
    uint32_t imageSize = 0;
    int32_t pixelsPerMetreX = 0;
    int32_t pixelsPerMetreY = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    // Stays 0 when the header carries no alpha mask; masked pixels then keep alpha 255.
    uint32_t alphaMask = 0;
};

// One colour channel of a bit-field pixel: its mask bits, compacted and scaled to 0-255.
struct LCODEC_DIB_MaskCode {
    static constexpr int kMaxBits = 23;
    // Starting above lastBit makes the range empty, so Read on a code without a mask answers 0.
    int firstBit = 33; // lowest set bit; 33 for no mask
    int lastBit = 0;   // highest set bit
    uint32_t mask = 0;

    void Init(uint32_t channelMask);
    uint8_t Read(uint32_t value) const;
};

template <class S>
struct LProcessBMPLoad {
    LProcessBMPLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}
    LProcessResult HeaderLoad(LCODEC_BMP_Header& header);

    // The stream and buffer are borrowed, not owned, and must outlive the load.
    S* pStream;
    LImageBuffer* pBuffer;
    // The depth of the file, set only when the whole load succeeded. It can differ from the
    // buffer's: a 4-bit file still gives a 24-bit image.
    int bitsPerPixel = 0;
};

template <class S>
struct LProcessDIBLoad {
    LProcessDIBLoad(S& stream, uint64_t dataOffset, LImageBuffer& buffer)
        : pStream(&stream), pixelDataOffset(dataOffset), pBuffer(&buffer) {}
    LProcessResult HeaderLoad(LCODEC_DIB_Header& header);

    S* pStream;
    // Counted as LStreamTell counts, not from the start of the bitmap header. With 0 the pixels
    // are taken to follow the palette directly.
    uint64_t pixelDataOffset; // in the stream; 0 when none is known
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessBMPLoad<S>& load);
template <class S>
LProcessResult Process(LProcessInterface& process, LProcessDIBLoad<S>& load);

namespace LBMPDetail {

// PrepareHeader refuses values above kBitFields by comparing numbers, so a new method must also be
// handled there and in Decode.
enum Compression : uint32_t { kNone = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3 };

// Used for 16-bit files without bit fields: five bits a channel, with the top bit ignored.
constexpr uint32_t kDefault16RedMask = 0x7C00;
constexpr uint32_t kDefault16GreenMask = 0x03E0;
constexpr uint32_t kDefault16BlueMask = 0x001F;
// Also the size of the palette array in Process. PrepareHeader holds the entry count to this
// limit, which is what keeps the palette loop inside the array.
constexpr int kMaxPaletteEntries = 256;

// Checks the header and works out masks and palette size; false for a file refused.
bool PrepareHeader(LCODEC_DIB_Header& header, LCODEC_DIB_MaskCode masks[4], bool& topDown,
                   int& paletteEntries);

// Pixel data rows: bytes of pixels, and with padding to 4 bytes.
uint64_t RowPixelBytes(const LCODEC_DIB_Header& header);
uint64_t RowFileBytes(const LCODEC_DIB_Header& header);

template <class S>
class LDIBDecoder {
public:
    // Stream, buffer, header, masks and palette are kept by reference or pointer, so they must
    // live until Decode returns. The header must already have passed PrepareHeader and the buffer
    // must be allocated, because the rows are written straight into it.
    LDIBDecoder(LProcessInterface& process, S& stream, LImageBuffer& buffer,
                const LCODEC_DIB_Header& header, const LCODEC_DIB_MaskCode* masks,
                const LPixelColour* palette, int paletteEntries, bool topDown)
        : m_stream(stream), m_buffer(buffer), m_header(header), m_masks(masks), m_palette(palette),
          m_paletteEntries(paletteEntries), m_topDown(topDown), m_progress(process) {}

    LProcessResult Decode() {
        switch (m_header.compression) {
        case kRLE8:
        case kRLE4:
            return DecodeRLE();
        default:
            // Uncompressed 24- and 32-bit rows need no conversion. What remains for DecodePixels
            // is 1, 4, 8 and 16 bits, and 32 bits with masks; a 24-bit file must not get there,
            // since 8 / bits would be 0.
            if (m_header.compression == kNone &&
                (m_header.bitsPerPixel == 24 || m_header.bitsPerPixel == 32))
                return DecodeDirect();
            return DecodePixels();
        }
    }

    // Call this before Decode; when it answers false, Process reports the load as stopped.
    bool Start() { return m_progress.Start(); }

private:
    int Height() const { return m_buffer.GetFormat().height; }
    int Width() const { return m_buffer.GetFormat().width; }

    // 24- and 32-bit rows are laid out like the buffer's rows.
    LProcessResult DecodeDirect() {
        const LImageFormat& format = m_buffer.GetFormat();
        unsigned char* data = m_buffer.GetData();
        for (int i = 0; i < format.height; ++i) {
            // Files normally store the bottom row first: with height 10, the first row read goes
            // to row 9 and the last to row 0.
            int row = m_topDown ? i : format.height - 1 - i;
            // One read fills a row with its padding, so the buffer's stride must equal the file's
            // padded row size: 16 bytes for five 24-bit pixels.
            if (!LStreamReadBytes(m_stream, data + uint64_t(row) * format.stride, format.stride))
                return kLProcessFailed;
            if (!m_progress.Update(double(i + 1) / format.height))
                return kLProcessStopped;
        }
        return kLProcessDone;
    }

    LProcessResult DecodePixels() {
        const uint64_t fileRowBytes = RowFileBytes(m_header);
        LArray<uint8_t> row;
        if (!row.SetArrayCapacityLarge(fileRowBytes))
            return kLProcessFailed;
        LImageIterator it(m_buffer,
                          m_topDown ? kLImageScanRowsFromTopLeft : kLImageScanRowsFromBottomLeft);
        const int bits = m_header.bitsPerPixel;
        // Kept across pixels on purpose: a channel without a mask is never written in the masked
        // branch, so it stays at 0, or at 255 for alpha.
        LPixelColour colour(0, 0, 0, 255);
        for (int y = 0; y < Height(); ++y) {
            if (!LStreamReadBytes(m_stream, row.GetArray(), fileRowBytes))
                return kLProcessFailed;
            const uint8_t* p = row.GetArray();
            for (int x = 0; x < Width(); ++x, it.Next()) {
                if (bits == 16 || bits == 32) {
                    uint32_t value = bits == 16 ? LImageBytes::LE16(p + 2 * x)
                                                : LImageBytes::LE32(p + 4 * uint64_t(x));
                    SetMaskedChannels(colour, value);
                } else {
                    int perByte = 8 / bits;
                    // The leftmost pixel is in the highest bits. With 4 bits, x = 0 shifts by 4
                    // and x = 1 by 0; with 1 bit, x = 10 reads byte 1 shifted by 5.
                    unsigned shift = 8 - bits * (x % perByte + 1);
                    unsigned index = (p[x / perByte] >> shift) & ((1u << bits) - 1);
                    // The palette may be shorter than the depth can index: a 4-bit file with 10
                    // colours fails on index 12 instead of reading an entry that was never loaded.
                    if (int(index) >= m_paletteEntries)
                        return kLProcessFailed;
                    colour = m_palette[index];
                }
                it.Write(colour);
            }
            if (!m_progress.Update(double(y + 1) / Height()))
                return kLProcessStopped;
        }
        return kLProcessDone;
    }

    void SetMaskedChannels(LPixelColour& colour, uint32_t value) const {
        if (m_masks[0].mask)
            colour.red = m_masks[0].Read(value);
        if (m_masks[1].mask)
            colour.green = m_masks[1].Read(value);
        if (m_masks[2].mask)
            colour.blue = m_masks[2].Read(value);
        if (m_masks[3].mask)
            colour.alpha = m_masks[3].Read(value);
    }

    // Run-length data, always bottom-up: runs, end of line, end of bitmap, absolute runs.
    LProcessResult DecodeRLE() {
        enum Escape : uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };
        const bool rle4 = m_header.compression == kRLE4;
        // The iterator moves only when an image pixel is written, while m_row and m_x follow the
        // codes. The two stay in step because a row must be filled before its end of line is
        // accepted.
        LImageIterator it(m_buffer, kLImageScanRowsFromBottomLeft);
        m_row = 0;
        m_x = 0;
        // The width in pixels once the row is padded to 4 bytes: for width 5, RLE8 gives 8 and
        // RLE4 gives 4 * 8 / 4 = 8.
        m_paddedWidth = int64_t(RowFileBytes(m_header) * 8 / m_header.bitsPerPixel);
        for (;;) {
            uint8_t pair[2];
            if (!LStreamReadBytes(m_stream, pair, 2))
                return kLProcessFailed;
            const uint8_t count = pair[0], value = pair[1];
            // A non-zero first byte is a run length. After a zero first byte, the second is an
            // escape code, or from 3 up the length of an absolute run.
            if (count > 0) {
                if (!CanWrite(count))
                    return kLProcessFailed;
                for (int i = 0; i < count; ++i) {
                    // An RLE4 run alternates two colours, high half first: the pair 5, 0x12 writes
                    // 1, 2, 1, 2, 1.
                    unsigned index = rle4 ? (i % 2 ? value & 15 : value >> 4) : value;
                    if (!WriteIndex(it, index))
                        return kLProcessFailed;
                }
            } else if (value == kEndOfLine) {
                // A short row is refused, as the iterator would otherwise put the next row's
                // pixels into its unfilled end. The second test refuses an end of line after the
                // last row, and keeps Height() from being 0 in the division below.
                if (m_x < Width() || m_row >= Height())
                    return kLProcessFailed;
                ++m_row;
                m_x = 0;
                if (!m_progress.Update(double(m_row) / Height()))
                    return kLProcessStopped;
            } else if (value == kEndOfBitmap) {
                // The last row may be closed by its own end of line, which leaves m_row at
                // Height(), or by the end of the bitmap alone. Anything less means missing pixels.
                bool full = m_row == Height() || (m_row == Height() - 1 && m_x >= Width());
                return full ? kLProcessDone : kLProcessFailed;
            } else if (value == kDelta) {
                // A delta jumps over pixels without giving them a colour, which the iterator
                // cannot follow, so such files are refused.
                return kLProcessFailed;
            } else {
                LProcessResult result = ReadAbsoluteRun(it, value, rle4);
                if (result != kLProcessDone)
                    return result;
            }
        }
    }

    LProcessResult ReadAbsoluteRun(LImageIterator& it, int count, bool rle4) {
        if (!CanWrite(count))
            return kLProcessFailed;
        // RLE4 packs two pixels in a byte and an odd count leaves half a byte over: 5 pixels take
        // 3 bytes.
        const int bytes = rle4 ? (count + 1) / 2 : count;
        uint8_t data[256];
        // Absolute runs are padded to an even number of bytes, so 3 bytes are read as 4. The
        // longest, 255 RLE8 pixels, reads 256 and just fills data.
        if (!LStreamReadBytes(m_stream, data, bytes + bytes % 2))
            return kLProcessFailed;
        for (int i = 0; i < count; ++i) {
            unsigned index = rle4 ? (i % 2 ? data[i / 2] & 15 : data[i / 2] >> 4) : data[i];
            if (!WriteIndex(it, index))
                return kLProcessFailed;
        }
        return kLProcessDone;
    }

    // The run fits in the current row of an image not yet full. Some writers encode the
    // row's padding too: pixels there are dropped.
    bool CanWrite(int count) const {
        // Checked once for the whole run, before any of its pixels is written. A run may end in
        // the padding but may not continue into the next row.
        return m_row < Height() && m_x + int64_t(count) <= m_paddedWidth;
    }

    bool WriteIndex(LImageIterator& it, unsigned index) {
        // Checked for padding pixels too, so a bad index fails even where nothing would be drawn.
        if (int(index) >= m_paletteEntries)
            return false;
        if (m_x < Width()) {
            it.Write(m_palette[index]);
            it.Next();
        }
        // Counts dropped pixels as well, so that CanWrite measures the row with its padding.
        ++m_x;
        return true;
    }

    S& m_stream;
    LImageBuffer& m_buffer;
    const LCODEC_DIB_Header& m_header;
    const LCODEC_DIB_MaskCode* m_masks;
    const LPixelColour* m_palette;
    int m_paletteEntries;
    bool m_topDown;
    LImageDecodeProgress m_progress;
    int m_row = 0;
    // The next pixel in the current row; it can pass Width() but not m_paddedWidth.
    int64_t m_x = 0;
    int64_t m_paddedWidth = 0; // pixels in a row with its padding
};

} // namespace LBMPDetail

template <class S>
LProcessResult LProcessBMPLoad<S>::HeaderLoad(LCODEC_BMP_Header& header) {
    uint8_t bytes[LCODEC_BMP_Header::kSize];
    if (!LStreamReadBytes(*pStream, bytes, sizeof bytes))
        return kLProcessFailed;
    header.type = LImageBytes::LE16(bytes);
    header.fileSize = LImageBytes::LE32(bytes + 2);
    // Bytes 6 to 9 are passed over. The type is stored without a check here; Process compares it.
    header.pixelDataOffset = LImageBytes::LE32(bytes + 10);
    return kLProcessDone;
}

template <class S>
LProcessResult LProcessDIBLoad<S>::HeaderLoad(LCODEC_DIB_Header& header) {
    using namespace LImageBytes;
    uint8_t bytes[LCODEC_DIB_Header::kSizeWithAlphaMask];
    // The size comes first because it decides which layout the following bytes have.
    if (!LStreamReadBytes(*pStream, bytes, 4))
        return kLProcessFailed;
    header = LCODEC_DIB_Header();
    header.size = LE32(bytes);
    if (header.size == LCODEC_DIB_Header::kShortSize) {
        if (!LStreamReadBytes(*pStream, bytes + 4, 8))
            return kLProcessFailed;
        // The short layout has unsigned 16-bit sizes, so its height is never negative and its rows
        // are always bottom-up. Compression stays 0 from the reset above.
        header.width = LE16(bytes + 4);
        header.height = LE16(bytes + 6);
        header.planes = LE16(bytes + 8);
        header.bitsPerPixel = LE16(bytes + 10);
        // This layout has no colour count, so the palette is taken as full: 16 entries for 4 bits,
        // none for 24.
        header.coloursUsed = header.bitsPerPixel < 9 ? 1u << header.bitsPerPixel : 0;
        return kLProcessDone;
    }
    if (!LStreamReadBytes(*pStream, bytes + 4, LCODEC_DIB_Header::kInfoSize - 4))
        return kLProcessFailed;
    header.width = int32_t(LE32(bytes + 4));
    header.height = int32_t(LE32(bytes + 8));
    header.planes = LE16(bytes + 12);
    header.bitsPerPixel = LE16(bytes + 14);
    header.compression = LE32(bytes + 16);
    header.imageSize = LE32(bytes + 20);
    header.pixelsPerMetreX = int32_t(LE32(bytes + 24));
    header.pixelsPerMetreY = int32_t(LE32(bytes + 28));
    header.coloursUsed = LE32(bytes + 32);
    header.coloursImportant = LE32(bytes + 36);
    // From 56 bytes up the four masks are part of the header and are read whatever the
    // compression. After a 40-byte header, three masks follow only when bit fields are used.
    const bool withAlphaMask = header.size >= LCODEC_DIB_Header::kSizeWithAlphaMask;
    if ((header.size == LCODEC_DIB_Header::kInfoSize &&
         header.compression == LBMPDetail::kBitFields) ||
        withAlphaMask) {
        uint8_t* masks = bytes + LCODEC_DIB_Header::kInfoSize;
        if (!LStreamReadBytes(*pStream, masks, withAlphaMask ? 16 : 12))
            return kLProcessFailed;
        header.redMask = LE32(masks);
        header.greenMask = LE32(masks + 4);
        header.blueMask = LE32(masks + 8);
        header.alphaMask = withAlphaMask ? LE32(masks + 12) : 0;
    }
    // To the end of the header, which for a size below 40 is behind us.
    int64_t rest = withAlphaMask ? int64_t(header.size) - LCODEC_DIB_Header::kSizeWithAlphaMask
                                 : int64_t(header.size) - LCODEC_DIB_Header::kInfoSize;
    // The difference is taken in 64 bits, so a huge size stays positive. A 124-byte header leaves
    // 68 bytes to skip, a 40-byte one none.
    return LStreamSkip(*pStream, rest) ? kLProcessDone : kLProcessFailed;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessBMPLoad<S>& load) {
    // Status; where the file starts.
    LImageDecodeSetStatus(process, "BMP");
    // Taken before the header is read, because the pixel offset counts from here; a bitmap may
    // therefore start in the middle of a stream.
    uint64_t start = LStreamTell(*load.pStream);
    // The file header.
    LCODEC_BMP_Header header;
    if (load.HeaderLoad(header) != kLProcessDone || header.type != LCODEC_BMP_Header::kType)
        return kLProcessFailed;
    // The bitmap.
    LProcessDIBLoad<S> dib(*load.pStream, start + header.pixelDataOffset, *load.pBuffer);
    LProcessInterfaceSubProcess subProcess(process, 0, 1);
    LProcessResult result = Process(subProcess, dib);
    if (result == kLProcessDone)
        load.bitsPerPixel = dib.bitsPerPixel;
    return result;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessDIBLoad<S>& load) {
    using namespace LBMPDetail;
    // Status and header.
    LImageDecodeSetStatus(process, "DIB");
    LCODEC_DIB_Header header;
    if (load.HeaderLoad(header) != kLProcessDone)
        return kLProcessFailed;
    // Checks, channel masks and orientation.
    LCODEC_DIB_MaskCode masks[4];
    bool topDown = false;
    int paletteEntries = 0;
    // Must come before the palette and the allocation: it limits paletteEntries to 256 and makes a
    // negative height positive, leaving the row order in topDown.
    if (!PrepareHeader(header, masks, topDown, paletteEntries))
        return kLProcessFailed;
    // Palette: 4 bytes an entry, 3 after a short header.
    LPixelColour palette[kMaxPaletteEntries];
    const int entryBytes = header.size == LCODEC_DIB_Header::kShortSize ? 3 : 4;
    // Files deeper than 8 bits may carry a palette too. It is read all the same, so that the
    // stream position is right afterwards.
    for (int i = 0; i < paletteEntries; ++i) {
        uint8_t entry[4];
        if (!LStreamReadBytes(*load.pStream, entry, entryBytes))
            return kLProcessFailed;
        palette[i] = LPixelColour(entry[0], entry[1], entry[2], 255);
    }
    // To the pixel data.
    uint64_t position = LStreamTell(*load.pStream);
    if (load.pixelDataOffset != 0 && position != load.pixelDataOffset) {
        // An offset pointing back into the header or palette is refused; a gap is skipped. With a
        // 40-byte header and no palette the position is 54, so an offset of 62 skips 8 bytes.
        if (position > load.pixelDataOffset ||
            !LStreamSkip(*load.pStream, int64_t(load.pixelDataOffset - position)))
            return kLProcessFailed;
    }
    // The target.
    pixelformat_t format = header.bitsPerPixel == 32 ? kLPixelFormatB8G8R8A8 : kLPixelFormatB8G8R8;
    // Uses the height that PrepareHeader made positive. From here on the decoder takes its
    // dimensions from the buffer.
    if (!LImageDecodeAllocate(*load.pBuffer, format, header.width, header.height))
        return kLProcessFailed;
    // Pixels.
    LDIBDecoder<S> decoder(process, *load.pStream, *load.pBuffer, header, masks, palette,
                           paletteEntries, topDown);
    if (!decoder.Start())
        return kLProcessStopped;
    LProcessResult result = decoder.Decode();
    if (result != kLProcessDone)
        return result;
    // Resolution.
    LImageDecodeSetResolution(*load.pBuffer, header.pixelsPerMetreX, header.pixelsPerMetreY);
    // Files that leave alpha empty mean opaque.
    if (header.bitsPerPixel == 32)
        LImageDecodeMakeOpaqueWhenAlphaIsEmpty(*load.pBuffer);
    // Done.
    load.bitsPerPixel = header.bitsPerPixel;
    return kLProcessDone;
}

// Keeps files that include this header from instantiating these loaders again; the single
// definitions are in LBMPDecoder.cpp, and the two lists must match.
extern template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamFile>&);
extern template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamFile>&);
