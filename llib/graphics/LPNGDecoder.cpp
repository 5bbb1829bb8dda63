#include "llib/graphics/LPNGDecoder.h"

#include <cstdlib>
#include <cstring>
#include <png.h>

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr double kInchesPerMetre = 0.0254;
constexpr int kPixelBytes = 4;
constexpr png_uint_16 kOpaqueFiller = 0xFF;

struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

void ReadData(png_structp png, png_bytep data, size_t length) {
    LImageStreamRef* stream = static_cast<LImageStreamRef*>(png_get_io_ptr(png));
    if (stream->Read(data, length) != length)
        png_error(png, "cut");
}

// Errors end the decode at the jump of Decode; nothing is printed.
[[noreturn]] void Error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void Warning(png_structp, png_const_charp) {}

// The library's own allocations stay within the decoders' memory limit, so that a chunk
// that declares a huge length is refused before anything is read.
png_voidp Allocate(png_structp, png_alloc_size_t size) {
    return size <= LImageDecodeMemoryLimit() ? malloc(size) : nullptr;
}

void Free(png_structp, png_voidp pointer) {
    free(pointer);
}

void SetDotsPerInch(const Session& session, LImageSourceDetails& details) {
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (!png_get_pHYs(session.png, session.info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER)
        return;
    details.dotsPerInchX = x * kInchesPerMetre;
    details.dotsPerInchY = y * kInchesPerMetre;
}

// Every colour type to 8-bit blue, green, red and alpha.
void RequestBGRA(png_structp png) {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, kOpaqueFiller, PNG_FILLER_AFTER);
}

// The decode once the error jump is set. A jump out of the library lands in Decode and
// skips this frame, which therefore holds nothing that needs a destructor.
LProcessResult Run(Session& session, LProcessInterface& process, LImageStreamRef& stream,
                   LImageBuffer& buffer, LImageSourceDetails& details) {
    png_structp png = session.png;
    // The header, from the start of the stream.
    if (!stream.Seek(0))
        return kLProcessFailed;
    png_set_read_fn(png, &stream, ReadData);
    png_read_info(png, session.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, session.info, &width, &height, &depth, &colourType, nullptr, nullptr,
                 nullptr);
    details.bitsPerPixel = depth * png_get_channels(png, session.info);
    SetDotsPerInch(session, details);
    // The target.
    if (!LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, width, height))
        return kLProcessFailed;
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // The output wanted.
    RequestBGRA(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, session.info);
    if (png_get_rowbytes(png, session.info) != uint64_t(width) * kPixelBytes)
        return kLProcessFailed;
    // The rows; an interlaced image fills each row over several passes.
    const uint64_t stride = buffer.GetFormat().stride;
    uint8_t* data = buffer.GetData();
    const double rowCount = double(passes) * height;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, data + y * stride, nullptr);
            if (!progress.Update((pass * double(height) + y + 1) / rowCount))
                return kLProcessStopped;
        }
    }
    return kLProcessDone;
}

} // namespace

bool LPNGDecoder::Sniff(const uint8_t* head, size_t size) {
    return size >= sizeof kSignature && memcmp(head, kSignature, sizeof kSignature) == 0;
}

LProcessResult LPNGDecoder::Decode(LProcessInterface& process, LImageStreamRef& stream,
                                   LImageBuffer& buffer, LImageSourceDetails& details) {
    Session session;
    session.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning, nullptr,
                                           Allocate, Free);
    if (!session.png)
        return kLProcessFailed;
    session.info = png_create_info_struct(session.png);
    if (!session.info) {
        png_destroy_read_struct(&session.png, nullptr, nullptr);
        return kLProcessFailed;
    }
    // Volatile: it is set after the jump point, and a jump back must see what it holds then.
    volatile LProcessResult result = kLProcessFailed;
    if (setjmp(png_jmpbuf(session.png)) == 0)
        result = Run(session, process, stream, buffer, details);
    png_destroy_read_struct(&session.png, &session.info, nullptr);
    return result;
}
