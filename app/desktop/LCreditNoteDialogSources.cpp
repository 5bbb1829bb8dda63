// The credit-note editor filled from elsewhere: an invoice or a draft credit note picked
// with the create-from selector, and the customer typed or chosen.
#include "app/desktop/LCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteRecordMethods.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LProfile.h"
#include "app/desktop/LCreditNoteListWindow.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <string>

namespace {

// ApplyCustomer compares the field with this prompt, so that it is not looked up as a customer's
// name.
constexpr const char* kCustomerPrompt = "[取引先を選択]";
constexpr int kSourceInvoice = 0;
constexpr int kSourceDraft = 1;
constexpr int kTaxExempt = 1;

} // namespace

// Both source keys are emptied before a chooser opens, so a cancelled choice leaves no earlier
// invoice recorded as the source. Choosing a draft leaves them empty too; an invoice key is stored
// once the form is filled.
void LCreditNoteDialog::ChooseSource() {
    m_szSourceOrder[0] = 0;
    m_szSourceInvoice[0] = 0;
    switch (PDLGetCurSel(kIdCrnSource)) {
    case kSourceDraft: {
        UpdateTool(m_toolTip, kIdCrnSourceList, "ここをクリックして貸方票を選択する。", nullptr,
                   nullptr, 0);
        // The key of the credit note being edited goes along so that it is not offered as its own
        // source.
        const std::string chosen = LSelectDraftCreditNote(hWindow, m_business, m_szCreditNoteKey);
        if (!chosen.empty())
            ApplyDraft(chosen.c_str());
        break;
    }
    case kSourceInvoice: {
        UpdateTool(m_toolTip, kIdCrnSourceList, "ここをクリックして請求書を選択する。", nullptr,
                   nullptr, 0);
        const std::string chosen =
            LSelectInvoice(hWindow, m_business, kLInvoiceTypesByPullDown, nullptr, "");
        if (chosen.empty())
            break;
        ApplyInvoice(chosen.c_str());
        utf8strlcpy(m_szSourceInvoice, chosen.c_str(), sizeof m_szSourceInvoice);
        break;
    }
    default:
        break;
    }
}

// The form is left as it was when the record cannot be opened. Otherwise the grid is emptied
// before the invoice's items are loaded, and the totals come last because they depend on those
// items.
void LCreditNoteDialog::ApplyInvoice(const char* key) {
    LInvoice invoice;
    if (!m_business.GetInvoices().Open(invoice, key))
        return;
    CopyDocument(invoice);
    SetText(kIdCrnInvoices, key);
    grid.ClearItems();
    grid.LoadItemsFromRecord(invoice);
    invoice.Invalidate();
    ApplyTotals();
}

void LCreditNoteDialog::ApplyDraft(const char* key) {
    LCreditNote draft;
    if (!m_business.GetCreditNotesDrafts().Open(draft, key))
        return;
    CopyDocument(draft);
    LStringLongTemplate<char> invoices;
    draft.GetAppliedToInvoices(invoices, m_business);
    SetText(kIdCrnInvoices, invoices);
    grid.ClearItems();
    grid.LoadItemsFromRecord(draft);
    draft.Invalidate();
    ApplyTotals();
}

// force refills the form even when the name is the one last applied. whileTyping marks a name
// still being entered, and a customer found that way is remembered in the flag. Typing "AB", a
// known customer, fills the address and sets the flag; "ABC", unknown, then empties the address,
// sets the rate to 0 and clears the flag; "ABCD" returns early, so an address entered by hand
// since then stays.
void LCreditNoteDialog::ApplyCustomer(bool force, bool whileTyping) {
    // One for the credit-note editors of the process, as the form was last filled.
    static bool bFilledDuringEdit = false;
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0] || IsCustomerNameTooLong(m_business, name) || strcmp(name, kCustomerPrompt) == 0)
        return;
    if (!whileTyping)
        bFilledDuringEdit = false;
    LCustomer customer;
    const bool exists =
        LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, name);
    // Stands before the check for an unchanged name, so picking the same customer again still
    // updates the record method.
    if (exists) {
        recordMethod =
            LCreditNoteRecordMethodFromCustomer(LSalesEditorCustomerMethod(customer), recordMethod);
        ApplyRecordMethodButtonText();
    }
    if (!force && strcmp(name, m_szCurrentCustomer) == 0) {
        SetCheck(kIdCrnSaveCustomer, false);
        return;
    }
    utf8strlcpy(m_szCurrentCustomer, name, sizeof m_szCurrentCustomer);
    EnableControl(kIdCrnEditCustomer, exists);
    if (!exists) {
        // The customer is made when the credit note is saved.
        SetCheck(kIdCrnSaveCustomer, true);
        EnableControl(kIdCrnSaveCustomer, false);
        // What was typed stays unless it came from a customer found while typing.
        if (!bFilledDuringEdit)
            return;
        bFilledDuringEdit = false;
    } else {
        bFilledDuringEdit = whileTyping;
    }
    LSalesEditorShowCustomerSalesPersonAndTax(*this, kIdCrnSalesPerson, kIdCrnTax,
                                              exists ? &customer : nullptr);
    LStringLongTemplate<char> address;
    if (exists)
        LCustomerGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                                "FullAddress", address);
    SetText(kIdCrnAddress, address);
    grid.ApplyTaxRate(exists && LCustomerGetTax(m_business, name) ? kTaxExempt : 0);
    ApplyTotals();
}

void LCreditNoteDialog::CmCustomerSelChange() {
    ApplyCustomer(false, false);
}

void LCreditNoteDialog::CmCustomerTaxChange() {
    grid.ApplyTaxRate(PDLGetCurSel(kIdCrnTax) == kTaxExempt ? kTaxExempt : 0);
    ApplyTotals();
}

void LCreditNoteDialog::CmSelectCustomer() {
    if (!LSalesEditorSelectCustomer(*this, m_business, kIdCrnCustomer).empty())
        ApplyCustomer(true, false);
}

void LCreditNoteDialog::CmEditCustomer() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    LSalesEditorEditCustomer(*this, *this, m_business, kIdCrnCustomer, kTimerCrnDelayedInit, name);
    // The name may be the same after editing while the address or tax has changed, so force gets
    // past the unchanged-name exit.
    ApplyCustomer(true, false);
}

// A typed name ticks the save box. The box can be changed only for a customer that exists, since
// an unknown one is made when the credit note is saved. An empty name leaves it as it is.
void LCreditNoteDialog::EvTextChanged() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0])
        return;
    SetCheck(kIdCrnSaveCustomer, true);
    EnableControl(kIdCrnSaveCustomer, CustomerExists(name));
}
