/*
 * Runs the two-tab sheet that makes or edits one item. Both tabs share the caller's code buffer
 * and one document version, read before the tabs load their fields. Each tab's CmOk follows the
 * same path: read the controls, have the data model's rules check them, ask LRecordSheetSave for
 * permission, write, then report the save as done. A failed check or write shows a bubble at the
 * field concerned and returns false. The inventory tab saves under the shared code, so for a new
 * item it depends on the item tab having filled that buffer.
 */
#include "app/desktop/LItemDialog.h"

#include "app/data/LItem.h"
#include "app/data/LItemSheetRules.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollection.h"
#include "app/data/LRecordEdit.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LRecordSheetSave.h"
#include "app/layouts/DlgGendlgINVENTORY.h"
#include "app/layouts/DlgGendlgITEM.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"

#include <string>

namespace {

constexpr int kBubbleError = 2;
// The price placeholder's example, in minor units.
constexpr long long kPlaceholderPrice = 2090;
// The full-width colon after each label.
constexpr const char* kLabelColon = "：";

LFileStoreListBase Items(const LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListItems, kLListKeyField);
}

// Turns the field named by a failed check into the control where the bubble appears. It covers
// both tabs, since they share LItemSheetCheck.
int ControlOf(LItemSheetField field) {
    switch (field) {
    case LItemSheetField::kCode:
        return kIdItemCode;
    case LItemSheetField::kDescription:
        return kIdItemDescription;
    case LItemSheetField::kPrice:
        return kIdItemPrice;
    case LItemSheetField::kQuantity:
        return kIdInventoryQuantity;
    case LItemSheetField::kIdealQuantity:
        return kIdInventoryIdeal;
    case LItemSheetField::kWarnQuantity:
        return kIdInventoryWarn;
    case LItemSheetField::kNone:
        break;
    }
    // A check that names no field is shown at the item code.
    return kIdItemCode;
}

} // namespace

bool LOpenItemDialog(QWidget* parentView, LProfile& business, char* code, bool) {
    // Read before the tabs read the fields: a save made meanwhile makes the sheet's stale.
    LDocumentVersion version = LRecordEditVersionOf(business, kLListItems, code);
    // Both pages keep the pointer to code and a reference to version, so these must outlive the
    // sheet; a code put into the buffer by one tab is seen by the other.
    LItemPage itemPage(business, code, version);
    LInventoryPage inventoryPage(business, code, version);
    // Made after the pages, so that it goes before them.
    LPropertySheet sheet;
    const LDialog::OpenGenData itemLayout(kDlgGendlgITEMCaption, kDlgGendlgITEMWidth,
                                          kDlgGendlgITEMHeight, DlgGendlgITEM<LDialog>, false);
    const LDialog::OpenGenData inventoryLayout(kDlgGendlgINVENTORYCaption, kDlgGendlgINVENTORYWidth,
                                               kDlgGendlgINVENTORYHeight,
                                               DlgGendlgINVENTORY<LDialog>, false);
    sheet.AddPage(&itemPage, itemLayout, kItemTabTitle);
    sheet.AddPage(&inventoryPage, inventoryLayout, kInventoryTabTitle);
    return sheet.Open(parentView, kItemSheetCaption, 0);
}

void LItemTaxListInit(LMacWindow& window, int id, const LTaxOptions& taxOptions) {
    // With two taxes the entries are 0 デフォルト, 1 無し, 2 the first tax and 3 the second, so tax t
    // sits at index t + 1. Without taxes, 無し is the sole entry and has index 0. Changing the order
    // would change the meaning of stored "TaxRate" values.
    const int taxCount = taxOptions.GetOptionInt("TaxSystem");
    if (taxCount < 1) {
        window.PDLAddString(id, kLTaxNameNone);
        window.EnableControl(id, false);
        // The label is found as the next id, for example 14608 for the pull-down 14607, so a
        // caller's layout must keep the two ids adjacent.
        window.EnableControl(id + 1, false);
        return;
    }
    window.PDLAddString(id, kLTaxNameDefault);
    window.PDLAddString(id, kLTaxNameNone);
    for (int t = 1; t <= taxCount; ++t) {
        char name[kLFixedBufferSize];
        taxOptions.GetTaxName(t, name);
        window.PDLAddString(id, name);
    }
}

// --- Item tab ---

void LItemPage::InitDialog() {
    // The price is reformatted when the focus leaves it.
    HandleEditTextFocusLost(kIdItemPrice, kCmItemPriceLeft);
    // Labels and placeholders.
    SetLabel(kIdItemCodeLabel, "ItemcodeColumnTitle");
    SetLabel(kIdItemDescriptionLabel, "DescriptionColumnTitle");
    SetLabel(kIdItemPriceLabel, "UnitPriceColumnTitle");
    SetLabel(kIdItemTaxLabel, "SalesTaxNameColumnTitle");
    TextPromptSet(kIdItemCode, "例： WID2");
    EditPromptSet(kIdItemDescription, "[ここに詳細を記入してください]");
    char example[kLFixedBufferSize];
    // The example follows the business's currency: 2090 minor units are 20.90 where the currency
    // has two decimals, and 2090 in yen.
    LLocaleFormatCurrencyToText(m_business.GetCurrencyProfile(), kPlaceholderPrice, example, "",
                                false);
    TextPromptSet(kIdItemPrice, (std::string("例： ") + example).c_str());
    // The taxes.
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    LItemTaxListInit(*this, kIdItemTax, taxOptions);
    // Entry 0 is the start for a new item and the fallback for a stored rate that has no entry.
    int taxEntry = 0;
    // An existing item; 5. a new one keeps the fields empty.
    LItem item;
    // The code is tested first, so an empty one never reaches Open. A code that cannot be opened
    // leaves the fields empty as well.
    if (m_code[0] && Items(m_business).Open(item, m_code)) {
        SetText(kIdItemCode, m_code);
        LStringLongTemplate<char> description;
        item.GetString("Description", "", description);
        SetText(kIdItemDescription, description);
        char price[kLFixedBufferSize];
        LItemFormatPrice(m_business, item, price);
        SetText(kIdItemPrice, price);
        const int taxRate = item.GetInt("TaxRate", 0);
        // The stored rate is an index into the pull-down and is used only if that entry exists.
        // With two taxes there are four entries, so 3 is accepted, while 4, left from a time with
        // more taxes, falls back to entry 0.
        if (taxOptions.GetOptionInt("TaxSystem") > 0 && taxRate >= 0 &&
            taxRate < PDLGetCount(kIdItemTax))
            taxEntry = taxRate;
    }
    PDLSetCurSel(kIdItemTax, taxEntry);
}

// Takes the label from the invoice captions, so the sheet uses the business's own wording: a
// caption renamed for the invoice column also names the field here.
void LItemPage::SetLabel(int id, const char* titleField) {
    LRecord invoiceOptions;
    LOptionRecordOpen(m_business, invoiceOptions, kLInvoiceOptionsRecord);
    char title[kLFixedBufferSize];
    LOptionGetText(invoiceOptions, kLInvoiceOptionsRecord, titleField, title);
    SetStaticText(id, (std::string(title) + kLabelColon).c_str());
}

void LItemPage::Command(int id, int detail) {
    if (id == kCmItemPriceLeft) {
        ReformatPrice();
        return;
    }
    LPropertyPage::Command(id, detail);
}

// Formats into a second buffer and puts the result back in the field. Nothing is saved here; CmOk
// reads the field again and checks it itself.
void LItemPage::ReformatPrice() {
    char text[kLFixedBufferSize];
    GetText(kIdItemPrice, text);
    char shown[kLFixedBufferSize];
    LItemReformatPrice(m_business, text, shown);
    SetText(kIdItemPrice, shown);
}

bool LItemPage::CmOk() {
    LStringLongTemplate<char> code, description, price;
    GetText(kIdItemCode, code);
    GetText(kIdItemDescription, description);
    GetText(kIdItemPrice, price);
    LItemEntry entry;
    // Fills entry from the raw texts and the tax index. Nothing has been written yet, so a refusal
    // here leaves the record as it was.
    LItemSheetCheck check = LItemReadEntry(m_business, code.c_str(), description.c_str(),
                                           price.c_str(), PDLGetCurSel(kIdItemTax), entry);
    if (!check.Passed()) {
        Refuse(check);
        return false;
    }
    // Gets both codes: m_code is the one the sheet was opened on, empty for a new item, and
    // entry.code is the one now typed. They differ when the item is new or its code was changed.
    LRecordSheetSave save(m_business, kLListItems, m_code, entry.code.c_str(), m_version,
                          kItemKindName);
    if (!save.Allowed(hWindow))
        return false;
    check = LItemSaveEntry(m_business, m_code, entry);
    if (!check.Passed()) {
        Refuse(check);
        return false;
    }
    // Reached only after the write has succeeded, so a refused or failed save is never reported as
    // done.
    save.Done(m_code);
    return true;
}

void LItemPage::Refuse(const LItemSheetCheck& check) {
    BubbleTipShow(bubbleTip, ControlOf(check.field), check.message.c_str(), kBubbleError);
}

void LItemPage::CmHelp() {
    LOpenHelpPage(hWindow, "item");
}

// --- Inventory tab ---

void LInventoryPage::InitDialog() {
    LItem item;
    // A new item leaves the fields empty, and the remembered state stays unmanaged with an empty
    // quantity, which is what CmOk then compares with.
    if (!m_code[0] || !Items(m_business).Open(item, m_code))
        return;
    const struct {
        int id;
        const char* field;
    } levels[] = {{kIdInventoryQuantity, "Quantity"},
                  {kIdInventoryIdeal, "IdealQuantity"},
                  {kIdInventoryWarn, "WarnQuantity"}};
    for (const auto& level : levels) {
        char text[kLFixedBufferSize];
        LItemFormatStock(m_business, item, level.field, text);
        SetText(level.id, text);
    }
    m_shownManaged = item.GetBool("ManageInventory", false);
    SetCheck(kIdInventoryManage, m_shownManaged);
    // Read back from the control and not taken from the formatted text, so that CmOk compares two
    // strings obtained in the same way.
    LStringLongTemplate<char> quantity;
    GetText(kIdInventoryQuantity, quantity);
    m_shownQuantity = quantity.c_str();
}

void LInventoryPage::EnableControls() {
    const bool managed = GetCheck(kIdInventoryManage);
    // The ids 15602 to 15607 hold the three fields and their labels. The check box, 15601, lies
    // outside the run and stays usable, so stock keeping can be switched on again.
    for (int id = kIdInventoryQuantity; id <= kIdInventoryWarnLabel; ++id)
        EnableControl(id, managed);
}

bool LInventoryPage::CmOk() {
    LStringLongTemplate<char> quantity, ideal, warn;
    GetText(kIdInventoryQuantity, quantity);
    GetText(kIdInventoryIdeal, ideal);
    GetText(kIdInventoryWarn, warn);
    LItemStock stock;
    LItemSheetCheck check = LItemReadStock(m_business, GetCheck(kIdInventoryManage),
                                           quantity.c_str(), ideal.c_str(), warn.c_str(), stock);
    // Must follow LItemReadStock, because it uses the manage flag of the stock just read. It
    // compares the state shown at opening with the present one, so that the save can tell a
    // quantity left alone from one the user typed.
    stock.keepQuantity = LItemStockLeftAsShown(m_shownManaged, m_shownQuantity.c_str(),
                                               stock.manage, quantity.c_str());
    if (!check.Passed()) {
        BubbleTipShow(bubbleTip, ControlOf(check.field), check.message.c_str(), kBubbleError);
        return false;
    }
    // The same code is passed twice because this tab cannot rename the item.
    LRecordSheetSave save(m_business, kLListItems, m_code, m_code, m_version, kItemKindName);
    if (!save.Allowed(hWindow))
        return false;
    if (LItemSaveStock(m_business, m_code, stock))
        save.Done(m_code);
    else
        check = {LItemSheetField::kQuantity, kLItemSaveFailed};
    if (!check.Passed()) {
        BubbleTipShow(bubbleTip, ControlOf(check.field), check.message.c_str(), kBubbleError);
        return false;
    }
    return true;
}

void LInventoryPage::CmHelp() {
    LOpenHelpPage(hWindow, "inventory");
}
