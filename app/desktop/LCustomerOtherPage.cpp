/*
 * Runs the customer sheet's page for shipping address, invoice method, terms, salesperson, group,
 * tax exemption and notes. InitDialog fills the lists first and then shows either the stored
 * customer or the defaults for a new one, depending on whether m_shared.key is empty. The shipping
 * address and method text pass through m_shared: Activate and Deactivate move the address between
 * it and the field, and EnableControls copies the method out. CmOk gathers the fields into one
 * entry and writes it once the save is allowed. With m_bOnlyOtherPage, address and notes are
 * blanked, locked and left out of the save.
 */
#include "app/desktop/LCustomerOtherPage.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LCustomerGroupList.h"
#include "app/desktop/LRecordSheetSave.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LWebPage.h"

#include <string>

namespace {

constexpr int kGroupListImage = 368;
constexpr int kTermsDaysMin = 1;
constexpr int kTermsDaysMax = 365;
// A stored terms code, not a list position: it goes through LCustomerTermsIndexOf before it
// selects an entry. kTermsOnAccountEntry, in contrast, is a position in kTermsEntries.
constexpr int kDefaultTerms = 2;
constexpr int kDefaultTermsDays = 30;
constexpr int kTermsOnAccountEntry = 1;
// The order is fixed by kTermsOnAccountEntry: position 1 is the entry that takes a number of days.
constexpr const char* kTermsEntries[] = {"代引き", "売掛け（日数）"};

std::string Text(LMacWindow& window, int id) {
    LStringLongTemplate<char> text;
    window.GetText(id, text);
    return text.c_str();
}

} // namespace

void LCustomerOtherPage::InitDialog() {
    ShowControl(kIdCustomerOtherSpacer, false);
    EditPromptSet(kIdCustomerNotes, "[社内メモを入力]");
    FillLists();
    UDInit(kIdCustomerTermsDays, kTermsDaysMin, kTermsDaysMax, 1);
    SetButtonImage(kIdCustomerGroupList, kGroupListImage);
    UpdateTool(m_toolTip, kIdCustomerTaxExempt,
               "この取引先との取引には課税しない場合はここにチェックを入れてください。", nullptr,
               nullptr, 0);
    UpdateTool(m_toolTip, kIdCustomerMethod,
               "請求書の送信方法を選択してください。最後に選択した送信方法がデフォルトになります",
               nullptr, nullptr, 0);
    UpdateTool(m_toolTip, kIdCustomerGroupList,
               "この取引先が所属する取引先グループを選択してください。", nullptr, nullptr, 0);
    InitCustomerGroupList();
    // The lists must be filled by now, as both branches select entries in them.
    if (m_shared.key[0])
        ShowCustomer();
    else
        ShowNewCustomer();
    // The other tab alone leaves the address and notes alone.
    if (m_bOnlyOtherPage) {
        // Has to follow ShowCustomer, which fills these fields. The blanks do not reach the
        // record, because CmOk then clears writeShipTo and sets keepNotes.
        for (int id : {kIdCustomerShipTo, kIdCustomerNotes})
            SetText(id, "");
        for (int id :
             {kIdCustomerShipTo, kIdCustomerShipToLabel, kIdCustomerNotes, kIdCustomerNotesLabel})
            EnableControl(id, false);
    }
    // Both lists send the same command, as EnableControls handles the two at once: the days field
    // for the terms, the shared text for the method.
    HandlePDLSelChange(kIdCustomerTerms, kCmCustomerTermsChanged);
    HandlePDLSelChange(kIdCustomerMethod, kCmCustomerTermsChanged);
}

void LCustomerOtherPage::FillLists() {
    for (const char* method : kLCustomerMethodNames)
        PDLAddString(kIdCustomerMethod, method);
    for (const char* terms : kTermsEntries)
        PDLAddString(kIdCustomerTerms, terms);
    // The empty first entry lets the user choose no salesperson.
    CBAddString(kIdCustomerSalesPerson, "");
    CBAddStrings(kIdCustomerSalesPerson, LCustomerSalesPersonKeys(m_business));
}

void LCustomerOtherPage::InitCustomerGroupList() {
    CBClear(kIdCustomerGroup);
    CBAddStrings(kIdCustomerGroup, LCustomerGroupNames(m_business));
}

void LCustomerOtherPage::ShowCustomer() {
    LCustomer customer;
    // If the record cannot be opened, the fields keep what InitDialog gave them.
    if (!LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
             .Open(customer, m_shared.key))
        return;
    // The address comes from m_shared, not from the record, so the field shows the sheet's current
    // state.
    SetText(kIdCustomerShipTo, m_shared.shipTo.c_str());
    PDLSetCurSel(kIdCustomerMethod,
                 LCustomerMethodIndexOfCode(customer.GetInt("PreferredMethod", 0)));
    SetCheck(kIdCustomerTaxExempt, customer.GetInt("Tax", 0) == 1);
    PDLSetCurSel(kIdCustomerTerms,
                 LCustomerTermsIndexOf(customer.GetInt("PaymentTerms", kDefaultTerms)));
    UDSetInt(kIdCustomerTermsDays, customer.GetInt("PaymentTermsDays", kDefaultTermsDays));
    char salesPerson[kLFixedBufferSize];
    customer.GetString("SalesPerson", "", salesPerson);
    CBSetCurSel(kIdCustomerSalesPerson, salesPerson);
    // A name without record is still the customer's: shown, so that OK keeps it.
    if (CBGetCurSel(kIdCustomerSalesPerson) < 0)
        CBSetText(kIdCustomerSalesPerson, salesPerson);
    LStringLongTemplate<char> notes;
    customer.GetString("Notes", "", notes);
    SetText(kIdCustomerNotes, notes);
    char group[kLFixedBufferSize];
    customer.GetString("Group", kLCustomerDefaultGroup, group);
    // Set as text, so a group missing from the list is still shown and survives OK.
    CBSetText(kIdCustomerGroup, group);
}

// Defaults come from the business's tax and invoice options, with the same fallbacks as a stored
// customer: terms code 2 and 30 days.
void LCustomerOtherPage::ShowNewCustomer() {
    PDLSetCurSel(kIdCustomerMethod, 0);
    LRecord taxOptions, invoiceOptions;
    LOptionRecordOpen(m_business, taxOptions, kLTaxOptionsRecord);
    LOptionRecordOpen(m_business, invoiceOptions, kLInvoiceOptionsRecord);
    SetCheck(kIdCustomerTaxExempt, taxOptions.GetBool("DefaultExempt", false));
    PDLSetCurSel(kIdCustomerTerms,
                 LCustomerTermsIndexOf(invoiceOptions.GetInt("PaymentTerms", kDefaultTerms)));
    UDSetInt(kIdCustomerTermsDays, invoiceOptions.GetInt("PaymentTermsDays", kDefaultTermsDays));
    taxOptions.Invalidate();
    invoiceOptions.Invalidate();
    // Without any group the field stays empty, as there is no entry to select.
    if (CBGetCount(kIdCustomerGroup) > 0)
        CBSetCurSel(kIdCustomerGroup, 0);
}

void LCustomerOtherPage::EnableControls() {
    // The days count just for credit terms, so for cash on delivery the field is locked but keeps
    // its number.
    EnableControl(kIdCustomerTermsDays, PDLGetCurSel(kIdCustomerTerms) == kTermsOnAccountEntry);
    PDLGetText(kIdCustomerMethod, m_shared.method);
}

void LCustomerOtherPage::Activate() {
    if (m_bOnlyOtherPage)
        return;
    // While the shared flag says to use the other address for shipping, the field is locked and
    // shows the shared text.
    EnableControl(kIdCustomerShipTo, !m_shared.useForShipping);
    SetText(kIdCustomerShipTo, m_shared.shipTo.c_str());
}

void LCustomerOtherPage::Deactivate() {
    // The field is copied back just when it was editable. Otherwise it is a display, or blank with
    // m_bOnlyOtherPage, and would overwrite the shared address.
    if (!m_shared.useForShipping && !m_bOnlyOtherPage)
        m_shared.shipTo = Text(*this, kIdCustomerShipTo);
}

void LCustomerOtherPage::Command(int id, int detail) {
    switch (id) {
    case kCmCustomerTermsChanged:
        EnableControls();
        return;
    case kIdCustomerGroupList:
        CmOpenCustomerGroup();
        return;
    default:
        LPropertyPage::Command(id, detail);
    }
}

void LCustomerOtherPage::CmOpenCustomerGroup() {
    char group[kLFixedBufferSize] = {};
    const bool chosen = LOpenCustomerGroupList(hWindow, m_business, group);
    // Refilled even when nothing was chosen, because groups may have changed in that window. The
    // choice is set afterwards, as the refill clears the list.
    InitCustomerGroupList();
    if (chosen)
        CBSetText(kIdCustomerGroup, group);
}

bool LCustomerOtherPage::CmOk() {
    LCustomerOtherEntry entry;
    // The other tab alone keeps the stored address and notes.
    entry.writeShipTo = !m_shared.useForShipping && !m_bOnlyOtherPage;
    // Read in either case; writeShipTo tells whether it counts.
    entry.shipTo = Text(*this, kIdCustomerShipTo);
    entry.methodIndex = PDLGetCurSel(kIdCustomerMethod);
    entry.taxExempt = GetCheck(kIdCustomerTaxExempt);
    entry.termsIndex = PDLGetCurSel(kIdCustomerTerms);
    entry.termsDays = UDGetInt(kIdCustomerTermsDays);
    char salesPerson[kLFixedBufferSize], group[kLFixedBufferSize];
    CBGetText(kIdCustomerSalesPerson, salesPerson);
    CBGetText(kIdCustomerGroup, group);
    entry.salesPerson = salesPerson;
    entry.group = group;
    entry.keepNotes = m_bOnlyOtherPage;
    entry.notes = Text(*this, kIdCustomerNotes);
    // The same key is passed twice because this page does not rename the customer.
    LRecordSheetSave save(m_business, kLListCustomers, m_shared.key, m_shared.key, m_shared.version,
                          kCustomerKindName);
    // The check must come before the write; a refusal returns false with nothing saved. Done
    // follows after the record has been written.
    if (!save.Allowed(hWindow))
        return false;
    LCustomerSaveOther(m_business, m_shared.key, entry);
    save.Done(m_shared.key);
    return true;
}

void LCustomerOtherPage::CmHelp() {
    LOpenHelpPage(hWindow, "customerother");
}
