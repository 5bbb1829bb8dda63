// The invoice editor's OK and Cancel: the record method chosen, the checks, the invoice
// written into its draft and recorded under its number, stock, the customer's open credit
// notes and payments offered, then printing, e-mail or the PDF; a draft kept or thrown
// away on Cancel.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "app/net/LDocumentSend.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LUsageStats.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LDialogMenu.h"

#include <QStandardPaths>

#include <cstring>
#include <string>

namespace {

// Turns OK into one of the record methods, and Cancel into keeping or deleting the draft. CmOk
// asks about payments already made, then RunRecordMethod branches on recordMethod; printing,
// e-mail and PDF go through CmRecord first and act only when it succeeds. CmRecord validates, asks
// about the customer and calls RecordClaimed in that order, because the writing relies on the
// answer kept in m_customerChange. The steps share m_szInvoiceKey and open the record by it again,
// instead of passing an open record along.
constexpr const char* kSaveCaption = "請求書を保存";
constexpr const char* kOfferCaption = "処理する";

// The choices of the first OK, as record methods plus this.
constexpr int kRecordSelectBase = 2000;
// The row with id zero and null texts ends the list, so new choices go before it.
const LDialogMenuItem kRecordSelectItems[] = {
    {kRecordSelectBase + kLInvoiceRecord, "記録", nullptr},
    {kRecordSelectBase + kLInvoiceRecordAndEmail, "電子メールアドレスに請求書を送信", nullptr},
    {kRecordSelectBase + kLInvoiceRecordAndPrint, "プリンタで印刷", nullptr},
    {kRecordSelectBase + kLInvoiceRecordAsPDF, "記録してPDF保存", nullptr},
    {kRecordSelectBase + kLInvoiceRecordAndPay, "入金処理", nullptr},
    {kRecordSelectBase + kLInvoiceSaveAsRecurring, "定期発行として保存", nullptr},
    {kRecordSelectBase + kLInvoiceSaveAsDraft, "下書きとして保存", nullptr},
    {kRecordSelectBase + kLInvoiceRecordAndPreview, "記録してプレビュー表示", nullptr},
    {0, nullptr, nullptr},
};

// Reads the option afresh on every call, so the answer changes as soon as CmOk has cleared the
// flag.
bool IsFirstTimeUse(LProfile& business) {
    LInvoiceOptions options;
    LOptionRecordOpen(business, options);
    bool first = options.GetOptionBool("FirstTimeUse");
    options.Invalidate();
    return first;
}

void SetInvoiceOption(LProfile& business, const char* field, int value) {
    LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
        .Update("Invoice", [&](LRecord& record) {
            record.SetInt(field, value);
            return true;
        });
}

} // namespace

// True means that the editor may close. A false from any step ends the sequence, but the first-use
// flag is cleared even then.
bool LInvoiceDialog::CmOk() {
    // Kept rates leave nothing to record: the editor closes without writing.
    if (m_bKeepOldTax)
        return true;
    if (!AskAboutPaidInvoice())
        return false;
    // Taken before the method runs, because RecordClaimed clears m_bNewInvoice once the invoice is
    // recorded.
    const bool wasNew = m_bNewInvoice;
    const bool firstTime = IsFirstTimeUse(m_business);
    bool done = RunRecordMethod();
    // Cleared whether or not the method succeeded, so the menu of record methods is offered for
    // one OK only. The button text follows, since the menu may have changed recordMethod.
    if (firstTime) {
        SetInvoiceOption(m_business, "FirstTimeUse", 0);
        ApplyRecordMethodButtonText();
    }
    if (!done)
        return false;
    if (wasNew) {
        // Read after the run, so a method picked in the menu is the one remembered. Zero means
        // there is nothing to store, and the earlier preference stays.
        int method = LInvoiceStoredMethodOf(recordMethod);
        if (method)
            SetInvoiceOption(m_business, "PreferredMethod", method);
    }
    LAppUsageStatsSuccess("ICreateDT");
    return true;
}

// Returns true when saving may go on. The operator is asked one question at most: a changed
// customer comes first, and a changed total is then not mentioned.
bool LInvoiceDialog::AskAboutPaidInvoice() {
    LInvoice invoice;
    // A record that can't be opened, a draft and an unpaid invoice pass without a question. The
    // order matters, as the later tests need an open record.
    if (!LInvoiceOpen(m_business, invoice, m_szInvoiceKey) || invoice.IsDraft() ||
        LInvoiceGetStatus(invoice, m_business) == kLInvoiceStatusUnpaid)
        return true;
    char stored[kLFixedBufferSize], name[kLFixedBufferSize];
    invoice.GetString("Customer", "", stored);
    GetCustomerName(name);
    if (!LCustomerKeysEqual(stored, name))
        return LSalesEditorAskTwo(hWindow,
                                  "この請求書には変更前の取引先名で既に支払いが行われています。"
                                  "このまま取引先名を変更しますか？",
                                  kSaveCaption, "はい", "いいえ");
    // Compares the total in the store with the editor's: 10000 stored against 12000 in the form
    // asks, equal amounts pass.
    if (invoice.GetInt64("Total", 0) != m_documentTotal)
        return LSalesEditorAskTwo(hWindow,
                                  "この請求書には既に支払いが行われています。"
                                  "このまま作業を続けると合計額が変更されます。",
                                  kSaveCaption, "変更", "キャンセル");
    return true;
}

bool LInvoiceDialog::RunRecordMethod() {
    switch (recordMethod) {
    case kLInvoiceRecordAndPrint:
        return CmRecordAndPrint();
    case kLInvoiceRecordAndEmail:
        return CmRecordAndEmail();
    case kLInvoiceRecordAndPay:
    case kLInvoiceRecord:
    case kLInvoiceRecordAndPreview:
        // For these three methods the first use goes through the menu; the other methods run
        // without it.
        return IsFirstTimeUse(m_business) ? CmRecordSelect() : CmRecord();
    case kLInvoiceSaveAsDraft:
        return CmSaveAsDraft();
    case kLInvoiceSaveAsRecurring:
        return CmSaveAsRecurring();
    case kLInvoiceRecordAsPDF:
        return CmSaveAsPDF();
    default:
        return false;
    }
}

// The choice replaces recordMethod for the rest of this OK, including what CmOk stores as the
// preference.
bool LInvoiceDialog::CmRecordSelect() {
    LDialogMenu menu(hWindow, "記録オプション", "選択してください：", nullptr, kRecordSelectItems,
                     kRecordSelectBase + kLInvoiceRecord, true);
    int chosen = menu.Run();
    // An id at or below the base is no choice. The method falls back to plain recording for the
    // next OK, and nothing is recorded now.
    if (chosen <= kRecordSelectBase) {
        recordMethod = kLInvoiceRecord;
        ApplyRecordMethodButtonText();
        return false;
    }
    recordMethod = chosen - kRecordSelectBase;
    ApplyRecordMethodButtonText();
    switch (recordMethod) {
    // These call CmRecord directly. The first-use flag is still set at this point, so
    // RunRecordMethod would bring up the same menu again.
    case kLInvoiceRecordAndPay:
    case kLInvoiceRecord:
    case kLInvoiceRecordAndPreview:
        return CmRecord();
    default:
        return RunRecordMethod();
    }
}

bool LInvoiceDialog::CmRecord() {
    // The order is part of the rule: the form is checked before the operator is asked, and both
    // come before anything is written.
    if (!ValidateInvoice() || !AskCustomerChange() || !RecordClaimed())
        return false;
    // The questions after recording, each with the claim of the change it makes.
    OfferCreditNotesAndPayments();
    // The invoice is recorded by now, so declining an offer doesn't turn the result into a
    // failure.
    return true;
}

// Writes the form and records the invoice under one claim. A recorded invoice is changed inside
// LDocumentEditRecording and keeps its key; a draft is saved first and then recorded. Each failure
// returns false before save.Done.
bool LInvoiceDialog::RecordClaimed() {
    char customer[kLFixedBufferSize];
    GetCustomerName(customer);
    LEditorDocumentSave save(m_document, customer);
    if (!save.Allowed(hWindow))
        return false;
    // The stock the invoice held before, and that of its order, come back in the recording
    // (or the edit's operation): a recording stopped before that moves nothing.
    LQVItemQuantityMap stock;
    bool orderHandedOver = false;
    {
        // The old lines have to be read before SaveInvoice replaces them. The block also ends the
        // life of this record object before the same invoice is opened for writing.
        LInvoice stored;
        if (LInvoiceOpen(m_business, stored, m_szInvoiceKey) && !stored.IsDraft()) {
            LInvoiceAddStockChanges(stored, 1, stock);
            char storedOrder[kLFixedBufferSize];
            stored.GetString("OrderNumber", "", storedOrder);
            // True when the recorded invoice already came from this order. Its stock was handed
            // over then, and adding it again would give it back twice.
            orderHandedOver = std::strcmp(storedOrder, m_szSourceOrder) == 0;
        }
    }
    // An order chosen for a recorded invoice hands its stock over as a new invoice's does.
    if (m_szSourceOrder[0] && (m_bNewInvoice || !orderHandedOver)) {
        LOrder order;
        if (LOrderOpen(m_business, order, m_szSourceOrder))
            LOrderAddStockChanges(order, 1, stock);
    }
    // An edit of a recorded invoice is one operation with the balances and stock it moves.
    const bool editsRecorded = !m_bNewInvoice && IsKeyOf(kLListInvoices, m_szInvoiceKey);
    LDocumentEditRecording edit;
    // Begun before SaveInvoice, so that the rewritten lines belong to the operation; if it can't
    // begin, the form is not written.
    if (editsRecorded && !edit.Begin(m_business, kLQVDocumentInvoice, m_szInvoiceKey, stock, true))
        return false;
    // The inventory link is used only without a source order.
    if (!SaveInvoice(m_szSourceOrder[0] == 0))
        return false;
    // A recorded invoice already has its number, so it ends here and never reaches LInvoiceRecord.
    if (editsRecorded) {
        edit.Finish();
        save.Done(m_szInvoiceKey);
        return true;
    }
    // A number another process took meanwhile gives the next free one.
    const LFileWaitWatch watch;
    if (m_bNewInvoice) {
        char wanted[kLFixedBufferSize];
        if (!GetWantedKey(wanted, true))
            return false;
        // The quantities gathered above go along, so that the return of the old stock belongs to
        // the recording itself.
        if (!LInvoiceRecord(m_business, m_szInvoiceKey, false, wanted, false, &stock)) {
            LTellRecordingBusy(hWindow, watch, m_document.KindName());
            return false;
        }
        // Moves the numbering on only after a successful recording; a failed attempt leaves it
        // alone.
        LInvoiceSetNumberAfter(m_business, m_szInvoiceKey);
    } else if (!LInvoiceRecord(m_business, m_szInvoiceKey, false, nullptr, true, &stock)) {
        LTellRecordingBusy(hWindow, watch, m_document.KindName());
        return false;
    }
    LInvoice invoice;
    if (!LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
        return false;
    // The draft mark goes last, once the recording has succeeded.
    invoice.SetString("IsDraft", "0");
    invoice.Flush();
    invoice.Invalidate();
    save.Done(m_szInvoiceKey);
    // If printing or sending fails afterwards the editor stays open, and the next OK must then
    // edit this invoice instead of recording a second one.
    m_bNewInvoice = false;
    return true;
}

void LInvoiceDialog::OfferCreditNotesAndPayments() {
    char customer[kLFixedBufferSize], amount[kLFixedBufferSize], text[kLFixedBufferSize];
    {
        LInvoice invoice;
        if (!LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
            return;
        invoice.GetString("Customer", "", customer);
    }
    // Without a customer in the list there are no open amounts to look up.
    if (!CustomerExists(customer))
        return;
    long long credit = 0;
    LCustomerCalculateUnallocatedCreditNotes(m_business, customer, credit);
    if (credit > 0) {
        LLocaleFormatCurrencyToText(m_business.GetCurrencyProfile(), credit, amount, "", false);
        tplsnprintf(text, sizeof text,
                    "取引先用の貸方票が複数あります。合計金額は%sです。"
                    "貸方票をこの請求書に適用しますか？",
                    amount);
        if (LSalesEditorAskTwo(hWindow, text, kOfferCaption, "クレジットを適用する", "処理しない"))
            ApplyOffer(LInvoiceApplyCreditNote);
    }
    long long paid = 0;
    LCustomerCalculateUnallocatedPayments(m_business, customer, paid);
    // Read after the credit notes were offered. If they covered the invoice, nothing is owed and
    // no payment is offered; an invoice that can't be opened also leaves this at zero.
    long long owed = 0;
    {
        LInvoice invoice;
        if (LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
            owed = LInvoiceGetAmountOwed(m_business, invoice);
    }
    if (paid > 0 && owed > 0) {
        LLocaleFormatCurrencyToText(m_business.GetCurrencyProfile(), paid, amount, "", false);
        tplsnprintf(text, sizeof text,
                    "取引先から%sを合計額とした過入金があります。"
                    "この金額をこの請求書に対する入金として処理しますか？",
                    amount);
        if (LSalesEditorAskTwo(hWindow, text, kOfferCaption, "入金処理", "処理しない"))
            ApplyOffer(LInvoiceApplyPayment);
    }
}

// Applies one kind of open amount, given as a function, under a claim of its own. The invoice is
// opened only after the claim is allowed, and Done follows the flush so that it refers to the
// written state.
void LInvoiceDialog::ApplyOffer(long long (*apply)(LProfile&, LInvoice&)) {
    LEditorDocumentSave save(m_document);
    if (!save.Allowed(hWindow))
        return;
    LInvoice invoice;
    if (!LInvoiceOpen(m_business, invoice, m_szInvoiceKey))
        return;
    apply(m_business, invoice);
    invoice.Flush();
    invoice.Invalidate();
    save.Done(m_szInvoiceKey);
}

// A false result may mean that only the printing failed; the invoice is then recorded all the
// same.
bool LInvoiceDialog::CmRecordAndPrint() {
    return CmRecord() && LInvoicePrint(m_business, m_szInvoiceKey, hWindow);
}

bool LInvoiceDialog::CmRecordAndEmail() {
    if (!CmRecord())
        return false;
    char error[kLFixedBufferSize] = "";
    return LInvoiceEmail(m_business, m_szInvoiceKey, "", false, false, true, hWindow, error);
}

bool LInvoiceDialog::CmSaveAsPDF() {
    if (!CmRecord() || !m_szInvoiceKey[0])
        return false;
    char folder[kLFixedBufferSize];
    utf8strlcpy(
        folder,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toUtf8().constData(),
        sizeof folder);
    if (!LInvoiceSaveToPDF(m_business, m_szInvoiceKey, hWindow, folder))
        return false;
    // The folder is remembered only after a PDF was written.
    LUserSettingSetString("Invoice", "SaveFolder", folder);
    return true;
}

bool LInvoiceDialog::CmSaveAsDraft() {
    // New items are made by SaveInvoice, after its questions.
    if (!ValidateDraftInvoice())
        return false;
    // An existing draft is saved in place and marked as a draft.
    if (IsKeyOf(kLListInvoicesDrafts, m_szInvoiceKey))
        return SaveClaimed(false, true);
    // A recorded invoice or a template stays as it is: the draft is a new one.
    return m_document.SaveAsNewDraft<LInvoice>(m_szInvoiceKey, [&](LInvoice& draft) {
        // An answer given for the opened invoice must not rename a customer on behalf of the new
        // draft.
        m_customerChange.reset();
        return SaveInvoice(draft, false);
    });
}

// The customer question comes before the claim, so no claim is held while the operator decides.
// The answer then reaches SaveNewCustomer through m_customerChange.
bool LInvoiceDialog::SaveClaimed(bool inventoryLink, bool markDraft) {
    return AskCustomerChange() &&
           m_document.SaveClaimed<LInvoice>(
               hWindow, m_szInvoiceKey, LInvoiceOpen,
               [&](LInvoice& invoice) { return SaveInvoice(invoice, inventoryLink); }, markDraft);
}

bool LInvoiceDialog::CmCancel() {
    // An invoice that existed before is left as it is stored, without a question.
    if (!m_bNewInvoice)
        return true;
    // An empty grid is thrown away without asking. Answer 1 keeps the draft, 3 discards it, and
    // anything else returns to the editor.
    if (grid.GetItemCount() > 0) {
        int answer = LSalesEditorAskKeepDraft(hWindow, "この請求書を下書きとして保存しますか？");
        if (answer == 1)
            return ValidateDraftInvoice() && SaveClaimed(false, false);
        if (answer != 3)
            return false;
    }
    // The draft made at the start goes with its number.
    if (IsDraftKey()) {
        if (!LInvoiceDelete(m_business, m_szInvoiceKey)) {
            LTellDocumentBusy(hWindow);
            return false;
        }
        // The number is given back only once the draft is really deleted; a failed delete returns
        // above and keeps both.
        LQVDecrementDraftNumber(m_business, kLQVDocumentInvoice);
        // Cleared so that nothing later looks for the deleted draft.
        m_szInvoiceKey[0] = 0;
    }
    return true;
}
