#include "llib/graphics/LHEIFDecoder.h"

#include "llib/graphics/LHEIFStreamSizes.h"

#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace {

constexpr size_t kBoxTypeOffset = 4;
constexpr size_t kMajorBrandOffset = 8;
constexpr size_t kBrandSize = 4;
constexpr const char* kImageBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis",
                                        "hevm", "hevs", "mif1", "msf1", "avif", "avis"};
constexpr int kPixelBytes = 4;
constexpr uint64_t kMaxSide = 1 << 20;
// What a decode holds at once per pixel: the codec's pictures (a few of 1.5 bytes or more),
// the library's RGB or RGBA picture and our own target.
constexpr uint64_t kDecodeBytesPerPixel = 10;

LImageStreamRef& StreamOf(void* userData) {
    return *static_cast<LImageStreamRef*>(userData);
}

int64_t GetPosition(void* userData) {
    return int64_t(StreamOf(userData).Tell());
}

int Read(void* destination, size_t count, void* userData) {
    return StreamOf(userData).Read(destination, count) == count ? 0 : -1;
}

int Seek(int64_t position, void* userData) {
    return position >= 0 && StreamOf(userData).Seek(uint64_t(position)) ? 0 : -1;
}

heif_reader_grow_status WaitForFileSize(int64_t size, void* userData) {
    return size >= 0 && uint64_t(size) <= StreamOf(userData).GetSize()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader kReader = {1, GetPosition, Read, Seek, WaitForFileSize};

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The most pixels a picture of the file may have, so that the whole decode stays within
// the decoders' memory limit.
uint64_t MaximumPixels() {
    return LImageDecodeMemoryLimit() / kDecodeBytesPerPixel;
}

// The library's limit of a picture's width and height: a picture one pixel high still
// fits, and no side reaches the library's own ceiling.
int MaximumSide() {
    return int(std::min<uint64_t>(MaximumPixels(), kMaxSide));
}

// The decoded picture in 8-bit RGB or RGBA, or null.
std::unique_ptr<heif_image, ImageDeleter> DecodeImage(heif_image_handle* handle, bool alpha) {
    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    if (!options)
        return nullptr;
    options->convert_hdr_to_8bit = 1;
    heif_image* image = nullptr;
    heif_error error = heif_decode_image(
        handle, &image, heif_colorspace_RGB,
        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    std::unique_ptr<heif_image, ImageDeleter> owned(image);
    if (error.code != heif_error_Ok)
        return nullptr;
    return owned;
}

// Interleaved RGB or RGBA rows into blue, green, red and alpha.
void CopyPixels(const uint8_t* plane, int planeStride, bool alpha, LImageBuffer& buffer) {
    const LImageFormat& format = buffer.GetFormat();
    const int sourceBytes = alpha ? 4 : 3;
    uint8_t* data = buffer.GetData();
    for (int y = 0; y < format.height; ++y) {
        const uint8_t* in = plane + int64_t(y) * planeStride;
        uint8_t* out = data + uint64_t(y) * format.stride;
        for (int x = 0; x < format.width; ++x, in += sourceBytes, out += kPixelBytes) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = alpha ? in[3] : 255;
        }
    }
}

} // namespace

bool LHEIFDecoder::Sniff(const uint8_t* head, size_t size) {
    if (size < kMajorBrandOffset + kBrandSize ||
        memcmp(head + kBoxTypeOffset, "ftyp", kBrandSize) != 0)
        return false;
    for (const char* brand : kImageBrands)
        if (memcmp(head + kMajorBrandOffset, brand, kBrandSize) == 0)
            return true;
    return false;
}

LProcessResult LHEIFDecoder::Decode(LProcessInterface& process, LImageStreamRef& stream,
                                    LImageBuffer& buffer, LImageSourceDetails& details) {
    // The file's structure and its primary image, every picture size that the file or
    // its streams declare bounded before the library allocates for it.
    uint64_t streamPixels = 0;
    if (!LHEIFLargestDeclaredPicture(stream, streamPixels) || streamPixels > MaximumPixels())
        return kLProcessFailed;
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (context)
        heif_context_set_maximum_image_size_limit(context.get(), MaximumSide());
    if (!context || !stream.Seek(0) ||
        heif_context_read_from_reader(context.get(), &kReader, &stream, nullptr).code !=
            heif_error_Ok)
        return kLProcessFailed;
    heif_image_handle* primary = nullptr;
    heif_error error = heif_context_get_primary_image_handle(context.get(), &primary);
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    if (error.code != heif_error_Ok)
        return kLProcessFailed;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    details.bitsPerPixel =
        heif_image_handle_get_luma_bits_per_pixel(handle.get()) * (alpha ? 4 : 3);
    // The target, before the library allocates for the whole image.
    const int64_t declaredWidth = heif_image_handle_get_width(handle.get());
    const int64_t declaredHeight = heif_image_handle_get_height(handle.get());
    if (declaredWidth < 1 || declaredHeight < 1 ||
        uint64_t(declaredWidth) * uint64_t(declaredHeight) > MaximumPixels() ||
        !LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, declaredWidth, declaredHeight))
        return kLProcessFailed;
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // The picture, which the library decodes at once.
    std::unique_ptr<heif_image, ImageDeleter> image = DecodeImage(handle.get(), alpha);
    if (!image)
        return kLProcessFailed;
    if (!progress.Update(1))
        return kLProcessStopped;
    // Its pixels; a picture whose transformations changed its size gets a new target.
    int planeStride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &planeStride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || ((width != buffer.GetFormat().width || height != buffer.GetFormat().height) &&
                   !LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, width, height)))
        return kLProcessFailed;
    CopyPixels(plane, planeStride, alpha, buffer);
    if (alpha && heif_image_handle_is_premultiplied_alpha(handle.get()))
        LImageDecodeStraightenAlpha(buffer);
    return kLProcessDone;
}
