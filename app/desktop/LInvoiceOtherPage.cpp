/*
 * Lets the operator choose a block for each cell of the grid through drop-down lists driven by one
 * table. That table ties a control to its style field, default block and allowed entries, and its
 * index also addresses m_shownBlocks. Setup fills the lists and selects from the current style; a
 * change in a list marks the style customised, and OK writes the cells back. Until the style is
 * customised, each activation loads the lists again.
 */
#include "app/desktop/LInvoiceOtherPage.h"

#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/print/LInvoiceStyleCustomisation.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LWebPage.h"

#include <cstring>
#include <iterator>

namespace {

// The block number travels as item data because it differs from the list position: "会社情報" is
// second in the body list but is block 2, and "請求先" is second in the bottom list but is block 5.
struct Entry {
    const char* text;
    int block;
};
constexpr Entry kHeaderEntries[] = {
    {"なし", 0}, {"請求書の名称", 1}, {"会社情報", 2}, {"請求書情報", 3}, {"会社ロゴ", 4}};
// The title, block 1, is offered in the header only; a body cell whose style holds 1 shows no
// entry.
constexpr Entry kBodyEntries[] = {{"なし", 0}, {"会社情報", 2}, {"請求書情報", 3}, {"会社ロゴ", 4}};
constexpr Entry kBottomEntries[] = {{"なし", 0}, {"請求先", 5}, {"送付先", 6}};

// Pointer and count together, so that lists of different lengths fit the same cell table.
struct Entries {
    const Entry* first;
    size_t count;
};
constexpr Entries kHeader = {kHeaderEntries, std::size(kHeaderEntries)};
constexpr Entries kBody = {kBodyEntries, std::size(kBodyEntries)};
constexpr Entries kBottom = {kBottomEntries, std::size(kBottomEntries)};

// One row per cell. A new row also needs a larger m_shownBlocks, whose size is written out as 11
// in the class.
struct Cell {
    int id;
    const char* field;
    int defaultBlock;
    Entries entries;
};

// In the order OK writes them; the defaults are those of the default style too.
constexpr Cell kCells[] = {
    {kIdOtherHeaderLeft, "TextBlockLeftHeader", 0, kHeader},
    {kIdOtherHeaderMiddle, "TextBlockMiddleHeader", 0, kHeader},
    {kIdOtherHeaderRight, "TextBlockRightHeader", 1, kHeader},
    {kIdOtherTopLeft, "TextBlockTopLeft", 0, kBody},
    {kIdOtherTopMiddle, "TextBlockTopMiddle", 0, kBody},
    {kIdOtherTopRight, "TextBlockTopRight", 0, kBody},
    {kIdOtherMiddleLeft, "TextBlockMiddleLeft", 2, kBody},
    {kIdOtherCenter, "TextBlockCenter", 0, kBody},
    {kIdOtherMiddleRight, "TextBlockMiddleRight", 3, kBody},
    {kIdOtherBottomLeft, "TextBlockBottomLeft", 5, kBottom},
    {kIdOtherBottomRight, "TextBlockBottomRight", 6, kBottom},
};

// One past the last index, so it can't be mistaken for a cell.
constexpr size_t kNoCell = std::size(kCells);

size_t FindCell(int id) {
    for (size_t i = 0; i < std::size(kCells); ++i)
        if (kCells[i].id == id)
            return i;
    return kNoCell;
}

} // namespace

LInvoiceOtherPage::LInvoiceOtherPage(LProfile& business)
    : LEmbeddedPage(false, true, false), m_business(business) {}

// Destroyed here while the members and this class's overrides still exist; the base destructor
// runs after both are gone.
LInvoiceOtherPage::~LInvoiceOtherPage() {
    Destroy();
}

void LInvoiceOtherPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    // The lists are filled before anything is selected, since SelectBlock finds an entry by its
    // item data.
    for (const Cell& cell : kCells)
        for (size_t i = 0; i < cell.entries.count; ++i) {
            const int index = PDLAddString(cell.id, cell.entries.first[i].text);
            PDLSetItemData(cell.id, index, uint64_t(cell.entries.first[i].block));
        }
    LInvoiceStyleEnsureCustomisedTemplate();
    SetControlsBySelectedTemplate();
}

// The block is remembered even when the list has no entry for it, for CmOk to write back. A
// negative block skips the lookup, where the cast would make it a huge unsigned number.
void LInvoiceOtherPage::SelectBlock(size_t cell, int block) {
    const int id = kCells[cell].id;
    m_shownBlocks[cell] = block;
    PDLSetCurSel(id, block >= 0 ? PDLFindItemData(id, uint64_t(block)) : -1);
}

// A field the style lacks takes its cell's default, such as 3 for the middle right.
void LInvoiceOtherPage::SelectBlocks(const LInvoiceStyleOptions& fields) {
    for (size_t i = 0; i < std::size(kCells); ++i)
        SelectBlock(i, fields.GetInt(kCells[i].field, kCells[i].defaultBlock));
}

// A style without a name counts as the default one. The customised style is read from the
// business's own record, other names from the template list; a name not found there leaves the
// lists as they are.
void LInvoiceOtherPage::SetControlsBySelectedTemplate() {
    char name[kLFixedBufferSize];
    LInvoiceStyleOptions style;
    LInvoiceStyleRead(m_business, style);
    style.GetString("Name", kLDefaultStyleTemplateName, name);
    if (strcmp(name, kLDefaultStyleTemplateName) == 0) {
        LoadDefaultStyleSettings();
        return;
    }
    if (strcmp(name, kLCustomisedStyleTemplateName) == 0) {
        SelectBlocks(style);
        return;
    }
    LInvoiceStyleOptions chosen;
    if (LInvoiceTemplateList().OpenByName(chosen, name))
        SelectBlocks(chosen);
}

void LInvoiceOtherPage::LoadDefaultStyleSettings() {
    for (size_t i = 0; i < std::size(kCells); ++i)
        SelectBlock(i, kCells[i].defaultBlock);
}

// A customised style is not reloaded, because picks not yet written by CmOk exist only in the
// lists.
void LInvoiceOtherPage::Activate() {
    if (!LInvoiceStyleIsCustomised(m_business))
        SetControlsBySelectedTemplate();
}

bool LInvoiceOtherPage::CmOk() {
    LInvoiceStyleWriteCustomised(m_business, [&](LInvoiceStyleOptions& record) {
        for (size_t i = 0; i < std::size(kCells); ++i) {
            // No selection means the list lacks the block. A body cell set from a style holding 5
            // gives index -1 here and writes 5 back, so OK keeps what the operator never saw.
            const int index = PDLGetCurSel(kCells[i].id);
            record.SetInt(kCells[i].field,
                          index >= 0 ? int(PDLGetItemData(kCells[i].id, index)) : m_shownBlocks[i]);
        }
    });
    return true;
}

void LInvoiceOtherPage::CmPreview() {
    if (LInvoiceSettingsPromptSave(m_business, hWindow))
        PostParentCommand(kCmSettingsPreview);
}

void LInvoiceOtherPage::Command(int id, int detail) {
    if (id == kIdOtherPreview) {
        CmPreview();
        return;
    }
    LEmbeddedPage::Command(id, detail);
    // Marking the style customised also stops Activate from overwriting the new pick.
    if (FindCell(id) != kNoCell)
        LInvoiceStyleMarkCustomised(m_business);
}

void LInvoiceOtherPage::CmHelp() {
    LOpenHelpPage(hWindow, "invoiceoption");
}
