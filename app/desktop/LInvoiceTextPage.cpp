/*
 * Edits the captions printed on an invoice and the text attributes of its kinds of printed text.
 * The page works on copies: the constructor loads m_captions and m_sets from the business's
 * records, the controls change those copies, and CmOk writes them back. Cell edits in the captions
 * list come through the column handler into SetCaption. An attribute button opens the dialog on a
 * reference to one set, which the dialog changes in place when it ends with OK. The list is never
 * read back on saving, so a caption that has not reached SetCaption is not saved.
 */
#include "app/desktop/LInvoiceTextPage.h"

#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/layouts/DlgGendlgTEXTATTRIBUTES.h"
#include "app/print/LInvoiceStyleCustomisation.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"

#include <QFont>

#include <iterator>

namespace {

constexpr int kCmTabChanged = 1008;
// This range spans the controls of both panels, so hiding 10009 to 10048 clears whichever panel
// was showing. A control added to a panel needs an id inside it.
constexpr int kIdFirstPanelControl = 10009;
constexpr int kIdLastPanelControl = 10048;

struct CaptionRow {
    const char* name;
    const char* field;
};
// The row number ties together the list row, the index into m_captions and the record field: row 0
// is "Title", row 3 is "DueDateTitle". Fewer rows than kInvoiceCaptionCount would still compile
// and leave null pointers at the end.
constexpr CaptionRow kCaptionRows[kInvoiceCaptionCount] = {
    {"請求書の名称", "Title"},
    {"請求日の名称", "InvoiceDateTitle"},
    {"請求書番号の名称", "InvoiceNoTitle"},
    {"支払い期限の名称", "DueDateTitle"},
    {"請求先住所の名称", "BillingAddressTitle"},
    {"送付先住所の名称", "ShippingAddressTitle"},
    {"営業担当者欄の名称", "SalespersonTitle"},
    {"数量欄の名称", "QuantityColumnTitle"},
    {"品目コード欄の名称", "ItemcodeColumnTitle"},
    {"品名欄の名称", "DescriptionColumnTitle"},
    {"単価欄の名称", "UnitPriceColumnTitle"},
    {"割引欄の名称", "DiscountColumnTitle"},
    {"消費税率欄の名称", "SalesTaxRateColumnTitle"},
    {"消費税額欄の名称", "SalesTaxAmountColumnTitle"},
    {"消費税名の名称", "SalesTaxNameColumnTitle"},
    {"総計欄の名称", "TotalColumnTitle"},
    {"送料の名称", "ShippingCostsTitle"},
    {"発送方法の名称", "ShipByColumnTitle"},
    {"トラッキング番号の名称", "TrackingRefColumnTitle"},
    {"取引先の注文番号の名称", "CustomerPONumColumnTitle"},
    {"注文番号の名称", "OrderNumColumnTitle"},
    {"小計欄の名称", "SubtotalTitle"},
    {"合計欄の名称", "TotalTitle"},
    {"入金済みの名称", "PaidTitle"},
    {"残高欄の名称", "BalanceTitle"},
};

const LVColDynamicGlobal kCaptionColumns[] = {
    {"ヘッダ", 30, 0, 0}, {"名称", 20, 0, 1}, {nullptr, 0, 0, 0}};
// Column 1, the caption text, is edited in place; the entry with -1 ends the table.
constexpr LVExtCol kCaptionCells[] = {{1, kLVColEditText}, {-1, 0}};

// The size entries with their sizes.
constexpr const char* const kSizeEntries[] = {"標準", "縮小", "拡大", nullptr};
// Matched by index with kSizeEntries, so entry 1 (縮小) is size 11. A further size needs a place in
// both arrays and in the choice of entry made by InitDialog.
constexpr int kSizes[] = {12, 11, 13};
constexpr int kStandardSize = 12;

constexpr const char* const kPreferredFaces[] = {"Arial", "Helvetica", "Times New Roman"};
// This array and the next two share one index: at index 1 stand button 117, kLTextAlignCentre and
// icon 385.
constexpr int kAlignButtons[] = {kIdAttributesLeft, kIdAttributesCentre, kIdAttributesRight};
constexpr int kAlignments[] = {kLTextAlignLeft, kLTextAlignCentre, kLTextAlignRight};
constexpr int kAlignIcons[] = {384, 385, 386};
constexpr int kBold = 700;
constexpr int kNormal = 400;

} // namespace

// --- Captions ---

bool InvoiceTextExtColumnHandler::EvLVEditTextChanged(int list, int row, int column,
                                                      const char* text) {
    // The cell and the page's copy are set together, so that what the list shows is what CmOk will
    // write.
    m_page.LVSetColumnString(list, row, column, text);
    m_page.SetCaption(row, text);
    return true;
}

bool InvoiceTextExtColumnHandler::EvLVEditLostFocus(int list, int row, int column, const char* text,
                                                    QWidget*) {
    // Leaving the cell stores its text in the same way as a change does, so both events end in
    // SetCaption.
    return EvLVEditTextChanged(list, row, column, text);
}

// --- The page ---

LInvoiceTextPage::LInvoiceTextPage(LProfile& business, MainDialog*)
    : LEmbeddedPage(false, true, false), m_business(business), m_handler(*this) {
    ReadAttributes();
    LInvoiceOptions invoice;
    LOptionRecordOpen(m_business, invoice);
    // Loaded here and not in InitDialog, so that Caption() has its values before the window is
    // built and InitDialog can fill the list from them.
    for (int row = 0; row < kInvoiceCaptionCount; ++row) {
        char text[kLFixedBufferSize];
        invoice.GetOptionText(kCaptionRows[row].field, text);
        m_captions[row] = text;
    }
}

LInvoiceTextPage::~LInvoiceTextPage() {
    // Runs while m_handler and the other members still exist; they are destroyed only after this
    // body ends.
    Destroy();
}

void LInvoiceTextPage::SetCaption(int row, const char* text) {
    // A row outside the table, such as -1 or 25, is ignored and does not write past m_captions.
    if (row < 0 || row >= kInvoiceCaptionCount)
        return;
    char cut[kLFixedBufferSize];
    utf8strlcpy(cut, text, sizeof cut);
    m_captions[row] = cut;
}

// Overwrites every set in m_sets with the one in the business's style. The captions are left
// alone, since they live in another record.
void LInvoiceTextPage::ReadAttributes() {
    LInvoiceStyleOptions style;
    LInvoiceStyleRead(m_business, style);
    style.GetGlobalTextAttributes(m_sets[kGlobal]);
    style.GetInvoiceTitleTextAttributes(m_sets[kTitle]);
    style.GetCompanyNameTextAttributes(m_sets[kCompany]);
    style.GetHeaderTextAttributes(m_sets[kHeader]);
    style.GetOtherTextAttributes(m_sets[kOther]);
}

void LInvoiceTextPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    const char* const tabs[] = {"名称", "文字属性", nullptr};
    TABInit(kIdTextTabs, tabs);
    HandleTABSelChange(kIdTextTabs, kCmTabChanged);
    TABSetCurSel(kIdTextTabs, 0);
    // Called directly so that the panel of tab 0 is laid out now, without waiting for a tab change
    // command.
    CmTabbedPanelSelChanged();
    LInvoiceStyleEnsureCustomisedTemplate();
    LVInit(kIdTextCaptions, kCaptionColumns, m_handler, kCaptionCells, false);
    // Rows are added in table order, which makes the row number the handler receives a valid index
    // into m_captions.
    for (int row = 0; row < kInvoiceCaptionCount; ++row)
        LVAddRow(kIdTextCaptions, kCaptionRows[row].name, m_captions[row].c_str());
    LRecord style;
    LOptionRecordOpen(m_business, style, kLInvoiceStyleOptionsRecord);
    // A style without this field counts as false, so the per-kind choice is then checked. The two
    // checks are set as opposites, and EnableControls relies on them to decide which buttons can
    // be used.
    const bool global = style.GetBool("UseGlobalTextAttributes", false);
    SetCheck(kIdTextUseGlobal, global);
    SetCheck(kIdTextPerKind, !global);
    EnableControls();
}

void LInvoiceTextPage::CmTabbedPanelSelChanged() {
    // Hides both panels, then shows one run of ids: 10012 to 10018 for tab 1, otherwise 10009 to
    // 10010. The ids of a panel must therefore stay next to each other.
    ShowControlRange(kIdFirstPanelControl, kIdLastPanelControl, false);
    if (TABGetCurSel(kIdTextTabs) == 1)
        ShowControlRange(kIdTextUseGlobal, kIdTextOtherAttributes, true);
    else
        ShowControlRange(kIdFirstPanelControl, kIdTextCaptions, true);
    EndCaptionEdit();
}

// Drops the selection in the captions list, if there is one. Changing the tab, leaving the page
// and CmOk all pass through here before they go on.
void LInvoiceTextPage::EndCaptionEdit() {
    if (LVGetFirstSel(kIdTextCaptions) >= 0)
        LVSelectNone(kIdTextCaptions);
}

void LInvoiceTextPage::Deactivate() {
    EndCaptionEdit();
}

void LInvoiceTextPage::Activate() {
    // A click on the template page copies a template into the style at once. Sets read before that
    // would be out of date, and CmOk would write them over the new template.
    ReadAttributes();
}

void LInvoiceTextPage::EnableControls() {
    EnableControl(kIdTextGlobalAttributes, GetCheck(kIdTextUseGlobal));
    const bool perKind = GetCheck(kIdTextPerKind);
    // Relies on the four per-kind buttons having consecutive ids, 10015 to 10018; an id put
    // between them would be switched along with them.
    for (int id = kIdTextTitleAttributes; id <= kIdTextOtherAttributes; ++id)
        EnableControl(id, perKind);
}

bool LInvoiceTextPage::CmOk() {
    // Must come before the loop that writes the captions, because that loop takes its text from
    // m_captions.
    EndCaptionEdit();
    // Shared by both ways of writing below, so that the customised template and the plain style
    // get the same fields. All five sets are written whichever choice is checked; the flag tells
    // which choice was made.
    const auto writeSets = [&](LInvoiceStyleOptions& record) {
        record.SetString("UseGlobalTextAttributes", GetCheck(kIdTextUseGlobal) ? "1" : "0");
        record.SetGlobalTextAttributes(m_sets[kGlobal]);
        record.SetInvoiceTitleTextAttributes(m_sets[kTitle]);
        record.SetCompanyNameTextAttributes(m_sets[kCompany]);
        record.SetHeaderTextAttributes(m_sets[kHeader]);
        record.SetOtherTextAttributes(m_sets[kOther]);
    };
    // The style takes the sets whatever its name; the customised template only while
    // the style is customised.
    if (!LInvoiceStyleWriteCustomised(m_business, writeSets)) {
        LInvoiceStyleOptions style;
        LInvoiceStyleOpen(m_business, style);
        writeSets(style);
    }
    LInvoiceOptions invoice;
    LOptionRecordOpen(m_business, invoice);
    // Every caption is written, changed or not, and an empty one is written as an empty string.
    for (int row = 0; row < kInvoiceCaptionCount; ++row)
        invoice.SetString(kCaptionRows[row].field, m_captions[row].c_str());
    return true;
}

void LInvoiceTextPage::EditAttributes(Kind kind) {
    // The dialog gets a reference into m_sets, so OK there changes the page's set directly and
    // Cancel leaves it as it was. The changed set reaches the style record in the page's CmOk.
    LTextAttributesRun(hWindow, m_business, m_sets[kind]);
}

void LInvoiceTextPage::CmGlobalTextAttributes() {
    EditAttributes(kGlobal);
}
void LInvoiceTextPage::CmInvoiceTitleTextAttributes() {
    EditAttributes(kTitle);
}
void LInvoiceTextPage::CmCompanyNameTextAttributes() {
    EditAttributes(kCompany);
}
void LInvoiceTextPage::CmHeaderTextAttributes() {
    EditAttributes(kHeader);
}
void LInvoiceTextPage::CmOtherTextAttributes() {
    EditAttributes(kOther);
}

void LInvoiceTextPage::Command(int id, int detail) {
    switch (id) {
    case kCmTabChanged:
        CmTabbedPanelSelChanged();
        return;
    case kIdTextGlobalAttributes:
        CmGlobalTextAttributes();
        return;
    case kIdTextTitleAttributes:
        CmInvoiceTitleTextAttributes();
        return;
    case kIdTextCompanyAttributes:
        CmCompanyNameTextAttributes();
        return;
    case kIdTextHeaderAttributes:
        CmHeaderTextAttributes();
        return;
    case kIdTextOtherAttributes:
        CmOtherTextAttributes();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LInvoiceTextPage::CmHelp() {
    LOpenHelpPage(hWindow, "invoicetext");
}

// --- The text attributes dialog ---

LTextAttributesDialog::LTextAttributesDialog(LProfile& business,
                                             stTextAttributeSettings& attributes, bool colourChoice)
    : m_business(business), m_attributes(attributes), m_colourChoice(colourChoice) {}

void LTextAttributesDialog::AddFontList() {
    // Sizes are given in character units and turned into whole pixels by adding 0.5 and cutting:
    // with characters 7 pixels wide, 16.33 gives 114.31, then 114.81, so 114.
    AddPullDownList(kIdAttributesFont, int(16.33f * fCharWidthPixels + 0.5f),
                    int(0.8f * fCharHeightPixels + 0.5f), int(42 * fCharWidthPixels + 0.5f),
                    int(1.23f * fCharHeightPixels + 0.5f));
    m_fontList.Init(kIdAttributesFont, *this);
    // The faces documents name most come first, in this order.
    for (size_t i = std::size(kPreferredFaces); i-- > 0;) {
        // Going backwards and inserting at 0 leaves Arial on top, then Helvetica, then Times New
        // Roman. A face already in the list is removed first so that it does not appear twice; one
        // that is missing is added all the same.
        const int found = PDLFindString(kIdAttributesFont, kPreferredFaces[i]);
        if (found >= 0)
            PDLDeleteItem(kIdAttributesFont, found);
        PDLInsertString(kIdAttributesFont, 0, kPreferredFaces[i]);
    }
    // A stored face that is not installed is offered as it is, so that OK keeps it.
    int face = PDLFindString(kIdAttributesFont, m_attributes.fontFace);
    if (face < 0 && m_attributes.fontFace[0])
        face = PDLInsertString(kIdAttributesFont, 0, m_attributes.fontFace);
    PDLSetCurSel(kIdAttributesFont, face);
}

void LTextAttributesDialog::InitDialog() {
    AddFontList();
    const ToolListItem tips[] = {
        {kIdAttributesFont, "フォントファミリを変更"}, {kIdAttributesSize, "フォントサイズを変更"},
        {kIdAttributesColour, "文字色を変更"},         {kIdAttributesBold, "太字に変更"},
        {kIdAttributesItalic, "斜体に変更"},           {kIdAttributesLeft, "文字を左揃え"},
        {kIdAttributesCentre, "文字を中央揃え"},       {kIdAttributesRight, "文字を右揃え "}};
    AddTools(m_toolTips, tips, std::size(tips), nullptr, 0);
    PDLFill(kIdAttributesSize, kSizeEntries);
    m_colourPicker.Init(*this, kIdAttributesColour);
    m_colourPicker.color = m_attributes.colour;
    // Without a colour choice the button is disabled, and CmOk then stores LGuiColor(0, 0, 0)
    // whatever the picker holds.
    EnableControl(kIdAttributesColour, m_colourChoice);
    for (size_t i = 0; i < std::size(kAlignButtons); ++i)
        SetButtonImageIcon(kAlignButtons[i], kAlignIcons[i]);
    const int letterSize = int(1.23f * fCharHeightPixels + 0.5f);
    if (QWidget* bold = GetControl(kIdAttributesBold)) {
        QFont font("Times New Roman");
        font.setPixelSize(letterSize);
        font.setBold(true);
        bold->setFont(font);
    }
    if (QWidget* italic = GetControl(kIdAttributesItalic)) {
        QFont font("Times New Roman");
        font.setPixelSize(letterSize);
        font.setItalic(true);
        italic->setFont(font);
    }
    // Bold is shown for a weight of exactly 700. A stored 600 appears unchecked, and OK then turns
    // it into 400.
    SetCheck(kIdAttributesBold, m_attributes.fontWeight == kBold);
    SetCheck(kIdAttributesItalic, m_attributes.italic);
    for (size_t i = 0; i < std::size(kAlignButtons); ++i)
        SetCheck(kAlignButtons[i], m_attributes.alignment == kAlignments[i]);
    const int size = m_attributes.fontSize;
    // Sizes other than the three offered fall to the nearest kind: 15 selects entry 2 (拡大) and 9
    // selects entry 1 (縮小). OK then stores 13 or 11 in their place.
    PDLSetCurSel(kIdAttributesSize, size == kStandardSize ? 0 : size > kStandardSize ? 2 : 1);
    SetButtonText(kCmOk, "保存");
    SetButtonText(kCmCancel, "戻る");
}

void LTextAttributesDialog::Command(int id, int detail) {
    for (int button : kAlignButtons)
        if (button == id) {
            // Makes the three buttons act as one group: the clicked one is checked and the others
            // cleared, so a second click on the same button leaves it checked.
            for (int other : kAlignButtons)
                SetCheck(other, other == id);
            return;
        }
    LDialog::Command(id, detail);
}

bool LTextAttributesDialog::CmOk() {
    // Done when this dialog ends with OK, before the page's own CmOk asks
    // LInvoiceStyleWriteCustomised whether the style is customised.
    LInvoiceStyleMarkCustomised(m_business);
    char face[kLFixedBufferSize];
    PDLGetText(kIdAttributesFont, face);
    // An empty selection text keeps the face the set already had.
    if (face[0])
        utf8strlcpy(m_attributes.fontFace, face, sizeof m_attributes.fontFace);
    m_attributes.fontWeight = GetCheck(kIdAttributesBold) ? kBold : kNormal;
    m_attributes.italic = GetCheck(kIdAttributesItalic);
    m_attributes.colour = m_colourChoice ? m_colourPicker.color : LGuiColor(0, 0, 0);
    const int size = PDLGetCurSel(kIdAttributesSize);
    // With no entry selected the index is negative and the old size stays. Entry 2 gives
    // kSizes[2], which is 13.
    if (size >= 0 && size < int(std::size(kSizes)))
        m_attributes.fontSize = kSizes[size];
    // The first checked button decides; if none is checked, the alignment is left unchanged.
    for (size_t i = 0; i < std::size(kAlignButtons); ++i)
        if (GetCheck(kAlignButtons[i])) {
            m_attributes.alignment = kAlignments[i];
            break;
        }
    return true;
}

void LTextAttributesDialog::DestroyDialog() {
    // The font list and the tooltips were set up by InitDialog on this dialog's controls, so they
    // are released before the base class takes the dialog down.
    m_fontList.Destroy(kIdAttributesFont, *this);
    m_toolTips.Destroy();
    LDialog::DestroyDialog();
}

void LTextAttributesDialog::CmHelp() {
    LOpenHelpPage(hWindow, "textattributes");
}

bool LTextAttributesRun(QWidget* parentView, LProfile& business,
                        stTextAttributeSettings& attributes) {
    // The dialog lives for this call and keeps references to both arguments. The colour choice is
    // always on here.
    LTextAttributesDialog dialog(business, attributes, true);
    LDialog::OpenGenData gen(kDlgGendlgTEXTATTRIBUTESCaption, kDlgGendlgTEXTATTRIBUTESWidth,
                             kDlgGendlgTEXTATTRIBUTESHeight, DlgGendlgTEXTATTRIBUTES<LDialog>,
                             false);
    return dialog.Open(parentView, gen);
}
