/*
 * Turns an image file into pixels by choosing a decoder from the file's extension. LImage::Load
 * fills a request and passes it to the file-level Process, which settles the codec and opens the
 * file before a stream over it goes to the dispatcher. The dispatcher maps the codec id to a
 * decoder type, and RunDecoder runs that decoder on the request's stream and buffer. A stop
 * request ends either level without setting an error. LLogoImageFileLoad bypasses this chain and
 * gives its stream straight to one library decoder.
 */
#include "llib/graphics/LImageLoad.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/graphics/LBMPDecoder.h"
#include "llib/graphics/LImage.h"
#include "llib/graphics/LPCXDecoder.h"
#include "llib/graphics/LPNMDecoder.h"
#include "llib/graphics/LPSDDecoder.h"
#include "llib/graphics/LPlatformImageLoad.h"
#include "llib/graphics/LRASDecoder.h"
#include "llib/graphics/LTGADecoder.h"
#include "llib/graphics/LWBMPDecoder.h"

#include <cstring>

// InitFromFilePath compares against these strings exactly, so a row must be lower case and start
// with the dot. A new row needs kLImageCodecFileExtCount raised with it: too many rows do not
// compile, and a count set too high leaves null extensions that would reach strcmp.
const LImageCodecFileExtInfo arImageCodecFileExtInfo[kLImageCodecFileExtCount] = {
    {".bmp", kLImageCodecBMP},   {".dng", kLImageCodecDNG},   {".heic", kLImageCodecHEIF},
    {".heif", kLImageCodecHEIF}, {".jpg", kLImageCodecJPEG},  {".jpeg", kLImageCodecJPEG},
    {".jpe", kLImageCodecJPEG},  {".jfif", kLImageCodecJPEG}, {".pcx", kLImageCodecPCX},
    {".png", kLImageCodecPNG},   {".pnm", kLImageCodecPNM},   {".pbm", kLImageCodecPBM},
    {".pgm", kLImageCodecPGM},   {".ppm", kLImageCodecPPM},   {".psd", kLImageCodecPSD},
    {".ras", kLImageCodecRAS},   {".raw", kLImageCodecRAW},   {".cr2", kLImageCodecCR2},
    {".crw", kLImageCodecCR2},   {".erf", kLImageCodecERF},   {".raf", kLImageCodecRAF},
    {".dcr", kLImageCodecDCR},   {".kdc", kLImageCodecDCR},   {".mos", kLImageCodecMOS},
    {".mrw", kLImageCodecMRW},   {".nef", kLImageCodecNEF},   {".nrw", kLImageCodecNEF},
    {".orf", kLImageCodecORF},   {".rw2", kLImageCodecRW2},   {".pef", kLImageCodecPEF},
    {".ptx", kLImageCodecPEF},   {".srw", kLImageCodecSRW},   {".arw", kLImageCodecARW},
    {".srf", kLImageCodecARW},   {".sr2", kLImageCodecARW},   {".tga", kLImageCodecTGA},
    {".tif", kLImageCodecTIFF},  {".tiff", kLImageCodecTIFF}, {".wbmp", kLImageCodecWBMP},
};

namespace {

constexpr const char* kErrorFileNotFound = "ファイルが見つかりませんでした。";
constexpr const char* kErrorUnknownType = "ファイルタイプを認識することができません。";
constexpr const char* kErrorUnsupported = "ファイルフォーマットがサポートされていません。";
constexpr const char* kErrorCannotOpen = "ファイルを開くことができません。";
constexpr const char* kErrorCannotLoad = "画像を読み込むことができませんでした。";
constexpr size_t kStatusNameLength = 21;
// Share of the progress range used up once the file is open; the decoder gets the remaining 0.9.
constexpr double kOpenedProgress = 0.1;
// The three colour bytes are equal, so the value means white in either channel order.
constexpr int kWhite = 0xFFFFFF;

// Works in place and independently of the locale. The bytes of a multi-byte UTF-8 character all
// lie outside 'A' to 'Z', so such characters pass through unchanged.
void LowerCaseASCII(char* text) {
    for (char* p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
}

void SetLoadingStatus(LProcessInterface& process, const char* path) {
    char name[kLFixedBufferSize];
    char shortName[kLFixedBufferSize];
    LFile::_GetFileFromPath(name, path);
    LFile::CompactFilePath(shortName, name, kStatusNameLength);
    process.SetStatusF(0, "%sを読み込んでいます", shortName);
}

// Runs one decoder's request over the dispatcher's stream and target.
template <template <class> class Load>
LProcessResult RunDecoder(LProcessInterface& process, LProcessImageLoad<LInputStreamFile>& request,
                          int& bitsPerPixel) {
    Load<LInputStreamFile> load(*request.pStream, *request.pBuffer);
    // The decoder's type selects the Process overload, so a new decoder needs its own overload
    // taking LProcessInterface and that type.
    LProcessResult result = Process(process, load);
    // Copied whatever the result, so the number means something only after a load that is done.
    bitsPerPixel = load.bitsPerPixel;
    return result;
}

} // namespace

// A path ending in ".JPG" is lowered to ".jpg" and gets kLImageCodecJPEG. Only the name counts
// here; the file is not opened.
bool LImageCodec::InitFromFilePath(const char* path) {
    char extension[kLFixedBufferSize];
    LFile::_GetFileExtensionFromPath(extension, path);
    LowerCaseASCII(extension);
    for (const LImageCodecFileExtInfo& info : arImageCodecFileExtInfo) {
        if (strcmp(extension, info.extension) == 0) {
            m_id = info.codec;
            return true;
        }
    }
    // Clears the id of an earlier call, so a reused object cannot keep a codec that belongs to
    // another path.
    m_id = kLImageCodecNone;
    return false;
}

LProcessResult Process(LProcessInterface& process, LProcessImageLoadFile& load) {
    const char* path = load.szFilePath;
    // Stop check; the status line.
    if (process.IsToStop())
        return kLProcessStopped;
    SetLoadingStatus(process, path);
    // The file.
    if (!LFile::TestFileExists(path)) {
        process.SetError(kErrorFileNotFound);
        return kLProcessFailed;
    }
    // The codec.
    LImageCodec codec;
    // The return value can be dropped: a miss leaves the id at -1, which the range check below
    // reports as an unknown type.
    codec.InitFromFilePath(path);
    if (process.IsToStop())
        return kLProcessStopped;
    if (codec.GetID() < 0 || codec.GetID() > kLImageCodecLast) {
        process.SetError(kErrorUnknownType);
        return kLProcessFailed;
    }
    // The filter.
    if (load.pCodecFilter &&
        !load.pCodecFilter->IsCodecAccepted(codec.GetID(), kLImageCodecUseLoad)) {
        process.SetError(kErrorUnsupported);
        return kLProcessFailed;
    }
    // The file opened and share-locked as far as the time-out allows.
    if (process.IsToStop())
        return kLProcessStopped;
    // Opening can still fail after the existence test, for example when access is denied or the
    // file has gone in the meantime, so the descriptor gets its own check and message.
    LFileDescriptor file(LFileOpenForReading(path, load.lockTimeoutMs));
    if (!file.IsOpen()) {
        process.SetError(kErrorCannotOpen);
        return kLProcessFailed;
    }
    if (process.IsToStop())
        return kLProcessStopped;
    // The dispatcher, its progress in the rest of the range.
    process.SetProgress(kOpenedProgress);
    // The stream reads through the descriptor that `file` holds. Being declared later, it is
    // destroyed first and never outlasts the open file.
    LInputStreamFile stream(file.Get());
    LProcessImageLoad<LInputStreamFile> request(stream, codec.GetID(), *load.pBuffer);
    // A decoder that reports 0.5 shows up as 0.1 + 0.5 * 0.9 = 0.55 in the caller's progress.
    LProcessInterfaceSubProcess decoding(process, kOpenedProgress, 1 - kOpenedProgress);
    LProcessResult result = Process(decoding, request);
    load.bitsPerPixel = request.bitsPerPixel;
    // The file closes with its descriptor.
    return result;
}

LProcessResult Process(LProcessInterface& process, LProcessImageLoad<LInputStreamFile>& load) {
    // Stop check; a stream over a file.
    if (process.IsToStop())
        return kLProcessStopped;
    // A stream without an open file fails with no message, unlike a decoder failure further down.
    if (load.pStream->GetDescriptor() < 0)
        return kLProcessFailed;
    // Clears what an earlier run may have left, so a codec without a decoder leaves 0.
    load.bitsPerPixel = 0;
    // The codec's decoder.
    LProcessResult result = kLProcessFailed;
    int bitsPerPixel = 0;
    switch (load.codec) {
    case kLImageCodecBMP:
        result = RunDecoder<LProcessBMPLoad>(process, load, bitsPerPixel);
        break;
    // A codec filter sees these ids one by one, but from here on DNG and the camera raw families
    // all take the same decoder.
    case kLImageCodecDNG:
    case kLImageCodecRAW:
    case kLImageCodecCR2:
    case kLImageCodecERF:
    case kLImageCodecRAF:
    case kLImageCodecDCR:
    case kLImageCodecMOS:
    case kLImageCodecMRW:
    case kLImageCodecNEF:
    case kLImageCodecORF:
    case kLImageCodecRW2:
    case kLImageCodecPEF:
    case kLImageCodecSRW:
    case kLImageCodecARW:
        result = RunDecoder<LProcessCamRAWLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecHEIF:
        result = RunDecoder<LProcessCGImageLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecJPEG:
        result = RunDecoder<LProcessJPEGLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecPCX:
        result = RunDecoder<LProcessPCXLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecPNG:
        result = RunDecoder<LProcessPNGLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecPNM:
    case kLImageCodecPBM:
    case kLImageCodecPGM:
    case kLImageCodecPPM:
        result = RunDecoder<LProcessPNMLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecPSD:
        result = RunDecoder<LProcessPSDLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecRAS:
        result = RunDecoder<LProcessRASLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecTGA:
        result = RunDecoder<LProcessTGALoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecTIFF:
        result = RunDecoder<LProcessTIFFLoad>(process, load, bitsPerPixel);
        break;
    case kLImageCodecWBMP:
        result = RunDecoder<LProcessWBMPLoad>(process, load, bitsPerPixel);
        break;
    // Reached for the unused ids 2 and 5 and for ids out of range, which can come in when a caller
    // builds the request itself. The return skips the error text set at the end.
    default:
        return kLProcessFailed;
    }
    // The bits per pixel.
    load.bitsPerPixel = bitsPerPixel;
    // Only an image counts as success.
    if (result == kLProcessStopped)
        return kLProcessStopped;
    if (result == kLProcessDone && load.pBuffer->IsReady())
        return kLProcessDone;
    process.SetError(kErrorCannotLoad);
    return kLProcessFailed;
}

int LImage::Load(LProcessInterface& process, LImageBuffer& buffer, const char* path,
                 unsigned lockTimeoutMs) {
    LProcessImageLoadFile load;
    // `path` must not be null. The comparison is >= because the terminator needs a byte as well:
    // the longest path that fits has sizeof szFilePath - 1 bytes.
    if (strlen(path) >= sizeof load.szFilePath) {
        process.SetError(kErrorFileNotFound);
        return 0;
    }
    utf8strlcpy(load.szFilePath, path, sizeof load.szFilePath);
    load.lockTimeoutMs = lockTimeoutMs;
    // The request only borrows the buffer. Its codec filter stays null, so loads through this
    // function accept every codec in the table.
    load.pBuffer = &buffer;
    // Zero covers a stopped load as well as a failed one; the caller has to ask its process object
    // which it was.
    return Process(process, load) == kLProcessDone ? load.bitsPerPixel : 0;
}

// With the void process there is no channel for progress or error text: 0 is all the caller learns
// of a failure.
int LImage::Load(LImageBuffer& buffer, const char* path, unsigned lockTimeoutMs) {
    LProcessInterfaceVoid process;
    return Load(process, buffer, path, lockTimeoutMs);
}

bool LLogoImageFileLoad(LImageBuffer& image, const char* path) {
    // The file, share-locked as far as the time-out allows.
    LFileDescriptor file(LFileOpenForReading(path, kLLogoImageLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    // Whatever the libraries recognise.
    LInputStreamFile stream(file.Get());
    // Decoding goes into a local buffer so that each early return below leaves `image` untouched.
    LImageBuffer decoded;
    // The JPEG loader goes through the image libraries, which accept other content too, so the
    // extension is not looked at here.
    LProcessJPEGLoad<LInputStreamFile> load(stream, decoded);
    LProcessInterfaceVoid process;
    if (Process(process, load) != kLProcessDone)
        return false;
    // Transparency painted onto white.
    if (decoded.GetFormat().pixelFormat == kLPixelFormatB8G8R8A8) {
        // The flattened picture gets a buffer of its own and replaces `decoded` only after
        // DeleteAlpha has succeeded.
        LImageBuffer flattened;
        if (!LImage::DeleteAlpha(decoded, flattened, kWhite))
            return false;
        decoded.Assign(flattened);
    }
    // The image.
    image.Assign(decoded);
    return true;
}
