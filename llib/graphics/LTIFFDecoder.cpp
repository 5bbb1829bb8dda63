/*
 * Decodes the first image of a TIFF by letting libtiff read through callbacks over the caller's
 * stream. TIFFHandle opens the library on that stream for both the DNG test and Decode, and each
 * opening starts again from the first byte. Decode checks that the image can be converted before
 * it allocates, has the library write RGBA straight into the target buffer, then reorders the
 * bytes and undoes the premultiplied alpha in place.
 */
#include "llib/graphics/LTIFFDecoder.h"

#include "llib/graphics/LImageIterator.h"

#include <cstdio>
#include <cstring>
#include <tiffio.h>
#include <utility>

namespace {

constexpr uint8_t kHeaders[][4] = {
    {'I', 'I', 42, 0}, {'M', 'M', 0, 42}, {'I', 'I', 43, 0}, {'M', 'M', 0, 43}};
constexpr double kCentimetresPerInch = 2.54;
constexpr int kPixelBytes = 4;
// libtiff's messages are at most this long.
constexpr size_t kMessageSize = 1024;

// The handle is the address of the caller's stream, so the stream must outlive the TIFFHandle
// opened on it.
LImageStreamRef& StreamOf(thandle_t handle) {
    return *static_cast<LImageStreamRef*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* destination, tmsize_t count) {
    // A negative count would turn into a huge size_t, so it is refused before the cast.
    return count < 0 ? -1 : tmsize_t(StreamOf(handle).Read(destination, size_t(count)));
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    LImageStreamRef& stream = StreamOf(handle);
    const uint64_t base = whence == SEEK_CUR   ? stream.Tell()
                          : whence == SEEK_END ? stream.GetSize()
                                               : 0;
    // The offset is unsigned, so a step backwards arrives wrapped and the addition wraps it back:
    // from 100, an offset of -20 gives 80.
    const uint64_t target = base + offset;
    return stream.Seek(target) ? target : toff_t(-1);
}

int CloseProc(thandle_t) {
    // The stream belongs to the caller; TIFFClose must leave it usable.
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    return StreamOf(handle).GetSize();
}

int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int SilentHandler(TIFF*, void*, const char*, const char*, va_list) {
    // Nonzero tells libtiff that the message is dealt with, so its global handlers, which may
    // print, are not called.
    return 1;
}

// The library over the stream from its start, without printing, with its allocations bounded;
// closed on destruction.
class TIFFHandle {
public:
    // Any failure here leaves the pointer null, so users must check Get() first.
    explicit TIFFHandle(LImageStreamRef& stream) {
        TIFFOpenOptions* options = stream.Seek(0) ? TIFFOpenOptionsAlloc() : nullptr;
        if (!options)
            return;
        // This bounds each single allocation, not their sum.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(LImageDecodeMemoryLimit()));
        TIFFOpenOptionsSetErrorHandlerExtR(options, SilentHandler, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, SilentHandler, nullptr);
        // "m": no memory mapping, every byte comes through the stream.
        m_pTIFF = TIFFClientOpenExt("image", "rm", &stream, ReadProc, WriteProc, SeekProc,
                                    CloseProc, SizeProc, MapProc, UnmapProc, options);
        TIFFOpenOptionsFree(options);
    }
    ~TIFFHandle() {
        if (m_pTIFF)
            TIFFClose(m_pTIFF);
    }
    TIFFHandle(const TIFFHandle&) = delete;
    TIFFHandle& operator=(const TIFFHandle&) = delete;

    TIFF* Get() const { return m_pTIFF; }

private:
    TIFF* m_pTIFF = nullptr;
};

void ReadDetails(TIFF* tiff, LImageSourceDetails& details) {
    uint16_t bitsPerSample = 1, samplesPerPixel = 1, unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    details.bitsPerPixel = bitsPerSample * samplesPerPixel;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // A file without an absolute unit gets scale 0 and leaves the resolution untouched; 100 dots
    // per centimetre become 254 per inch.
    const double scale = unit == RESUNIT_INCH         ? 1
                         : unit == RESUNIT_CENTIMETER ? kCentimetresPerInch
                                                      : 0;
    float x = 0, y = 0;
    if (scale != 0 && TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) &&
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) {
        details.dotsPerInchX = x * scale;
        details.dotsPerInchY = y * scale;
    }
}

// The library's pixels are red, green, blue and alpha bytes; blue and red change places.
void SwapRedAndBlue(LImageBuffer& buffer) {
    const int width = buffer.GetFormat().width;
    LImageScanlineIterator row;
    for (row.Reset(buffer, 0); !row.IsDone(); row.Next()) {
        uint8_t* p = row.GetCurrent();
        for (uint8_t* end = p + uint64_t(width) * kPixelBytes; p < end; p += kPixelBytes)
            std::swap(p[0], p[2]);
    }
}

} // namespace

bool LTIFFDecoder::Sniff(const uint8_t* head, size_t size) {
    if (size < sizeof kHeaders[0])
        return false;
    for (const uint8_t* header : kHeaders)
        if (memcmp(head, header, sizeof kHeaders[0]) == 0)
            return true;
    return false;
}

bool LTIFFDecoder::IsDigitalNegative(LImageStreamRef& stream) {
    TIFFHandle tiff(stream);
    // The library owns what this points to; it is only tested, never freed or kept.
    uint8_t* version = nullptr;
    return tiff.Get() && TIFFGetField(tiff.Get(), TIFFTAG_DNGVERSION, &version) && version;
}

LProcessResult LTIFFDecoder::Decode(LProcessInterface& process, LImageStreamRef& stream,
                                    LImageBuffer& buffer, LImageSourceDetails& details) {
    // The first directory.
    TIFFHandle tiff(stream);
    if (!tiff.Get())
        return kLProcessFailed;
    uint32_t width = 0, height = 0;
    char message[kMessageSize];
    if (!TIFFGetField(tiff.Get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.Get(), TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFRGBAImageOK(tiff.Get(), message))
        return kLProcessFailed;
    ReadDetails(tiff.Get(), details);
    // The target; the library writes whole rows of 32-bit pixels into it.
    if (!LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, width, height) ||
        buffer.GetFormat().stride != uint64_t(width) * kPixelBytes)
        return kLProcessFailed;
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // The pixels, top row first, stopping at the first damaged part.
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tiff.Get(), 1, message))
        return kLProcessFailed;
    // Must follow TIFFRGBAImageBegin, which sets a bottom-left origin of its own; without this the
    // rows would come out bottom first.
    image.req_orientation = ORIENTATION_TOPLEFT;
    // The library packs rows without padding, which is why the stride was required to be exactly
    // four bytes per pixel.
    const bool read =
        TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t*>(buffer.GetData()), width, height);
    const bool premultiplied = image.alpha != 0;
    // Comes before the result is checked, so that the image's resources are released on failure
    // too.
    TIFFRGBAImageEnd(&image);
    if (!read)
        return kLProcessFailed;
    // The read above is one call that cannot be interrupted, so a stop requested meanwhile takes
    // effect here.
    if (!progress.Update(1))
        return kLProcessStopped;
    // Our byte order; the library premultiplies the colours of an image with alpha.
    SwapRedAndBlue(buffer);
    // Alpha is the fourth byte before and after the swap. A colour stored as 64 under alpha 128
    // stands for about 128.
    if (premultiplied)
        LImageDecodeStraightenAlpha(buffer);
    return kLProcessDone;
}
