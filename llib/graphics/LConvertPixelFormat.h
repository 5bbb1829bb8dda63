#pragma once
// Converts the pixels of one buffer into another of the same size and a different pixel
// format. One table, indexed by source and destination format, holds a converter per
// pair; the converters walk both buffers' rows in memory order, so a destination that
// should show the same picture carries the source's bottom-up flag.

#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPixelFormats.h"

// The destination already carries the wanted format, size, stride and bottom-up flag;
// its store is made or reused here. True when the pixels were converted. Only the
// seven colour formats convert between each other; 4-bit and I8 copy onto themselves.
bool LConvertPixelFormat(LImageBuffer& destination, const LImageBuffer& source);

// Converts count pixels of one row from source type S to destination type D.
template <class D, class S>
void ConvertPixels(unsigned char* destination, const unsigned char* source, unsigned long count) {
    for (unsigned long i = 0; i < count; ++i)
        D::Write(destination + i * D::kBytes, S::Read(source + i * S::kBytes));
}

// The alpha bit lands in the ignored bit unchanged.
template <>
void ConvertPixels<LPFB5G5R5X1, LPFB5G5R5A1>(unsigned char* destination,
                                             const unsigned char* source, unsigned long count);

// Three bytes to four in the same order, alpha 255.
void ConvertPixelsRGB_To_RGBA(unsigned char* destination, const unsigned char* source,
                              unsigned long count);

using LPFRowFunction = void (*)(unsigned char*, const unsigned char*, unsigned long);

// Runs a row routine over the memory rows of two allocated buffers of one size, first to
// last; false when the sizes differ.
bool LConvertPixelRows(LImageBuffer& destination, const LImageBuffer& source, LPFRowFunction row);

// The converter of one pair of colour formats; false for buffers of other formats.
template <class D, class S>
bool LConvertPixelFormatRGB(LImageBuffer& destination, const LImageBuffer& source) {
    if (destination.GetFormat().pixelFormat != D::kFormat ||
        source.GetFormat().pixelFormat != S::kFormat)
        return false;
    return LConvertPixelRows(destination, source, ConvertPixels<D, S>);
}

// B8G8R8 to B8G8R8A8 and R8G8B8 to R8G8B8A8.
bool LConvertPixelFormatRGBtoRGBA(LImageBuffer& destination, const LImageBuffer& source);
