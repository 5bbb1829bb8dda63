#pragma once
// What the image decoders share: reading from a stream, the byte orders of the file
// formats, the status line, progress with stop checks, and the target buffer.
// The stream type S has the members of the buffered file reader: Read (destination,
// count) answering the bytes delivered, Tell64 () and Seek64 (offset).

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LReadFile.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstddef>
#include <cstdint>

template <class S>
bool LStreamReadBytes(S& stream, void* destination, uint64_t count) {
    return uint64_t(stream.Read(destination, size_t(count))) == count;
}

template <class S>
bool LStreamReadByte(S& stream, uint8_t& value) {
    return LStreamReadBytes(stream, &value, 1);
}

template <class S>
uint64_t LStreamTell(S& stream) {
    return uint64_t(stream.Tell64());
}

// Moves by a signed count; false when that would go before the start. Whether the bytes
// exist shows at the next read.
template <class S>
bool LStreamSkip(S& stream, int64_t count) {
    uint64_t position = LStreamTell(stream);
    if (count < 0 && uint64_t(-count) > position)
        return false;
    uint64_t target = position + uint64_t(count);
    stream.Seek64(target);
    return LStreamTell(stream) == target;
}

// The bytes a stream holds from its start; 0 when that cannot be told.
uint64_t LStreamGetSize(LInputStreamFile& stream);
inline uint64_t LStreamGetSize(const LInputStreamMemory& stream) {
    return stream.GetSize();
}

// A stream of any type behind plain function pointers, at offsets from its start, for the
// decoders built on image libraries: their sources are no templates, and the libraries
// call back for bytes. Only this reference moves the stream while it is in use.
class LImageStreamRef {
public:
    template <class S>
    explicit LImageStreamRef(S& stream)
        : m_pStream(&stream), m_read(&ReadOf<S>), m_seek(&SeekOf<S>),
          m_size(LStreamGetSize(stream)), m_position(uint64_t(stream.Tell64())) {}

    // Up to count bytes from the current offset; the number delivered, 0 at the end.
    size_t Read(void* destination, size_t count);
    // Moves to an offset; false when the stream did not get there.
    bool Seek(uint64_t offset);
    // Exactly count bytes at offset, or false.
    bool ReadAt(uint64_t offset, void* destination, size_t count);
    uint64_t Tell() const { return m_position; }
    uint64_t GetSize() const { return m_size; }

private:
    template <class S>
    static size_t ReadOf(void* stream, void* destination, size_t count) {
        return static_cast<S*>(stream)->Read(destination, count);
    }
    // Answers where the stream then stands.
    template <class S>
    static uint64_t SeekOf(void* stream, uint64_t offset) {
        static_cast<S*>(stream)->Seek64(offset);
        return uint64_t(static_cast<S*>(stream)->Tell64());
    }

    void* m_pStream;
    size_t (*m_read)(void*, void*, size_t);
    uint64_t (*m_seek)(void*, uint64_t);
    uint64_t m_size;
    uint64_t m_position;
};

// What a library decoder learns about the source besides its pixels.
struct LImageSourceDetails {
    int bitsPerPixel = 0;    // the file's own: bits per sample times samples per pixel
    double dotsPerInchX = 0; // 0 when the file gives no resolution
    double dotsPerInchY = 0;
};

// The most bytes one allocation of a decoder or of the library under it may take: the
// image limit, or half of the free memory when that is less (1,000,000 bytes at least,
// as the large-array allocator allows).
uint64_t LImageDecodeMemoryLimit();

namespace LImageBytes {

inline uint16_t LE16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t LE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t BE16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t BE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace LImageBytes

// "<format>画像をデコード中" on status line 0.
void LImageDecodeSetStatus(LProcessInterface& process, const char* formatName);

// Gives the buffer a top-down image of this format and size with default alignment and
// no resolution; false when it has no pixel memory afterwards.
bool LImageDecodeAllocate(LImageBuffer& buffer, pixelformat_t format, int64_t width,
                          int64_t height);

// Sets the buffer's resolution in pixels per metre, keeping its store.
void LImageDecodeSetResolution(LImageBuffer& buffer, int resolutionX, int resolutionY);

// A B8G8R8A8 image whose alpha is 0 everywhere (a file that leaves the byte as padding)
// becomes opaque; any other is left alone.
void LImageDecodeMakeOpaqueWhenAlphaIsEmpty(LImageBuffer& buffer);

// Turns the colours of a B8G8R8A8 image from premultiplied to straight alpha (a pixel of
// alpha 0 becomes transparent black); any other format is left alone.
void LImageDecodeStraightenAlpha(LImageBuffer& buffer);

// Progress as a fraction of the work, reported whenever it has grown by at least a
// hundredth, each time after a stop check.
class LImageDecodeProgress {
public:
    static constexpr double kReportStep = 0.01;

    explicit LImageDecodeProgress(LProcessInterface& process) : m_process(process) {}

    // SetProgress 0; false when asked to stop.
    bool Start(bool checkStop = true);
    // False when asked to stop.
    bool Update(double fraction);

private:
    LProcessInterface& m_process;
    double m_reported = 0;
};
