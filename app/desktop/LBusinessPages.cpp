/*
 * Fills two embedded settings pages from the business's option records and writes them back on OK.
 * The company page checks its texts first and stores nothing if one fails; the logo page stores
 * the height and then decides what to do with the logo by comparing the file field with the stored
 * path. The height stays in inches in m_height and in the record, and is converted only where the
 * slider is set or read. The slider, the browse button and OK meet in m_height and the thumbnail,
 * which is redrawn from a file each time.
 */
#include "app/desktop/LBusinessPages.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptionImages.h"
#include "app/data/LProfile.h"
#include "app/data/LRegionalDefaults.h"
#include "app/desktop/LPreviewCompanyLogo.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LImage.h"
#include "llib/graphics/LImageLoad.h"
#include "llib/qt/LFilePanel.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kBubbleWarning = 2;
constexpr const char* kNameMissing = "会社名を入力してください。";
constexpr const char* kNameTooLong = "会社名を短くしてください。";
constexpr const char* kAddressTooLong = "住所を短くしてください。";
constexpr const char* kContactTooLong = "お問い合わせ先詳細を短くしてください。";
constexpr const char* kLogoMissing =
    "ロゴの画像ファイルがありません。参照ボタンをクリックして、ファイルの場所を指定してくださ"
    "い。ロゴを使用されない場合は、この領域は空白にしておいてください。";
// Label and pattern are separated by a NUL. The written final \0 and the literal's own terminator
// together leave an empty string that closes the list.
constexpr char kImageFilter[] = "画像ファイル\0*.jpg;*.jpeg;*.png\0";

constexpr double kMillimetresPerInch = 25.4;
constexpr double kLowestLogoInches = 0.1;
constexpr double kHighestLogoInches = 3.0;
constexpr int kPointsPerInch = 72;

// The registration number's prompt by the location's country.
struct NumberPrompt {
    const char* country;
    const char* prompt;
};
// A country outside this table gets no prompt from here.
constexpr NumberPrompt kNumberPrompts[] = {
    {"GB", "VAT登録番号を入力："},
    {"AU", "ABNを入力："},
    {"CA", "会社番号を入力："},
    {"FR", "SIRETを入力してください。"},
    {"DE", "USt-IdNrを入力してください。"},
};

std::string FieldText(LMacWindow& window, int id) {
    LStringLongTemplate<char> text;
    window.GetText(id, text);
    return text.c_str();
}

// Takes a copy because the trim works on a writable buffer; the result is turned into the returned
// string while that copy still exists.
std::string Trimmed(std::string text) {
    return LStringTrim(text.data());
}

std::string StoredText(const LRecord& record, const char* field) {
    LStringLongTemplate<char> text;
    record.GetString(field, "", text);
    return text.c_str();
}

// An empty path, a missing file and a folder all give false. A symbolic link to a file passes,
// since stat follows it.
bool IsRegularFile(const char* path) {
    struct stat status;
    return path[0] && stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// The part after the last slash or backslash.
void FileNamePart(char* out, const char* path) {
    // Starts at the whole path, so a name without a separator comes back complete, while a path
    // ending in a slash gives an empty name. Scanning bytes is enough in UTF-8: no byte of a
    // multi-byte character equals a slash or backslash.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    utf8strlcpy(out, name, kLFixedBufferSize);
}

} // namespace

// --- Company page ---

LCompanyPage::LCompanyPage(LProfile& business)
    : LEmbeddedPage(false, false, false), m_business(business) {}

// Called here because virtual calls no longer reach this class's overrides once its destructor has
// finished.
LCompanyPage::~LCompanyPage() {
    Destroy();
}

void LCompanyPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LCompanyOptions company;
    LOptionRecordOpen(m_business, company);
    SetText(kIdCompanyName, StoredText(company, "Name").c_str());
    const std::string number = StoredText(company, "Number");
    SetText(kIdCompanyNumber, number.c_str());
    // The prompt hints at the kind of number expected in the user's country, so it is looked up
    // only when there is no number to show.
    if (number.empty()) {
        char country[kLFixedBufferSize];
        LGetLocationCountryISO3166(country);
        for (const NumberPrompt& row : kNumberPrompts)
            if (strcmp(row.country, country) == 0)
                TextPromptSet(kIdCompanyNumber, row.prompt);
    }
    SetText(kIdCompanyAddress, StoredText(company, "Address").c_str());
    SetText(kIdCompanyContact, StoredText(company, "Contact").c_str());
}

// Checks name, name clash, address and contact in that order and stops at the first failure, so
// one bubble is shown at a time.
bool LCompanyPage::CmCheck() {
    const std::string name = Trimmed(FieldText(*this, kIdCompanyName));
    // The size is in bytes and must leave room for the terminator in a kLFixedBufferSize buffer.
    if (name.empty() || name.size() >= kLFixedBufferSize) {
        BubbleTipShow(bubbleTip, kIdCompanyName, name.empty() ? kNameMissing : kNameTooLong,
                      kBubbleWarning);
        return false;
    }
    // Two businesses of one name could not be told apart in the business list.
    const std::string clash = LBusinessNameClash(m_business.GetDatabaseName(), name.c_str());
    if (!clash.empty()) {
        BubbleTipShow(bubbleTip, kIdCompanyName, LBusinessNameClashMessage(clash).c_str(),
                      kBubbleWarning);
        return false;
    }
    // Counted in bytes as typed, without trimming. Exactly 1024 passes; with three-byte Japanese
    // characters that is 341 characters (1023 bytes).
    if (FieldText(*this, kIdCompanyAddress).size() > kCompanyTextMaxBytes) {
        BubbleTipShow(bubbleTip, kIdCompanyAddress, kAddressTooLong, kBubbleWarning);
        return false;
    }
    if (FieldText(*this, kIdCompanyContact).size() > kCompanyTextMaxBytes) {
        BubbleTipShow(bubbleTip, kIdCompanyContact, kContactTooLong, kBubbleWarning);
        return false;
    }
    return true;
}

// Runs the check itself, so no field is written unless all of them pass. The name is stored
// trimmed, in the form CmCheck tested; the other texts are stored as typed.
bool LCompanyPage::CmOk() {
    if (!CmCheck())
        return false;
    LCompanyOptions company;
    LOptionRecordOpen(m_business, company);
    company.SetString("Name", Trimmed(FieldText(*this, kIdCompanyName)).c_str());
    company.SetString("Number", FieldText(*this, kIdCompanyNumber).c_str());
    company.SetString("Address", FieldText(*this, kIdCompanyAddress).c_str());
    company.SetString("Contact", FieldText(*this, kIdCompanyContact).c_str());
    return true;
}

void LCompanyPage::CmHelp() {
    LOpenHelpPage(hWindow, "company");
}

// --- Logo page ---

LLogoPage::LLogoPage(LProfile& business)
    : LEmbeddedPage(false, false, false), m_business(business) {}

// The slider and the thumbnail are still alive at this point, as the teardown in DestroyDialog
// needs.
LLogoPage::~LLogoPage() {
    Destroy();
}

bool LLogoPage::IsMetric() const {
    return m_business.GetMeasurementUnits().iInches == 0;
}

// The callers pass buffers of kLFixedBufferSize bytes. Without a stored logo the result is an
// empty string.
void LLogoPage::StoredLogo(char* out) const {
    LCompanyOptions company;
    LOptionRecordOpen(m_business, company);
    company.GetString("LogoJpeg", "", out);
}

void LLogoPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    char stored[kLFixedBufferSize], name[kLFixedBufferSize];
    {
        LCompanyOptions company;
        LOptionRecordOpen(m_business, company);
        // Comes before the read, so that the name and the thumbnail both use the path as the check
        // left it.
        company.CheckLogoJpegPath();
        company.GetString("LogoJpeg", "", stored);
    }
    FileNamePart(name, stored);
    SetText(kIdLogoFile, name);
    LInvoiceOptions invoice;
    LOptionRecordOpen(m_business, invoice);
    // Must be loaded before SetSliderByUnit and ShowLogoThumbnail, which both work from m_height.
    m_height = invoice.GetOptionDouble("LogoHeight");
    // Starting limits in inches for Init; SetSliderByUnit then sets the range in the business's
    // unit.
    m_slider.minimum = kLowestLogoInches;
    m_slider.maximum = kHighestLogoInches;
    m_slider.Init(*this, kIdLogoHeight);
    SetSliderByUnit();
    m_thumbnail.Init(*this, kIdLogoThumbnail);
    ShowLogoThumbnail(stored);
}

// The two helpers let go of their controls before the base class takes the dialog down.
void LLogoPage::DestroyDialog() {
    m_slider.Destroy();
    m_thumbnail.DestroyPaintControl();
    LEmbeddedPage::DestroyDialog();
}

void LLogoPage::SetSliderByUnit() {
    const double scale = IsMetric() ? kMillimetresPerInch : 1.0;
    m_slider.SetRange(kLowestLogoInches * scale, kHighestLogoInches * scale);
    m_slider.SetValueDoubleNoNotify(m_height * scale);
}

// The unit is asked for again at each activation, so a change made elsewhere reaches the label and
// the slider together.
void LLogoPage::Activate() {
    char label[kLFixedBufferSize];
    tplsnprintf(label, sizeof label, "ロゴの高さ (%s)：", IsMetric() ? "ミリ" : "インチ");
    SetText(kIdLogoHeightLabel, label);
    SetSliderByUnit();
}

// Whenever the file is missing or cannot be loaded or resized, it returns early and the thumbnail
// shown before stays.
void LLogoPage::ShowLogoThumbnail(const char* path) {
    if (!IsRegularFile(path))
        return;
    LImageBuffer image;
    if (!LImage::Load(image, path, kLLogoImageLockTimeoutMs))
        return;
    const LImageFormat& format = image.GetFormat();
    if (format.height <= 0)
        return;
    // One point is drawn as one pixel and the width follows the image's proportions: 0.75 inches
    // gives a height of 54, and a 400 by 200 image then gets a width of 108.
    const int height = int(m_height * kPointsPerInch);
    const int width = int(double(format.width) / format.height * height);
    LImageBuffer thumbnail;
    LImage::Resize(image, thumbnail, width, height, false, LImage::kResizeBicubic);
    if (!thumbnail.IsReady())
        return;
    m_thumbnail.SetImageBuffer(thumbnail);
    m_thumbnail.SetTransparent();
    if (QWidget* control = GetControl(kIdLogoThumbnail))
        MoveControlPixels(kIdLogoThumbnail, control->x(), control->y(), width, height);
}

// After browsing, the field holds a full path and that file is shown. Before that it holds just
// the stored logo's name, which is normally no file by itself, so the stored path is used instead.
void LLogoPage::CmLogoHeightChanged() {
    m_height = m_slider.GetValueDouble() / (IsMetric() ? kMillimetresPerInch : 1.0);
    char shown[kLFixedBufferSize];
    GetTextAndTrim(kIdLogoFile, shown);
    if (IsRegularFile(shown)) {
        ShowLogoThumbnail(shown);
        return;
    }
    char stored[kLFixedBufferSize];
    StoredLogo(stored);
    ShowLogoThumbnail(stored);
}

void LLogoPage::CmBrowseLogo() {
    char path[kLFixedBufferSize], folder[kLFixedBufferSize];
    GetText(kIdLogoFile, path);
    LFile::GetUserPicturesFolder(folder);
    // path goes in as the field's text and comes out as the chosen file; on cancel the field and
    // the thumbnail stay as they were.
    if (!LFilePanel::BrowseReadFilePath(this, path, "会社ロゴを検索", folder, kImageFilter, "jpg",
                                        nullptr, nullptr))
        return;
    SetText(kIdLogoFile, path);
    ShowLogoThumbnail(path);
    char shown[kLFixedBufferSize], stored[kLFixedBufferSize], storedName[kLFixedBufferSize];
    GetTextAndTrim(kIdLogoFile, shown);
    StoredLogo(stored);
    FileNamePart(storedName, stored);
    if (shown[0] && strcmp(shown, storedName) != 0 && !LFile::TestFileExists(shown))
        BubbleTipShow(bubbleTip, kIdLogoBrowse, kLogoMissing, kBubbleWarning);
}

void LLogoPage::CmUpdateLogoField() {
    if (!hWindow)
        return;
    char stored[kLFixedBufferSize];
    StoredLogo(stored);
    SetText(kIdLogoFile, stored);
}

// The height is stored whatever happens to the logo. Then the field decides: empty clears a stored
// logo, the stored name or path changes nothing, and other text is handed over as the new logo.
bool LLogoPage::CmOk() {
    m_height = m_slider.GetValueDouble() / (IsMetric() ? kMillimetresPerInch : 1.0);
    {
        LInvoiceOptions invoice;
        LOptionRecordOpen(m_business, invoice);
        invoice.SetFloat("LogoHeight", m_height);
    }
    char shown[kLFixedBufferSize], stored[kLFixedBufferSize], storedName[kLFixedBufferSize];
    GetTextAndTrim(kIdLogoFile, shown);
    StoredLogo(stored);
    FileNamePart(storedName, stored);
    // The page never refuses: a logo that cannot be taken is said in an alert and the
    // stored one stays.
    if (!shown[0]) {
        if (stored[0])
            LOptionImagesClear(m_business, kLCompanyLogoImage);
        return true;
    }
    // The field shows the stored logo's name while it is unchanged.
    if (strcmp(shown, storedName) == 0 || strcmp(shown, stored) == 0)
        return true;
    LPreviewSetCompanyLogo(*this, m_business, shown);
    return true;
}

// The page's own two ids end here; the rest go to the base class.
void LLogoPage::Command(int id, int detail) {
    switch (id) {
    case kIdLogoHeight:
        CmLogoHeightChanged();
        return;
    case kIdLogoBrowse:
        CmBrowseLogo();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LLogoPage::CmHelp() {
    LOpenHelpPage(hWindow, "logo");
}
