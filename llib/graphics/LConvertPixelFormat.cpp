/*
 * Converts a buffer's pixels through a table built at compile time, with one slot for each pair of
 * source and destination formats. LConvertPixelFormat prepares the destination's store, checks
 * both buffers and calls the slot's function. Between different colour formats that function hands
 * a row routine to LConvertPixelRows, which walks both buffers in step. Equal formats are copied
 * instead, and pairs without a conversion have a null slot.
 */
#include "llib/graphics/LConvertPixelFormat.h"

#include "llib/graphics/LImageIterator.h"

#include <array>
#include <cstring>
#include <tuple>
#include <utility>

using LPFConvertFunction = bool (*)(LImageBuffer&, const LImageBuffer&);

template <>
void ConvertPixels<LPFB5G5R5X1, LPFB5G5R5A1>(unsigned char* destination,
                                             const unsigned char* source, unsigned long count) {
    // Pixels have the same size in both formats, so a whole row moves as one block, without the
    // general template's read and write per pixel.
    memcpy(destination, source, count * LPFB5G5R5A1::kBytes);
}

void ConvertPixelsRGB_To_RGBA(unsigned char* destination, const unsigned char* source,
                              unsigned long count) {
    // Bytes are copied by position, not by channel, which is why one routine serves both the BGR
    // and the RGB pair.
    for (unsigned long i = 0; i < count; ++i, destination += 4, source += 3) {
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = 255;
    }
}

bool LConvertPixelRows(LImageBuffer& destination, const LImageBuffer& source, LPFRowFunction row) {
    // One size.
    const LImageFormat& from = source.GetFormat();
    const LImageFormat& to = destination.GetFormat();
    if (from.width != to.width || from.height != to.height)
        return false;
    // Row by row, first to last.
    LImageScanlineConstIterator sourceRow;
    LImageScanlineIterator destinationRow;
    sourceRow.Reset(source, 0);
    destinationRow.Reset(destination, 0);
    // The routine is given the width in pixels, not the stride, so the strides of the two buffers
    // may differ.
    for (; !sourceRow.IsDone() && !destinationRow.IsDone(); sourceRow.Next(), destinationRow.Next())
        row(destinationRow.GetCurrent(), sourceRow.GetCurrent(), (unsigned long)from.width);
    return true;
}

bool LConvertPixelFormatRGBtoRGBA(LImageBuffer& destination, const LImageBuffer& source) {
    const pixelformat_t from = source.GetFormat().pixelFormat;
    const pixelformat_t to = destination.GetFormat().pixelFormat;
    if (!(from == kLPixelFormatB8G8R8 && to == kLPixelFormatB8G8R8A8) &&
        !(from == kLPixelFormatR8G8B8 && to == kLPixelFormatR8G8B8A8))
        return false;
    return LConvertPixelRows(destination, source, ConvertPixelsRGB_To_RGBA);
}

namespace {

// Gives the slots for equal formats a function of the table's type.
bool CopyPixels(LImageBuffer& destination, const LImageBuffer& source) {
    return LImageBufferCopy(destination, source);
}

using ColourTypes =
    std::tuple<LPFB8G8R8A8, LPFB8G8R8, LPFB5G6R5, LPFB5G5R5A1, LPFB5G5R5X1, LPFR8G8B8A8, LPFR8G8B8>;
// A type's place in the tuple must equal its format's number, since MakeEntry picks types by table
// index; in another order, the format checks in LConvertPixelFormatRGB would refuse the pair.
// Formats numbered from this count up have no colour conversion.
constexpr size_t kColourFormats = std::tuple_size_v<ColourTypes>;

// Splits a slot number into its pair, the reverse of from * kLPixelFormatCount + to: slot
// kLPixelFormatCount itself is from 1, to 0, which is B8G8R8 to B8G8R8A8. Equality is tested
// first, so that formats outside the tuple still get their copy.
template <size_t Index>
constexpr LPFConvertFunction MakeEntry() {
    constexpr size_t from = Index / kLPixelFormatCount;
    constexpr size_t to = Index % kLPixelFormatCount;
    if constexpr (from == to) {
        return CopyPixels;
    } else if constexpr (from >= kColourFormats || to >= kColourFormats) {
        return nullptr;
    } else {
        using D = std::tuple_element_t<to, ColourTypes>;
        using S = std::tuple_element_t<from, ColourTypes>;
        constexpr bool sameOrderWithAlpha =
            (std::is_same_v<S, LPFB8G8R8> && std::is_same_v<D, LPFB8G8R8A8>) ||
            (std::is_same_v<S, LPFR8G8B8> && std::is_same_v<D, LPFR8G8B8A8>);
        if constexpr (sameOrderWithAlpha)
            return LConvertPixelFormatRGBtoRGBA;
        else
            return LConvertPixelFormatRGB<D, S>;
    }
}

// The pack expands in index order, so slot n holds MakeEntry<n>.
template <size_t... Index>
constexpr std::array<LPFConvertFunction, sizeof...(Index)>
MakeTable(std::index_sequence<Index...>) {
    return {MakeEntry<Index>()...};
}

// Row: source format, column: destination format.
constexpr auto LPFConvertFunc =
    MakeTable(std::make_index_sequence<kLPixelFormatCount * kLPixelFormatCount>());

} // namespace

bool LConvertPixelFormat(LImageBuffer& destination, const LImageBuffer& source) {
    // A source with pixels.
    if (!source.GetStore() || !source.GetFormat().IsValid())
        return false;
    // The destination's store for its own format and stride.
    LImageFormat wanted = destination.GetFormat();
    // This happens before the sizes are compared, so a call that returns false for differing sizes
    // may already have changed the destination's store. The copied format keeps the arguments
    // independent of the buffer being changed.
    destination.AllocateNewBufferInternal(wanted, wanted.stride);
    // Allocated, and of the source's size.
    const LImageFormat& to = destination.GetFormat();
    const LImageFormat& from = source.GetFormat();
    if (!destination.GetStore() || !to.IsValid() || to.width != from.width ||
        to.height != from.height)
        return false;
    // Known formats.
    if (from.pixelFormat < 0 || from.pixelFormat >= kLPixelFormatCount || to.pixelFormat < 0 ||
        to.pixelFormat >= kLPixelFormatCount)
        return false;
    // The pair's converter. Every pair of colour formats has one, and 4-bit and I8
    // convert to no other format, so no pair needs two steps.
    LPFConvertFunction convert =
        LPFConvertFunc[from.pixelFormat * kLPixelFormatCount + to.pixelFormat];
    // A null slot is a pair with no conversion, such as a colour format to I8.
    if (!convert)
        return false;
    convert(destination, source);
    return true;
}
