// The quote editor's OK and Cancel: the record method chosen, the checks, the quote
// written and recorded under its number, printing, e-mail or the PDF, a draft kept or
// thrown away, the preview button and the conversion into an invoice.
#include "app/desktop/LQuoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/net/LDocumentSend.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LDialogMenu.h"

#include <strings.h>

#include <cstring>

namespace {

// The limit counts bytes, not characters, because ValidateQuote measures the notes with strlen;
// multi-byte text reaches it with fewer characters. Exactly 1024 bytes still pass.
constexpr int kMaxNotesBytes = 1024;
// Serves both as the position of the exempt entry in the kIdQuoTax list and as the value stored in
// "TaxRate", so reordering that list would change what SaveQuote writes.
constexpr int kTaxExempt = 1;
constexpr int kPreferredDraft = 6;
constexpr const char* kTooLong = "取引先名が長すぎます";

// Each id is the base plus a record method, so CmRecordSelect gets the method back by subtracting
// the base. The row of zeros ends the list.
const LDialogMenuItem kRecordSelectItems[] = {
    {kCmQuoRecordMethodBase + kLOrderRecord, "記録", nullptr},
    {kCmQuoRecordMethodBase + kLOrderRecordAndEmail, "電子メールアドレスに見積書を送信", nullptr},
    {kCmQuoRecordMethodBase + kLOrderRecordAndPrint, "プリンタで印刷", nullptr},
    {kCmQuoRecordMethodBase + kLOrderRecordAsPDF, "記録してPDF保存", nullptr},
    {kCmQuoRecordMethodBase + kLOrderSaveAsDraft, "下書きとして保存", nullptr},
    {kCmQuoRecordMethodBase + kLOrderRecordAndPreview, "記録してプレビュー表示", nullptr},
    {0, nullptr, nullptr},
};

void SetQuoteOption(LProfile& business, const char* field, int value) {
    LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
        .Update(kLQuoteOptionsRecord, [&](LRecord& record) {
            record.SetInt(field, value);
            return true;
        });
}

// A missing field reads as 1, so a business that has never stored the option counts as a
// first-time user until CmOk writes 0.
bool IsFirstTimeUse(LProfile& business) {
    LRecord options;
    LOptionRecordOpen(business, options, kLQuoteOptionsRecord);
    bool first = options.GetInt("FirstTimeUse", 1) != 0;
    options.Invalidate();
    return first;
}

} // namespace

bool LQuoteDialog::CmOk() {
    // With the old tax kept, OK succeeds without writing anything. SaveQuote repeats the test for
    // the callers that don't come through here, such as the preview.
    if (m_bKeepOldTax)
        return true;
    // Both flags are read before the run: CmRecord clears m_bNewQuote, and RunRecordMethod needs
    // FirstTimeUse still set to offer the menu.
    const bool firstTime = IsFirstTimeUse(m_business);
    const bool wasNew = m_bNewQuote;
    bool done = RunRecordMethod();
    // The first OK ends first-time use whatever its result. After a cancelled menu the method is
    // kLOrderRecord, and the next OK records without asking.
    if (firstTime) {
        SetQuoteOption(m_business, "FirstTimeUse", 0);
        ApplyRecordMethodButtonText();
    }
    // Runs after SaveQuote, which may have stored a preference of its own, so for a new quote kept
    // as a draft this value is the one that stays.
    if (done && wasNew && recordMethod == kLOrderSaveAsDraft)
        SetQuoteOption(m_business, "PreferredMethod", kPreferredDraft);
    return done;
}

bool LQuoteDialog::RunRecordMethod() {
    switch (recordMethod) {
    case kLOrderRecordAndPrint:
        return CmRecordAndPrint();
    case kLOrderRecordAndEmail:
        return CmRecordAndEmail();
    case kLOrderRecord:
    case kLOrderRecordAndPreview:
        return IsFirstTimeUse(m_business) ? CmRecordSelect() : CmRecord();
    case kLOrderSaveAsDraft:
        return CmSaveAsDraft();
    case kLOrderRecordAsPDF:
        return CmSaveAsPDF();
    default:
        return false;
    }
}

bool LQuoteDialog::CmRecordSelect() {
    LDialogMenu menu(hWindow, "記録オプション", "選択してください：", nullptr, kRecordSelectItems,
                     kCmQuoRecordMethodBase + kLOrderRecord, true);
    // A chosen row returns base plus method. A result at or below the base means no choice: the
    // method falls back to kLOrderRecord, the button text follows it, and nothing is recorded.
    const int chosen = menu.Run();
    recordMethod =
        chosen > kCmQuoRecordMethodBase ? chosen - kCmQuoRecordMethodBase : kLOrderRecord;
    ApplyRecordMethodButtonText();
    if (chosen <= kCmQuoRecordMethodBase)
        return false;
    // These two call CmRecord directly. Through RunRecordMethod they would meet the first-use test
    // again, with the flag still set, and reopen this menu.
    if (recordMethod == kLOrderRecord || recordMethod == kLOrderRecordAndPreview)
        return CmRecord();
    return RunRecordMethod();
}

// Stops at the first failing check and shows a tip at the field concerned. Only the full recording
// runs all of these; a draft needs just ValidateDraftQuote and a preview neither.
bool LQuoteDialog::ValidateQuote() {
    if (!DTPGetDateTime(kIdQuoDate).t) {
        BubbleTipShow(bubbleTip, kIdQuoDate, "有効な見積書発行日を入力してください。", 2,
                      "日付が必要です");
        return false;
    }
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0]) {
        BubbleTipShow(bubbleTip, kIdQuoCustomer, "取引先名を入力してください。", 2,
                      "取引先名が必要です");
        return false;
    }
    // The empty name had to be refused above, because ValidateDraftQuote lets it pass.
    if (!ValidateDraftQuote() || !grid.ValidateItems())
        return false;
    if (grid.GetItemCount() == 0) {
        grid.BubbleTipShow(grid.bubbleTip, kIdItemsList,
                           "未入力の見積書は保存することができません。最低限の入力をしてください。",
                           2, "未入力の見積書");
        return false;
    }
    LStringLongTemplate<char> text;
    GetText(kIdQuoNotes, text);
    if (strlen(text) > kMaxNotesBytes) {
        BubbleTipShow(bubbleTip, kIdQuoNotes, "コメントが長すぎます。", 2, nullptr);
        return false;
    }
    GetText(kIdQuoShipTo, text);
    // The shipping address is tested only when it is not marked as the same as the billing
    // address.
    if (!GetCheck(kIdQuoSameAsBillTo) && LSalesEditorIsShipToEmpty(text)) {
        BubbleTipShow(bubbleTip, kIdQuoShipTo, "正しい送付先住所を入力してください。", 2, nullptr);
        return false;
    }
    return true;
}

// A draft may lack a customer, a date or items; only a name that is present and too long stops it.
bool LQuoteDialog::ValidateDraftQuote() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0] || !IsCustomerNameTooLong(m_business, name))
        return true;
    BubbleTipShow(bubbleTip, kIdQuoCustomer, kTooLong, 2, kTooLong);
    return false;
}

// The order matters: checks and questions come first, then permission to save, then the fields,
// then the recording. A refusal in the first two steps leaves the stored quote as it was.
bool LQuoteDialog::CmRecord() {
    if (!ValidateQuote() || !AskCustomerChange())
        return false;
    LEditorDocumentSave save(m_document);
    if (!save.Allowed(hWindow))
        return false;
    {
        // The inner scope ends this LQuote object before LQuoteRecord and the second opening work
        // on the same key.
        LQuote quote;
        if (!LQuoteOpen(m_business, quote, m_szQuoteKey) || !SaveQuote(quote))
            return false;
    }
    const LFileWaitWatch watch;
    // Only a key that is in the drafts and not yet among the recorded quotes has to be recorded.
    // An already recorded quote was simply updated in place above.
    if (IsKeyOf(kLListQuotesDrafts, m_szQuoteKey) && !IsKeyOf(kLListQuotes, m_szQuoteKey) &&
        !LQuoteRecord(m_business, m_szQuoteKey, false)) {
        LTellRecordingBusy(hWindow, watch, m_document.KindName());
        return false;
    }
    LQuote quote;
    if (!LQuoteOpen(m_business, quote, m_szQuoteKey))
        return false;
    // Written on both paths, so a quote that was already recorded ends up without a draft mark as
    // well.
    quote.SetString("IsDraft", "0");
    quote.Flush();
    quote.Invalidate();
    save.Done(m_szQuoteKey);
    // From here on CmCancel returns at once instead of offering to delete the quote, which now has
    // to stay.
    m_bNewQuote = false;
    return true;
}

// A failed print returns false although the quote is already recorded; a second OK then updates
// the same quote rather than recording another.
bool LQuoteDialog::CmRecordAndPrint() {
    return CmRecord() && LQuotePrint(m_business, m_szQuoteKey, hWindow);
}

bool LQuoteDialog::CmRecordAndEmail() {
    if (!CmRecord())
        return false;
    char error[kLFixedBufferSize] = "";
    return LQuoteEmail(m_business, m_szQuoteKey, "", false, true, true, hWindow, error);
}

bool LQuoteDialog::CmSaveAsPDF() {
    // The PDF is made from the stored quote, so recording must succeed and a key must exist before
    // a folder is dealt with.
    if (!CmRecord() || !m_szQuoteKey[0])
        return false;
    return LSalesEditorSavePDF("Quote", [&](char* folder) {
        return LQuoteSaveToPDF(m_business, m_szQuoteKey, hWindow, folder);
    });
}

bool LQuoteDialog::CmSaveAsDraft() {
    if (!ValidateDraftQuote() || !AskCustomerChange())
        return false;
    // A quote already in the draft list is saved in place and marked as a draft.
    if (IsKeyOf(kLListQuotesDrafts, m_szQuoteKey))
        return SaveClaimed(true);
    // A recorded quote stays as it is: the draft is a new one.
    return m_document.SaveAsNewDraft<LQuote>(m_szQuoteKey,
                                             [&](LQuote& draft) { return SaveQuote(draft); });
}

// Shared by CmSaveAsDraft, which marks the quote as a draft, and CmPreview, which passes false so
// that previewing does not ask for the mark.
bool LQuoteDialog::SaveClaimed(bool markDraft) {
    return m_document.SaveClaimed<LQuote>(
        hWindow, m_szQuoteKey, LQuoteOpen, [&](LQuote& quote) { return SaveQuote(quote); },
        markDraft);
}

// Only a quote new in this dialog has a record to throw away. With an empty grid it is deleted
// without a question.
bool LQuoteDialog::CmCancel() {
    if (!m_bNewQuote)
        return true;
    if (grid.GetItemCount() > 0) {
        int answer = LSalesEditorAskKeepDraft(hWindow, "この見積書を下書きとして保存しますか？");
        // Answer 1 keeps the draft and 3 goes on to the deletion; any other answer returns false
        // and changes nothing.
        if (answer == 1)
            return CmSaveAsDraft();
        if (answer != 3)
            return false;
    }
    if (!LQuoteDelete(m_business, m_szQuoteKey)) {
        LTellDocumentBusy(hWindow);
        return false;
    }
    // Reached only once the deletion succeeded, so a busy quote keeps both its record and its
    // number. The key is then emptied because it no longer names a stored quote.
    LQVDecrementDraftNumber(m_business, kLQVDocumentQuote);
    m_szQuoteKey[0] = 0;
    return true;
}

// The preview reads the stored quote, so the fields are saved first. ValidateQuote is not called,
// which lets an unfinished quote be previewed.
bool LQuoteDialog::CmPreview() {
    if (!AskCustomerChange() || !SaveClaimed(false))
        return false;
    LQuotePrintPreview(m_business, m_szQuoteKey, hWindow, false, false, true);
    return true;
}

// The invoice is made from the stored quote's key, so the current edits must be recorded first; if
// that fails, no invoice editor opens.
void LQuoteDialog::ConvertToInvoice() {
    if (!CmRecord())
        return;
    EnableControls();
    // The invoice editor runs over the parent while this window waits hidden.
    LSalesEditorOpenInvoiceHidden(*this, [&] {
        return LOpenInvoiceDialog(m_pParentView, m_business, m_szQuoteKey, "", false, true, false,
                                  false);
    });
}

void LQuoteDialog::EditInvoice() {
    LOpenInvoiceDialog(m_pParentView, m_business, m_szLinkedInvoice, "", false, false, false,
                       false);
}

// Writes the controls into the record the caller opened. AskCustomerChange must have run before,
// because the customer step acts on the answer kept in m_customerChange.
bool LQuoteDialog::SaveQuote(LQuote& quote) {
    if (m_bKeepOldTax)
        return true;
    char name[kLFixedBufferSize], stored[kLFixedBufferSize], text[kLFixedBufferSize];
    GetCustomerName(name);
    // Read before SaveQuoteCustomer overwrites the field; afterwards the old and new names could
    // no longer be compared.
    quote.GetString("Customer", "", stored);
    if (!SaveQuoteCustomer(quote, name))
        return false;
    // A recorded quote moved to another customer has its total set to 0 before the sums are made
    // below. The comparison ignores letter case, so "Sato" changed to "SATO" leaves the total
    // alone.
    if (stored[0] && strcasecmp(stored, name) != 0 && IsKeyOf(kLListQuotes, quote.GetPrimaryKey()))
        quote.SetInt64("Total", 0);
    quote.SetString("Customer", name);
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdQuoDate).t, text);
    quote.SetString("Date", text);
    CBGetText(kIdQuoSalesPerson, text);
    LStringTrimWhiteSpace(text);
    quote.SetString("SalesPerson", text);
    LSalesEditorAddListName(m_business, kLListSalesPerson, text);
    const bool exempt = PDLGetCurSel(kIdQuoTax) == kTaxExempt;
    quote.SetInt("TaxRate", exempt ? kTaxExempt : 0);
    LStringLongTemplate<char> billTo;
    GetText(kIdQuoBillTo, billTo);
    quote.SetString("Address", billTo.c_str());
    LSalesEditorWriteShippingAddress(
        *this, m_business,
        {kIdQuoCustomer, kIdQuoBillTo, kIdQuoShipTo, kIdQuoSameAsBillTo, kIdQuoSaveCustomer}, quote,
        name);
    quote.SetString("UseOldTaxRates", "0");
    // New items only now that every question was answered.
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    // Selection 1 stores TaxRate 1 and gives the items a default tax of 0; any other selection
    // stores 0 and takes the DefaultRate option.
    const int defaultTax = exempt ? 0 : taxOptions.GetOptionInt("DefaultRate");
    if (!grid.SaveNewItems() || !grid.SaveItemsToRecord(quote, defaultTax))
        return false;
    LQVUpdateDefaultTax(taxOptions, quote, defaultTax);
    taxOptions.Invalidate();
    // Needs the items and the default tax already in the record, so it must stay below both steps.
    LQuoteSumTotals(m_business, quote);
    LStringLongTemplate<char> notes;
    GetText(kIdQuoNotes, notes);
    quote.SetString("Notes", notes.c_str());
    GetText(kIdQuoInternalNotes, notes);
    quote.SetString("NotesIternal", notes.c_str());
    // A method whose stored form is 0 leaves the earlier preference untouched.
    if (const int preferred = LQuoteStoredMethodOf(recordMethod))
        SetQuoteOption(m_business, "PreferredMethod", preferred);
    return quote.Flush();
}

// Asks before anything is written and keeps the answer for SaveQuoteCustomer, so no question comes
// up halfway through a save. Choosing to keep editing stops the caller.
bool LQuoteDialog::AskCustomerChange() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    m_customerChange =
        LSalesEditorAskDocumentCustomer(hWindow, m_business, m_szPreviousCustomer, name);
    return m_customerChange != LSalesCustomerChange::kKeepEditing;
}

bool LQuoteDialog::SaveQuoteCustomer(LQuote& quote, const char* name) {
    // The name goes into the quote first because SaveCustomer, run from the callback, reads it
    // back from there.
    quote.SetString("Customer", name);
    return LSalesEditorSaveDocumentCustomer(hWindow, m_business, m_szPreviousCustomer, name,
                                            m_customerChange, [&] { SaveCustomer(quote); });
}

void LQuoteDialog::SaveCustomer(LQuote& quote) {
    char name[kLFixedBufferSize], salesPerson[kLFixedBufferSize];
    quote.GetString("Customer", "", name);
    CBGetText(kIdQuoSalesPerson, salesPerson);
    LStringTrimWhiteSpace(salesPerson);
    LStringLongTemplate<char> billTo, shipTo;
    GetText(kIdQuoBillTo, billTo);
    GetText(kIdQuoShipTo, shipTo);
    LSalesCustomerFields fields;
    fields.name = name;
    fields.salesPerson = salesPerson;
    fields.billTo = billTo.c_str();
    fields.shipTo = shipTo.c_str();
    fields.sameAsBilling = GetCheck(kIdQuoSameAsBillTo);
    fields.saveChanges = GetCheck(kIdQuoSaveCustomer);
    // The same value that SaveQuote stores as the business's preferred method, kept here for the
    // customer.
    fields.lastMethod = LQuoteStoredMethodOf(recordMethod);
    LSalesEditorSaveCustomer(m_business, fields);
}
