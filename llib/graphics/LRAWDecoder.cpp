/*
 * Recognises camera raw files by their leading bytes and develops them with LibRaw into a B8G8R8A8
 * image. Decode holds the whole file in memory, sets LibRaw's limits and stop check, then opens,
 * unpacks, processes and fetches the picture in that order. The StopCheck shared with the progress
 * callback lets a failed library call be told apart from a stop by the user. Owning pointers
 * release the LibRaw handle and the picture on every return.
 */
#include "llib/graphics/LRAWDecoder.h"

#include "llib/gen/LVector.h"

#include <algorithm>
#include <cstring>
#include <libraw/libraw.h>
#include <memory>

namespace {

struct Signature {
    size_t offset;
    const char* bytes;
    // Stated explicitly because some signatures contain zero bytes, where strlen would end early.
    size_t length;
};

// The CR2 entry runs on past the four bytes that open any little-endian TIFF, so those bytes alone
// are not taken for a raw file.
constexpr Signature kSignatures[] = {
    {6, "HEAPCCDR", 8},               // Canon CRW
    {0, "II*\0\x10\0\0\0CR\x02", 11}, // Canon CR2
    {4, "ftypcrx ", 8},               // Canon CR3
    {0, "FUJIFILM", 8},               // Fujifilm RAF
    {0, "\0MRM", 4},                  // Minolta MRW
    {0, "IIRO", 4},                   // Olympus ORF
    {0, "IIRS", 4},                   // Olympus ORF
    {0, "MMOR", 4},                   // Olympus ORF
    {0, "IIU\0", 4},                  // Panasonic RW2
    {0, "FOVb", 4},                   // Sigma X3F
};

constexpr int kOutputBitsPerSample = 8;
constexpr uint64_t kBytesPerMegabyte = 1 << 20;
constexpr int kPixelBytes = 4;

struct RawDeleter {
    void operator()(libraw_data_t* raw) const { libraw_close(raw); }
};
// The picture is a block apart from the handle; libraw_close does not free it.
struct ImageDeleter {
    void operator()(libraw_processed_image_t* image) const { libraw_dcraw_clear_mem(image); }
};

// The library asks at each stage whether to go on.
struct StopCheck {
    LProcessInterface* pProcess;
    bool stopped = false;
};

int ProgressCallback(void* data, LibRaw_progress, int, int) {
    StopCheck& check = *static_cast<StopCheck*>(data);
    // Once seen, a stop stays set, so Failure can still report it after the library returns. The
    // nonzero result makes LibRaw cancel the stage it is in.
    check.stopped = check.stopped || check.pProcess->IsToStop();
    return check.stopped ? 1 : 0;
}

// The whole stream in memory, or false when it is empty or too large.
bool ReadWhole(LImageStreamRef& stream, LArray<uint8_t>& bytes) {
    const uint64_t size = stream.GetSize();
    // The order matters: the size is held against the limit before that much memory is requested,
    // and reading comes last.
    return size != 0 && size <= LImageDecodeMemoryLimit() && bytes.SetArrayCapacityLarge(size) &&
           stream.ReadAt(0, bytes.GetArray(), size);
}

void Configure(libraw_data_t* raw, StopCheck& check) {
    raw->params.use_camera_wb = 1;
    // CopyPixels accepts no other sample depth.
    raw->params.output_bps = kOutputBitsPerSample;
    // Takes the smaller of LibRaw's own limit and the decoder's, in whole megabytes: 2048 against
    // 512 gives 512. A decoder limit below one megabyte divides to 0 and is raised to 1.
    raw->params.max_raw_memory_mb = unsigned(
        std::max<uint64_t>(1, std::min<uint64_t>(raw->params.max_raw_memory_mb,
                                                 LImageDecodeMemoryLimit() / kBytesPerMegabyte)));
    // LibRaw keeps only the address of check, which must therefore stay valid during every call
    // that reports progress.
    libraw_set_progress_handler(raw, ProgressCallback, &check);
}

// The developed 8-bit RGB or grey pixels into blue, green, red and alpha 255.
bool CopyPixels(const libraw_processed_image_t& image, LImageBuffer& buffer) {
    const int colours = image.colors;
    // The last condition ensures that the data holds every byte the loops read, given a buffer of
    // the picture's size.
    if (image.type != LIBRAW_IMAGE_BITMAP || image.bits != kOutputBitsPerSample ||
        (colours != 1 && colours != 3) ||
        uint64_t(image.width) * image.height * colours > image.data_size)
        return false;
    const LImageFormat& format = buffer.GetFormat();
    const uint8_t* in = image.data;
    // The loops go by the buffer's size, which Decode has matched to the picture beforehand. The
    // input rows follow each other without padding, so the read pointer simply runs on.
    for (int y = 0; y < format.height; ++y) {
        uint8_t* out = buffer.GetData() + uint64_t(y) * format.stride;
        for (int x = 0; x < format.width; ++x, in += colours, out += kPixelBytes) {
            // With three colours the indices are 2, 1 and 0, turning RGB around; with one colour
            // all are 0, which spreads the grey over the three channels.
            out[0] = in[colours - 1];
            out[1] = in[colours / 2];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return true;
}

LProcessResult Failure(const StopCheck& check) {
    return check.stopped ? kLProcessStopped : kLProcessFailed;
}

} // namespace

// A signature reaching past the end of head is skipped, not compared; the CRW entry, for instance,
// needs 14 bytes.
bool LRAWDecoder::Sniff(const uint8_t* head, size_t size) {
    for (const Signature& signature : kSignatures)
        if (size >= signature.offset + signature.length &&
            memcmp(head + signature.offset, signature.bytes, signature.length) == 0)
            return true;
    return false;
}

LProcessResult LRAWDecoder::Decode(LProcessInterface& process, LImageStreamRef& stream,
                                   LImageBuffer& buffer, LImageSourceDetails& details) {
    // The file, and the library set up to develop it quietly within the memory limit.
    LArray<uint8_t> bytes;
    if (!ReadWhole(stream, bytes))
        return kLProcessFailed;
    std::unique_ptr<libraw_data_t, RawDeleter> raw(
        libraw_init(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK));
    if (!raw)
        return kLProcessFailed;
    StopCheck check{&process};
    Configure(raw.get(), check);
    // LibRaw works on this memory without copying it, so bytes must outlive raw; declared earlier,
    // it is destroyed later.
    if (libraw_open_buffer(raw.get(), bytes.GetArray(), stream.GetSize()) != LIBRAW_SUCCESS)
        return Failure(check);
    // The target at the sensor's size, before the library allocates for the pixels.
    if (!LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, raw->sizes.width, raw->sizes.height))
        return kLProcessFailed;
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // Development.
    int error = LIBRAW_SUCCESS;
    if (libraw_unpack(raw.get()) != LIBRAW_SUCCESS ||
        libraw_dcraw_process(raw.get()) != LIBRAW_SUCCESS)
        return Failure(check);
    std::unique_ptr<libraw_processed_image_t, ImageDeleter> image(
        libraw_dcraw_make_mem_image(raw.get(), &error));
    if (!image)
        return Failure(check);
    if (!progress.Update(1))
        return kLProcessStopped;
    // The pixels; a turned picture gets a new target.
    if ((image->width != buffer.GetFormat().width || image->height != buffer.GetFormat().height) &&
        !LImageDecodeAllocate(buffer, kLPixelFormatB8G8R8A8, image->width, image->height))
        return kLProcessFailed;
    if (!CopyPixels(*image, buffer))
        return kLProcessFailed;
    // Describes the developed picture, 24 for colour or 8 for grey, not the 32-bit buffer.
    details.bitsPerPixel = image->colors * image->bits;
    return kLProcessDone;
}
