/*
 * Decodes a PNM image through Process, which reads the magic and the header numbers, allocates the
 * target and then hands over to the pixel reader of the variant. The load object carries the
 * stream, the target and one byte of look-ahead between these steps, so they have to run in that
 * order. Header and ASCII pixels go through the look-ahead, while raw rows are read straight from
 * the stream and need the look-ahead to be empty. All readers but the one for raw bitmaps share
 * one row loop, which reports progress and answers stop requests.
 */
#pragma once
// Portable bitmaps, grey maps and colour maps (P1 to P6), ASCII or raw, with 8- or
// 16-bit samples. The file's own magic decides the variant. The result is a top-down
// B8G8R8 image.

#include "llib/gen/LReadFile.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LImageIterator.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <climits>
#include <cstdint>

// P1 to P6.
enum LPNM_FileType : int {
    // Each value is the digit of the magic less one, and the raw kinds come after the ASCII ones.
    // ReadFileType and Process count on both, so the order must stay.
    kLPNMBitmapASCII = 0,
    kLPNMGreyASCII = 1,
    kLPNMColourASCII = 2,
    kLPNMBitmapRaw = 3,
    kLPNMGreyRaw = 4,
    kLPNMColourRaw = 5,
};

// The state of one decode. It keeps plain pointers to the stream and the buffer and frees neither,
// so both must outlive it.
template <class S>
struct LProcessPNMLoad {
    // The largest sample that two bytes can hold; Process refuses a greater maxval.
    static constexpr int kMaxSample = 65535;
    static constexpr uint8_t kFirstPrintable = 33; // bytes below are white space

    LProcessPNMLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}

    bool ReadFileType(LPNM_FileType& type);
    // Skips white space and "#" comments up to the next printable byte; false at the end
    // of the file inside a comment.
    bool SkipWhitespaceOrComment();
    // Decimal digits; false when there is none or the number leaves int.
    bool ReadNumberASCII(int& value);

    // The pixel readers take width and height from the buffer's format, so it must be allocated
    // first. The ASCII ones expect the stream at the first sample, with white space already
    // skipped, and maxval must be at least 1 because samples are divided by it.
    LProcessResult ReadPixelsPBMASCII(LProcessInterface& process, LImageBuffer& buffer);
    LProcessResult ReadPixelsPGMASCII(LProcessInterface& process, LImageBuffer& buffer, int maxval);
    LProcessResult ReadPixelsPPMASCII(LProcessInterface& process, LImageBuffer& buffer, int maxval);
    // The raw readers bypass Peek and Take: a byte still held as look-ahead would be missed and
    // every sample after it shifted.
    LProcessResult ReadPixelsPBMRaw(LProcessInterface& process, LImageBuffer& buffer);
    LProcessResult ReadPixelsPGMRaw8bpp(LProcessInterface& process, LImageBuffer& buffer,
                                        int maxval);
    LProcessResult ReadPixelsPGMRaw16bpp(LProcessInterface& process, LImageBuffer& buffer,
                                         int maxval);
    LProcessResult ReadPixelsPPMRaw24bpp(LProcessInterface& process, LImageBuffer& buffer,
                                         int maxval);
    LProcessResult ReadPixelsPPMRaw48bpp(LProcessInterface& process, LImageBuffer& buffer,
                                         int maxval);

    // One byte of look-ahead over the stream: the next byte, left or taken; false at
    // the end.
    bool Peek(uint8_t& value);
    bool Take(uint8_t& value);

    S* pStream;
    LImageBuffer* pBuffer;
    // The depth of the source, not of the B8G8R8 target. Process sets it once the header has been
    // read; until then it is 0.
    int bitsPerPixel = 0;

private:
    // Raw samples, one byte or two (high first) each, scaled to 0-255.
    template <int SamplesPerPixel, int SampleBytes>
    LProcessResult ReadPixelsRaw(LProcessInterface& process, LImageBuffer& buffer, int maxval);
    // Rows read by readRow (iterator, width) in blocks of rows with stop checks.
    template <class F>
    LProcessResult ReadRowsInBlocks(LProcessInterface& process, LImageBuffer& buffer, F&& readRow);
    // ASCII pixels read by readPixel, separated by white space and comments.
    template <class F>
    LProcessResult ReadPixelsASCII(LProcessInterface& process, LImageBuffer& buffer, F&& readPixel);

    // While set, the next Peek answers from the two fields below without touching the stream, at
    // the end of the file too.
    bool m_peeked = false;
    bool m_peekedEnd = false;
    uint8_t m_peekedByte = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPNMLoad<S>& load);

namespace LPNMDetail {

// A sample scaled to 0-255 by maxval, kept as a byte.
inline uint8_t Scale(int64_t sample, int maxval) {
    // The 64-bit product matters for ASCII samples, which may be as large as INT_MAX. The division
    // drops the fraction: 512 of 1023 gives 130560 / 1023, kept as 127.
    return uint8_t(sample * 255 / maxval);
}

} // namespace LPNMDetail

template <class S>
bool LProcessPNMLoad<S>::Peek(uint8_t& value) {
    if (!m_peeked) {
        // The end is remembered like a byte, so peeking again there does not read again.
        m_peekedEnd = !LStreamReadByte(*pStream, m_peekedByte);
        m_peeked = true;
    }
    value = m_peekedByte;
    return !m_peekedEnd;
}

template <class S>
bool LProcessPNMLoad<S>::Take(uint8_t& value) {
    bool present = Peek(value);
    // Only the mark is cleared; the stream moved on when Peek read the byte.
    m_peeked = false;
    return present;
}

template <class S>
bool LProcessPNMLoad<S>::ReadFileType(LPNM_FileType& type) {
    uint8_t magic[2];
    // Both bytes are taken even when they do not match, and nothing puts them back.
    if (!Take(magic[0]) || !Take(magic[1]) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6')
        return false;
    // "P5" gives '5' - '1' = 4, which is kLPNMGreyRaw.
    type = LPNM_FileType(magic[1] - '1');
    return true;
}

template <class S>
bool LProcessPNMLoad<S>::SkipWhitespaceOrComment() {
    // Ends without an error when the file ends outside a comment; the caller notices when its next
    // read finds nothing.
    for (uint8_t c; Peek(c);) {
        // Tested before the printable range, since '#' (35) lies within it and would otherwise end
        // the skipping.
        if (c == '#') {
            // Only a line feed closes a comment; a carriage return alone is skipped as part of it.
            do {
                if (!Take(c))
                    return false;
            } while (c != '\n');
        } else if (c >= kFirstPrintable) {
            return true;
        } else {
            Take(c);
        }
    }
    return true;
}

template <class S>
bool LProcessPNMLoad<S>::ReadNumberASCII(int& value) {
    int64_t number = 0;
    bool digits = false;
    // The byte that ends the number stays in the look-ahead. Process relies on this to check the
    // separator before raw samples.
    for (uint8_t c; Peek(c) && c >= '0' && c <= '9';) {
        Take(c);
        number = number * 10 + (c - '0');
        // Checked after each digit, so the number never exceeds INT_MAX before it is multiplied by
        // ten and int64_t cannot overflow, however long the run of digits.
        if (number > INT_MAX)
            return false;
        digits = true;
    }
    value = int(number);
    return digits;
}

template <class S>
template <class F>
LProcessResult LProcessPNMLoad<S>::ReadRowsInBlocks(LProcessInterface& process,
                                                    LImageBuffer& buffer, F&& readRow) {
    process.SetProgress(0);
    if (process.IsToStop())
        return kLProcessStopped;
    const int width = buffer.GetFormat().width, height = buffer.GetFormat().height;
    // Rounded up, so there are at most 100 blocks and a block has at least one row: 1754 rows give
    // 1853 / 100 = 18. The sum is made in 64 bits because height + 99 could leave int.
    const int block = int((int64_t(height) + 99) / 100);
    double done = 0;
    LImageIterator it(buffer, kLImageScanRowsFromTopLeft);
    for (int y = 0; y < height; ++y) {
        // The last argument marks the last row, where ASCII pixels may end in a cut comment.
        if (!readRow(it, width, y == height - 1))
            return kLProcessFailed;
        // Rows after the last full block are not reported here. With 1754 rows in blocks of 18, 97
        // blocks cover 1746 rows, and the final SetProgress(1) accounts for the other 8.
        if ((y + 1) % block == 0) {
            if (process.IsToStop())
                return kLProcessStopped;
            done += double(block) / height;
            process.SetProgress(done);
        }
    }
    process.SetProgress(1);
    return kLProcessDone;
}

template <class S>
template <class F>
LProcessResult LProcessPNMLoad<S>::ReadPixelsASCII(LProcessInterface& process, LImageBuffer& buffer,
                                                   F&& readPixel) {
    return ReadRowsInBlocks(process, buffer, [&](LImageIterator& it, int width, bool lastRow) {
        // The iterator steps once per pixel here, so the readPixel functions only fill in the
        // colour and leave the iterator alone.
        for (int x = 0; x < width; ++x, it.Next()) {
            LPixelColour colour(0, 0, 0, 255);
            if (!readPixel(colour))
                return false;
            it.Write(colour);
            // A comment cut by the end of the file ends the pixels.
            if (!SkipWhitespaceOrComment() && !(lastRow && x == width - 1))
                return false;
        }
        return true;
    });
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPBMASCII(LProcessInterface& process,
                                                      LImageBuffer& buffer) {
    return ReadPixelsASCII(process, buffer, [&](LPixelColour& colour) {
        // A bitmap pixel is a single character, so "0110" is four pixels even without white space
        // between them. ReadNumberASCII would take it as one number.
        uint8_t c;
        if (!Take(c) || (c != '0' && c != '1'))
            return false;
        // In a bitmap 1 is black and 0 is white, the reverse of grey levels.
        uint8_t level = c == '0' ? 255 : 0;
        colour = LPixelColour(level, level, level, 255);
        return true;
    });
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPGMASCII(LProcessInterface& process,
                                                      LImageBuffer& buffer, int maxval) {
    return ReadPixelsASCII(process, buffer, [&](LPixelColour& colour) {
        int sample;
        if (!ReadNumberASCII(sample))
            return false;
        uint8_t level = LPNMDetail::Scale(sample, maxval);
        colour = LPixelColour(level, level, level, 255);
        return true;
    });
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPPMASCII(LProcessInterface& process,
                                                      LImageBuffer& buffer, int maxval) {
    return ReadPixelsASCII(process, buffer, [&](LPixelColour& colour) {
        int red, green, blue;
        // White space is skipped only between the samples; ReadPixelsASCII skips what follows the
        // third. The file has red first, while the colour is built blue first.
        if (!ReadNumberASCII(red) || !SkipWhitespaceOrComment() || !ReadNumberASCII(green) ||
            !SkipWhitespaceOrComment() || !ReadNumberASCII(blue))
            return false;
        colour = LPixelColour(LPNMDetail::Scale(blue, maxval), LPNMDetail::Scale(green, maxval),
                              LPNMDetail::Scale(red, maxval), 255);
        return true;
    });
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPBMRaw(LProcessInterface& process,
                                                    LImageBuffer& buffer) {
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    const int width = buffer.GetFormat().width, height = buffer.GetFormat().height;
    // Each row starts on a new byte: 10 pixels take (10 + 7) / 8 = 2 bytes, and the last 6 bits
    // are padding that the loop below never looks at.
    const uint64_t rowBytes = (uint64_t(width) + 7) / 8;
    LArray<uint8_t> row;
    if (!row.SetArrayCapacityLarge(rowBytes))
        return kLProcessFailed;
    LImageIterator it(buffer, kLImageScanRowsFromTopLeft);
    for (int y = 0; y < height; ++y) {
        if (!LStreamReadBytes(*pStream, row.GetArray(), rowBytes))
            return kLProcessFailed;
        for (int x = 0; x < width; ++x, it.Next()) {
            // The leftmost pixel is the highest bit. Pixel 9 is in byte 9 / 8 = 1, shifted right
            // by 7 - 1 = 6. A set bit is black.
            uint8_t level = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            it.Write(LPixelColour(level, level, level, 255));
        }
        if (!progress.Update(double(y + 1) / height))
            return kLProcessStopped;
    }
    return kLProcessDone;
}

template <class S>
template <int SamplesPerPixel, int SampleBytes>
LProcessResult LProcessPNMLoad<S>::ReadPixelsRaw(LProcessInterface& process, LImageBuffer& buffer,
                                                 int maxval) {
    // Widened before multiplying, as a large width times six bytes would not fit in int. The one
    // row buffer is reused for all rows.
    const uint64_t rowBytes = uint64_t(buffer.GetFormat().width) * SamplesPerPixel * SampleBytes;
    LArray<uint8_t> row;
    if (!row.SetArrayCapacityLarge(rowBytes))
        return kLProcessFailed;
    return ReadRowsInBlocks(process, buffer, [&](LImageIterator& it, int width, bool) {
        if (!LStreamReadBytes(*pStream, row.GetArray(), rowBytes))
            return false;
        const uint8_t* p = row.GetArray();
        // Each call moves p on by one sample, so the calls must follow the order of the file.
        auto sample = [&]() {
            int value = SampleBytes == 2 ? p[0] << 8 | p[1] : p[0];
            p += SampleBytes;
            return LPNMDetail::Scale(value, maxval);
        };
        for (int x = 0; x < width; ++x, it.Next()) {
            if constexpr (SamplesPerPixel == 1) {
                uint8_t level = sample();
                it.Write(LPixelColour(level, level, level, 255));
            } else {
                // Separate initialisers run from left to right. As arguments of one call, the
                // three samples could be read in any order and the colours exchanged.
                uint8_t red = sample(), green = sample(), blue = sample();
                it.Write(LPixelColour(blue, green, red, 255));
            }
        }
        return true;
    });
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPGMRaw8bpp(LProcessInterface& process,
                                                        LImageBuffer& buffer, int maxval) {
    return ReadPixelsRaw<1, 1>(process, buffer, maxval);
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPGMRaw16bpp(LProcessInterface& process,
                                                         LImageBuffer& buffer, int maxval) {
    return ReadPixelsRaw<1, 2>(process, buffer, maxval);
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPPMRaw24bpp(LProcessInterface& process,
                                                         LImageBuffer& buffer, int maxval) {
    return ReadPixelsRaw<3, 1>(process, buffer, maxval);
}

template <class S>
LProcessResult LProcessPNMLoad<S>::ReadPixelsPPMRaw48bpp(LProcessInterface& process,
                                                         LImageBuffer& buffer, int maxval) {
    return ReadPixelsRaw<3, 2>(process, buffer, maxval);
}

// Reads from where the stream stands, without seeking to its start. A bad header fails before the
// target is allocated.
template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPNMLoad<S>& load) {
    // Status and magic.
    LImageDecodeSetStatus(process, "PNM");
    LPNM_FileType type;
    if (!load.ReadFileType(type))
        return kLProcessFailed;
    // Width, height and, but for bitmaps, the largest sample; 0 would divide by zero.
    const bool bitmap = type == kLPNMBitmapASCII || type == kLPNMBitmapRaw;
    // For bitmaps maxval stays 1, which also keeps them from counting as wide below.
    int width = 0, height = 0, maxval = 1;
    if (!load.SkipWhitespaceOrComment() || !load.ReadNumberASCII(width) ||
        !load.SkipWhitespaceOrComment() || !load.ReadNumberASCII(height))
        return kLProcessFailed;
    if (!bitmap && (!load.SkipWhitespaceOrComment() || !load.ReadNumberASCII(maxval) ||
                    maxval < 1 || maxval > LProcessPNMLoad<S>::kMaxSample))
        return kLProcessFailed;
    // One white-space byte before raw samples; any amount before ASCII ones.
    const bool raw = type >= kLPNMBitmapRaw;
    if (raw) {
        uint8_t separator;
        // Exactly one byte is taken, as the first sample may itself have the value of a
        // white-space byte. This also empties the look-ahead for the raw readers, and a '#' here
        // fails.
        if (!load.Take(separator) || separator >= LProcessPNMLoad<S>::kFirstPrintable)
            return kLProcessFailed;
    } else {
        // The answer can be ignored: if a comment is cut here, the first pixel finds no digit and
        // fails.
        load.SkipWhitespaceOrComment();
    }
    // Bits per pixel of the source, and the target.
    const bool wide = maxval > 255;
    const int samples = type == kLPNMColourASCII || type == kLPNMColourRaw ? 3 : 1;
    // Colour with maxval 1023 gives 3 * 16 = 48, and grey with maxval 255 gives 8.
    load.bitsPerPixel = bitmap ? 1 : samples * (wide ? 16 : 8);
    if (!LImageDecodeAllocate(*load.pBuffer, kLPixelFormatB8G8R8, width, height))
        return kLProcessFailed;
    // The pixels.
    LImageBuffer& buffer = *load.pBuffer;
    switch (type) {
    case kLPNMBitmapASCII:
        return load.ReadPixelsPBMASCII(process, buffer);
    case kLPNMGreyASCII:
        return load.ReadPixelsPGMASCII(process, buffer, maxval);
    case kLPNMColourASCII:
        return load.ReadPixelsPPMASCII(process, buffer, maxval);
    case kLPNMBitmapRaw:
        return load.ReadPixelsPBMRaw(process, buffer);
    case kLPNMGreyRaw:
        // The width of a raw sample follows from maxval alone: one byte up to 255, two above.
        // ASCII samples need no such choice.
        return wide ? load.ReadPixelsPGMRaw16bpp(process, buffer, maxval)
                    : load.ReadPixelsPGMRaw8bpp(process, buffer, maxval);
    default:
        return wide ? load.ReadPixelsPPMRaw48bpp(process, buffer, maxval)
                    : load.ReadPixelsPPMRaw24bpp(process, buffer, maxval);
    }
}

// Files that include this header use the instantiations of LPNMDecoder.cpp for these two streams.
// For another stream type the template is instantiated where it is used.
extern template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamFile>&);
