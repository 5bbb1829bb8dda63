/*
 * Each mirror struct has a two-buffer form and a one-buffer form, and the first passes on to the
 * second when both arguments are the same object. Copying mirrors run through CopyRows, which
 * checks the pair and picks the target row, while a callable moves the bytes of one row. In-place
 * mirrors swap pixels or whole rows from the outside inwards. LImgProFlip picks the struct from
 * its mode, and its non-template member first checks the buffers and finds the pixel type.
 */
#pragma once
// Mirroring of images left to right, top to bottom, or both. Mirroring works on memory
// rows: the bottom-up flag of neither buffer is consulted. A copying mirror needs a
// destination of the source's format and size.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPixelFormats.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace LImgProFlipDetail {

// Whether both buffers hold images of one format and size.
bool IsMatchingPair(const LImageBuffer& destination, const LImageBuffer& source);

template <int Bytes>
void SwapPixels(unsigned char* a, unsigned char* b) {
    // The two pixels must be distinct, as memcpy does not allow overlap; the loops that call this
    // stop before a pixel would meet itself.
    unsigned char keep[Bytes];
    memcpy(keep, a, Bytes);
    memcpy(a, b, Bytes);
    memcpy(b, keep, Bytes);
}

template <int Bytes>
void ReverseRow(unsigned char* row, int width) {
    // Stops at the middle, since going on would undo the swaps. With width 5, pixels 0 and 4 trade
    // places, then 1 and 3, and pixel 2 stays.
    for (int i = 0; i < width / 2; ++i)
        SwapPixels<Bytes>(row + i * Bytes, row + (width - 1 - i) * Bytes);
}

template <int Bytes>
void CopyRowReversed(unsigned char* to, const unsigned char* from, int width) {
    // The rows must not overlap: written onto itself, a row would lose pixels still to be read.
    // That is why a mirror within one buffer swaps instead.
    for (int i = 0; i < width; ++i)
        memcpy(to + i * Bytes, from + (width - 1 - i) * Bytes, Bytes);
}

// Copies every source row into the destination, onto the mirrored row when mirrorRows,
// with copyRow(to, from); fails unless both buffers hold images of one format and size.
template <class CopyRow>
LProcessResult CopyRows(LImageBuffer& destination, const LImageBuffer& source, bool mirrorRows,
                        CopyRow copyRow) {
    // Equal sizes let the loop below take its row count from the source alone.
    if (!IsMatchingPair(destination, source))
        return kLProcessFailed;
    const LImageFormat& from = source.GetFormat();
    const LImageFormat& to = destination.GetFormat();
    const uint64_t height = uint64_t(from.height);
    unsigned char* target = destination.GetData();
    const unsigned char* pixels = source.GetData();
    // With height 4 and mirrorRows, source rows 0, 1, 2, 3 land on rows 3, 2, 1, 0. Each side
    // steps by its own stride, because the pair check does not compare strides.
    for (uint64_t row = 0; row < height; ++row)
        copyRow(target + (mirrorRows ? height - 1 - row : row) * to.stride,
                pixels + row * from.stride);
    return kLProcessDone;
}

// Copies the source mirrored left to right, and top to bottom too when mirrorRows.
template <int Bytes>
LProcessResult CopyRowsReversed(LImageBuffer& destination, const LImageBuffer& source,
                                bool mirrorRows) {
    // Taken before CopyRows checks the buffers, but used only in the row copy, which runs after
    // that check has passed.
    const int width = source.GetFormat().width;
    return CopyRows(destination, source, mirrorRows,
                    [width](unsigned char* to, const unsigned char* from) {
                        CopyRowReversed<Bytes>(to, from, width);
                    });
}

// Four-byte images mirror any number of rows in place without complaint.
template <class T>
inline constexpr bool kMirrorsSingleRow = std::is_same_v<T, LPFB8G8R8A8>;

} // namespace LImgProFlipDetail

struct LImgProFlipHorizontal {
    template <class T>
    static LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) {
        // This compares the buffer objects, not their pixel memory.
        if (&destination == &source)
            return ProcessImage<T>(destination);
        return LImgProFlipDetail::CopyRowsReversed<T::kBytes>(destination, source, false);
    }

    template <class T>
    static LProcessResult ProcessImage(LImageBuffer& buffer) {
        if (!buffer.IsReady())
            return kLProcessFailed;
        const LImageFormat& format = buffer.GetFormat();
        unsigned char* data = buffer.GetData();
        for (uint64_t row = 0; row < uint64_t(format.height); ++row)
            LImgProFlipDetail::ReverseRow<T::kBytes>(data + row * format.stride, format.width);
        return kLProcessDone;
    }
};

struct LImgProFlipVertical {
    template <class T>
    static LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) {
        if (&destination == &source)
            return ProcessImage<T>(destination);
        // The strides may differ, so the smaller one bounds the copy and neither row is overrun:
        // with strides of 12 and 16, 12 bytes are copied.
        const uint64_t rowBytes =
            std::min(source.GetFormat().stride, destination.GetFormat().stride);
        return LImgProFlipDetail::CopyRows(
            destination, source, true, [rowBytes](unsigned char* to, const unsigned char* from) {
                memcpy(to, from, rowBytes);
            });
    }

    template <class T>
    static LProcessResult ProcessImage(LImageBuffer& buffer) {
        if (!buffer.IsReady())
            return kLProcessFailed;
        const LImageFormat& format = buffer.GetFormat();
        // A single row has no partner to swap with and stays as it is; only the result depends on
        // the pixel type.
        if (format.height < 2)
            return LImgProFlipDetail::kMirrorsSingleRow<T> ? kLProcessDone : kLProcessFailed;
        // One spare row serves all the swaps. It is obtained before any pixel moves, so a failure
        // here leaves the image unchanged.
        LArray<unsigned char> keep;
        if (!keep.SetArrayCapacityLarge(format.stride))
            return kLProcessFailed;
        unsigned char* data = buffer.GetData();
        // With 5 rows, 0 and 4 trade places, then 1 and 3; the middle row is already where it
        // belongs.
        for (uint64_t row = 0; row < uint64_t(format.height) / 2; ++row) {
            unsigned char* top = data + row * format.stride;
            unsigned char* bottom = data + (uint64_t(format.height) - 1 - row) * format.stride;
            memcpy(keep.GetArray(), top, format.stride);
            memcpy(top, bottom, format.stride);
            memcpy(bottom, keep.GetArray(), format.stride);
        }
        return kLProcessDone;
    }
};

struct LImgProFlipHorizontalAndVertical {
    template <class T>
    static LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) {
        if (&destination == &source)
            return ProcessImage<T>(destination);
        return LImgProFlipDetail::CopyRowsReversed<T::kBytes>(destination, source, true);
    }

    template <class T>
    static LProcessResult ProcessImage(LImageBuffer& buffer) {
        if (!buffer.IsReady())
            return kLProcessFailed;
        const LImageFormat& format = buffer.GetFormat();
        unsigned char* data = buffer.GetData();
        const uint64_t height = uint64_t(format.height);
        // Both mirrors happen in one pass: pixel i of a top row trades places with pixel width - 1
        // - i of its partner row. In an image 3 wide and 2 high, pixel 0 of row 0 trades with
        // pixel 2 of row 1.
        for (uint64_t row = 0; row < height / 2; ++row) {
            unsigned char* top = data + row * format.stride;
            unsigned char* bottom = data + (height - 1 - row) * format.stride;
            for (int i = 0; i < format.width; ++i)
                LImgProFlipDetail::SwapPixels<T::kBytes>(
                    top + i * T::kBytes, bottom + (format.width - 1 - i) * T::kBytes);
        }
        // With an odd height the middle row is its own partner, so the loop above leaves it out
        // and it only needs reversing. With 5 rows that is row 2.
        if (height % 2)
            LImgProFlipDetail::ReverseRow<T::kBytes>(data + height / 2 * format.stride,
                                                     format.width);
        return kLProcessDone;
    }
};

// Mirrors by mode into a destination of the source's format and size, or in place when
// the destination is the source. Formats without colour channels are not mirrored.
class LImgProFlip {
public:
    static constexpr int kNone = 0;
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;
    static constexpr int kHorizontalAndVertical = 3;

    explicit LImgProFlip(int mode) : m_mode(mode) {}

    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;

    // T must be the source's pixel type: the mirrors take the pixel size from T::kBytes and do not
    // compare it with the buffer's format.
    template <class T>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const {
        switch (m_mode) {
        case kNone:
            if (&destination != &source)
                LImageBufferCopy(destination, source);
            return kLProcessDone;
        case kHorizontal:
            return LImgProFlipHorizontal::ProcessImage<T>(destination, source);
        case kVertical:
            return LImgProFlipVertical::ProcessImage<T>(destination, source);
        case kHorizontalAndVertical:
            return LImgProFlipHorizontalAndVertical::ProcessImage<T>(destination, source);
        // The constructor accepts any number, so an unknown mode is turned down here, with the
        // destination untouched.
        default:
            return kLProcessFailed;
        }
    }

private:
    int m_mode;
};
