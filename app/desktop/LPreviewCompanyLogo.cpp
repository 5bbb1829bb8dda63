#include "app/desktop/LPreviewCompanyLogo.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LOptionImages.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kPanelTitle = "会社ロゴを選択";
constexpr char kImageFilter[] = "画像ファイル\0*.jpeg;*.jpg;*.png\0";
constexpr const char* kDefaultExtension = "jpg";
constexpr const char* kAlertCaption = "ロゴ画像を設定";
constexpr const char* kNotAnImage = "選択したファイルは画像として読み込めません。PNGまたは"
                                    "JPEGの画像ファイルを選択してください。";
constexpr const char* kNotCopied = "ロゴ画像をコピーできませんでした。";
constexpr const char* kArchiveMetadataFolder = "__MACOSX";

std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool CompanyNamesLogo(const char* businessFolder, const char* logo) {
    LFileStoreDataStore store(businessFolder);
    LFileStoreListBase misc(store, kLListMisc, kLListKeyField);
    LRecord company;
    if (!misc.Open(company, kLCompanyOptionsRecord))
        return false;
    char named[kLFixedBufferSize];
    company.GetString("LogoJpeg", "", named);
    return strcmp(named, logo) == 0;
}

// Whether a business other than this one names the file as its logo.
bool OtherBusinessNamesLogo(const LProfile& business, const char* logo) {
    const std::string own = WithoutTrailingSlash(business.GetDatabaseName());
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    if (WithoutTrailingSlash(shared) != own && CompanyNamesLogo(shared, logo))
        return true;
    if (!LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, ""))
        return false;
    LFile::FolderIterator listing;
    for (bool more = listing.Open(multiBus, "*"); more; more = listing.Next()) {
        const char* name = listing.GetFileName();
        char folder[kLFixedBufferSize];
        if (name[0] == '.' || strcmp(name, kArchiveMetadataFolder) == 0 ||
            !listing.GetFilePath(folder) || !LFile::IsFolder(folder) ||
            WithoutTrailingSlash(folder) == own)
            continue;
        if (CompanyNamesLogo(folder, logo))
            return true;
    }
    return false;
}

bool IsDecodableImage(const char* path) {
    if (LOptionImagesSniff(path) == kLOptionImageNone)
        return false;
    LGuiCocoaImage image;
    return image.LoadFromFile(path);
}

// The old logo goes only when it is the program's own copy and nobody else uses it.
void DeleteReplacedLogo(const LProfile& business, const char* old, const char* target) {
    char inside[kLFixedBufferSize];
    if (!old[0] || strcmp(old, target) == 0 || !LOptionImagesAcceptPath(old, inside) ||
        OtherBusinessNamesLogo(business, old))
        return;
    unlink(inside);
}

} // namespace

bool LPreviewSetCompanyLogo(LMacWindow& window, LProfile& business, const char* path) {
    char name[kLFixedBufferSize], folder[kLFixedBufferSize], target[kLFixedBufferSize];
    if (!IsDecodableImage(path)) {
        PopupBoxInfo(window.hWindow, kNotAnImage, kAlertCaption);
        return false;
    }
    LFile::_GetFileFromPath(name, path);
    LOptionImagesGetFolder(folder);
    if (!name[0] || !LFile::MakeFilePathWhole(target, folder, name, "") ||
        (strcmp(path, target) != 0 && !LFile::CopyFile(path, target))) {
        PopupBoxInfo(window.hWindow, kNotCopied, kAlertCaption);
        return false;
    }
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    char old[kLFixedBufferSize];
    company.GetString("LogoJpeg", "", old);
    company.SetString("LogoJpeg", target);
    company.SetString("LogoImage", "1");
    company.Flush();
    DeleteReplacedLogo(business, old, target);
    LFileStoreSyncFileChanged(target);
    return true;
}

bool LPreviewBrowseCompanyLogo(LMacWindow& window, LProfile& business) {
    char path[kLFixedBufferSize] = {}, folder[kLFixedBufferSize];
    LFile::GetUserPicturesFolder(folder);
    if (!LFilePanel::BrowseReadFilePath(&window, path, kPanelTitle, folder, kImageFilter,
                                        kDefaultExtension, nullptr, nullptr))
        return false;
    return LPreviewSetCompanyLogo(window, business, path);
}
