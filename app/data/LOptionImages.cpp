#include "app/data/LOptionImages.h"

#include "llib/gen/LFile.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kImagesFolderName = "Images";
constexpr unsigned char kPNGSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Start of image, then the first marker.
constexpr unsigned char kJPEGSignature[] = {0xFF, 0xD8, 0xFF};

std::atomic<LOptionImageDecodeCheck> gDecodeCheck{nullptr};

bool StartsWith(const unsigned char* data, size_t length, const unsigned char* signature,
                size_t signatureLength) {
    return length >= signatureLength && memcmp(data, signature, signatureLength) == 0;
}

// Opens only a regular file, never through a link at the path itself.
int OpenRegularFile(const char* path) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

void LOptionImagesGetFolder(char* out) {
    LFile::GetSharedDataFolderAppSubFolder(kImagesFolderName, out);
}

bool LOptionImagesAcceptPath(const char* path, char* out) {
    out[0] = 0;
    char folder[kLFixedBufferSize], relative[kLFixedBufferSize];
    LOptionImagesGetFolder(folder);
    if (!path || !LFile::GetRelativePathFromAbsolutePath(relative, folder, path) ||
        !LFile::IsRelativePathInside(relative))
        return false;
    return LFile::MakeFilePathWhole(out, folder, relative, "");
}

bool LOptionImagesMovedPath(const char* path, char* out) {
    out[0] = 0;
    char name[kLFixedBufferSize], folder[kLFixedBufferSize];
    LFile::_GetFileFromPath(name, path);
    if (!LFile::IsRelativePathInside(name))
        return false;
    LOptionImagesGetFolder(folder);
    return LFile::MakeFilePathWhole(out, folder, name, "");
}

LOptionImageKind LOptionImagesSniff(const char* path) {
    int descriptor = OpenRegularFile(path);
    if (descriptor < 0)
        return kLOptionImageNone;
    unsigned char head[sizeof kPNGSignature];
    ssize_t length = read(descriptor, head, sizeof head);
    close(descriptor);
    size_t got = length > 0 ? static_cast<size_t>(length) : 0;
    if (StartsWith(head, got, kPNGSignature, sizeof kPNGSignature))
        return kLOptionImagePNG;
    if (StartsWith(head, got, kJPEGSignature, sizeof kJPEGSignature))
        return kLOptionImageJPEG;
    return kLOptionImageNone;
}

void LOptionImagesSetDecodeCheck(LOptionImageDecodeCheck check) {
    gDecodeCheck.store(check);
}

LOptionImageKind LOptionImagesCheckDecodable(const char* path) {
    LOptionImageKind kind = LOptionImagesSniff(path);
    if (kind == kLOptionImageNone)
        return kind;
    LOptionImageDecodeCheck check = gDecodeCheck.load();
    return !check || check(path) ? kind : kLOptionImageNone;
}
