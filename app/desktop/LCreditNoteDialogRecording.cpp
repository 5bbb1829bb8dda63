// The credit-note editor's OK and Cancel: the record method chosen, the checks, the credit
// note written and recorded under its number, printing, e-mail or fax, the offer to apply
// the credit, the stock of a credit note made from an invoice, and a draft kept or thrown
// away.
#include "app/desktop/LCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCreditNoteRecordMethods.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/desktop/LApplyCreditNoteDialog.h"
#include "app/net/LDocumentSend.h"
#include "app/net/LOutputTemplates.h"
#include "app/print/LReportPrinterData.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LDialogMenu.h"

#include <strings.h>

#include <cstring>

namespace {

// The limit is compared with strlen, so it counts bytes, not characters; text with multi-byte
// characters reaches it sooner. Exactly 1024 bytes still pass.
constexpr int kMaxNotesBytes = 1024;
constexpr int kTaxExempt = 1;
constexpr int kOrderStatusInvoiced = 1;
constexpr int kApplyToCustomer = 2001;
constexpr int kApplyToInvoices = 2002;
// The output functions' error text.
constexpr size_t kOutputErrorBytes = 272;

// Each id is kCmCrnRecordMethodBase plus the method, the same numbering as the button's menu, so
// CmRecordSelect gets the method back by subtracting the base. The zero entry ends the table.
const LDialogMenuItem kRecordSelectItems[] = {
    {kCmCrnRecordMethodBase + kLCreditNoteRecordAndEmail, "電子メールアドレスに貸方票を送信",
     nullptr},
    {kCmCrnRecordMethodBase + kLCreditNoteRecordAndFax, "Faxゲートウェイを使用しFax送信", nullptr},
    {kCmCrnRecordMethodBase + kLCreditNoteRecordAndPrint, "プリンタで印刷", nullptr},
    {kCmCrnRecordMethodBase + kLCreditNoteSaveAsDraft, "下書きとして保存", nullptr},
    {kCmCrnRecordMethodBase + kLCreditNoteRecord, "記録", nullptr},
    {kCmCrnRecordMethodBase + kLCreditNoteRecordAndPreview, "記録してプレビュー表示", nullptr},
    {0, nullptr, nullptr},
};

const LDialogMenuItem kApplyItems[] = {
    {kApplyToCustomer, "取引先にクレジットを適用する", nullptr},
    {kApplyToInvoices, "既存の請求書にクレジットを適用する", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

// A missing option reads as 1, so a business that has never stored it counts as first use.
bool LCreditNoteDialog::IsFirstTimeUse() const {
    LCreditNoteOptions options;
    LOptionRecordOpen(m_business, options);
    const bool first = options.GetInt("FirstTimeUse", 1) != 0;
    options.Invalidate();
    return first;
}

// Returns the method's own result, while m_bRecordedNow separately tells whether the credit note
// reached the records. With failed printing the two differ: done is false, m_bRecordedNow is true,
// and AfterRecording still runs. A read-only credit note returns true with nothing written.
bool LCreditNoteDialog::CmOk() {
    if (!m_bEditable)
        return true;
    // Read before the method runs, because the flag is reset below and the button text depends on
    // the earlier value.
    const bool firstTime = IsFirstTimeUse();
    m_bRecordedNow = false;
    const bool done = RunRecordMethod();
    if (firstTime) {
        // The flag must stay set until RunRecordMethod has returned, since that method reads it
        // again to decide on the selection menu. It is reset whatever the outcome, even when the
        // operator left the menu without choosing.
        LFileStoreListBase(m_business.GetDataStore(), kLListMisc, kLListKeyField)
            .Update(kLCreditNoteOptionsRecord, [](LRecord& record) {
                record.SetString("FirstTimeUse", "0");
                return true;
            });
        ApplyRecordMethodButtonText();
    }
    // A credit note written to the records is followed up even when its output failed.
    if (done || m_bRecordedNow)
        AfterRecording();
    return done;
}

// Only plain recording is diverted to the selection menu on first use; a method already picked
// explicitly runs directly.
bool LCreditNoteDialog::RunRecordMethod() {
    switch (recordMethod) {
    case kLCreditNoteRecordAndPrint:
        return CmRecordAndPrint();
    case kLCreditNoteRecordAndEmail:
        return CmRecordAndEmail();
    case kLCreditNoteRecordAndFax:
        return CmRecordAndFax();
    case kLCreditNoteRecord:
        return IsFirstTimeUse() ? CmRecordSelect() : CmRecord();
    case kLCreditNoteSaveAsDraft:
        return CmSaveAsDraft();
    // Records only. The preview is up to the opener, which reads recordMethod after the run.
    case kLCreditNoteRecordAndPreview:
        return CmRecord();
    default:
        return false;
    }
}

// Reached after a recording or a saved draft. CmSaveAsDraft has switched the apply prompt off by
// then, so a draft passes through without the question.
void LCreditNoteDialog::AfterRecording() {
    // Applied from here, the credit note is still the one this editor holds.
    if (m_bPromptApply && PromptApplyCreditNote() &&
        LOpenApplyCreditNoteDialog(hWindow, m_business, m_szCreditNoteKey, ""))
        m_document.TakeOwnChange();
    // An editor left open after a failed output asks once.
    if (m_bRecordedNow)
        m_bPromptApply = false;
    // The credit note's own stocked lines come back, once it is recorded; a draft keeps
    // the stock as it is.
    if (m_szSourceInvoice[0] && IsKeyOf(kLListCreditNotes, m_szCreditNoteKey)) {
        // Opened afresh by key, after the apply dialog may have changed the stored credit note.
        LCreditNote recorded;
        if (LCreditNoteOpen(m_business, recorded, m_szCreditNoteKey))
            LCreditNoteChangeQuantity(m_business, recorded, 1);
        // Emptied so the stock comes back once per source invoice. If printing fails and the
        // operator presses OK again in the same editor, the second pass finds no source and leaves
        // the quantities alone.
        m_szSourceInvoice[0] = 0;
    }
}

// Lets the operator pick the method, stores it in recordMethod and runs it. The choice also stays
// on the button for the next OK.
bool LCreditNoteDialog::CmRecordSelect() {
    LDialogMenu menu(hWindow, "記録オプション", "選択してください：", nullptr, kRecordSelectItems,
                     kCmCrnRecordMethodBase + kLCreditNoteRecord, true);
    const int chosen = menu.Run();
    // Commands start above the base, so 2000 or less means nothing was chosen. The method then
    // falls back to plain recording, and false reports that nothing was written.
    if (chosen <= kCmCrnRecordMethodBase) {
        recordMethod = kLCreditNoteRecord;
        ApplyRecordMethodButtonText();
        return false;
    }
    recordMethod = chosen - kCmCrnRecordMethodBase;
    ApplyRecordMethodButtonText();
    // Plain recording goes straight to CmRecord. Through RunRecordMethod it would meet the
    // first-use flag, still set at this point, and open this menu again.
    if (recordMethod == kLCreditNoteRecord)
        return CmRecord();
    return RunRecordMethod();
}

// Only the choice of existing invoices gives true; crediting the customer or closing the menu
// needs no further step here.
bool LCreditNoteDialog::PromptApplyCreditNote() {
    LDialogMenu menu(hWindow, "クレジットを適用する", "クレジットの適用方法", nullptr, kApplyItems,
                     kApplyToCustomer, true);
    return menu.Run() == kApplyToInvoices;
}

// Stops at the first failed check and points at the control concerned. The grid's new items are
// saved last, so a refused form never gets that far.
bool LCreditNoteDialog::ValidateCreditNote() {
    if (!DTPGetDateTime(kIdCrnDate).t) {
        ShowBubble(kIdCrnDate, "貸方票の日付が無効です。", "日付が必要です");
        return false;
    }
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0]) {
        ShowBubble(kIdCrnCustomer, "取引先名を入力してください。", "取引先名が必要です");
        return false;
    }
    if (IsCustomerNameTooLong(m_business, name)) {
        ShowBubble(kIdCrnCustomer, "取引先名が長すぎます", nullptr);
        return false;
    }
    if (!grid.ValidateItems())
        return false;
    if (grid.GetItemCount() == 0) {
        grid.BubbleTipShow(grid.bubbleTip, kIdItemsList,
                           "未入力の貸方票を保存することはできません。最低限の入力をしてください。",
                           2, "未入力の貸方票");
        return false;
    }
    LStringLongTemplate<char> notes;
    GetText(kIdCrnNotes, notes);
    if (strlen(notes) > kMaxNotesBytes) {
        ShowBubble(kIdCrnNotes, "貸方票の文字が長すぎます。", nullptr);
        return false;
    }
    return grid.SaveNewItems();
}

// A draft may lack a customer and lines, which recording refuses. A name that is present must
// still fit, because SaveCustomer uses it as the customer's key.
bool LCreditNoteDialog::ValidateDraftCreditNote() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (name[0] && IsCustomerNameTooLong(m_business, name)) {
        ShowBubble(kIdCrnCustomer, "取引先名が長すぎます", nullptr);
        return false;
    }
    return true;
}

// The order is fixed: check the form, get permission to save, write the form into the stored
// credit note, move a draft to the records, clear its draft mark, then report the save as done.
// Each failure returns false before m_bRecordedNow is set, so CmOk does not take it for a recorded
// credit note.
bool LCreditNoteDialog::CmRecord() {
    if (!ValidateCreditNote())
        return false;
    char customer[kLFixedBufferSize];
    GetCustomerName(customer);
    LEditorDocumentSave save(m_document, customer);
    if (!save.Allowed(hWindow))
        return false;
    // An edit of a recorded credit note is one operation with the balances it moves.
    const bool editsRecorded = IsKeyOf(kLListCreditNotes, m_szCreditNoteKey);
    // Declared outside the block below so that it spans the write, from Begin to Finish. For a
    // draft neither is called.
    LDocumentEditRecording edit;
    const LQVItemQuantityMap noStock;
    if (editsRecorded &&
        !edit.Begin(m_business, kLQVDocumentCreditNote, m_szCreditNoteKey, noStock, false))
        return false;
    {
        // This object lives only in the inner block, so it is gone before Finish and the recording
        // step work on the same stored credit note.
        LCreditNote creditNote;
        if (!LCreditNoteOpen(m_business, creditNote, m_szCreditNoteKey) ||
            !SaveCreditNote(creditNote))
            return false;
    }
    if (editsRecorded)
        edit.Finish();
    // A credit note already recorded stays where it is, under its number.
    const LFileWaitWatch watch;
    // The steps after this one reopen the credit note through m_szCreditNoteKey, so the key must
    // name the recorded one once this call succeeds.
    if (IsKeyOf(kLListCreditNotesDrafts, m_szCreditNoteKey) &&
        !LCreditNoteRecord(m_business, m_szCreditNoteKey, false)) {
        LTellRecordingBusy(hWindow, watch, m_document.KindName());
        return false;
    }
    LCreditNote recorded;
    if (!LCreditNoteOpen(m_business, recorded, m_szCreditNoteKey))
        return false;
    recorded.SetString("IsDraft", "0");
    if (!recorded.Flush())
        return false;
    recorded.Invalidate();
    save.Done(m_szCreditNoteKey);
    // From here CmCancel must not treat the credit note as a throwaway draft. If printing fails
    // and the operator then cancels, a m_bNew still true would lead to the deletion of a recorded
    // credit note.
    m_bNew = false;
    m_bRecordedNow = true;
    return true;
}

// False can mean that nothing was recorded or that only the printing failed; m_bRecordedNow tells
// the two apart. The printer data is built after CmRecord so that it uses the recorded key.
bool LCreditNoteDialog::CmRecordAndPrint() {
    if (!CmRecord())
        return false;
    LCreditNotePrinterData data(m_business, m_szCreditNoteKey);
    return LQVPrintToPrinterCopySettings(m_business, hWindow, data);
}

bool LCreditNoteDialog::CmRecordAndEmail() {
    char error[kOutputErrorBytes] = "";
    return CmRecord() && LCreditNoteEmail(m_business, m_szCreditNoteKey, hWindow, error);
}

bool LCreditNoteDialog::CmRecordAndFax() {
    char error[kOutputErrorBytes] = "";
    return CmRecord() && LCreditNoteFax(m_business, m_szCreditNoteKey, hWindow, error);
}

bool LCreditNoteDialog::CmSaveAsDraft() {
    if (!ValidateDraftCreditNote() || !grid.SaveNewItems())
        return false;
    // A recorded credit note saved as a draft stays recorded; the draft is a new one.
    const bool saved =
        IsKeyOf(kLListCreditNotesDrafts, m_szCreditNoteKey)
            ? SaveClaimed(true)
            : m_document.SaveAsNewDraft<LCreditNote>(
                  m_szCreditNoteKey, [&](LCreditNote& draft) { return SaveCreditNote(draft); });
    if (!saved)
        return false;
    // A draft's credit is not yet on record, so AfterRecording must not offer to apply it.
    m_bPromptApply = false;
    return true;
}

bool LCreditNoteDialog::SaveClaimed(bool markDraft) {
    return m_document.SaveClaimed<LCreditNote>(
        hWindow, m_szCreditNoteKey, LCreditNoteOpen,
        [&](LCreditNote& creditNote) { return SaveCreditNote(creditNote); }, markDraft);
}

int LCreditNoteDialog::DefaultTaxNumber() const {
    // The cast is needed because PDLGetCurSel is not const; the call only reads the selection.
    if (const_cast<LCreditNoteDialog*>(this)->PDLGetCurSel(kIdCrnTax) == kTaxExempt)
        return 0;
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    return taxOptions.GetOptionInt("DefaultRate");
}

// Writes the form into the given record, shared by recording and drafts. The order's status, the
// salesperson list and the customer are updated in their own lists along the way, outside the
// final Flush of the credit note.
bool LCreditNoteDialog::SaveCreditNote(LCreditNote& creditNote) {
    if (!m_bEditable)
        return true;
    char name[kLFixedBufferSize], text[kLFixedBufferSize];
    GetCustomerName(name);
    creditNote.SetString("Customer", name);
    // The order number is kept even if the order no longer exists; the status is changed only on
    // an order still in the list.
    if (m_szSourceOrder[0]) {
        creditNote.SetString("OrderNumber", m_szSourceOrder);
        if (IsKeyOf(kLListOrders, m_szSourceOrder))
            LFileStoreListBase(m_business.GetDataStore(), kLListOrders, kLListKeyField)
                .Update(m_szSourceOrder, [](LRecord& order) {
                    order.SetInt("Status", kOrderStatusInvoiced);
                    return true;
                });
    }
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdCrnDate).t, date);
    creditNote.SetString("Date", date);
    CBGetText(kIdCrnSalesPerson, text);
    LStringTrimWhiteSpace(text);
    creditNote.SetString("SalesPerson", text);
    LSalesEditorAddListName(m_business, kLListSalesPerson, text);
    // Only the exempt choice is stored as such: selection 1 gives 1, any other selection gives 0.
    creditNote.SetInt("TaxRate", PDLGetCurSel(kIdCrnTax) == kTaxExempt ? kTaxExempt : 0);
    LStringLongTemplate<char> longText;
    GetText(kIdCrnAddress, longText);
    creditNote.SetString("Address", longText.c_str());
    SaveCustomer();
    creditNote.SetString("UseOldTaxRates", m_bUseOldRates ? "1" : "0");
    const int defaultTax = DefaultTaxNumber();
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    // The record and its lines receive the same default tax number, 0 when exempt, so both must be
    // given the value worked out above.
    LQVUpdateDefaultTax(taxOptions, creditNote, defaultTax);
    taxOptions.Invalidate();
    grid.SaveItemsToRecord(creditNote, defaultTax);
    // The totals are summed from the record, so the lines have to be in it first.
    if (!LCreditNoteSumTotals(m_business, creditNote))
        return false;
    GetText(kIdCrnNotes, longText);
    creditNote.SetString("Notes", longText.c_str());
    GetText(kIdCrnInternalNotes, longText);
    // The key's spelling is part of the stored data; changing it here alone would cut off the
    // notes already saved under it.
    creditNote.SetString("NotesIternal", longText.c_str());
    return creditNote.Flush();
}

// Creates the customer when the name is unknown. For a known one, the salesperson and address
// change only if the save box is ticked, while the last method and the active mark are updated
// regardless. A draft without a name leaves the customers untouched.
void LCreditNoteDialog::SaveCustomer() {
    char name[kLFixedBufferSize], salesPerson[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0])
        return;
    CBGetText(kIdCrnSalesPerson, salesPerson);
    LStringTrimWhiteSpace(salesPerson);
    LStringLongTemplate<char> address;
    GetText(kIdCrnAddress, address);
    LFileStoreListBase customers(m_business.GetDataStore(), kLListCustomers, kLListKeyField);
    const bool exists = customers.TestRecordExists(name);
    char country[kLFixedBufferSize] = "";
    if (!exists) {
        LOptions options;
        LOptionRecordOpen(m_business, options);
        options.GetOptionText("CountryCode", country);
        options.Invalidate();
    }
    const bool saveChanges = !exists || GetCheck(kIdCrnSaveCustomer);
    // Zero means the method is not one to remember, and the customer's earlier LastMethod stays.
    const int lastMethod = LCreditNoteStoredMethodOf(recordMethod);
    customers.Update(name, [&](LRecord& customer) {
        if (!exists) {
            customer.SetString("Name", name);
            customer.SetString("CustomerCountryCode", country);
        }
        if (saveChanges) {
            customer.SetString("SalesPerson", salesPerson);
            // A blank address does not erase the stored one, whereas a blank salesperson is
            // written.
            if (!address.IsEmpty())
                customer.SetString("FullAddress", address.c_str());
        }
        if (lastMethod)
            customer.SetInt("LastMethod", lastMethod);
        customer.SetString("Active", "1");
        return true;
    });
}

// Opening a new credit note already made a stored draft, so cancelling must either keep or delete
// it. Without lines it is deleted with no question asked.
bool LCreditNoteDialog::CmCancel() {
    if (!m_bNew)
        return true;
    if (grid.GetItemCount() > 0) {
        const int answer =
            LSalesEditorAskKeepDraft(hWindow, "この貸方票を下書きとして保存しますか？");
        // Answer 1 keeps the draft, and a failed check or save returns false. Answer 3 goes on to
        // the deletion, and any other answer returns false with the draft untouched.
        if (answer == 1)
            return ValidateDraftCreditNote() && grid.SaveNewItems() && SaveClaimed(false);
        if (answer != 3)
            return false;
    }
    if (!LCreditNoteDelete(m_business, m_szCreditNoteKey)) {
        LTellDocumentBusy(hWindow);
        return false;
    }
    // The draft number is given back only after the deletion succeeded; doing it earlier could
    // free a number that a stored draft still uses.
    LQVDecrementDraftNumber(m_business, kLQVDocumentCreditNote);
    m_szCreditNoteKey[0] = 0;
    return true;
}
