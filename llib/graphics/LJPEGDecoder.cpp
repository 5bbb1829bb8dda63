#include "llib/graphics/LJPEGDecoder.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

constexpr size_t kSourceBufferSize = 4096;
constexpr uint8_t kMarkerByte = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr int kDensityPerInch = 1;
constexpr int kDensityPerCentimetre = 2;
constexpr double kCentimetresPerInch = 2.54;
constexpr int kPixelBytes = 4;

// Where the library's errors jump to: they end the decode instead of the process.
struct ErrorManager {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

struct SourceManager {
    jpeg_source_mgr manager;
    LImageStreamRef* pStream;
    JOCTET buffer[kSourceBufferSize];
};

// The library's state of one decode.
struct Session {
    jpeg_decompress_struct info;
    ErrorManager error;
    SourceManager source;
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

void TermSource(j_decompress_ptr) {}

// At the end of the data the library gets an end-of-image marker (and a warning), so that
// a cut file shows what it has.
boolean FillInputBuffer(j_decompress_ptr info) {
    SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
    size_t count = source->pStream->Read(source->buffer, kSourceBufferSize);
    if (count == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = kMarkerByte;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    while (size_t(count) > source->bytes_in_buffer) {
        count -= long(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void InstallSource(Session& session, LImageStreamRef& stream) {
    SourceManager& source = session.source;
    source.pStream = &stream;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInputBuffer;
    source.manager.skip_input_data = SkipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    session.info.src = &source.manager;
}

void SetDotsPerInch(const jpeg_decompress_struct& info, LImageSourceDetails& details) {
    double scale = info.density_unit == kDensityPerInch         ? 1
                   : info.density_unit == kDensityPerCentimetre ? kCentimetresPerInch
                                                                : 0;
    if (!info.saw_JFIF_marker || scale == 0)
        return;
    details.dotsPerInchX = info.X_density * scale;
    details.dotsPerInchY = info.Y_density * scale;
}

uint8_t MultiplyBytes(unsigned a, unsigned b) {
    return uint8_t((a * b + 127) / 255);
}

// CMYK bytes to blue, green, red and alpha in place. Adobe's files store the inks
// inverted (255 is no ink).
void ConvertCMYKRow(uint8_t* row, unsigned width, bool inverted) {
    for (uint8_t* p = row; p < row + uint64_t(width) * kPixelBytes; p += kPixelBytes) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        p[0] = MultiplyBytes(y, k);
        p[1] = MultiplyBytes(m, k);
        p[2] = MultiplyBytes(c, k);
        p[3] = 255;
    }
}

// The decode once the error jump is set. A jump out of the library lands in Decode and
// skips this frame, which therefore holds nothing that needs a destructor.
LProcessResult Run(Session& session, LProcessInterface& process, LImageStreamRef& stream,
                   LImageBuffer& buffer, LImageSourceDetails& details) {
    jpeg_decompress_struct& info = session.info;
    // The header, from the start of the stream, with the library's memory bounded.
    info.mem->max_memory_to_use = long(LImageDecodeMemoryLimit());
    InstallSource(session, stream);
    if (!stream.Seek(0))
        return kLProcessFailed;
    jpeg_read_header(&info, TRUE);
    // What the file holds, and the output wanted: CMYK is converted here.
    details.bitsPerPixel = info.num_components * info.data_precision;
    SetDotsPerInch(info, details);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // The target, before the library allocates for the whole image.
    if (!LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, info.image_width, info.image_height))
        return kLProcessFailed;
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // The rows.
    jpeg_start_decompress(&info);
    const uint64_t stride = buffer.GetFormat().stride;
    uint8_t* data = buffer.GetData();
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = data + uint64_t(info.output_scanline) * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return kLProcessFailed;
        if (cmyk)
            ConvertCMYKRow(row, info.output_width, info.saw_Adobe_marker);
        if (!progress.Update(double(info.output_scanline) / info.output_height))
            return kLProcessStopped;
    }
    jpeg_finish_decompress(&info);
    return kLProcessDone;
}

} // namespace

bool LJPEGDecoder::Sniff(const uint8_t* head, size_t size) {
    return size >= 3 && head[0] == kMarkerByte && head[1] == kStartOfImage &&
           head[2] == kMarkerByte;
}

LProcessResult LJPEGDecoder::Decode(LProcessInterface& process, LImageStreamRef& stream,
                                    LImageBuffer& buffer, LImageSourceDetails& details) {
    Session session{};
    session.info.err = jpeg_std_error(&session.error.manager);
    session.error.manager.error_exit = ErrorExit;
    session.error.manager.output_message = OutputMessage;
    // Volatile: it is set after the jump point, and a jump back must see what it holds then.
    volatile LProcessResult result = kLProcessFailed;
    if (setjmp(session.error.jump) == 0) {
        jpeg_create_decompress(&session.info);
        result = Run(session, process, stream, buffer, details);
    }
    jpeg_destroy_decompress(&session.info);
    return result;
}
