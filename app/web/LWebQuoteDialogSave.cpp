// The quote editor's submits: the checks in their order (each shown at its control), the
// customer question, the form written into the working copy or the edited quote, recording
// through the data layer, the draft save, the answers that send the browser on, and Cancel.
#include "app/web/LWebQuoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

// The customer's last method that stands (the desktop never changes it from e-mail).
constexpr int kLastMethodEmail = 2;

// The button's record method.
int MethodOf(const std::string& button) {
    // The captions must match those given to AddSpecialSubmit in the constructor, since the button
    // is known only by its text. Any other caption, including the OK button's "記録", means plain
    // recording.
    if (button == "記録して印刷")
        return kLOrderRecordAndPrint;
    if (button == "記録してメール送信")
        return kLOrderRecordAndEmail;
    if (button == "下書きとして保存")
        return kLOrderSaveAsDraft;
    return kLOrderRecord;
}

} // namespace

// ---- checks

bool LWebQuoteDialog::ValidateDraftQuote() {
    // A draft is checked for its customer only, so its date, tax and lines may still be
    // unfinished.
    return CheckCustomerName(false);
}

bool LWebQuoteDialog::ValidateQuote() {
    // The checks stop at the first failure, so the user sees one message at a time, starting with
    // the date.
    if (!WLIsRealDate(GetTextAndTrim(213).c_str())) {
        PopupControlDataInvalid(213, "有効な見積書発行日を入力してください。");
        return false;
    }
    // Quotes take nothing out of stock: no stock check.
    return CheckCustomerName(true) && CheckDocumentTax() && ValidateItems(kWLFirstItemRowId, false);
}

// ---- saving

bool LWebQuoteDialog::SaveCustomer(LQuote& quote, int recordMethod) {
    char name[kLFixedBufferSize];
    quote.GetString("Customer", "", name);
    // A quote without a customer has nothing to store, which counts as success so that SaveQuote
    // can go on.
    if (!*name)
        return true;
    LFileStoreListBase customers(m_pBusiness->GetDataStore(), kLListCustomers, kLListKeyField);
    // Looked up before the update, so that the callback can tell a stored customer from a new one.
    const bool exists = customers.TestRecordExists(name);
    const std::string salesPerson = GetTextAndTrim(120);
    const std::string billTo = WLMultilineText(GetControlValue(130));
    const std::string shipTo = WLMultilineText(GetControlValue(136));
    const int lastMethod = LQuoteStoredMethodOf(recordMethod);
    return customers.Update(name, [&](LRecord& customer) {
        // A stored customer is made active again and keeps its salesperson; only a new one takes
        // the salesperson from the form.
        if (exists) {
            customer.SetString("Active", "1");
        } else {
            customer.SetString("Name", name);
            if (!salesPerson.empty())
                customer.SetString("SalesPerson", salesPerson.c_str());
        }
        // An address left empty on the form does not erase the stored one.
        if (!billTo.empty())
            customer.SetString("FullAddress", billTo.c_str());
        if (!shipTo.empty())
            customer.SetString("FullShipAddress", shipTo.c_str());
        // A missing LastMethod reads as -1 and so can be set. A stored 2 stays, and a method that
        // maps to 0 changes nothing.
        if (lastMethod && customer.GetInt("LastMethod", -1) != kLastMethodEmail)
            customer.SetInt("LastMethod", lastMethod);
        return true;
    });
}

bool LWebQuoteDialog::SaveQuote(LQuote& quote, int recordMethod) {
    LProfile& business = *m_pBusiness;
    const std::string typed = GetTextAndTrim(109);
    quote.SetString("Customer", typed.c_str());
    const int taxChoice = WLPullDownIndex(GetControlValue(123, "0$"), 2, 0);
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    // Only choice 0 takes the default rate from the options; "1$非課税" gives choice 1 and a default
    // tax of 0 for the lines.
    const int defaultTax = taxChoice == 0 ? taxOptions.GetOptionInt("DefaultRate") : 0;
    quote.SetString("Date", PostedDate().c_str());
    const std::string salesPerson = GetTextAndTrim(120);
    quote.SetString("SalesPerson", salesPerson.c_str());
    WLAddListName(business, kLListSalesPerson, salesPerson);
    quote.SetInt("TaxRate", taxChoice);
    quote.SetString("Address", WLMultilineText(GetControlValue(130)).c_str());
    quote.SetString("ShippingAddress", WLMultilineText(GetControlValue(136)).c_str());
    LDocumentSetShippingAddressRequired(quote);
    quote.SetString("UseOldTaxRates", m_bOldRate ? "1" : "0");
    // Lines kept at their recorded rates are not taken from the form (the page locks them).
    if (!m_bOldRate) {
        // A failure here returns before this method's first Flush of the quote, although the
        // salesperson's name has already gone to the list.
        if (!SaveItemsToRecord(quote, kWLFirstItemRowId, defaultTax))
            return false;
        LQVUpdateDefaultTax(taxOptions, quote, defaultTax);
    }
    taxOptions.Invalidate();
    // The customer is saved from the quote's "Customer" field, so that field must be set before
    // this point.
    if (m_bSaveCustomer && !SaveCustomer(quote, recordMethod))
        return false;
    quote.SetString("Notes", WLMultilineText(GetControlValue(155)).c_str());
    quote.SetString("NotesIternal", WLMultilineText(GetControlValue(156)).c_str());
    // The form's values are flushed before the totals are summed, and the second flush stores the
    // totals. The first step that fails ends the chain and makes the save fail.
    return quote.Flush() && LQuoteSumTotals(business, quote) && quote.Flush();
}

// ---- the buttons

bool LWebQuoteDialog::SaveAsDraft(bool unknownItems) {
    LQuote copy;
    const std::string key = m_form.GetParm("id");
    if (!OpenClaimedCopy(copy) || !SaveQuote(copy, kLOrderSaveAsDraft)) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    std::string saved;
    // KeepCopyAsDraft supplies the key the draft ends up under, which the item page needs when
    // there are unknown items.
    if (!KeepCopyAsDraft(copy, key, saved))
        return false;
    if (unknownItems)
        RedirectItemsSave("quotelist", saved.c_str());
    return true;
}

bool LWebQuoteDialog::Record(const std::string& button, bool unknownItems) {
    LProfile& business = *m_pBusiness;
    const std::string key = m_form.GetParm("id");
    const int method = MethodOf(button);
    LQuote copy;
    if (!OpenClaimedCopy(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    char recordedKey[kLFixedBufferSize];
    // The origin decides which record takes the form: the stored quote when a recorded one was
    // opened, otherwise the working copy. Both branches leave the quote's key in recordedKey for
    // the redirects below.
    if (Origin().list == kLListQuotes) {
        // An edited recorded quote takes the form and keeps its number; the copy goes.
        LQuote recorded;
        if (!business.GetQuotes().Open(recorded, Origin().key.c_str()) ||
            !SaveQuote(recorded, method)) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // SaveQuote has already flushed, so these two changes need a flush of their own.
        recorded.SetString("IsDraft", "0");
        LDocumentSetShippingAddressRequired(recorded);
        if (!recorded.Flush()) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // The copy's record object is released before its draft is deleted, and only after the
        // stored quote has been written. A failed save therefore returns with the copy still in
        // place.
        copy.Invalidate();
        LQVDeleteDraft(business.GetQuotesDrafts(), key.c_str());
        AdvanceOrigin();
        utf8strlcpy(recordedKey, Origin().key.c_str(), sizeof recordedKey);
    } else {
        // A new quote or an edited draft: the copy is recorded under the next number.
        if (!SaveQuote(copy, method)) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        if (!RecordCopy(copy, key, recordedKey,
                        [&](char* draft) { return LQuoteRecord(business, draft, false); }))
            return false;
        // The edited draft goes only once recording has succeeded, so a failure above leaves it in
        // place.
        DeleteEditedDraft();
        business.GetQuotes().Update(recordedKey, [](LRecord& recorded) {
            recorded.SetString("IsDraft", "0");
            LDocumentSetShippingAddressRequired(recorded);
            return true;
        });
    }
    LStringLongTemplate<char> page;
    if (button == "記録して印刷") {
        // The print view reads the session's business; unknown items are not asked about.
        page.sprintf("quoteprintview?type=%U&key=%U&cfm=1", m_type.c_str(), recordedKey);
        Redirect(page.c_str());
        return true;
    }
    if (button == "記録してメール送信") {
        // The plain redirect below carries no key, so the recorded quote has to be stored for the
        // e-mail step first.
        StoreEmailStep(recordedKey);
        if (unknownItems)
            RedirectItemsSave("recordemailinfo", recordedKey);
        else
            Redirect("recordemailinfo");
        return true;
    }
    if (unknownItems)
        RedirectItemsSave("quotelist", recordedKey);
    return true;
}

// The button is read first because it picks the checks: a draft gets the lighter set.
// ContinueSubmit is reached only when they pass, and nothing in SaveAsDraft or Record runs unless
// it agrees.
bool LWebQuoteDialog::CmOk() {
    std::string button;
    if (!BeginSubmit(button))
        return false;
    const bool draft = button == "下書きとして保存";
    if (!(draft ? ValidateDraftQuote() : ValidateQuote()) || !ContinueSubmit())
        return false;
    // Determined before saving and passed along, since it affects only which page the browser goes
    // to after the quote is stored.
    const bool unknownItems = CheckNewItems(kWLFirstItemRowId);
    if (draft)
        return SaveAsDraft(unknownItems);
    return Record(button, unknownItems);
}
