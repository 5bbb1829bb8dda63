// The credit-note editor's submits: the checks in their order, the form written into the
// working copy or the edited credit note, recording through the data layer (number,
// balance), the draft save, applying the credit to the chosen invoice of the same customer
// as the desktop's apply dialog does, the answers that send the browser on, and Cancel.
#include "app/web/LWebCreditNoteDialog.h"

#include "app/data/LAllocationController.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOptions.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"

#include <climits>
#include <cstring>
#include <optional>
#include <strings.h>

namespace {

constexpr const char* kApplied = "請求書に適用済みの貸方票は変更できません。";
constexpr const char* kOldRates = "以前の税率で開いた貸方票は変更できません。";
constexpr const char* kApplyButton = "記録して適用";
constexpr const char* kMailButton = "記録してメール送信";

} // namespace

// ---- checks

std::string LWebCreditNoteDialog::InvoiceDeleted(const std::string& invoiceKey) const {
    return LClaimInvoiceDeletedMessage(invoiceKey.c_str(), m_kind.kindName);
}

bool LWebCreditNoteDialog::ValidateDraftCreditNote() {
    return CheckCustomerName(false);
}

bool LWebCreditNoteDialog::ValidateCreditNote(bool applying) {
    LProfile& business = *m_pBusiness;
    if (!WLIsRealDate(GetTextAndTrim(213).c_str())) {
        PopupControlDataInvalid(213, "正しい貸方票発行日を入力してください。");
        return false;
    }
    if (!CheckCustomerName(true))
        return false;
    const std::string customer = GetTextAndTrim(109);
    if (applying) {
        const std::string invoiceKey = PDLGetText(110);
        if (invoiceKey.empty()) {
            PopupControlDataInvalid(107, "貸方票を適用する請求書を指定してください");
            return false;
        }
        // A recorded invoice of this customer (a draft gets nothing, as its list says).
        LInvoice invoice;
        const bool recorded = WLIsRequestKey(invoiceKey.c_str()) &&
                              business.GetInvoices().Open(invoice, invoiceKey.c_str());
        if (!recorded && !(WLIsRequestKey(invoiceKey.c_str()) &&
                           business.GetInvoicesDrafts().TestRecordExists(invoiceKey.c_str()))) {
            // The invoice the page was drawn with was deleted since; anything else names
            // no invoice.
            PopupControlDataInvalid(110, WLFormShowedInvoice(m_form, invoiceKey)
                                             ? InvoiceDeleted(invoiceKey).c_str()
                                             : kWLBadChoiceText);
            return false;
        }
        if (recorded && !LRecordIsOfCustomer(invoice, customer.c_str())) {
            LStringLongTemplate<char> message;
            message.sprintf("請求書「%s」は、別の取引先宛てに発行されています。 "
                            "%s宛ての請求書のみ選択してください",
                            invoiceKey.c_str(), customer.c_str());
            PopupControlDataInvalid(110, message.c_str());
            return false;
        }
    }
    return CheckDocumentTax() && ValidateItems(kWLFirstItemRowId, false);
}

// ---- saving

bool LWebCreditNoteDialog::SaveCustomer() const {
    const std::string name = GetTextAndTrim(109);
    if (name.empty())
        return true;
    const std::string salesPerson = GetTextAndTrim(120);
    const std::string address = WLMultilineText(GetControlValue(130));
    LFileStoreListBase customers(m_pBusiness->GetDataStore(), kLListCustomers, kLListKeyField);
    const bool exists = customers.TestRecordExists(name.c_str());
    char country[kLFixedBufferSize] = "";
    if (!exists) {
        LOptions options;
        LOptionRecordOpen(*m_pBusiness, options);
        options.GetOptionText("CountryCode", country);
        options.Invalidate();
    }
    return customers.Update(name.c_str(), [&](LRecord& customer) {
        if (!exists) {
            customer.SetString("Name", name.c_str());
            customer.SetString("CustomerCountryCode", country);
            customer.SetString("FullAddress", address.c_str());
            if (!salesPerson.empty())
                customer.SetString("SalesPerson", salesPerson.c_str());
        }
        customer.SetString("Active", "1");
        return true;
    });
}

bool LWebCreditNoteDialog::SaveCreditNote(const char* key) {
    LCreditNote creditNote;
    return WLIsRequestKey(key) && LCreditNoteOpen(*m_pBusiness, creditNote, key) &&
           SaveCreditNote(creditNote);
}

bool LWebCreditNoteDialog::SaveCreditNote(LCreditNote& creditNote) {
    LProfile& business = *m_pBusiness;
    const std::string typed = GetTextAndTrim(109);
    creditNote.SetString("Customer", typed.c_str());
    const int taxChoice = WLPullDownIndex(GetControlValue(123, "0$"), INT_MAX, -1) == 1 ? 1 : 0;
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    const int defaultTax = taxChoice == 0 ? taxOptions.GetOptionInt("DefaultRate") : 0;
    creditNote.SetString("Date", PostedDate().c_str());
    const std::string salesPerson = GetTextAndTrim(120);
    WLAddListName(business, kLListSalesPerson, salesPerson);
    creditNote.SetString("SalesPerson", salesPerson.c_str());
    creditNote.SetInt("TaxRate", taxChoice);
    creditNote.SetString("Address", WLMultilineText(GetControlValue(130)).c_str());
    creditNote.SetString("UseOldTaxRates", m_bOldRate ? "1" : "0");
    LQVUpdateDefaultTax(taxOptions, creditNote, defaultTax);
    taxOptions.Invalidate();
    if (!SaveItemsToRecord(creditNote, kWLFirstItemRowId, defaultTax) || !SaveCustomer() ||
        !LCreditNoteSumTotals(business, creditNote))
        return false;
    creditNote.SetString("Notes", WLMultilineText(GetControlValue(155)).c_str());
    creditNote.SetString("NotesIternal", WLMultilineText(GetControlValue(156)).c_str());
    return creditNote.Flush();
}

// ---- the buttons

bool LWebCreditNoteDialog::SaveAsDraft(bool unknownItems) {
    const std::string key = m_form.GetParm("id");
    LCreditNote copy;
    if (!OpenClaimedCopy(copy) || !SaveCreditNote(copy)) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    std::string saved;
    if (!KeepCopyAsDraft(copy, key, saved))
        return false;
    if (unknownItems)
        RedirectItemsSave("creditnotelist", saved.c_str());
    return true;
}

bool LWebCreditNoteDialog::ApplyToInvoice(const char* creditNoteKey, const std::string& invoiceKey,
                                          const LDocumentVersion& opened) {
    LProfile& business = *m_pBusiness;
    LCreditNote creditNote;
    if (invoiceKey.empty() || !business.GetCreditNotes().Open(creditNote, creditNoteKey))
        return true;
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    // The customer's invoices; a draft or another customer's invoice is not among them.
    LAllocationController allocation(business, false);
    allocation.LoadCustomer(customer);
    const long long remaining = LCreditNoteGetRemainingCredit(business, creditNote);
    allocation.SetAmount(remaining);
    const LSortedInvoice* row = allocation.GetList().Find(invoiceKey.c_str());
    if (!row)
        return true;
    allocation.SetByHand(row->szKey, LCreditNoteShareForInvoice(*row, remaining));
    allocation.Serve();
    const LClaimState state =
        LCreditNoteRecordApplication(business, creditNote, allocation.GetList(), &opened);
    if (state != LClaimState::kCurrent) {
        PopupBoxError(LClaimMessage(state, m_kind.kindName).c_str());
        return false;
    }
    LCoreDataRetotalCustomerData retotal{&business, {}};
    LCharsetsCopyCut(retotal.szCustomer, sizeof retotal.szCustomer, customer, strlen(customer));
    LProcessInterfaceVoid silent;
    Process(silent, retotal);
    return true;
}

bool LWebCreditNoteDialog::Record(const std::string& button, bool unknownItems) {
    LProfile& business = *m_pBusiness;
    const std::string key = m_form.GetParm("id");
    // The invoice to apply to, held from before the credit note is written until the credit
    // is applied: deleted since the checks, it leaves the credit note unrecorded (a draft
    // invoice, which gets nothing, is no reason to). Its customer, the one posted, is held
    // already.
    const std::string invoiceKey = PDLGetText(110);
    std::optional<LDocumentClaim> invoice;
    if (button == kApplyButton) {
        invoice.emplace(business, kLListInvoices, invoiceKey.c_str());
        if (!invoice->IsHeld()) {
            PopupBoxError(LClaimMessage(LClaimState::kBusy, m_kind.kindName).c_str());
            return false;
        }
        if (!invoice->Exists() &&
            !business.GetInvoicesDrafts().TestRecordExists(invoiceKey.c_str())) {
            PopupControlDataInvalid(110, InvoiceDeleted(invoiceKey).c_str());
            return false;
        }
    }
    LCreditNote copy;
    if (!OpenClaimedCopy(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    char documentKey[kLFixedBufferSize];
    // The version of the recorded credit note as this request leaves it.
    LDocumentVersion version;
    const bool edited = Origin().list == kLListCreditNotes;
    if (edited) {
        // An edited recorded credit note takes the form and keeps its number; the copy goes.
        // Credit applied meanwhile (on the desktop) locks it.
        LCreditNote recorded;
        if (!business.GetCreditNotes().Open(recorded, Origin().key.c_str())) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        const bool applied = recorded.GetTotalAppliedAmount(business) > 0;
        recorded.Invalidate();
        if (applied) {
            PopupBoxError(kApplied);
            return false;
        }
        // The edit is one operation with the balances it moves.
        LDocumentEditRecording edit;
        const LQVItemQuantityMap noStock;
        if (!edit.Begin(business, kLQVDocumentCreditNote, Origin().key.c_str(), noStock, false) ||
            !SaveCreditNote(Origin().key.c_str())) {
            // What was saved is finished by the next start.
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        edit.Finish();
        copy.Invalidate();
        LQVDeleteDraft(business.GetCreditNotesDrafts(), key.c_str());
        utf8strlcpy(documentKey, Origin().key.c_str(), sizeof documentKey);
    } else {
        // A new credit note or an edited draft: the copy is recorded under the next number.
        if (!SaveCreditNote(copy)) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        if (!RecordCopy(copy, key, documentKey,
                        [&](char* draft) { return LCreditNoteRecord(business, draft, false); }))
            return false;
        DeleteEditedDraft();
    }
    business.GetCreditNotes().Update(documentKey, [&](LRecord& record) {
        record.SetString("IsDraft", "0");
        version = LDocumentVersionOf(business, record);
        return true;
    });
    if (edited)
        version = AdvanceOrigin();
    const bool mail = button == kMailButton;
    if (mail)
        StoreEmailStep(documentKey);
    if (button == kApplyButton && !ApplyToInvoice(documentKey, invoiceKey, version))
        return false;
    if (unknownItems)
        RedirectItemsSave(mail ? "recordemailinfo" : "creditnotelist", documentKey);
    else if (mail)
        Redirect("recordemailinfo");
    return true;
}

bool LWebCreditNoteDialog::CmOk() {
    std::string button;
    if (!BeginSubmit(button))
        return false;
    // Read-only credit notes write nothing, whichever button.
    if (m_bApplied || m_bOldRate) {
        PopupBoxError(m_bApplied ? kApplied : kOldRates);
        return false;
    }
    const bool draft = button == "下書きとして保存";
    if (!(draft ? ValidateDraftCreditNote() : ValidateCreditNote(button == kApplyButton)) ||
        !ContinueSubmit())
        return false;
    const bool unknownItems = CheckNewItems(kWLFirstItemRowId);
    return draft ? SaveAsDraft(unknownItems) : Record(button, unknownItems);
}
