/*
 * Picks an image decoder by the first bytes of a stream and runs it into the caller's buffer.
 * LPlatformImageDecode goes through DecodeContent, which sniffs the stream and passes TIFF
 * structures on to a second choice between the TIFF and camera raw decoders. The chosen decoder
 * fills an LImageSourceDetails, and only after a finished decode do its bit depth and resolution
 * reach the caller and the buffer.
 */
#include "llib/graphics/LPlatformImageLoad.h"

#include "llib/graphics/LHEIFDecoder.h"
#include "llib/graphics/LJPEGDecoder.h"
#include "llib/graphics/LPNGDecoder.h"
#include "llib/graphics/LRAWDecoder.h"
#include "llib/graphics/LTIFFDecoder.h"

#include <cmath>

namespace {

constexpr double kPixelsPerMetrePerDotPerInch = 39.3701;
constexpr double kMaxDotsPerInch = 1000000;

// A failed seek gives size 0 and a short file fewer than 16 bytes; the rest of head stays zero,
// and the size goes along to say how much of it was read.
LImageLibraryFormat SniffStream(LImageStreamRef& stream) {
    uint8_t head[kLImageSniffBytes] = {};
    const size_t size = stream.Seek(0) ? stream.Read(head, sizeof head) : 0;
    return LImageLibraryFormatFromHead(head, size);
}

// TIFF structure: a DNG is developed; another file goes to the camera raw decoder only
// when asked, and to the TIFF decoder when that refuses it.
LProcessResult DecodeTIFFStructure(LProcessInterface& process, LImageStreamRef& stream,
                                   LImageBuffer& buffer, bool cameraRawFirst,
                                   LImageSourceDetails& details) {
    // Asked before cameraRawFirst, so a DNG goes to the raw decoder either way and its result is
    // final, with no TIFF attempt after it.
    if (LTIFFDecoder::IsDigitalNegative(stream))
        return LRAWDecoder::Decode(process, stream, buffer, details);
    if (cameraRawFirst) {
        LProcessResult result = LRAWDecoder::Decode(process, stream, buffer, details);
        // Only kLProcessFailed falls through to the TIFF decoder; a stop is returned at once
        // instead of starting a second decode.
        if (result != kLProcessFailed)
            return result;
        // Drops whatever the refused attempt may have noted, so that it cannot pass for the TIFF
        // decoder's details.
        details = LImageSourceDetails();
    }
    return LTIFFDecoder::Decode(process, stream, buffer, details);
}

LProcessResult DecodeContent(LProcessInterface& process, LImageStreamRef& stream,
                             LImageBuffer& buffer, bool cameraRawFirst,
                             LImageSourceDetails& details) {
    switch (SniffStream(stream)) {
    case kLImageLibraryFormatJPEG:
        return LJPEGDecoder::Decode(process, stream, buffer, details);
    case kLImageLibraryFormatPNG:
        return LPNGDecoder::Decode(process, stream, buffer, details);
    case kLImageLibraryFormatTIFF:
        return DecodeTIFFStructure(process, stream, buffer, cameraRawFirst, details);
    case kLImageLibraryFormatHEIF:
        return LHEIFDecoder::Decode(process, stream, buffer, details);
    case kLImageLibraryFormatCameraRaw:
        return LRAWDecoder::Decode(process, stream, buffer, details);
    default:
        return kLProcessFailed;
    }
}

void ApplyResolution(LImageBuffer& buffer, const LImageSourceDetails& details) {
    const int x = LImageDotsPerInchToPixelsPerMetre(details.dotsPerInchX);
    const int y = LImageDotsPerInchToPixelsPerMetre(details.dotsPerInchY);
    // One known axis is enough, and the other then goes in as 0. With neither, the buffer's
    // resolution is not touched.
    if (x != 0 || y != 0)
        LImageDecodeSetResolution(buffer, x, y);
}

} // namespace

LImageLibraryFormat LImageLibraryFormatFromHead(const uint8_t* head, size_t size) {
    if (LJPEGDecoder::Sniff(head, size))
        return kLImageLibraryFormatJPEG;
    if (LPNGDecoder::Sniff(head, size))
        return kLImageLibraryFormatPNG;
    if (LHEIFDecoder::Sniff(head, size))
        return kLImageLibraryFormatHEIF;
    // Before TIFF: some raw formats are TIFF structures with a signature of their own.
    if (LRAWDecoder::Sniff(head, size))
        return kLImageLibraryFormatCameraRaw;
    if (LTIFFDecoder::Sniff(head, size))
        return kLImageLibraryFormatTIFF;
    return kLImageLibraryFormatNone;
}

int LImageDotsPerInchToPixelsPerMetre(double dotsPerInch) {
    // The negated range also turns NaN, which fails both comparisons, into 0. The upper limit
    // keeps the product near 39.4 million, well inside an int.
    if (!(dotsPerInch >= 0.5 && dotsPerInch <= kMaxDotsPerInch))
        return 0;
    // 72 gives 72 x 39.3701 + 0.5 = 2835.1, cut to 2835. A file's 2834 pixels a metre are about
    // 71.98 dots, which round to 72 first and so give 2835 too.
    return int(std::round(dotsPerInch) * kPixelsPerMetrePerDotPerInch + 0.5);
}

LProcessResult LPlatformImageDecode(LProcessInterface& process, LImageStreamRef& stream,
                                    LImageBuffer& buffer, bool cameraRawFirst, int& bitsPerPixel) {
    // Stop check.
    if (process.IsToStop())
        return kLProcessStopped;
    bitsPerPixel = 0;
    // The decoder that the content asks for, into the buffer.
    LImageSourceDetails details;
    LProcessResult result = DecodeContent(process, stream, buffer, cameraRawFirst, details);
    // A failure or a stop leaves here with bitsPerPixel still 0 and no resolution applied.
    if (result != kLProcessDone)
        return result;
    // Stop check.
    if (process.IsToStop())
        return kLProcessStopped;
    // The file's bits per pixel and resolution.
    bitsPerPixel = details.bitsPerPixel;
    ApplyResolution(buffer, details);
    return kLProcessDone;
}
