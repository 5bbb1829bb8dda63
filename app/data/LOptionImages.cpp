/*
 * Copies a chosen image into the shared images folder, names it in an option record and deletes
 * the image it replaced once nothing names it. LOptionImagesSet runs this in a fixed order:
 * PlaceImage finds or makes the file, SaveFieldAndRelease saves the record and then releases the
 * old file, and a fresh copy is removed again if the save fails. The folder is shared by all
 * businesses, so a deletion first searches the records of each one. Separate checks tell whether a
 * path lies in the folder and whether a file is a PNG or JPEG.
 */
#include "app/data/LOptionImages.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFileStoreSync.h"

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
    // O_NONBLOCK keeps the open from waiting when the path is a pipe with no writer. O_NOFOLLOW
    // covers only the last part of the path: links among its folders are still followed.
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    // The type is asked of the open descriptor, not of the path, so the file checked is the one
    // that will be read even if the path is replaced meanwhile.
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Every image field: a file that one of them names in any business is in use.
constexpr LOptionImageField kImageFields[] = {
    kLCompanyLogoImage,
    {kLInvoiceOptionsRecord, "LeftStampPath", nullptr},
    {kLInvoiceOptionsRecord, "MiddleStampPath", nullptr},
    {kLInvoiceOptionsRecord, "RightStampPath", nullptr},
};
constexpr size_t kCompareChunk = 8192;

// False also when either file cannot be opened or read. PlaceImage then picks a new name, so doubt
// costs an extra copy and never makes a record name a different picture.
bool SameContent(const char* first, const char* second) {
    const int a = OpenRegularFile(first);
    const int b = a < 0 ? -1 : OpenRegularFile(second);
    bool same = false;
    struct stat statusA, statusB;
    if (b >= 0 && fstat(a, &statusA) == 0 && fstat(b, &statusB) == 0 &&
        statusA.st_size == statusB.st_size) {
        char bufferA[kCompareChunk], bufferB[kCompareChunk];
        // Two files of 10000 bytes are compared as 8192, then 1808, then 0 bytes, and only that
        // final 0 on both sides means equal. Two empty files are equal at once.
        for (;;) {
            const ssize_t readA = read(a, bufferA, sizeof bufferA);
            const ssize_t readB = read(b, bufferB, sizeof bufferB);
            if (readA < 0 || readA != readB)
                break;
            if (readA == 0) {
                same = true;
                break;
            }
            if (memcmp(bufferA, bufferB, static_cast<size_t>(readA)) != 0)
                break;
        }
    }
    if (a >= 0)
        close(a);
    if (b >= 0)
        close(b);
    return same;
}

bool BusinessNamesImage(const char* businessFolder, const char* image) {
    LFileStoreDataStore store(businessFolder);
    LFileStoreListBase misc(store, kLListMisc, kLListKeyField);
    for (const LOptionImageField& field : kImageFields) {
        LRecord record;
        if (!misc.Open(record, field.record))
            continue;
        char named[kLFixedBufferSize];
        record.GetString(field.pathField, "", named);
        if (strcmp(named, image) == 0)
            return true;
    }
    return false;
}

// Where the chosen file is kept: where it is when it lies in the images folder; under its
// name unless a different file has it, else under the first free "name_N". copied tells
// whether a file was made.
bool PlaceImage(const char* path, char* out, bool& copied) {
    copied = false;
    // Checked first so that choosing an image already in the folder does not make a second copy of
    // it.
    if (LOptionImagesAcceptPath(path, out) && LFile::TestFileExists(out))
        return true;
    char name[kLFixedBufferSize], folder[kLFixedBufferSize];
    LFile::_GetFileFromPath(name, path);
    if (!name[0] || !LFile::IsRelativePathInside(name))
        return false;
    LOptionImagesGetFolder(folder);
    if (!LFile::MakeFilePathWhole(out, folder, name, ""))
        return false;
    if (LFile::TestFileExists(out)) {
        if (SameContent(path, out))
            return true;
        char extension[kLFixedBufferSize];
        LFile::_GetFileExtensionFromPath(extension, name);
        // The free-name search takes the stem and the extension apart, so the extension is cut off
        // the name in place.
        name[strlen(name) - strlen(extension)] = 0;
        if (!LFile::MakeUniqueOrderedFilePath(out, folder, name, extension)[0])
            return false;
    }
    if (!LFile::CopyFile(path, out))
        return false;
    copied = true;
    return true;
}

// The record names the new file (or none) before the old one may go; the old one goes
// only from the images folder and when no image field of any business names it.
bool SaveFieldAndRelease(const LBusinessStore& business, const LOptionImageField& field,
                         const char* path) {
    char old[kLFixedBufferSize] = "";
    // The old path is read inside the update, from the very record being rewritten, so it is the
    // image this save replaces. An empty path clears the field and writes "0" to the switch;
    // stamps have no switch field and skip that.
    const bool saved = LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
                           .Update(field.record, [&](LRecord& record) {
                               record.GetString(field.pathField, "", old);
                               record.SetString(field.pathField, path);
                               if (field.onField)
                                   record.SetString(field.onField, path[0] ? "1" : "0");
                               return true;
                           });
    if (!saved)
        return false;
    // The search runs after the save, so this field no longer counts as a user of the old file. If
    // the left and right stamps share a file, clearing the left one keeps it because
    // "RightStampPath" still names it. The cheap tests come first, as the search opens records in
    // every business folder.
    char oldInside[kLFixedBufferSize];
    if (old[0] && strcmp(old, path) != 0 && LOptionImagesAcceptPath(old, oldInside) &&
        !LOptionImagesNamedByAnyBusiness(old))
        unlink(oldInside);
    return true;
}

} // namespace

// Every folder counts, a business or not yet: a file is deleted only when none names it.
bool LOptionImagesNamedByAnyBusiness(const char* image) {
    for (const std::string& folder : LBusinessFolderList(LBusinessFolderScope::kAll))
        if (BusinessNamesImage(folder.c_str(), image))
            return true;
    return false;
}

void LOptionImagesGetFolder(char* out) {
    LFile::GetSharedDataFolderAppSubFolder(kImagesFolderName, out);
}

bool LOptionImagesAcceptPath(const char* path, char* out) {
    out[0] = 0;
    // No image is asked for most often: no need to look for the folder.
    if (!path || !path[0])
        return false;
    char folder[kLFixedBufferSize], relative[kLFixedBufferSize];
    LOptionImagesGetFolder(folder);
    // The result is rebuilt from the folder and the relative part, and existence is left to the
    // caller, as PlaceImage does.
    if (!LFile::GetRelativePathFromAbsolutePath(relative, folder, path) ||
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
    // A failed read gives -1, which as a size_t would be huge and pass the length test in
    // StartsWith on unfilled bytes. Counting it as 0 makes both signatures fail, as an empty file
    // does.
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
    // Loaded once, so the null test and the call use the same pointer even if another thread sets
    // it in between.
    LOptionImageDecodeCheck check = gDecodeCheck.load();
    return !check || check(path) ? kind : kLOptionImageNone;
}

LOptionImageSetResult LOptionImagesSet(const LBusinessStore& business,
                                       const LOptionImageField& field, const char* path,
                                       char* out) {
    bool copied = false;
    if (!PlaceImage(path, out, copied)) {
        out[0] = 0;
        return kLOptionImageNotCopied;
    }
    if (!SaveFieldAndRelease(business, field, out)) {
        // Only a copy made by this call is removed. A file that was already in the folder may
        // belong to another record.
        if (copied)
            unlink(out);
        out[0] = 0;
        return kLOptionImageNotSaved;
    }
    // Reported only after the save, so a copy that is removed again on failure is not announced.
    LFileStoreSyncFileChanged(out);
    return kLOptionImageSet;
}

bool LOptionImagesClear(const LBusinessStore& business, const LOptionImageField& field) {
    return SaveFieldAndRelease(business, field, "");
}
