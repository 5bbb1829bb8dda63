#pragma once
// Loading an image file into a buffer. The file's extension chooses the decoder (the
// codec); the file is opened once, read under a shared lock through the buffered reader
// and handed to that decoder. Our own decoders read BMP, PCX, PNM, PSD, Sun raster, TGA
// and WBMP; the image libraries read JPEG, PNG, TIFF, HEIF, DNG and camera raw files,
// whatever their content turns out to be (LPlatformImageLoad.h).

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LReadFile.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LImageBuffer.h"

#include <cstddef>

// Codec ids; -1 is none. Ids 2 and 5 are not used.
inline constexpr int kLImageCodecNone = -1;
inline constexpr int kLImageCodecBMP = 0;
inline constexpr int kLImageCodecDNG = 1;
inline constexpr int kLImageCodecHEIF = 3;
inline constexpr int kLImageCodecJPEG = 4;
inline constexpr int kLImageCodecPCX = 6;
inline constexpr int kLImageCodecPNG = 7;
inline constexpr int kLImageCodecPNM = 8;
inline constexpr int kLImageCodecPBM = 9;
inline constexpr int kLImageCodecPGM = 10;
inline constexpr int kLImageCodecPPM = 11;
inline constexpr int kLImageCodecPSD = 12;
inline constexpr int kLImageCodecRAS = 13;
// Camera raw files, one id per maker's family of extensions.
inline constexpr int kLImageCodecRAW = 14;
inline constexpr int kLImageCodecCR2 = 15;
inline constexpr int kLImageCodecERF = 16;
inline constexpr int kLImageCodecRAF = 17;
inline constexpr int kLImageCodecDCR = 18;
inline constexpr int kLImageCodecMOS = 19;
inline constexpr int kLImageCodecMRW = 20;
inline constexpr int kLImageCodecNEF = 21;
inline constexpr int kLImageCodecORF = 22;
inline constexpr int kLImageCodecRW2 = 23;
inline constexpr int kLImageCodecPEF = 24;
inline constexpr int kLImageCodecSRW = 25;
inline constexpr int kLImageCodecARW = 26;
inline constexpr int kLImageCodecTGA = 27;
inline constexpr int kLImageCodecTIFF = 28;
inline constexpr int kLImageCodecWBMP = 29;
inline constexpr int kLImageCodecLast = kLImageCodecWBMP;

// One extension (with its dot, lower case) and its codec.
struct LImageCodecFileExtInfo {
    const char* extension;
    int codec;
};

inline constexpr size_t kLImageCodecFileExtCount = 39;
// Every extension occurs once.
extern const LImageCodecFileExtInfo arImageCodecFileExtInfo[kLImageCodecFileExtCount];

class LImageCodec {
public:
    // The codec of the path's extension, compared in lower case (ASCII letters only);
    // false, with the id -1, when the table does not hold it.
    bool InitFromFilePath(const char* path);

    int GetID() const { return m_id; }

private:
    int m_id = kLImageCodecNone;
};

// What a codec filter is asked about: loading a file.
inline constexpr int kLImageCodecUseLoad = 2;

// Decides which codecs a load accepts.
class LImageCodecFilter {
public:
    virtual ~LImageCodecFilter() = default;
    virtual bool IsCodecAccepted(int codec, int use) const = 0;
};

// The request of a file load.
struct LProcessImageLoadFile {
    char szFilePath[kLFixedBufferSize] = {};
    unsigned lockTimeoutMs = 0;
    const LImageCodecFilter* pCodecFilter = nullptr; // null accepts every codec
    LImageBuffer* pBuffer = nullptr;
    int bitsPerPixel = 0; // the source's, as the decoder reports it
};

// The request handed to the dispatcher.
template <class S>
struct LProcessImageLoad {
    LProcessImageLoad(S& stream, int codecID, LImageBuffer& buffer)
        : pStream(&stream), codec(codecID), pBuffer(&buffer) {}

    S* pStream;
    int codec;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
};

// The file-level load: status "<name>を読み込んでいます", existence, codec and filter, the
// file opened and share-locked (the load goes on when the lock cannot be had within the
// time-out), then the dispatcher with progress mapped into 0.1 to 1.
LProcessResult Process(LProcessInterface& process, LProcessImageLoadFile& load);

// The dispatcher: the decoder of the codec. A failure, or a success that left no image,
// reports "画像を読み込むことができませんでした。"; an id without a decoder fails silently.
LProcessResult Process(LProcessInterface& process, LProcessImageLoad<LInputStreamFile>& load);

namespace LImage {

// The source's bits per pixel after a load that worked, else 0. A path that does not fit
// the request fails as a missing file: a cut path would name another file.
int Load(LProcessInterface& process, LImageBuffer& buffer, const char* path,
         unsigned lockTimeoutMs);
int Load(LImageBuffer& buffer, const char* path, unsigned lockTimeoutMs);

} // namespace LImage

inline constexpr unsigned kLLogoImageLockTimeoutMs = 3000;

// A company logo or seal stamp for printing: decoded by the image libraries whatever the
// file's name, its transparent parts painted onto white. False, with the image left as it
// was, when the file cannot be opened or decoded.
bool LLogoImageFileLoad(LImageBuffer& image, const char* path);
