// The order editor filled from quotes and from a customer: the quotes' header and lines,
// the customer typed or chosen, the customer and quote selectors, the ship-to address and
// the check of the addresses typed against the customer's.
#include "app/desktop/LOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LQuoteDialog.h"
#include "app/desktop/LQuoteListWindow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <string>

namespace {

// Text the customer box may hold in place of a name. ApplyCustomer compares against it and then
// leaves the form alone.
constexpr const char* kCustomerPrompt = "[取引先を選択]";
// A stored value, counted from 1: it is what SaveOrder writes for row 1 of the terms selector.
constexpr int kDefaultPaymentTerms = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr int kTaxExempt = 1;
constexpr LSalesAddressControls kAddressControls = {kIdOrdCustomer, kIdOrdBillTo, kIdOrdShipTo,
                                                    kIdOrdSameAsBillTo, kIdOrdSaveCustomer};

} // namespace

// Takes one quote number or several separated by commas and goes over them twice: first for the
// header fields, then for the lines. Null or empty input changes nothing.
void LOrderDialog::ApplyQuote(const char* numbers) {
    if (!numbers || !numbers[0])
        return;
    char keys[kLFixedBufferSize];
    utf8strlcpy(keys, numbers, sizeof keys);
    // The whole list is remembered, since the selector shows a single number. SaveOrder marks the
    // quotes in it as ordered.
    utf8strlcpy(m_szAppliedQuotes, keys, sizeof m_szAppliedQuotes);
    LFileStoreListBase quotes(m_business.GetDataStore(), kLListQuotes, kLListKeyField);
    LFileStoreListBase customers(m_business.GetDataStore(), kLListCustomers, kLListKeyField);
    // Each quote overwrites the header fields of the one before, so the last one wins unless the
    // loop stops early. With "12,15,18" and a given customer who owns 15, the form keeps the
    // header of 15 and 18 is not read here.
    for (LCommaSeparatedListIteratorTemplate<char> key(keys); !key.IsFinished(); key.Next()) {
        LQuote quote;
        // A number that does not open ends the call before the grid is cleared, so the lines
        // already there stay.
        if (!quotes.Open(quote, key.GetItem()))
            return;
        char customer[kLFixedBufferSize], quoteCustomer[kLFixedBufferSize], text[kLFixedBufferSize];
        quote.GetString("Customer", "", quoteCustomer);
        // A customer given to the dialog takes precedence over the one named in the quote.
        utf8strlcpy(customer, m_szGivenCustomer[0] ? m_szGivenCustomer : quoteCustomer,
                    sizeof customer);
        LCustomer record;
        // Payment terms come from the customer's record, not from the quote. They are left alone
        // when the customer was given or does not open.
        if (!m_szGivenCustomer[0] && customer[0] && customers.Open(record, customer))
            SelectPaymentTerms(record.GetInt("PaymentTerms", kDefaultPaymentTerms),
                               record.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
        if (customer[0]) {
            CBSetText(kIdOrdCustomer, customer);
            // Marks the name as already applied. An unforced ApplyCustomer then sees no change and
            // does not replace the quote's addresses with the customer's.
            utf8strlcpy(m_szCurrentCustomer, customer, sizeof m_szCurrentCustomer);
        }
        quote.GetString("SalesPerson", "", text);
        CBSetText(kIdOrdSalesPerson, text);
        PDLSetCurSel(kIdOrdTax, quote.GetInt("TaxRate", 0));
        LStringLongTemplate<char> billTo, shipTo, notes;
        quote.GetString("Address", "", billTo);
        quote.GetString("ShippingAddress", "", shipTo);
        SetText(kIdOrdBillTo, billTo);
        SetText(kIdOrdShipTo, shipTo);
        // A quote without a shipping address counts as shipping to the billing address, just like
        // one where both texts are equal.
        SetCheck(kIdOrdSameAsBillTo, shipTo.IsEmpty() || strcmp(shipTo, billTo) == 0);
        quote.GetString("Notes", "", notes);
        SetText(kIdOrdNotes, notes);
        quote.GetString("NotesIternal", "", notes);
        SetText(kIdOrdInternalNotes, notes);
        // The given customer's own quote has the fitting header, so later quotes must not
        // overwrite it.
        if (m_szGivenCustomer[0] && strcmp(quoteCustomer, m_szGivenCustomer) == 0)
            break;
    }
    // Cleared once and not per quote, so that the lines of all the quotes can be gathered in one
    // order. This needs its own loop because the header loop may stop before the last quote.
    grid.ClearItems();
    for (LCommaSeparatedListIteratorTemplate<char> key(keys); !key.IsFinished(); key.Next()) {
        LQuote quote;
        if (!quotes.Open(quote, key.GetItem()))
            return;
        grid.LoadItemsFromRecord(quote);
    }
    ApplyTotals();
}

void LOrderDialog::ApplyQuote() {
    // Row 0 stands for no quote. Choosing it leaves the fields and lines as they are.
    if (PDLGetCurSel(kIdOrdQuote) <= 0)
        return;
    char key[kLFixedBufferSize];
    PDLGetText(kIdOrdQuote, key);
    LStringTrimWhiteSpace(key);
    ApplyQuote(key);
}

void LOrderDialog::CmSelectQuote() {
    const std::string chosen = LSelectQuotes(hWindow, m_business, true);
    // Done even when nothing was chosen, so the selection has to be put back afterwards from
    // m_szAppliedQuotes.
    RefillQuotes();
    if (chosen.empty()) {
        SelectQuoteShown(m_szAppliedQuotes);
        return;
    }
    LCommaSeparatedListIteratorTemplate<char> first(chosen.c_str());
    // The selector can show only one number: for "12,15" it shows 12, while the lines of both are
    // applied below. SaveOrder later stores the number shown.
    if (!first.IsFinished())
        SelectQuoteShown(first.GetItem());
    ApplyQuote(chosen.c_str());
}

void LOrderDialog::CmEditQuote() {
    char key[kLFixedBufferSize];
    PDLGetText(kIdOrdQuote, key);
    LStringTrimWhiteSpace(key);
    // Row 0 may carry a text of its own, so a text that isn't empty does not yet prove that a
    // quote is selected.
    if (!key[0] || PDLGetCurSel(kIdOrdQuote) <= 0)
        return;
    // Applying the quote again replaces the header fields and all lines in the grid, so it happens
    // only when the dialog returns true.
    if (LOpenQuoteDialog(m_pParentView, m_business, key, "", false, false))
        ApplyQuote(key);
}

// Fills the form from the customer named in it. force skips the test for an unchanged name;
// duringEdit marks a fill that a longer name may still undo. An unknown name usually leaves the
// fields as typed, for the customer to be made from them on saving.
void LOrderDialog::ApplyCustomer(bool force, bool duringEdit) {
    // One for the order editors of the process, as the form was last filled.
    static bool bFilledDuringEdit = false;
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0] || IsCustomerNameTooLong(m_business, name) || strcmp(name, kCustomerPrompt) == 0)
        return;
    // The same name again must not overwrite fields edited since, so only the save box is cleared.
    if (!force && strcmp(name, m_szCurrentCustomer) == 0) {
        SetCheck(kIdOrdSaveCustomer, false);
        return;
    }
    utf8strlcpy(m_szCurrentCustomer, name, sizeof m_szCurrentCustomer);
    // A call outside editing forgets any earlier partial match, so an unknown name then keeps what
    // the operator has entered.
    if (!duringEdit)
        bFilledDuringEdit = false;
    LCustomer customer;
    bool exists = LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
                      .Open(customer, name);
    EnableControl(kIdOrdEditCustomer, exists);
    if (!exists) {
        // The customer is made when the order is saved.
        SetCheck(kIdOrdSaveCustomer, true);
        EnableControl(kIdOrdSaveCustomer, false);
        // Handles a name typed past a known one. If "Abe" is a customer and was filled in during
        // editing, "Abel" must not keep Abe's details, so it goes on and shows the defaults. The
        // flag is then false, and "Abelo" returns here without touching the fields.
        if (!bFilledDuringEdit)
            return;
        duringEdit = false;
    }
    bFilledDuringEdit = duringEdit;
    SelectPaymentTerms(exists ? customer.GetInt("PaymentTerms", kDefaultPaymentTerms)
                              : kDefaultPaymentTerms,
                       exists ? customer.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays)
                              : kDefaultPaymentTermsDays);
    // A null customer is passed when a partial match was typed past. Both calls then have no
    // record to show.
    LSalesEditorShowCustomerSalesPersonAndTax(*this, kIdOrdSalesPerson, kIdOrdTax,
                                              exists ? &customer : nullptr);
    LSalesEditorShowCustomerAddresses(*this, kAddressControls, exists ? &customer : nullptr);
    // A recurring order keeps its method; otherwise the customer's own method is taken over.
    if (recordMethod != kLOrderSaveAsRecurring && exists) {
        SetRecordMethodFromPreferred(LSalesEditorCustomerMethod(customer));
        ApplyRecordMethodButtonText();
    }
    // A quote of another customer is no longer the order's.
    if (PDLGetCurSel(kIdOrdQuote) > 0) {
        char key[kLFixedBufferSize], quoteCustomer[kLFixedBufferSize] = "";
        PDLGetText(kIdOrdQuote, key);
        LQuote quote;
        bool open = LFileStoreListBase(m_business.GetDataStore(), kLListQuotes, kLListKeyField)
                        .Open(quote, key);
        if (open)
            quote.GetString("Customer", "", quoteCustomer);
        // A quote that no longer opens is treated like one of another customer, and the selector
        // goes back to row 0.
        if (!open || strcmp(quoteCustomer, name) != 0)
            PDLSetCurSel(kIdOrdQuote, 0);
    }
    // The tax selector may have changed above, so the lines and totals have to follow it.
    CmCustomerTaxChange();
}

// The picked name becomes the previous one as well, so AskCustomerChange later compares two equal
// names and not an old one with a new one. Not forced: picking the same name again keeps the
// fields.
void LOrderDialog::CmCustomerSelChange() {
    GetCustomerName(m_szPreviousCustomer);
    ApplyCustomer(false, false);
}

// The grid gets the code 1 or 0, as stored in "TaxRate", not a percentage. Totals must be worked
// out after the lines have it.
void LOrderDialog::CmCustomerTaxChange() {
    grid.ApplyTaxRate(PDLGetCurSel(kIdOrdTax) == kTaxExempt ? kTaxExempt : 0);
    ApplyTotals();
}

// Forced, so that choosing the customer already shown fills the form again from the record. An
// empty answer changes nothing.
void LOrderDialog::CmSelectCustomer() {
    const std::string chosen = LSalesEditorSelectCustomer(*this, m_business, kIdOrdCustomer);
    if (chosen.empty())
        return;
    utf8strlcpy(m_szPreviousCustomer, chosen.c_str(), sizeof m_szPreviousCustomer);
    ApplyCustomer(true, false);
}

void LOrderDialog::CmEditCustomer() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!LSalesEditorEditCustomer(*this, *this, m_business, kIdOrdCustomer, kTimerOrdDelayedInit,
                                  name))
        return;
    // The buffer was handed to the call above, so this takes the name as it stands after the
    // editing.
    utf8strlcpy(m_szPreviousCustomer, name, sizeof m_szPreviousCustomer);
    ApplyCustomer(true, false);
}

// Leaves out the save box, the last entry of kAddressControls, so that member keeps its default.
void LOrderDialog::ApplyShipToSameAsBillTo() {
    LSalesEditorApplyShipToSame(*this, m_business,
                                {kIdOrdCustomer, kIdOrdBillTo, kIdOrdShipTo, kIdOrdSameAsBillTo},
                                m_shipTo);
}

void LOrderDialog::EvTextChanged() {
    LSalesEditorFollowTypedAddresses(*this, m_business, kAddressControls);
}

void LOrderDialog::DelayedInit() {
    // The refill stands first in the condition and so runs each time. The focus moves only if it
    // returns true and the customer box is enabled.
    if (LSalesEditorRefillCustomers(*this, m_business, kIdOrdCustomer, m_szCurrentCustomer,
                                    "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してく"
                                    "ださい。注文書を記録すると、取引先情報が作成されます。") &&
        IsControlEnabled(GetControl(kIdOrdCustomer)))
        SetFocus(kIdOrdCustomer);
}
