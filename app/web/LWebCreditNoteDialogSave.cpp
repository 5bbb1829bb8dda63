// The credit-note editor's submits: the checks in their order, the form written into the
// working copy or the edited credit note, recording through the data layer (number,
// balance), the draft save, applying the credit to the chosen invoice of the same customer
// as the desktop's apply dialog does, the answers that send the browser on, and Cancel.
#include "app/web/LWebCreditNoteDialog.h"

#include "app/data/LAllocationController.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOptions.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/web/LWebletSession.h"

#include <climits>
#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kNotSaved = "貸方票を保存できませんでした。";
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";
constexpr const char* kNoCopy = "この貸方票の編集は終了しています。貸方票を開き直してください。";
constexpr const char* kApplied = "請求書に適用済みの貸方票は変更できません。";
constexpr const char* kOldRates = "以前の税率で開いた貸方票は変更できません。";
constexpr const char* kBadChoice = "一覧から選択してください。";
constexpr const char* kApplyButton = "記録して適用";
constexpr const char* kMailButton = "記録してメール送信";

// The index a pull-down posted ("%d$text"); -1 for anything else.
long PostedIndex(const char* value) {
    return WLPullDownIndex(value, INT_MAX, -1);
}

// A text area's value with CR LF line ends.
std::string Multiline(const char* text) {
    LStringLongTemplate<char> value(text);
    LWebDialogMultilineConvert(value);
    return value.c_str();
}

void AddListName(LProfile& business, const char* list, const std::string& name) {
    if (name.empty() || !WLIsRequestKey(name.c_str()))
        return;
    LFileStoreListBase names(business.GetDataStore(), list, kLListKeyField);
    if (!names.TestRecordExists(name.c_str()))
        names.Update(name.c_str(), [](LRecord&) { return true; });
}

} // namespace

// ---- checks

bool LWebCreditNoteDialog::ValidateDraftCreditNote() {
    const std::string name = GetTextAndTrim(109);
    if (!name.empty() &&
        (!WLIsRequestKey(name.c_str()) || IsCustomerNameTooLong(*m_pBusiness, name.c_str()))) {
        PopupControlDataInvalid(107, "取引先名が長すぎます");
        return false;
    }
    return true;
}

bool LWebCreditNoteDialog::ValidateCreditNote(bool applying) {
    LProfile& business = *m_pBusiness;
    if (!WLIsRealDate(GetTextAndTrim(213).c_str())) {
        PopupControlDataInvalid(213, "正しい貸方票発行日を入力してください。");
        return false;
    }
    const std::string customer = GetTextAndTrim(109);
    if (customer.empty()) {
        PopupControlDataInvalid(107, "取引先名を入力してください。");
        return false;
    }
    if (!ValidateDraftCreditNote())
        return false;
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
            PopupControlDataInvalid(110, kBadChoice);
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
    const long tax = PostedIndex(GetControlValue(123, "0$"));
    if (tax < 0 || tax > 1) {
        PopupControlDataInvalid(123, kBadChoice);
        return false;
    }
    return ValidateItems(kWLFirstItemRowId, false);
}

// ---- saving

bool LWebCreditNoteDialog::SaveCustomer() const {
    const std::string name = GetTextAndTrim(109);
    if (name.empty())
        return true;
    const std::string salesPerson = GetTextAndTrim(120);
    const std::string address = Multiline(GetControlValue(130));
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
    char former[kLFixedBufferSize];
    creditNote.GetString("Customer", "", former);
    const std::string typed = GetTextAndTrim(109);
    // A recorded credit note moved to another customer gives the old one its amount back;
    // summing the totals below then credits the new one.
    if (*former && strcasecmp(former, typed.c_str()) != 0 &&
        business.GetCreditNotes().TestRecordExists(creditNote.GetPrimaryKey())) {
        LCustomerChangeBalance(business, former, creditNote.GetInt64("Total", 0));
        creditNote.SetInt64("Total", 0);
    }
    creditNote.SetString("Customer", typed.c_str());
    const int taxChoice = PostedIndex(GetControlValue(123, "0$")) == 1 ? 1 : 0;
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    const int defaultTax = taxChoice == 0 ? taxOptions.GetOptionInt("DefaultRate") : 0;
    char date[kLFixedBufferSize];
    time_t day = 0;
    LDateTime::SetDateTime(day, GetTextAndTrim(213).c_str(), "00:00:00");
    LDateTime::GetDateYYYYHMMHDD(day, date);
    creditNote.SetString("Date", date);
    const std::string salesPerson = GetTextAndTrim(120);
    AddListName(business, kLListSalesPerson, salesPerson);
    creditNote.SetString("SalesPerson", salesPerson.c_str());
    creditNote.SetInt("TaxRate", taxChoice);
    creditNote.SetString("Address", Multiline(GetControlValue(130)).c_str());
    creditNote.SetString("UseOldTaxRates", m_bOldRate ? "1" : "0");
    LQVUpdateDefaultTax(taxOptions, creditNote, defaultTax);
    taxOptions.Invalidate();
    if (!SaveItemsToRecord(creditNote, kWLFirstItemRowId, defaultTax) || !SaveCustomer() ||
        !LCreditNoteSumTotals(business, creditNote))
        return false;
    creditNote.SetString("Notes", Multiline(GetControlValue(155)).c_str());
    creditNote.SetString("NotesIternal", Multiline(GetControlValue(156)).c_str());
    return creditNote.Flush();
}

// ---- the buttons

void LWebCreditNoteDialog::RedirectItemsSave(const char* target, const char* key) {
    LStringLongTemplate<char> page;
    page.sprintf("creditnoteitemssave?type=%U&onok=%U&oncancel=%U&id=%U", m_type.c_str(), target,
                 target, key);
    Redirect(page.c_str());
}

bool LWebCreditNoteDialog::SaveAsDraft(bool unknownItems) {
    LProfile& business = *m_pBusiness;
    const std::string key = m_form.GetParm("id");
    LCreditNote copy;
    if (!WLOpenSessionWorkingCopy(m_form, business, kDraftCreditNotes, key.c_str(), copy) ||
        !SaveCreditNote(copy)) {
        PopupBoxError(kNotSaved);
        return false;
    }
    const std::string oldId = m_form.pSession->GetParm("oldid");
    std::string saved = key;
    LCreditNote edited;
    if (!oldId.empty() && oldId != key &&
        business.GetCreditNotesDrafts().Open(edited, oldId.c_str())) {
        // An edited draft takes the copy's fields; the copy goes.
        edited.CopyRecord(copy);
        edited.DeleteField(kWLWebWorkingCopyField);
        edited.SetString("IsDraft", "1");
        if (!edited.Flush()) {
            PopupBoxError(kNotSaved);
            return false;
        }
        copy.Invalidate();
        business.GetCreditNotesDrafts().Delete(key.c_str());
        saved = oldId;
    } else {
        // A new credit note, or a recorded one (which stays as it is): the copy is the draft.
        copy.DeleteField(kWLWebWorkingCopyField);
        copy.SetString("IsDraft", "1");
        if (!copy.Flush()) {
            PopupBoxError(kNotSaved);
            return false;
        }
    }
    ForgetWorkingCopy();
    if (unknownItems)
        RedirectItemsSave("creditnotelist", saved.c_str());
    return true;
}

void LWebCreditNoteDialog::ApplyToInvoice(const char* creditNoteKey,
                                          const std::string& invoiceKey) {
    LProfile& business = *m_pBusiness;
    LCreditNote creditNote;
    if (invoiceKey.empty() || !business.GetCreditNotes().Open(creditNote, creditNoteKey))
        return;
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    // The customer's invoices; a draft or another customer's invoice is not among them.
    LAllocationController allocation(business, false);
    allocation.LoadCustomer(customer);
    const long long remaining = LCreditNoteGetRemainingCredit(business, creditNote);
    allocation.SetAmount(remaining);
    const LSortedInvoice* row = allocation.GetList().Find(invoiceKey.c_str());
    if (!row)
        return;
    allocation.SetByHand(row->szKey, LCreditNoteShareForInvoice(*row, remaining));
    allocation.Serve();
    LCreditNoteRecordApplication(business, creditNote, allocation.GetList());
    LCoreDataRetotalCustomerData retotal{&business, {}};
    LCharsetsCopyCut(retotal.szCustomer, sizeof retotal.szCustomer, customer, strlen(customer));
    LProcessInterfaceVoid silent;
    Process(silent, retotal);
}

bool LWebCreditNoteDialog::Record(const std::string& button, bool unknownItems) {
    LProfile& business = *m_pBusiness;
    LWebletSessionDataFileBased& session = *m_form.pSession;
    const std::string key = m_form.GetParm("id");
    const std::string oldId = session.GetParm("oldid");
    LCreditNote copy;
    if (!WLOpenSessionWorkingCopy(m_form, business, kDraftCreditNotes, key.c_str(), copy)) {
        PopupBoxError(kNoCopy);
        return false;
    }
    char documentKey[kLFixedBufferSize];
    LCreditNote recorded;
    if (!oldId.empty() && oldId != key && business.GetCreditNotes().Open(recorded, oldId.c_str())) {
        // An edited recorded credit note takes the form and keeps its number; the copy goes.
        // Credit applied meanwhile (on the desktop) locks it.
        const bool applied = recorded.GetTotalAppliedAmount(business) > 0;
        recorded.Invalidate();
        if (applied) {
            PopupBoxError(kApplied);
            return false;
        }
        if (!SaveCreditNote(oldId.c_str())) {
            PopupBoxError(kNotSaved);
            return false;
        }
        copy.Invalidate();
        business.GetCreditNotesDrafts().Delete(key.c_str());
        utf8strlcpy(documentKey, oldId.c_str(), sizeof documentKey);
    } else {
        // A new credit note or an edited draft: the copy is recorded under the next number.
        const std::string token = session.GetParm("drafttoken");
        if (!SaveCreditNote(copy)) {
            PopupBoxError(kNotSaved);
            return false;
        }
        copy.DeleteField(kWLWebWorkingCopyField);
        copy.Flush();
        copy.Invalidate();
        utf8strlcpy(documentKey, key.c_str(), sizeof documentKey);
        if (!LCreditNoteRecord(business, documentKey, false)) {
            // The copy stays the session's, to submit again.
            business.GetCreditNotesDrafts().Update(key.c_str(), [&](LRecord& draft) {
                draft.SetString(kWLWebWorkingCopyField, token.c_str());
                return true;
            });
            PopupBoxError(kNotSaved);
            return false;
        }
        if (!oldId.empty() && oldId != key)
            business.GetCreditNotesDrafts().Delete(oldId.c_str());
    }
    business.GetCreditNotes().Update(documentKey, [](LRecord& record) {
        record.SetString("IsDraft", "0");
        return true;
    });
    ForgetWorkingCopy();
    const std::string customer = GetTextAndTrim(109);
    const bool mail = button == kMailButton;
    if (mail) {
        char email[kLFixedBufferSize] = "";
        LCustomer customerRecord;
        if (LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                .Open(customerRecord, customer.c_str()))
            customerRecord.GetString("Email", "", email);
        // The e-mail step's values, percent-encoded, without a business folder.
        LHashTableTemplate<char> values;
        values.SetString("type", "4");
        if (*email)
            values.SetString("email", email);
        values.SetString("customer", customer.c_str());
        values.SetString("key", documentKey);
        values.SetString("typelist", m_type.c_str());
        WLStoreSessionValues(m_form, "recordEmailInfo", values);
    }
    if (button == kApplyButton)
        ApplyToInvoice(documentKey, PDLGetText(110));
    if (unknownItems)
        RedirectItemsSave(mail ? "recordemailinfo" : "creditnotelist", documentKey);
    else if (mail)
        Redirect("recordemailinfo");
    return true;
}

bool LWebCreditNoteDialog::CmOk() {
    // Read-only credit notes and view-only accounts write nothing, whichever button.
    if (IsViewOnly() || !m_pBusiness) {
        PopupBoxError(IsViewOnly() ? kViewOnly : kNotSaved);
        return false;
    }
    if (m_bApplied || m_bOldRate) {
        PopupBoxError(m_bApplied ? kApplied : kOldRates);
        return false;
    }
    const std::string button =
        *m_form.GetParm("submit") ? m_form.GetParm("submit") : m_form.GetParm("submitdef");
    const bool draft = button == "下書きとして保存";
    if (!(draft ? ValidateDraftCreditNote() : ValidateCreditNote(button == kApplyButton)))
        return false;
    LCreditNote copy;
    if (!WLOpenSessionWorkingCopy(m_form, *m_pBusiness, kDraftCreditNotes, m_form.GetParm("id"),
                                  copy)) {
        PopupBoxError(kNoCopy);
        return false;
    }
    copy.Invalidate();
    const bool unknownItems = CheckNewItems(kWLFirstItemRowId);
    return draft ? SaveAsDraft(unknownItems) : Record(button, unknownItems);
}

void LWebCreditNoteDialog::CmCancel() {
    if (IsViewOnly() || !m_pBusiness)
        return;
    LCreditNote copy;
    const bool own = WLOpenSessionWorkingCopy(m_form, *m_pBusiness, kDraftCreditNotes,
                                              m_form.pSession->GetParm("draftid"), copy);
    copy.Invalidate();
    DraftDelete(m_form, kDraftCreditNotes);
    if (own)
        LQVDecrementDraftNumber(*m_pBusiness, kLQVDocumentCreditNote);
    ForgetWorkingCopy();
}
