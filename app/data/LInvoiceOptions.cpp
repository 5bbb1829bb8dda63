/*
 * Checks and reads the image paths of the three invoice stamps, and copies a stamp image to where
 * the web pages can serve it. The stamp methods differ only in the field name they hand to the
 * shared image path helpers, so the rules for a path are the same for all three. The copy takes a
 * path as its argument and touches no option record, so a caller reads the path first.
 */
#include "app/data/LInvoiceOptions.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LOptionImages.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

// The static files the web pages serve.
constexpr const char* kWebFolderName = "Web";
constexpr const char* kPNGExtension = ".png";
constexpr const char* kJPEGExtension = ".jpg";

} // namespace

void LInvoiceOptions::CheckLeftStampPath() {
    LOptionRecordCheckImagePath(*this, "LeftStampPath");
}

void LInvoiceOptions::CheckMiddleStampPath() {
    LOptionRecordCheckImagePath(*this, "MiddleStampPath");
}

void LInvoiceOptions::CheckRightStampPath() {
    LOptionRecordCheckImagePath(*this, "RightStampPath");
}

bool LInvoiceOptions::GetLeftStampPath(char* out) const {
    return LOptionRecordGetImagePath(*this, "LeftStampPath", out);
}

bool LInvoiceOptions::GetMiddleStampPath(char* out) const {
    return LOptionRecordGetImagePath(*this, "MiddleStampPath", out);
}

bool LInvoiceOptions::GetRightStampPath(char* out) const {
    return LOptionRecordGetImagePath(*this, "RightStampPath", out);
}

bool LInvoiceImageCopyWeb(const char* imagePath, char* extension, const char* prefix) {
    // Only an existing image of the images folder.
    char source[kLFixedBufferSize];
    // From here on the copy works with source, which the folder check fills, and no longer with
    // the caller's path.
    if (!imagePath || !imagePath[0] || !LFile::TestFileExists(imagePath) ||
        !LOptionImagesAcceptPath(imagePath, source))
        return false;
    // Only a PNG or JPEG file, named after what it is.
    LOptionImageKind kind = LOptionImagesCheckDecodable(source);
    if (kind == kLOptionImageNone)
        return false;
    // Set before the copy is tried, so extension can hold a value even when the result is false.
    utf8strlcpy(extension, kind == kLOptionImagePNG ? kPNGExtension : kJPEGExtension,
                kLFixedBufferSize);
    // The copy, replacing the one made before.
    char name[kLFixedBufferSize], folder[kLFixedBufferSize], target[kLFixedBufferSize];
    // Prefix "7_" and a PNG image give "7_invoicestamp.png".
    tplsnprintf(name, sizeof name, "%sinvoicestamp%s", prefix, extension);
    // The prefix is the caller's: one with a slash would move the copy out of the folder itself.
    if (strchr(name, '/') || !LFile::IsRelativePathInside(name))
        return false;
    LFile::GetSharedDataFolderAppSubFolder(kWebFolderName, folder);
    return LFile::MakeFilePathWhole(target, folder, name, "") && LFile::CopyFile(source, target);
}
