/*
 * Turns the bytes of a Windows cursor or icon into a picture. Loading a file reads it whole into
 * memory and hands the bytes to the decoder, which checks the directory and then looks at how the
 * first image begins: the PNG signature selects the PNG loader, anything else is taken as a
 * bitmap. The bitmap path works out where the mask lies, lets the DIB loader read the colours, and
 * applies the mask last. Both paths decode into a local buffer and assign it to the caller's only
 * on success.
 */
#include "llib/graphics/LCURDecoder.h"

#include "llib/gen/LFileLock.h"
#include "llib/graphics/LBMPDecoder.h"
#include "llib/graphics/LConvertPixelFormat.h"
#include "llib/graphics/LInputStreamMemory.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

using namespace LImageBytes;

// Cursor files are small; anything larger is not one.
constexpr int64_t kMaxFileBytes = 16 << 20;
constexpr uint8_t kPNGSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr int kBitFieldMasksBytes = 12;
constexpr int kMaxIndexedBits = 8;
constexpr int kPaletteEntryBytes = 4;
constexpr int kFullWidth = 256;

// Rows are padded to whole 32-bit words: 32 pixels of 1 bit take 4 bytes, 33 pixels take (33 + 31)
// / 32 * 4 = 8.
uint64_t RowBytes(uint64_t width, uint64_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

bool DecodePNG(LImageBuffer& buffer, const uint8_t* bytes, size_t size) {
    LInputStreamMemory stream(bytes, size);
    LProcessPNGLoad<LInputStreamMemory> load(stream, buffer);
    LProcessInterfaceVoid process;
    return Process(process, load) == kLProcessDone && buffer.IsReady();
}

// Clears alpha where the mask has a set bit. The mask's rows run bottom to top.
void ApplyMask(LImageBuffer& image, const uint8_t* mask, uint64_t maskStride) {
    const LImageFormat& format = image.GetFormat();
    unsigned char* pixels = image.GetData();
    for (int y = 0; y < format.height; ++y) {
        const uint8_t* maskRow = mask + uint64_t(format.height - 1 - y) * maskStride;
        unsigned char* row = pixels + uint64_t(y) * format.stride;
        // The leftmost pixel is the top bit of its byte: x = 10 tests 0x80 >> 2 = 0x20 in byte 1.
        for (int x = 0; x < format.width; ++x)
            if (maskRow[x / 8] & (0x80 >> (x % 8)))
                row[4 * x + 3] = 0;
    }
}

// A bitmap of twice the image's height: the colours, then the transparency mask.
bool DecodeBitmap(LImageBuffer& buffer, const uint8_t* bytes, size_t size) {
    // The information header, and where the mask lies.
    if (size < kInfoHeaderSize || LE32(bytes) < kInfoHeaderSize)
        return false;
    uint32_t headerSize = LE32(bytes);
    int32_t width = int32_t(LE32(bytes + 4));
    int32_t doubleHeight = int32_t(LE32(bytes + 8));
    int bitsPerPixel = LE16(bytes + 14);
    uint32_t compression = LE32(bytes + 16);
    uint32_t coloursUsed = LE32(bytes + 32);
    // A stored height of 64 means 32 picture rows. Stored heights of 1, 0 or below give less than
    // 1 here and are refused next.
    int32_t height = doubleHeight / 2;
    if (width < 1 || height < 1 ||
        (compression != kCompressionNone && compression != kCompressionBitFields))
        return false;
    // A count of zero stands for a full palette, so 4 bits per pixel give 16 entries.
    if (bitsPerPixel <= kMaxIndexedBits && coloursUsed == 0)
        coloursUsed = 1u << bitsPerPixel;
    if (bitsPerPixel <= kMaxIndexedBits && coloursUsed > (1u << bitsPerPixel))
        return false;
    // The mask follows header, palette and colour rows. A 32 x 32 picture of 4 bits with a 40-byte
    // header has it at 40 + 16 * 4 + 16 * 32 = 616.
    uint64_t maskOffset = uint64_t(headerSize) + uint64_t(coloursUsed) * kPaletteEntryBytes +
                          RowBytes(uint64_t(width), uint64_t(bitsPerPixel)) * uint64_t(height);
    // With the 40-byte header the three channel masks are stored after it and push everything
    // along by 12 bytes; longer headers hold them within their own size.
    if (compression == kCompressionBitFields && headerSize == kInfoHeaderSize)
        maskOffset += kBitFieldMasksBytes;
    uint64_t maskStride = RowBytes(uint64_t(width), 1);
    // A mask that would run past the image's bytes counts as absent, not as an error: the colours
    // are still decoded.
    bool hasMask = maskOffset + maskStride * uint64_t(height) <= size;

    // The colours, read as a bitmap of the image's own height.
    std::vector<uint8_t> colours(bytes, bytes + size);
    // Overwrites the little-endian height field in the copy with the halved height, so that the
    // loader does not take mask rows for picture rows.
    for (int i = 0; i < 4; ++i)
        colours[8 + i] = uint8_t(uint32_t(height) >> (8 * i));
    LInputStreamMemory stream(colours.data(), colours.size());
    LImageBuffer decoded;
    LProcessDIBLoad<LInputStreamMemory> load(stream, 0, decoded);
    LProcessInterfaceVoid process;
    if (Process(process, load) != kLProcessDone || !decoded.IsReady())
        return false;

    // Four channels; below 32 bits the mask gives the transparency.
    if (decoded.GetFormat().pixelFormat != kLPixelFormatB8G8R8A8) {
        LImageBuffer withAlpha;
        withAlpha.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, decoded.GetFormat().width,
                                                 decoded.GetFormat().height, false));
        if (!LConvertPixelFormat(withAlpha, decoded))
            return false;
        decoded.Assign(withAlpha);
        // ApplyMask writes byte 3 of each four-byte pixel, so it can run only after the
        // conversion.
        if (hasMask)
            ApplyMask(decoded, bytes + maskOffset, maskStride);
    }
    buffer.Assign(decoded);
    return true;
}

} // namespace

bool LCURReadDirectory(const uint8_t* bytes, size_t size, LCODEC_CUR_Header& header,
                       LCODEC_CUR_Entry& entry) {
    // These 22 bytes cover every fixed position read below.
    if (!bytes || size < size_t(LCODEC_CUR_Header::kSize + LCODEC_CUR_Header::kEntrySize))
        return false;
    header.type = LE16(bytes + 2);
    header.count = LE16(bytes + 4);
    if (LE16(bytes) != 0 ||
        (header.type != LCODEC_CUR_Header::kTypeIcon &&
         header.type != LCODEC_CUR_Header::kTypeCursor) ||
        header.count == 0)
        return false;
    const uint8_t* first = bytes + LCODEC_CUR_Header::kSize;
    entry.width = first[0] ? first[0] : kFullWidth;
    entry.height = first[1] ? first[1] : kFullWidth;
    entry.hotSpotX = LE16(first + 4);
    entry.hotSpotY = LE16(first + 6);
    entry.size = LE32(first + 8);
    entry.offset = LE32(first + 12);
    // The sum is taken in 64 bits: in 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10
    // and pass. On false, header and entry may already have been filled in.
    return uint64_t(entry.offset) + entry.size <= size && entry.size > 0;
}

bool LCURDecode(LImageBuffer& buffer, const uint8_t* bytes, size_t size) {
    LCODEC_CUR_Header header;
    LCODEC_CUR_Entry entry;
    if (!LCURReadDirectory(bytes, size, header, entry))
        return false;
    const uint8_t* image = bytes + entry.offset;
    // The size test comes first, so that the comparison stays within the image.
    if (entry.size >= sizeof kPNGSignature &&
        memcmp(image, kPNGSignature, sizeof kPNGSignature) == 0) {
        LImageBuffer decoded;
        if (!DecodePNG(decoded, image, entry.size))
            return false;
        buffer.Assign(decoded);
        return true;
    }
    return DecodeBitmap(buffer, image, entry.size);
}

bool LCURFileLoad(LImageBuffer& buffer, const char* path, unsigned lockTimeoutMs) {
    LFileDescriptor file(LFileOpenForReading(path, lockTimeoutMs));
    struct stat status;
    // Only a regular file's st_size is sure to tell how many bytes there are to read.
    if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxFileBytes)
        return false;
    std::vector<uint8_t> bytes(size_t(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // One read may return fewer bytes than asked for, hence the loop. An end of file before
        // the expected size fails the load; an empty file skips the loop and is refused by the
        // directory check.
        ssize_t n = read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return LCURDecode(buffer, bytes.data(), bytes.size());
}
