/*
 * Walks the pixels of an image in one of eight scan orders, reducing each order to a start address
 * and byte steps so that advancing needs only additions. The constructors check the region,
 * convert picture coordinates to memory coordinates for bottom-up images and hand over to Init,
 * which sets the geometry and picks the reader for the format. Writable iterators have the pixel
 * memory made before that and add a writer afterwards. The scanline iterators step over whole
 * memory rows instead.
 */
#include "llib/graphics/LImageIterator.h"

#include <array>
#include <cstdlib>

namespace {

// Iterators work only on images whose every offset fits a signed 32-bit stride.
constexpr uint64_t kMaxIteratorBytes = 0x7FFFFFFE;
constexpr int kScanOrderCount = 8;

// The order that shows the same picture when the rows lie bottom-up in memory.
constexpr LImageScanOrder kBottomUpOrder[kScanOrderCount] = {5, 6, 7, 4, 3, 0, 1, 2};

// A vertical flip swaps top and bottom in the starting corner and keeps rows as rows and columns
// as columns: order 0, rows from top left, becomes 5, rows from bottom left. Applying the table
// twice gives the first order back.
LImageScanOrder MapOrderForBottomUp(LImageScanOrder order) {
    return order >= 0 && order < kScanOrderCount ? kBottomUpOrder[order] : 0;
}

// Nearest 8-bit value of a 5- or 6-bit field.
template <int Bits>
constexpr std::array<uint8_t, 1 << Bits> MakeExpansion() {
    std::array<uint8_t, 1 << Bits> table{};
    constexpr int top = (1 << Bits) - 1;
    // Adding top before dividing by 2 * top rounds to nearest: for 5 bits, 16 gives (8160 + 31) /
    // 62 = 132, and 31 gives 255.
    for (int v = 0; v <= top; ++v)
        table[v] = uint8_t((v * 255 * 2 + top) / (2 * top));
    return table;
}
constexpr auto kExpand5 = MakeExpansion<5>();
constexpr auto kExpand6 = MakeExpansion<6>();

// Takes the low byte first whatever the byte order of the machine, and byte access puts no
// alignment demand on the address.
unsigned ReadWord(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

void WriteWord(unsigned char* p, unsigned word) {
    p[0] = uint8_t(word);
    p[1] = uint8_t(word >> 8);
}

// Keeps the top five bits of each channel; red 0xFF becomes 0xF8 << 7 = 0x7C00. Bit 15 stays clear
// for the caller to fill. Truncating undoes the expansion of the readers: field 16 reads as 132,
// and 132 >> 3 is 16 again.
unsigned Pack555(LPixelColour c) {
    return unsigned(c.red & 0xF8) << 7 | unsigned(c.green & 0xF8) << 2 | unsigned(c.blue) >> 3;
}

LImageConstIterator::ReadFunction GetReadFunction(pixelformat_t format) {
    // Entries follow the order of the format codes. The 4-bit slot is the invalid reader, because
    // the walk moves by whole bytes and cannot address half of one.
    static constexpr LImageConstIterator::ReadFunction kRead[kLPixelFormatCount] = {
        LImageConstIterator::ReadB8G8R8A8, LImageConstIterator::ReadB8G8R8,
        LImageConstIterator::ReadB5G6R5,   LImageConstIterator::ReadB5G5R5A1,
        LImageConstIterator::ReadB5G5R5X1, LImageConstIterator::ReadR8G8B8A8,
        LImageConstIterator::ReadR8G8B8,   LImageConstIterator::ReadInvalid,
        LImageConstIterator::ReadI8};
    return format >= 0 && format < kLPixelFormatCount ? kRead[format]
                                                      : LImageConstIterator::ReadInvalid;
}

LImageIterator::WriteFunction GetWriteFunction(pixelformat_t format) {
    static constexpr LImageIterator::WriteFunction kWrite[kLPixelFormatCount] = {
        LImageIterator::WriteB8G8R8A8, LImageIterator::WriteB8G8R8,   LImageIterator::WriteB5G6R5,
        LImageIterator::WriteB5G5R5A1, LImageIterator::WriteB5G5R5X1, LImageIterator::WriteR8G8B8A8,
        LImageIterator::WriteR8G8B8,   LImageIterator::WriteInvalid,  LImageIterator::WriteI8};
    return format >= 0 && format < kLPixelFormatCount ? kWrite[format]
                                                      : LImageIterator::WriteInvalid;
}

// Used inside the base-class initialiser, so that the memory is requested before the base
// constructor takes the data address. The result is not looked at here; InitRegion tests the
// pointer.
LImageBuffer& WithPixelMemory(LImageBuffer& buffer) {
    buffer.EnsureDataValid();
    return buffer;
}

} // namespace

LImageConstIterator::LImageConstIterator(const LImageBuffer& buffer, LImageScanOrder order) {
    const LImageFormat& format = buffer.GetFormat();
    InitRegion(buffer, 0, 0, format.width, format.height, order);
}

LImageConstIterator::LImageConstIterator(const LImageBuffer& buffer, int x, int y, int width,
                                         int height, LImageScanOrder order) {
    InitRegion(buffer, x, y, width, height, order);
}

void LImageConstIterator::InitRegion(const LImageBuffer& buffer, int x, int y, int width,
                                     int height, LImageScanOrder order) {
    const LImageFormat& format = buffer.GetFormat();
    const unsigned char* data = buffer.GetData();
    // The stride is bounded before it is multiplied, so the product with a 31-bit height cannot
    // overflow 64 bits.
    if (!format.IsValid() || !data || format.stride > kMaxIteratorBytes ||
        format.stride * uint64_t(format.height) > kMaxIteratorBytes)
        return;
    // The sums are widened so that x + width cannot overflow an int. A region that overhangs an
    // edge is refused whole, not clipped, and the iterator stays empty.
    if (x < 0 || y < 0 || width < 1 || height < 1 || int64_t(y) + height > format.height ||
        int64_t(x) + width > format.width)
        return;
    if (format.bottomUp) {
        // The region's lowest picture row comes first in memory. In an image 10 rows high, y = 2
        // with height 3 covers picture rows 2 to 4, which are memory rows 7 to 5, so y becomes 5.
        y = format.height - y - height;
        order = MapOrderForBottomUp(order);
    }
    int64_t offset =
        int64_t(x) * LPixelFormatGetBytesPerPixel(format.pixelFormat) + int64_t(format.stride) * y;
    Init(data + offset, format.pixelFormat, int(format.stride), width, height, order);
}

// The signs of stride, width and height are dropped, so data must be the lowest address of the
// area even when a caller passes a negative stride.
void LImageConstIterator::Init(const unsigned char* data, pixelformat_t format, int stride,
                               int width, int height, LImageScanOrder order) {
    // Nothing to visit.
    m_count = 0;
    // Set before the early return, so that an iterator set up again with nothing to visit does not
    // keep its former reader.
    m_pfnRead = ReadInvalid;
    if (!data || stride == 0 || width == 0 || height == 0)
        return;
    // Sizes.
    const int64_t w = std::llabs(width);
    const int64_t h = std::llabs(height);
    const int64_t s = std::llabs(stride);
    const int64_t bpp = LPixelFormatGetBytesPerPixel(format);
    m_count = uint64_t(w) * uint64_t(h);
    // Geometry of the order.
    int64_t start = 0;
    // Example for 4 × 3 pixels of 4 bytes with stride 16, columns from top right: start 12, pixel
    // step 16, line step -4, and a wrap of -4 - 16 * 3 = -52. The first column visits offsets 12,
    // 28 and 44; Next then adds 16 - 52 = -36 and reaches 8, the top of the column to the left.
    switch (order) {
    case kLImageScanColumnsFromTopRight:
        m_lineLength = h, m_pixelStep = s, m_lineStep = -bpp, start = bpp * (w - 1);
        break;
    case kLImageScanRowsFromBottomRight:
        m_lineLength = w, m_pixelStep = -bpp, m_lineStep = -s;
        start = bpp * (w - 1) + s * (h - 1);
        break;
    case kLImageScanColumnsFromBottomLeft:
        m_lineLength = h, m_pixelStep = -s, m_lineStep = bpp, start = s * (h - 1);
        break;
    case kLImageScanColumnsFromTopLeft:
        m_lineLength = h, m_pixelStep = s, m_lineStep = bpp, start = 0;
        break;
    case kLImageScanRowsFromBottomLeft:
        m_lineLength = w, m_pixelStep = bpp, m_lineStep = -s, start = s * (h - 1);
        break;
    case kLImageScanColumnsFromBottomRight:
        m_lineLength = h, m_pixelStep = -s, m_lineStep = -bpp;
        start = bpp * (w - 1) + s * (h - 1);
        break;
    case kLImageScanRowsFromTopRight:
        m_lineLength = w, m_pixelStep = -bpp, m_lineStep = s, start = bpp * (w - 1);
        break;
    // An order outside the eight codes is walked like rows from top left.
    default:
        m_lineLength = w, m_pixelStep = bpp, m_lineStep = s, start = 0;
        break;
    }
    // Start.
    m_lineWrap = m_lineStep - m_pixelStep * int64_t(m_lineLength);
    m_pStart = m_pCurrent = data + start;
    m_position = m_index = 0;
    // This call is not virtual: it sets the reader only, even when the object is an
    // LImageIterator.
    SetPixelAccessorFunctionsForFormat(format);
}

void LImageConstIterator::SetPixelAccessorFunctionsForFormat(pixelformat_t format) {
    // An empty iterator may hold a null address, so it must get the reader that does not
    // dereference it.
    m_pfnRead = m_count ? GetReadFunction(format) : ReadInvalid;
}

LPixelColour LImageConstIterator::ReadB8G8R8A8(const LImageConstIterator& it) {
    const unsigned char* p = it.m_pCurrent;
    return LPixelColour(p[0], p[1], p[2], p[3]);
}

LPixelColour LImageConstIterator::ReadR8G8B8A8(const LImageConstIterator& it) {
    const unsigned char* p = it.m_pCurrent;
    // The colour constructor takes blue first, so the first and third bytes change places.
    return LPixelColour(p[2], p[1], p[0], p[3]);
}

LPixelColour LImageConstIterator::ReadB8G8R8(const LImageConstIterator& it) {
    const unsigned char* p = it.m_pCurrent;
    return LPixelColour(p[0], p[1], p[2], 255);
}

LPixelColour LImageConstIterator::ReadR8G8B8(const LImageConstIterator& it) {
    const unsigned char* p = it.m_pCurrent;
    return LPixelColour(p[2], p[1], p[0], 255);
}

LPixelColour LImageConstIterator::ReadB5G5R5A1(const LImageConstIterator& it) {
    unsigned w = ReadWord(it.m_pCurrent);
    // Bit 15 is the whole alpha: 0xFC00 reads as red 255, green 0, blue 0, alpha 255, and 0x7C00
    // as the same red with alpha 0.
    return LPixelColour(kExpand5[w & 31], kExpand5[(w >> 5) & 31], kExpand5[(w >> 10) & 31],
                        (w & 0x8000) ? 255 : 0);
}

LPixelColour LImageConstIterator::ReadB5G5R5X1(const LImageConstIterator& it) {
    unsigned w = ReadWord(it.m_pCurrent);
    // Bit 15 is ignored, so a pixel reads as opaque whatever the writer stored there.
    return LPixelColour(kExpand5[w & 31], kExpand5[(w >> 5) & 31], kExpand5[(w >> 10) & 31], 255);
}

LPixelColour LImageConstIterator::ReadB5G6R5(const LImageConstIterator& it) {
    unsigned w = ReadWord(it.m_pCurrent);
    // Green has six bits and its own table; red therefore starts at bit 11, not 10.
    return LPixelColour(kExpand5[w & 31], kExpand6[(w >> 5) & 63], kExpand5[(w >> 11) & 31], 255);
}

LPixelColour LImageConstIterator::ReadI8(const LImageConstIterator& it) {
    // The raw byte travels in blue, the channel that WriteI8 stores, so a copy between two I8
    // images keeps it unchanged.
    return LPixelColour(it.m_pCurrent[0], 0, 0, 0);
}

LPixelColour LImageConstIterator::ReadInvalid(const LImageConstIterator&) {
    return LPixelColour::FromValue(kLPixelColourMagenta);
}

LImageIterator::LImageIterator(LImageBuffer& buffer, LImageScanOrder order)
    : LImageConstIterator(WithPixelMemory(buffer), order) {
    // The base constructor has set only the reader; until this call the writer is still
    // WriteInvalid.
    SetPixelAccessorFunctionsForFormat(buffer.GetFormat().pixelFormat);
}

LImageIterator::LImageIterator(LImageBuffer& buffer, int x, int y, int width, int height,
                               LImageScanOrder order)
    : LImageConstIterator(WithPixelMemory(buffer), x, y, width, height, order) {
    SetPixelAccessorFunctionsForFormat(buffer.GetFormat().pixelFormat);
}

void LImageIterator::SetPixelAccessorFunctionsForFormat(pixelformat_t format) {
    LImageConstIterator::SetPixelAccessorFunctionsForFormat(format);
    // With nothing to visit the writer must be the one that does nothing, as the address may be
    // null.
    m_pfnWrite = m_count ? GetWriteFunction(format) : WriteInvalid;
}

void LImageIterator::WriteB8G8R8A8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.GetCurrentWritable();
    p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = c.alpha;
}

void LImageIterator::WriteR8G8B8A8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.GetCurrentWritable();
    p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
}

void LImageIterator::WriteB8G8R8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.GetCurrentWritable();
    p[0] = c.blue, p[1] = c.green, p[2] = c.red;
}

void LImageIterator::WriteR8G8B8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.GetCurrentWritable();
    p[0] = c.red, p[1] = c.green, p[2] = c.blue;
}

void LImageIterator::WriteB5G5R5A1(LImageIterator& it, LPixelColour c) {
    // Alpha is cut to one bit at 128: 0x80 << 8 sets bit 15, while 127 leaves it clear.
    WriteWord(it.GetCurrentWritable(), unsigned(c.alpha & 0x80) << 8 | Pack555(c));
}

void LImageIterator::WriteB5G5R5X1(LImageIterator& it, LPixelColour c) {
    WriteWord(it.GetCurrentWritable(), unsigned(c.alpha & 0x80) << 8 | Pack555(c));
}

void LImageIterator::WriteB5G6R5(LImageIterator& it, LPixelColour c) {
    // White gives 0xF800 | 0x07E0 | 0x001F = 0xFFFF; alpha is dropped.
    WriteWord(it.GetCurrentWritable(),
              unsigned(c.red & 0xF8) << 8 | unsigned(c.green & 0xFC) << 3 | unsigned(c.blue) >> 3);
}

void LImageIterator::WriteI8(LImageIterator& it, LPixelColour c) {
    it.GetCurrentWritable()[0] = c.blue;
}

void LImageIterator::WriteInvalid(LImageIterator&, LPixelColour) {}

// The offset is added to the first and the last row address alike, because Next ends the walk by
// comparing for equality with m_pLast. With 3 rows, stride 16 and offset 4 it visits 4, 20 and 36,
// then turns null.
void LImageScanlineConstIterator::Reset(const LImageBuffer& buffer, uint64_t offset) {
    *this = LImageScanlineConstIterator();
    const LImageFormat& format = buffer.GetFormat();
    const unsigned char* data = buffer.GetData();
    // Returning here leaves the current address null, which IsDone takes as finished.
    if (!format.IsValid() || !data)
        return;
    m_pCurrent = data + offset;
    m_pLast = data + (uint64_t(format.height) - 1) * format.stride + offset;
    m_step = format.stride;
    m_bottomUp = format.bottomUp;
}

void LImageScanlineIterator::Reset(LImageBuffer& buffer, uint64_t offset) {
    *this = LImageScanlineIterator();
    const LImageFormat& format = buffer.GetFormat();
    // The format is tested first, so no memory is requested for an invalid one, and the data
    // address is fetched only after the memory has been ensured.
    if (!format.IsValid() || !buffer.EnsureDataValid())
        return;
    unsigned char* data = buffer.GetData();
    m_pCurrent = data + offset;
    m_pLast = data + (uint64_t(format.height) - 1) * format.stride + offset;
    m_step = format.stride;
    m_bottomUp = format.bottomUp;
}
