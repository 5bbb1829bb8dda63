/*
 * Shows and stores the paper size, margins and fixed block positions. InitDialog loads the options
 * and converts inches to the business's unit, and Store goes the other way through ReadLength.
 * Store runs in a checking pass and a writing pass: CmCheck uses the first alone, CmOk the first
 * and then the second. PositioningChanged keeps the position fields enabled or greyed in step with
 * their tick box, and Command routes the page's own controls, leaving other ids to the base page.
 */
#include "app/desktop/LInvoiceLayoutPage.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LSettingsSheet.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <iterator>
#include <vector>

namespace {

constexpr int kBubbleWarning = 2;
// The row index is itself the stored paper size, so the order must not change. kPaperCount leaves
// out the closing nullptr.
constexpr const char* const kPaperNames[] = {"A4", "レター", "リーガル", nullptr};
constexpr int kPaperCount = 3;
// Limits are inclusive; a millimetre text converts to inches with a rounding error.
constexpr double kMaxSideMargin = 2;
constexpr double kMaxTopBottomMargin = 3;
constexpr double kNearEdgeMargin = 0.5;
// Widens the limits slightly: 50.8 mm typed against the 2 inch maximum still passes if it converts
// to a hair above 2.
constexpr double kLimitTolerance = 1e-9;
// The limit messages are cut to this many bytes.
constexpr size_t kLimitMessageBytes = 260;

constexpr const char* kNotPositive = "正数を入力してください。";
constexpr const char* kPositioningNotice =
    "住所の表示位置は「レイアウト」で行った設定が「デザイン」の設定に優先されます。現在設定され"
    "ているテンプレートを確認し、全てが正しく表示されていることをご確認ください。";

// Ties an edit box to the option field it shows. InitDialog and Store walk the same tables, so a
// new position added there is both loaded and saved.
struct Length {
    int id;
    const char* field;
};
constexpr Length kAddressPositions[] = {
    {kIdLayoutBillToTop, "CustomerAddressMarginTop"},
    {kIdLayoutBillToLeft, "CustomerAddressMarginLeft"},
    {kIdLayoutShipToTop, "CustomerShippingMarginTop"},
    {kIdLayoutShipToLeft, "CustomerShippingMarginLeft"},
};
constexpr Length kCompanyPositions[] = {
    {kIdLayoutCompanyTop, "CompanyInfoMarginTop"},
    {kIdLayoutCompanyLeft, "CompanyInfoMarginLeft"},
};
// Runs of consecutive control ids that are switched together. Each run holds its position boxes
// but not its own tick box (10009 and 10022 lie outside), which must stay usable to turn the block
// on again.
constexpr int kFirstAddressDependent = 10011;
constexpr int kLastAddressDependent = 10020;
constexpr int kFirstCompanyDependent = 10023;
constexpr int kLastCompanyDependent = 10027;

} // namespace

LInvoiceLayoutPage::LInvoiceLayoutPage(LProfile& business)
    : LEmbeddedPage(false, true, false), m_business(business) {}

LInvoiceLayoutPage::~LInvoiceLayoutPage() {
    // Runs while the object is still a LInvoiceLayoutPage; in the base destructor virtual calls no
    // longer reach this class's overrides.
    Destroy();
}

void LInvoiceLayoutPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    PDLFill(kIdLayoutPaperSize, kPaperNames);
    // A5 and A6 have no row: nothing is selected and OK keeps them.
    const int paper = options.GetPaperSize();
    PDLSetCurSel(kIdLayoutPaperSize, paper < kPaperCount ? paper : -1);
    const auto showLength = [&](int id, const char* field) {
        char text[kLFixedBufferSize];
        LLocaleFormatMeasurementUnitToLocal(m_business.GetMeasurementUnits(),
                                            options.GetOptionDouble(field), text);
        SetText(id, text);
    };
    showLength(kIdLayoutMarginSides, "MarginSides");
    showLength(kIdLayoutMarginTopBottom, "MarginTopBottom");
    for (const Length& length : kAddressPositions)
        showLength(length.id, length.field);
    for (const Length& length : kCompanyPositions)
        showLength(length.id, length.field);
    const bool address = options.GetOptionBool("AddressPositioningEnabled");
    const bool company = options.GetOptionBool("CompanyInfoPositioningEnabled");
    SetCheck(kIdLayoutAddressPositioning, address);
    SetCheck(kIdLayoutCompanyPositioning, company);
    // Enabled directly and not through PositioningChanged, whose notice would otherwise appear
    // whenever the page opens with positioning on.
    for (int id = kFirstAddressDependent; id <= kLastAddressDependent; ++id)
        EnableControl(id, address);
    for (int id = kFirstCompanyDependent; id <= kLastCompanyDependent; ++id)
        EnableControl(id, company);
}

bool LInvoiceLayoutPage::ReadLength(int id, double& inches) {
    char text[kLFixedBufferSize];
    GetTextAndTrim(id, text);
    // The text is checked before it is converted, and inches is assigned only on success, so a
    // refused box leaves the caller's value alone.
    if (!LQVPositiveNumFilter(m_business, text)) {
        BubbleTipShow(bubbleTip, id, kNotPositive, kBubbleWarning);
        return false;
    }
    inches = LLocaleFormatLocalToMeasurementUnit(m_business.GetMeasurementUnits(), text);
    return true;
}

bool LInvoiceLayoutPage::CmCheck() {
    return Store(false);
}

bool LInvoiceLayoutPage::CmOk() {
    // The && matters: the writing pass starts only after every field has passed the first one.
    return Store(false) && Store(true);
}

// In the writing pass each margin is stored right after its own check, before the later fields are
// read. Called with write true alone, it could store the margins and then refuse a position, so a
// checking pass has to come first.
bool LInvoiceLayoutPage::Store(bool write) {
    const LLocaleMeasurementUnitProfile& units = m_business.GetMeasurementUnits();
    const char* unitWord = units.iInches ? "インチ" : "ミリ";
    // Returns false so that a caller can show the bubble and refuse in one statement. The limit is
    // kept in inches and converted for the message, 2 inches being 50.8 mm.
    const auto refuseAboveLimit = [&](int id, const char* format, double limit) {
        char shown[kLFixedBufferSize];
        LLocaleFormatMeasurementUnitToLocal(units, limit, shown);
        char message[kLimitMessageBytes];
        tplsnprintf(message, sizeof message, format, shown, unitWord);
        BubbleTipShow(bubbleTip, id, message, kBubbleWarning);
        return false;
    };
    // Checked whole first (write false), so that a refusal stores nothing.
    LOptions options;
    LOptionRecordOpen(m_business, options);
    double inches = 0;
    if (!ReadLength(kIdLayoutMarginSides, inches))
        return false;
    if (inches > kMaxSideMargin + kLimitTolerance)
        return refuseAboveLimit(kIdLayoutMarginSides, "左右の余白は%s%s以下なければなりません。",
                                kMaxSideMargin);
    if (write)
        options.SetFloat("MarginSides", inches);
    if (!ReadLength(kIdLayoutMarginTopBottom, inches))
        return false;
    if (inches > kMaxTopBottomMargin + kLimitTolerance)
        return refuseAboveLimit(kIdLayoutMarginTopBottom,
                                "上下の余白は%s%s以下なければなりません。", kMaxTopBottomMargin);
    // Limited to the writing pass so that CmOk shows the warning once, not twice. It only informs,
    // and the margin is stored afterwards. A margin of exactly 0.5 inches (12.7 mm) does not
    // trigger it.
    if (write && inches < kNearEdgeMargin - kLimitTolerance) {
        LAlert warning(hWindow,
                       "余白の位置が用紙の端に近すぎる為、画面の端が切れる可能性があります。",
                       "上下の余白");
        warning.SetButtonText(1, "OK");
        warning._Run();
    }
    if (write)
        options.SetFloat("MarginTopBottom", inches);
    // Positions are checked only while their box is ticked.
    const auto savePositions = [&](int checkBox, const char* flag, const auto& positions) {
        // Unticking stores only the flag. The stored positions stay as they are, so the next
        // InitDialog shows them again, and whatever is in the greyed boxes is not checked.
        if (!GetCheck(checkBox)) {
            if (write)
                options.SetString(flag, "0");
            return true;
        }
        // All boxes of the block are read before the flag or a position is set, so a bad one
        // leaves the whole block as stored.
        std::vector<double> values(std::size(positions));
        for (size_t i = 0; i < std::size(positions); ++i)
            if (!ReadLength(positions[i].id, values[i]))
                return false;
        if (!write)
            return true;
        options.SetString(flag, "1");
        for (size_t i = 0; i < std::size(positions); ++i)
            options.SetFloat(positions[i].field, values[i]);
        return true;
    };
    if (!savePositions(kIdLayoutAddressPositioning, "AddressPositioningEnabled", kAddressPositions))
        return false;
    if (!savePositions(kIdLayoutCompanyPositioning, "CompanyInfoPositioningEnabled",
                       kCompanyPositions))
        return false;
    if (!write)
        return true;
    const int paper = PDLGetCurSel(kIdLayoutPaperSize);
    // Without a selected row the index falls outside this range and the stored size is left alone.
    if (paper >= 0 && paper < kPaperCount)
        options.SetPaperSize(paper);
    return true;
}

// The notice appears only on turning the option on, and the fields follow once it is closed.
// Nothing is stored here; that waits for Store.
void LInvoiceLayoutPage::PositioningChanged(int checkBox, int firstDependent, int lastDependent) {
    const bool on = GetCheck(checkBox);
    if (on) {
        LAlert notice(hWindow, kPositioningNotice, "住所の表示位置変更をオンにする");
        notice.SetButtonText(1, "OK");
        notice._Run();
    }
    for (int id = firstDependent; id <= lastDependent; ++id)
        EnableControl(id, on);
}

void LInvoiceLayoutPage::CmCHWindowPositionChanged() {
    PositioningChanged(kIdLayoutAddressPositioning, kFirstAddressDependent, kLastAddressDependent);
}

void LInvoiceLayoutPage::CmCHCompanyInfoPositionChanged() {
    PositioningChanged(kIdLayoutCompanyPositioning, kFirstCompanyDependent, kLastCompanyDependent);
}

void LInvoiceLayoutPage::CmPreview() {
    // When the prompt returns false nothing is posted and the page stays as it is.
    if (LInvoiceSettingsPromptSave(m_business, hWindow))
        PostParentCommand(kCmSettingsPreview);
}

void LInvoiceLayoutPage::Command(int id, int detail) {
    switch (id) {
    case kIdLayoutAddressPositioning:
        CmCHWindowPositionChanged();
        return;
    case kIdLayoutCompanyPositioning:
        CmCHCompanyInfoPositionChanged();
        return;
    case kIdLayoutPreview:
        CmPreview();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LInvoiceLayoutPage::CmHelp() {
    LOpenHelpPage(hWindow, "invoicelayout");
}
