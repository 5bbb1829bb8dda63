#pragma once
// The decode of the formats that image libraries read (JPEG, PNG, TIFF, HEIF, DNG and
// camera raw): the content of the file, not its name, chooses the library, so a JPEG
// file named ".png" loads all the same. Every load ends as a top-down B8G8R8A8 image with
// straight alpha and the resolution the file gives. The JPEG, PNG, TIFF and camera raw
// loads put the format their extension promised on the status line first.
//
// The camera raw load decodes on the calling thread, also on the main thread: it needs no
// second thread on this platform, and a worker's reports would need the window system's
// queued notifications.

#include "llib/graphics/LImageDecoder.h"

#include <cstddef>
#include <cstdint>

// The library a file's first bytes ask for.
enum LImageLibraryFormat : int {
    kLImageLibraryFormatNone = 0,
    kLImageLibraryFormatJPEG = 1,
    kLImageLibraryFormatPNG = 2,
    kLImageLibraryFormatTIFF = 3, // a plain TIFF, a DNG or a TIFF-based camera raw file
    kLImageLibraryFormatHEIF = 4,
    kLImageLibraryFormatCameraRaw = 5,
};

// The bytes of a file's start that the content test reads.
inline constexpr size_t kLImageSniffBytes = 16;

LImageLibraryFormat LImageLibraryFormatFromHead(const uint8_t* head, size_t size);

// Pixels per metre of a resolution in dots per inch, counted in whole dots (rounded, so
// that the 2834 pixels a metre of a 72-dot file stay 72 dots); none (0) for a value
// outside 0.5 to 1,000,000.
int LImageDotsPerInchToPixelsPerMetre(double dotsPerInch);

// The decode on a stream read from its start: the library by content, the resolution
// applied to the buffer, the file's bits per pixel into bitsPerPixel (0 unless done).
// TIFF-structured data goes to the camera raw decoder when it is a DNG, and first (the
// TIFF decoder taking what it refuses) when cameraRawFirst is set.
LProcessResult LPlatformImageDecode(LProcessInterface& process, LImageStreamRef& stream,
                                    LImageBuffer& buffer, bool cameraRawFirst, int& bitsPerPixel);

template <class S>
struct LProcessCGImageLoad {
    LProcessCGImageLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}

    S* pStream;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
    bool cameraRawFirst = false;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessCGImageLoad<S>& load) {
    LImageStreamRef stream(*load.pStream);
    return LPlatformImageDecode(process, stream, *load.pBuffer, load.cameraRawFirst,
                                load.bitsPerPixel);
}

// One platform decode and the bits per pixel it reported.
template <class S>
struct LProcessPlatformFormatLoad {
    LProcessPlatformFormatLoad(S& stream, LImageBuffer& buffer) : decode(stream, buffer) {}

    LProcessCGImageLoad<S> decode;
    int bitsPerPixel = 0;
};

template <class S>
struct LProcessJPEGLoad : LProcessPlatformFormatLoad<S> {
    using LProcessPlatformFormatLoad<S>::LProcessPlatformFormatLoad;
};

template <class S>
struct LProcessPNGLoad : LProcessPlatformFormatLoad<S> {
    using LProcessPlatformFormatLoad<S>::LProcessPlatformFormatLoad;
};

template <class S>
struct LProcessTIFFLoad : LProcessPlatformFormatLoad<S> {
    using LProcessPlatformFormatLoad<S>::LProcessPlatformFormatLoad;
};

// Also for DNG files, whatever their content turns out to be.
template <class S>
struct LProcessCamRAWLoad : LProcessPlatformFormatLoad<S> {
    LProcessCamRAWLoad(S& stream, LImageBuffer& buffer)
        : LProcessPlatformFormatLoad<S>(stream, buffer) {
        this->decode.cameraRawFirst = true;
    }
};

// The status line "<format>画像をデコード中", then the platform decode.
template <class S>
LProcessResult LProcessPlatformFormatLoadRun(LProcessInterface& process,
                                             LProcessPlatformFormatLoad<S>& load,
                                             const char* formatName) {
    LImageDecodeSetStatus(process, formatName);
    LProcessResult result = Process(process, load.decode);
    load.bitsPerPixel = load.decode.bitsPerPixel;
    return result;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessJPEGLoad<S>& load) {
    return LProcessPlatformFormatLoadRun(process, load, "JPEG");
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPNGLoad<S>& load) {
    return LProcessPlatformFormatLoadRun(process, load, "PNG");
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessTIFFLoad<S>& load) {
    return LProcessPlatformFormatLoadRun(process, load, "TIFF");
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessCamRAWLoad<S>& load) {
    return LProcessPlatformFormatLoadRun(process, load, "RAW");
}
