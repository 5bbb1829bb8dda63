/*
 * Edits the look of a customised invoice style: borders, header styles and colours on three tabs.
 * The controls are loaded from the style record by SetControlsBySelectedTemplate, or by
 * LoadDefaultStyleSettings when the default style is chosen, and CmOk stores them through Write.
 * In between, Command marks the style as customised at the first edit, which stops Activate from
 * reloading over unsaved changes. The colours live in arrays beside the controls, and their count
 * also decides how many swatches and heading colour entries are offered.
 */
#include "app/desktop/LInvoiceCustomizePage.h"

#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/print/LInvoiceStyleCustomisation.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LImagePainter.h"

#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kCmTabChanged = 1008;
// CmTabbedPanelSelChanged hides this whole range before showing part of it, so a control added to
// a panel needs an id inside it.
constexpr int kIdFirstPanelControl = 10009;
constexpr int kIdLastPanelControl = 10048;
constexpr int kIdColoursHint = 10040;
// A command from an id in this range marks the style as customised; the shade box and the swatches
// are tested separately in Command.
constexpr int kIdFirstStyleControl = 10010;
constexpr int kIdLastStyleControl = 10040;
constexpr int kSwatchWidth = 30;
// The swatch is half a control high.
constexpr float kControlHeightChars = 1.23f;

// The position is the number stored in the style, here and in the header and footer lists, so
// entries cannot be reordered or removed without changing saved styles.
constexpr const char* const kPageBorders[] = {"無し",
                                              "細線、色番号1",
                                              "細線、色番号2",
                                              "太線、色番号1",
                                              "太線、色番号2",
                                              "二重細線、色番号1",
                                              "二重細線、色番号2",
                                              "二重細線、二色",
                                              "二重線、色番号1",
                                              "二重線、色番号2",
                                              "二重線、二色",
                                              nullptr};
constexpr const char* const kHeaderBorders[] = {
    "なし",           "細線、色番号1",     "細線、色番号2",     "太線、色番号1",  "太線、色番号2",
    "二重太線、二色", "二重細線、色番号1", "二重細線、色番号2", "太線の下に細線", nullptr};
constexpr const char* const kFooterBorders[] = {
    "なし",           "細線、色番号1",     "細線、色番号2",     "太線、色番号1",  "太線、色番号2",
    "二重太線、二色", "二重細線、色番号1", "二重細線、色番号2", "細線の下に太線", nullptr};
// A block style's number is its position here. Lists that offer all of them work by index; those
// that offer a part carry the number as item data.
constexpr const char* const kBlockStyles[] = {"なし",
                                              "ブロックの背景：色番号1",
                                              "ブロックの背景：色番号2",
                                              "ブロックの周りを色番号1で囲む",
                                              "ブロックの周りを色番号2で囲む",
                                              "ブロックの上下に色番号1で二重線",
                                              "ブロックの上下に色番号2で二重線",
                                              "ヘッダの上下に色番号1で二重線",
                                              "ヘッダの上下に色番号2で二重線",
                                              "ブロックの左に色番号1で線を引く",
                                              "ブロックの左に色番号2で線を引く",
                                              nullptr};
// The lists whose entries are block styles by item data.
constexpr int kTitleBlockStyles[] = {0, 1, 2, 3, 4, 5, 6, 9, 10};
// With entries left out, position and style number part ways: position 1 in this list is style 3.
constexpr int kRemittanceBlockStyles[] = {0, 3, 4, 5, 6};

// Each entry carries its style number, so a shortened list can still be read and set by the number
// that the record holds.
template <size_t N>
void FillByItemData(LMacWindow& window, int id, const int (&styles)[N]) {
    for (int style : styles)
        window.PDLSetItemData(id, window.PDLAddString(id, kBlockStyles[style]), uint64_t(style));
}

// A stored index the list does not offer shows nothing and is kept at OK.
void SelectIndex(LMacWindow& window, int id, int index) {
    // The count is asked of the list itself, so the list must be filled before this is called.
    window.PDLSetCurSel(id, index >= 0 && index < window.PDLGetCount(id) ? index : -1);
}

void SelectItemData(LMacWindow& window, int id, int data) {
    // Negative data is stopped before the cast, which would turn it into a huge unsigned number.
    window.PDLSetCurSel(id, data >= 0 ? window.PDLFindItemData(id, uint64_t(data)) : -1);
}

// The list's value: its selected index (or item data); with nothing selected, the stored
// value.
int ListValue(LMacWindow& window, int id, bool byItemData, const LInvoiceStyleOptions& stored,
              const char* field) {
    const int index = window.PDLGetCurSel(id);
    // No selection means that the stored value was not on offer, so it is handed back unchanged
    // instead of being overwritten with 0.
    if (index < 0)
        return stored.GetInt(field, 0);
    // In the remittance list, index 1 gives 3 by item data; in a full list the index is already
    // the style number.
    return byItemData ? int(window.PDLGetItemData(id, index)) : index;
}

} // namespace

LInvoiceCustomizePage::LInvoiceCustomizePage(LProfile& business)
    : LEmbeddedPage(false, true, false), m_business(business) {
    LInvoiceStyleOptions style;
    LInvoiceStyleRead(m_business, style);
    // The colours are read this early because InitDialog builds the heading colour list from their
    // count. No swatch is drawn yet, as there is no window.
    CopyColours(style);
}

// The swatch images and buffers are members, so they still exist while Destroy takes the window
// down.
LInvoiceCustomizePage::~LInvoiceCustomizePage() {
    Destroy();
}

void LInvoiceCustomizePage::SetColorsCount(int count) {
    count = std::max(count, 0);
    // With the same count the arrays and their contents are kept. The test of m_pSwatches makes
    // sure that the first call allocates even if the count already matches.
    if (count == m_colorCount && m_pSwatches)
        return;
    // A new count discards the old colours, so the callers fill the array straight afterwards.
    m_pColors = std::make_unique<LGuiColor[]>(size_t(count));
    m_pSwatches = std::make_unique<LGuiJPG[]>(size_t(count));
    m_pSwatchBuffers = std::make_unique<LImageBuffer[]>(size_t(count));
    m_colorCount = count;
}

void LInvoiceCustomizePage::CopyColours(const LInvoiceStyleOptions& style) {
    SetColorsCount(style.GetColorCount());
    for (int i = 0; i < m_colorCount; ++i)
        m_pColors[i] = style.GetColor(i + 1);
}

void LInvoiceCustomizePage::SetColor(int index) {
    // A style may have more colours than there are swatches; the extra ones have no button to draw
    // on but stay in the array for Write.
    if (index < 0 || index >= std::min(m_colorCount, kCustomizeSwatches) || !hWindow)
        return;
    LImageBuffer& buffer = m_pSwatchBuffers[index];
    // Rounds the control height to whole pixels before halving it. A character height of 16 gives
    // 19.68, rounded to 20, and so a swatch 10 pixels high.
    const int height = int(kControlHeightChars * fCharHeightPixels + 0.5f) / 2;
    // The buffer is allocated once and painted over on later calls. A height of at least 1 keeps
    // it from being empty when the font is tiny.
    if (!buffer.IsReady())
        buffer.AllocateNewBuffer(
            LImageFormat(kLPixelFormatB8G8R8A8, kSwatchWidth, std::max(height, 1), false));
    // If the allocation failed, the button simply keeps the image it had.
    if (!buffer.IsReady())
        return;
    {
        // The painter lives in its own block so that it is flushed and gone before the buffer is
        // turned into an image.
        LImageBufferPainter painter(buffer);
        LPaintSurface::FillRect(painter.context, LGuiSolidBrush(m_pColors[index], 255), 0, 0,
                                kSwatchWidth, float(std::max(height, 1)));
        painter.Flush();
    }
    m_pSwatches[index].SetFromImageBuffer(buffer, false);
    SetButtonImage(kIdCustomizeFirstColour + index, m_pSwatches[index]);
}

void LInvoiceCustomizePage::CmColor(int index) {
    if (index < 0 || index >= m_colorCount)
        return;
    LGuiColor colour = m_pColors[index];
    colour.OpenColorPickerDialog(this);
    // The colour is held only in the array until CmOk; the redraw needs it there, since SetColor
    // paints from the array.
    m_pColors[index] = colour;
    SetColor(index);
}

void LInvoiceCustomizePage::InitDialog() {
    LEmbeddedPage::InitDialog();
    CoolButtonContainerInit(*this);
    for (int i = 0; i < kCustomizeSwatches; ++i) {
        const int id = kIdCustomizeFirstColour + i;
        // The swatch replaces the layout's caption.
        SetButtonText(id, "");
        if (auto* tool = qobject_cast<QToolButton*>(GetControl(id)))
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        CoolButtonInit(id, false, false);
    }
    // A starting state only; SetControlsBySelectedTemplate below sets the border radios again from
    // the style.
    SetCheck(kIdCustomizeNoBorder, true);
    PDLFill(kIdCustomizePageBorderStyle, kPageBorders);
    PDLFill(kIdCustomizeHeaderBorder, kHeaderBorders);
    PDLFill(kIdCustomizeFooterBorder, kFooterBorders);
    for (int id :
         {kIdCustomizeGlobalHeaderStyle, kIdCustomizeCompanyStyle, kIdCustomizeAddressStyle})
        PDLFill(id, kBlockStyles);
    // These three lists offer a part of the block styles, so they are filled with item data and
    // have to be read and selected by it as well.
    FillByItemData(*this, kIdCustomizeTitleStyle, kTitleBlockStyles);
    FillByItemData(*this, kIdCustomizeDetailsStyle, kTitleBlockStyles);
    FillByItemData(*this, kIdCustomizeRemittanceStyle, kRemittanceBlockStyles);
    FillColourList();
    const char* const tabs[] = {"枠線", "スタイル", "色", nullptr};
    TABInit(kIdCustomizeTabs, tabs);
    HandleTABSelChange(kIdCustomizeTabs, kCmTabChanged);
    TABSetCurSel(kIdCustomizeTabs, 0);
    // Done before the controls are loaded at the end, so the customised template is in place by
    // the time the page can be edited.
    LInvoiceStyleEnsureCustomisedTemplate();
    // Comes last because it selects entries in the lists filled above; in an empty list
    // SelectIndex would find nothing to select.
    SetControlsBySelectedTemplate();
}

void LInvoiceCustomizePage::FillColourList() {
    PDLClear(kIdCustomizeHeadingColour);
    // "なし" takes position 0, so colour i sits at position i and the index can be stored as it is.
    // Two colours give three entries.
    PDLAddString(kIdCustomizeHeadingColour, "なし");
    for (int i = 1; i <= m_colorCount; ++i) {
        char entry[kLFixedBufferSize];
        tplsnprintf(entry, sizeof entry, "色 #%d", i);
        PDLAddString(kIdCustomizeHeadingColour, entry);
    }
}

void LInvoiceCustomizePage::CmTabbedPanelSelChanged() {
    ShowControlRange(kIdFirstPanelControl, kIdLastPanelControl, false);
    switch (TABGetCurSel(kIdCustomizeTabs)) {
    case 1:
        ShowControlRange(10021, 10039, true);
        break;
    case 2:
        // Shows the hint and one swatch for each colour, as far as there are swatches: two colours
        // show 10040 to 10042.
        ShowControlRange(kIdColoursHint,
                         kIdColoursHint + std::min(m_colorCount, kCustomizeSwatches), true);
        break;
    // Also taken when no tab is selected, so the border panel is the fallback.
    default:
        ShowControlRange(kIdFirstPanelControl, 10020, true);
        break;
    }
}

// Sets the three radios explicitly, so checking one clears the others.
void LInvoiceCustomizePage::SetBorderRadio(int id) {
    for (int radio : {kIdCustomizeNoBorder, kIdCustomizePageBorder, kIdCustomizeHeaderFooter})
        SetCheck(radio, radio == id);
}

void LInvoiceCustomizePage::SetHeaderRadio(bool global) {
    SetCheck(kIdCustomizeGlobalHeader, global);
    SetCheck(kIdCustomizeHeaderPerBlock, !global);
}

void LInvoiceCustomizePage::SetControlsBySelectedTemplate() {
    LInvoiceStyleOptions style;
    LInvoiceStyleRead(m_business, style);
    char name[kLFixedBufferSize];
    // A style without a name counts as the default one.
    style.GetString("Name", kLDefaultStyleTemplateName, name);
    if (strcmp(name, kLDefaultStyleTemplateName) == 0) {
        LoadDefaultStyleSettings();
        return;
    }
    // Sizes the arrays for this style, so it has to run before the swatches are drawn and before
    // the colour list is filled.
    CopyColours(style);
    for (int i = 0; i < m_colorCount; ++i)
        SetColor(i);
    const int pageBorder = style.GetInt("BorderStyle", 0);
    const int headerBorder = style.GetInt("HeaderBorderStyle", 0);
    const int footerBorder = style.GetInt("FooterBorderStyle", 0);
    // A page border wins over header and footer borders if a record holds both, matching Write,
    // which stores one kind and zeroes the other.
    SetBorderRadio(pageBorder != 0                          ? kIdCustomizePageBorder
                   : headerBorder != 0 || footerBorder != 0 ? kIdCustomizeHeaderFooter
                                                            : kIdCustomizeNoBorder);
    SelectIndex(*this, kIdCustomizePageBorderStyle, pageBorder);
    SelectIndex(*this, kIdCustomizeHeaderBorder, headerBorder);
    // The field records that the border is inline, while the box says that it is above, so the
    // value is turned round here and again in Write.
    SetCheck(kIdCustomizeHeaderAbove, !style.GetBool("HeaderBorderStyleInline", false));
    SelectIndex(*this, kIdCustomizeFooterBorder, footerBorder);
    SetHeaderRadio(style.GetBool("UseGlobalHeaderStyle", true));
    SelectIndex(*this, kIdCustomizeGlobalHeaderStyle, style.GetInt("GlobalHeaderStyle", 0));
    // The title, details and remittance lists go by item data, the others by index; mixing them up
    // would select a different style.
    SelectItemData(*this, kIdCustomizeTitleStyle, style.GetInt("InvoiceTitleHeaderStyle", 0));
    SelectItemData(*this, kIdCustomizeDetailsStyle, style.GetInt("InvoiceDetailsHeaderStyle", 0));
    SelectIndex(*this, kIdCustomizeCompanyStyle, style.GetInt("CompanyInfoHeaderStyle", 0));
    SelectIndex(*this, kIdCustomizeAddressStyle, style.GetInt("BillToShipToHeaderStyle", 0));
    // The colour count may have changed with the style, so the list is built again before its
    // entry is selected.
    FillColourList();
    SelectIndex(*this, kIdCustomizeHeadingColour, style.GetInt("TableHeadingTextColor", 0));
    SelectItemData(*this, kIdCustomizeRemittanceStyle,
                   style.GetInt("RemittanceSlipHeaderStyle", 0));
    SetCheck(kIdCustomizeLogoLink, style.GetBool("CompanyInfoIncludesLogo", true));
    SetCheck(kIdCustomizeShade, style.GetBool("ShadeAlternateLines", false));
    CmTabbedPanelSelChanged();
    // Reads the radios, so it has to follow the code that sets them.
    EnableControls();
}

void LInvoiceCustomizePage::LoadDefaultStyleSettings() {
    // The default style is shown with two black colours, whatever was in the arrays before.
    SetColorsCount(2);
    for (int i = 0; i < m_colorCount; ++i) {
        m_pColors[i] = LGuiColor(0, 0, 0);
        SetColor(i);
    }
    SetBorderRadio(kIdCustomizeNoBorder);
    for (int id : {kIdCustomizePageBorderStyle, kIdCustomizeHeaderBorder, kIdCustomizeFooterBorder,
                   kIdCustomizeGlobalHeaderStyle, kIdCustomizeCompanyStyle,
                   kIdCustomizeAddressStyle, kIdCustomizeHeadingColour})
        SelectIndex(*this, id, 0);
    SetCheck(kIdCustomizeHeaderAbove, true);
    SetHeaderRadio(true);
    // Style 0 is offered by all three lists, so the search by item data finds it.
    for (int id : {kIdCustomizeTitleStyle, kIdCustomizeDetailsStyle, kIdCustomizeRemittanceStyle})
        SelectItemData(*this, id, 0);
    // These two settings are kept apart from the style chosen: even for the default style they are
    // read from the record instead of being reset.
    LRecord style;
    LOptionRecordOpen(m_business, style, kLInvoiceStyleOptionsRecord);
    SetCheck(kIdCustomizeLogoLink, style.GetBool("CompanyInfoIncludesLogo", true));
    SetCheck(kIdCustomizeShade, style.GetBool("ShadeAlternateLines", false));
    CmTabbedPanelSelChanged();
    EnableControls();
}

// Each radio governs its own group: the page border list, the header and footer controls up to
// 10020, the global style, and the per-block controls up to 10038. The checks and selections in a
// disabled group are left as they are.
void LInvoiceCustomizePage::EnableControls() {
    EnableControl(kIdCustomizePageBorderStyle, GetCheck(kIdCustomizePageBorder));
    const bool headerFooter = GetCheck(kIdCustomizeHeaderFooter);
    for (int id = kIdCustomizeHeaderBorder; id <= 10020; ++id)
        EnableControl(id, headerFooter);
    EnableControl(kIdCustomizeGlobalHeaderStyle, GetCheck(kIdCustomizeGlobalHeader));
    const bool perBlock = GetCheck(kIdCustomizeHeaderPerBlock);
    for (int id = kIdCustomizeTitleStyle; id <= 10038; ++id)
        EnableControl(id, perBlock);
}

void LInvoiceCustomizePage::Activate() {
    // Edits to a customised style live in the controls until CmOk, and a reload would lose them.
    // Any other style is loaded again, since it may have been switched while another page was in
    // front.
    if (!LInvoiceStyleIsCustomised(m_business))
        SetControlsBySelectedTemplate();
}

void LInvoiceCustomizePage::Write(LInvoiceStyleOptions& record) {
    // The style's colours; those past the swatches as they were read. A customised
    // template with fewer colours takes the style's count with them.
    for (int i = 0; i < m_colorCount; ++i)
        record.SetColor(i + 1, m_pColors[i]);
    // The count is only ever raised. A record with 2 colours that receives 4 gets "Colors" set to
    // 4, while one that already has more keeps its own count.
    if (record.GetColorCount() < m_colorCount)
        record.SetInt("Colors", m_colorCount);
    // All border fields are cleared first and just the chosen kind is filled in below, so a record
    // does not end up with a page border and header borders together.
    record.SetInt("BorderStyle", 0);
    record.SetInt("HeaderBorderStyle", 0);
    record.SetInt("FooterBorderStyle", 0);
    record.SetString("HeaderBorderStyleInline", "0");
    // What a list without a selection shows is kept as it was read from the style.
    LInvoiceStyleOptions stored;
    // Opened separately because record already holds the zeros written above and could no longer
    // supply the earlier values.
    LOptionRecordOpen(m_business, stored);
    if (GetCheck(kIdCustomizePageBorder)) {
        record.SetInt("BorderStyle",
                      ListValue(*this, kIdCustomizePageBorderStyle, false, stored, "BorderStyle"));
    } else if (GetCheck(kIdCustomizeHeaderFooter)) {
        record.SetInt("HeaderBorderStyle", ListValue(*this, kIdCustomizeHeaderBorder, false, stored,
                                                     "HeaderBorderStyle"));
        record.SetInt("FooterBorderStyle", ListValue(*this, kIdCustomizeFooterBorder, false, stored,
                                                     "FooterBorderStyle"));
        record.SetString("HeaderBorderStyleInline", GetCheck(kIdCustomizeHeaderAbove) ? "0" : "1");
    }
    record.SetBool("CompanyInfoIncludesLogo", GetCheck(kIdCustomizeLogoLink));
    const bool global = GetCheck(kIdCustomizeGlobalHeader);
    record.SetString("UseGlobalHeaderStyle", global ? "1" : "0");
    // byItemData must agree with how InitDialog filled each list: true for those from
    // FillByItemData, false for those from PDLFill and the colour list.
    const struct {
        int id;
        const char* field;
        bool byItemData;
    } perBlock[] = {{kIdCustomizeTitleStyle, "InvoiceTitleHeaderStyle", true},
                    {kIdCustomizeDetailsStyle, "InvoiceDetailsHeaderStyle", true},
                    {kIdCustomizeCompanyStyle, "CompanyInfoHeaderStyle", false},
                    {kIdCustomizeAddressStyle, "BillToShipToHeaderStyle", false},
                    {kIdCustomizeHeadingColour, "TableHeadingTextColor", false},
                    {kIdCustomizeRemittanceStyle, "RemittanceSlipHeaderStyle", true}};
    // One side is zeroed: with the global header on, the fields in perBlock, heading colour
    // included, become 0; with it off, GlobalHeaderStyle does.
    record.SetInt("GlobalHeaderStyle", global ? ListValue(*this, kIdCustomizeGlobalHeaderStyle,
                                                          false, stored, "GlobalHeaderStyle")
                                              : 0);
    for (const auto& block : perBlock)
        record.SetInt(block.field,
                      global ? 0
                             : ListValue(*this, block.id, block.byItemData, stored, block.field));
    record.SetBool("ShadeAlternateLines", GetCheck(kIdCustomizeShade));
}

bool LInvoiceCustomizePage::CmOk() {
    // Write is passed as a callback and fills the record it is given. If the call reports false,
    // the controls are loaded again from the stored style; the page counts as confirmed in both
    // cases.
    if (!LInvoiceStyleWriteCustomised(m_business,
                                      [&](LInvoiceStyleOptions& record) { Write(record); }))
        SetControlsBySelectedTemplate();
    return true;
}

void LInvoiceCustomizePage::CmPreview() {
    // The preview is asked of the parent only when the prompt reports success; otherwise the page
    // stays as it is.
    if (LInvoiceSettingsPromptSave(m_business, hWindow))
        PostParentCommand(kCmSettingsPreview);
}

void LInvoiceCustomizePage::Command(int id, int detail) {
    if (id == kCmTabChanged) {
        CmTabbedPanelSelChanged();
    } else if (id >= kIdCustomizeFirstColour && id < kIdCustomizeFirstColour + kCustomizeSwatches) {
        CmColor(id - kIdCustomizeFirstColour);
        LInvoiceStyleMarkCustomised(m_business);
    } else if ((id >= kIdFirstStyleControl && id <= kIdLastStyleControl) ||
               id == kIdCustomizeShade) {
        // From here on Activate leaves the controls alone, so the edits survive a visit to another
        // page.
        LInvoiceStyleMarkCustomised(m_business);
    } else if (id == kIdCustomizePreview) {
        CmPreview();
    }
    // Handled commands are passed to the base class as well, as none of the branches returns
    // early.
    LEmbeddedPage::Command(id, detail);
}

void LInvoiceCustomizePage::CmHelp() {
    LOpenHelpPage(hWindow, "invoicecustomize");
}
