/*
 * Turns an image file into the business's logo in two stages. Browsing only obtains a path and
 * hands it on, while the setter checks the file, stores it and raises the alerts, so it serves
 * equally for a path that comes from elsewhere. The file is checked before the store is touched.
 */
#include "app/desktop/LPreviewCompanyLogo.h"

#include "app/data/LOptionImages.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

constexpr const char* kPanelTitle = "会社ロゴを選択";
constexpr char kImageFilter[] = "画像ファイル\0*.jpeg;*.jpg;*.png\0";
constexpr const char* kDefaultExtension = "jpg";
constexpr const char* kAlertCaption = "ロゴ画像を設定";
constexpr const char* kNotAnImage = "選択したファイルは画像として読み込めません。PNGまたは"
                                    "JPEGの画像ファイルを選択してください。";
constexpr const char* kNotCopied = "ロゴ画像をコピーできませんでした。";
constexpr const char* kNotSaved = "ロゴ画像を会社情報に保存できませんでした。";

bool IsDecodableImage(const char* path) {
    // The type test runs first, so a format outside the accepted ones is refused even if the image
    // class could load it. Loading then catches a damaged file of an accepted type.
    if (LOptionImagesSniff(path) == kLOptionImageNone)
        return false;
    LGuiCocoaImage image;
    return image.LoadFromFile(path);
}

} // namespace

bool LPreviewSetCompanyLogo(LMacWindow& window, LProfile& business, const char* path) {
    if (!IsDecodableImage(path)) {
        PopupBoxInfo(window.hWindow, kNotAnImage, kAlertCaption);
        return false;
    }
    char target[kLFixedBufferSize];
    const LOptionImageSetResult result =
        LOptionImagesSet(business, kLCompanyLogoImage, path, target);
    if (result != kLOptionImageSet) {
        // Any failure other than a failed copy is reported as a failed save.
        PopupBoxInfo(window.hWindow, result == kLOptionImageNotCopied ? kNotCopied : kNotSaved,
                     kAlertCaption);
        return false;
    }
    return true;
}

bool LPreviewBrowseCompanyLogo(LMacWindow& window, LProfile& business) {
    char path[kLFixedBufferSize] = {}, folder[kLFixedBufferSize];
    LFile::GetUserPicturesFolder(folder);
    // A cancelled panel ends here without an alert, and the logo stays as it was.
    if (!LFilePanel::BrowseReadFilePath(&window, path, kPanelTitle, folder, kImageFilter,
                                        kDefaultExtension, nullptr, nullptr))
        return false;
    return LPreviewSetCompanyLogo(window, business, path);
}
