// The order editor's OK and Cancel: the record method chosen, the checks, the order
// written and recorded under its number with its stock, printing, e-mail or the PDF, a
// draft kept or thrown away, the preview button and the conversion into an invoice.
#include "app/desktop/LOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LOptions.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/net/LDocumentSend.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LDialogMenu.h"

#include <cstring>

namespace {

constexpr int kOrderStatusInvoiced = 1;
// Compared with strlen, so it counts bytes: Japanese notes reach it with far fewer than 1024
// characters.
constexpr int kMaxNotesBytes = 1024;

// The ids are built like those of the record button's menu, 2000 plus the method, so
// CmRecordSelect gets the method back by subtracting the base.
const LDialogMenuItem kRecordSelectItems[] = {
    {kCmOrdRecordMethodBase + kLOrderRecord, "記録", nullptr},
    {kCmOrdRecordMethodBase + kLOrderRecordAndEmail, "電子メールアドレスに注文書を送信", nullptr},
    {kCmOrdRecordMethodBase + kLOrderRecordAndPrint, "プリンタで印刷", nullptr},
    {kCmOrdRecordMethodBase + kLOrderRecordAsPDF, "記録してPDF保存", nullptr},
    {kCmOrdRecordMethodBase + kLOrderSaveAsRecurring, "定期発行として保存", nullptr},
    {kCmOrdRecordMethodBase + kLOrderSaveAsDraft, "下書きとして保存", nullptr},
    {kCmOrdRecordMethodBase + kLOrderRecordAndPreview, "記録してプレビュー表示", nullptr},
    {0, nullptr, nullptr},
};

// A missing setting counts as first use, as the default is 1. The value is taken before the
// options record is invalidated.
bool IsFirstTimeUse(LProfile& business) {
    LOrderOptions options;
    LOptionRecordOpen(business, options);
    bool first = options.GetInt("FirstTimeUse", 1) != 0;
    options.Invalidate();
    return first;
}

} // namespace

bool LOrderDialog::CmOk() {
    // With the old tax rates kept, OK answers true and writes nothing.
    if (m_bKeepOldTax)
        return true;
    if (!AskAboutInvoicedOrder())
        return false;
    // Read before the run but cleared only after it, because RunRecordMethod looks at the stored
    // setting itself to decide on the option menu. It is cleared whatever the run's result, so a
    // cancelled menu also ends the first use.
    const bool firstTime = IsFirstTimeUse(m_business);
    bool done = RunRecordMethod();
    if (firstTime) {
        LFileStoreListBase(m_business.GetDataStore(), kLListMisc, kLListKeyField)
            .Update(kLOrderOptionsRecord, [](LRecord& record) {
                record.SetString("FirstTimeUse", "0");
                return true;
            });
        ApplyRecordMethodButtonText();
    }
    return done;
}

// Asks only for a recorded order whose status is invoiced. An order that cannot be opened, a draft
// or any other status passes without a question.
bool LOrderDialog::AskAboutInvoicedOrder() {
    LOrder order;
    if (!LOrderOpen(m_business, order, m_szOrderKey) || order.IsDraft() ||
        order.GetInt("Status", 0) != kOrderStatusInvoiced)
        return true;
    return LSalesEditorAskTwo(hWindow,
                              "この注文書に対する請求書は発行済みです。記録を行うと在庫情報に問題が"
                              "発生する場合があります。このまま変更を記録しますか？",
                              "注文を記録する", "記録", "キャンセル");
}

// Recording and recording with preview take the same path here; the preview is the opener's work
// after the run. An unknown method answers false and records nothing.
bool LOrderDialog::RunRecordMethod() {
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
    case kLOrderSaveAsRecurring:
        return CmSaveAsRecurring();
    case kLOrderRecordAsPDF:
        return CmSaveAsPDF();
    default:
        return false;
    }
}

bool LOrderDialog::CmRecordSelect() {
    LDialogMenu menu(hWindow, "記録オプション", "選択してください：", nullptr, kRecordSelectItems,
                     kCmOrdRecordMethodBase + kLOrderRecord, true);
    int chosen = menu.Run();
    // A value up to the base means that no entry was chosen. The method falls back to plain
    // recording, and false reports that nothing was recorded.
    if (chosen <= kCmOrdRecordMethodBase) {
        recordMethod = kLOrderRecord;
        ApplyRecordMethodButtonText();
        return false;
    }
    recordMethod = chosen - kCmOrdRecordMethodBase;
    ApplyRecordMethodButtonText();
    // These two must go straight to CmRecord. RunRecordMethod would show this menu again, since
    // the first-use setting is cleared only once CmOk gets control back.
    if (recordMethod == kLOrderRecord || recordMethod == kLOrderRecordAndPreview)
        return CmRecord();
    return RunRecordMethod();
}

// Stops at the first failure and points at the field concerned, so the operator sees one message
// at a time. CmRecord and CmPreview both rely on it before anything is written.
bool LOrderDialog::ValidateOrder() {
    if (!DTPGetDateTime(kIdOrdDate).t) {
        ShowBubble(kIdOrdDate, "有効な注文日を入力してください。", "日付が必要です");
        return false;
    }
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0]) {
        ShowBubble(kIdOrdCustomer, "取引先名を入力してください。", "取引先名が必要です");
        return false;
    }
    if (IsCustomerNameTooLong(m_business, name)) {
        ShowBubble(kIdOrdCustomer, "取引先名が長すぎます", "取引先名が長すぎます");
        return false;
    }
    if (!grid.ValidateItems())
        return false;
    if (grid.GetItemCount() == 0) {
        grid.BubbleTipShow(grid.bubbleTip, kIdItemsList,
                           "未入力の注文書を保存することはできません。最低限の入力をしてください。",
                           2, "未入力の注文書");
        return false;
    }
    LStringLongTemplate<char> notes;
    GetText(kIdOrdNotes, notes);
    if (strlen(notes) > kMaxNotesBytes) {
        ShowBubble(kIdOrdNotes, "コメントが長すぎます。", "コメントが長すぎます");
        return false;
    }
    {
        LOrder stored;
        // A new order has no earlier version to compare with, so its draft is not opened and null
        // goes along.
        bool existing = !m_bNewOrder && LOrderOpen(m_business, stored, m_szOrderKey);
        if (!LSalesEditorWarnAboutStock(hWindow, m_business, grid, existing ? &stored : nullptr,
                                        "この注文書に記載されている品目のいくつかの在庫が、発"
                                        "注点以下になりました。続行しますか？"))
            return false;
    }
    if (!GetCheck(kIdOrdSameAsBillTo)) {
        LStringLongTemplate<char> shipTo;
        GetText(kIdOrdShipTo, shipTo);
        if (LSalesEditorIsShipToEmpty(shipTo)) {
            ShowBubble(kIdOrdShipTo, "正しい送付先住所を入力してください。", nullptr);
            return false;
        }
    }
    return true;
}

// A draft may lack a date, lines and even the customer. Only a name that is present and too long
// stops it.
bool LOrderDialog::ValidateDraftOrder() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (name[0] && IsCustomerNameTooLong(m_business, name)) {
        ShowBubble(kIdOrdCustomer, "取引先名が長すぎます", "取引先名が長すぎます");
        return false;
    }
    return true;
}

// The order of steps is the rule here: check and ask first, then claim the document, gather the
// old stock, write the form, and only then record. Every failure returns false at once, so the
// later steps can count on the earlier ones.
bool LOrderDialog::CmRecord() {
    if (!ValidateOrder() || !AskCustomerChange())
        return false;
    LEditorDocumentSave save(m_document);
    if (!save.Allowed(hWindow))
        return false;
    // A template is recorded in place: no order exists, so no stock moves.
    const bool recurring = IsKeyOf(kLListOrdersRecurring, m_szOrderKey);
    // The stock the order held comes back, and its new lines go out, once the order was
    // saved: a save stopped on the customer menu moves nothing.
    LQVItemQuantityMap stock;
    {
        // Must be read before SaveOrder overwrites the stored lines. If an order for 5 pieces is
        // edited to 3, the 5 come back and the 3 go out, which returns 2 in all. Drafts are
        // skipped, as they have taken no stock.
        LOrder stored;
        if (!recurring && LOrderOpen(m_business, stored, m_szOrderKey) && !stored.IsDraft())
            LOrderAddStockChanges(stored, 1, stock);
    }
    // An edit of a recorded order, and the recording of a new one, is one operation with
    // the stock it moves.
    const bool editsRecorded = IsKeyOf(kLListOrders, m_szOrderKey);
    LDocumentEditRecording edit;
    // Begun before the form is written, so when it fails the stored order is still as it was.
    if (editsRecorded && !edit.Begin(m_business, kLQVDocumentOrder, m_szOrderKey, stock, true))
        return false;
    if (!SaveOrder(true))
        return false;
    const LFileWaitWatch watch;
    // A recorded order closes the edit begun above, and a draft is recorded through LOrderRecord.
    // A key in neither list, such as a template's, passes on with no stock moved.
    if (editsRecorded) {
        edit.Finish();
    } else if (IsKeyOf(kLListOrdersDrafts, m_szOrderKey) &&
               !LOrderRecord(m_business, m_szOrderKey, false, !m_bNewOrder,
                             recurring ? nullptr : &stock)) {
        LTellRecordingBusy(hWindow, watch, m_document.KindName());
        return false;
    }
    LOrder order;
    if (!LOrderOpen(m_business, order, m_szOrderKey))
        return false;
    order.SetString("IsDraft", "0");
    order.Flush();
    order.Invalidate();
    // Reached only after every step succeeded; the returns above leave the save without it.
    save.Done(m_szOrderKey);
    // From here CmCancel has nothing to undo. This matters when the editor stays open after
    // recording, as it does in ConvertToInvoice.
    m_bNewOrder = false;
    return true;
}

// Printing starts only after a successful recording. False can therefore also mean that just the
// printing failed, with the order already recorded; the e-mail and PDF methods work the same way.
bool LOrderDialog::CmRecordAndPrint() {
    return CmRecord() && LOrderPrint(m_business, m_szOrderKey, hWindow);
}

bool LOrderDialog::CmRecordAndEmail() {
    if (!CmRecord())
        return false;
    char error[kLFixedBufferSize] = "";
    return LOrderEmail(m_business, m_szOrderKey, "", false, true, true, hWindow, error);
}

bool LOrderDialog::CmSaveAsPDF() {
    if (!CmRecord() || !m_szOrderKey[0])
        return false;
    return LSalesEditorSavePDF("Order", [&](char* folder) {
        return LOrderSaveToPDF(m_business, m_szOrderKey, hWindow, folder);
    });
}

// An existing draft is written in place under its claim. For a recorded order or a template the
// form goes into a new draft instead.
bool LOrderDialog::CmSaveAsDraft() {
    if (!ValidateDraftOrder() || !AskCustomerChange())
        return false;
    if (IsKeyOf(kLListOrdersDrafts, m_szOrderKey))
        return SaveClaimed(false, true);
    // A recorded order or a template stays as it is: the draft is a new one.
    return m_document.SaveAsNewDraft<LOrder>(
        m_szOrderKey, [&](LOrder& draft) { return SaveOrder(draft, false); });
}

// Lends the document the opener and the writer; it passes the opened order to SaveOrder with the
// caller's recording flag.
bool LOrderDialog::SaveClaimed(bool recording, bool markDraft) {
    return m_document.SaveClaimed<LOrder>(
        hWindow, m_szOrderKey, LOrderOpen,
        [&](LOrder& order) { return SaveOrder(order, recording); }, markDraft);
}

bool LOrderDialog::CmCancel() {
    // Only a new order has a draft made by this editor, so for the others there is nothing to ask
    // about or delete.
    if (!m_bNewOrder)
        return true;
    if (grid.GetItemCount() > 0) {
        int answer = LSalesEditorAskKeepDraft(hWindow, "この注文書を下書きとして保存しますか？");
        // Answer 1 keeps the draft, and a failed check or save returns false. Answer 3 goes on to
        // throw it away; anything else returns to the editor.
        if (answer == 1)
            return ValidateDraftOrder() && AskCustomerChange() && SaveClaimed(false, false);
        if (answer != 3)
            return false;
    }
    // The draft made at the start goes with its number; a template saved meanwhile stays.
    if (IsDraftKey()) {
        // The number is given back only after the draft is gone. In the other order a failed
        // delete would leave a draft whose number could be handed out again.
        if (!LOrderDelete(m_business, m_szOrderKey)) {
            LTellDocumentBusy(hWindow);
            return false;
        }
        LQVDecrementDraftNumber(m_business, kLQVDocumentOrder);
        // With the key emptied, IsDraftKey is false, and a second cancel cannot delete or count
        // down once more.
        m_szOrderKey[0] = 0;
    }
    return true;
}

// The preview is opened by key, so the form is saved into the stored order first. This is not a
// recording: m_bNewOrder stays as it was, and cancelling a new order can still discard its draft.
bool LOrderDialog::CmPreview() {
    if (!ValidateOrder() || !AskCustomerChange() || !SaveClaimed(false, false))
        return false;
    LOrderPrintPreview(hWindow, m_business, m_szOrderKey, "Order", true);
    return true;
}

// Calls CmRecord directly, whatever recordMethod says, because the invoice editor is given the
// order's key and needs the form written under it.
void LOrderDialog::ConvertToInvoice() {
    if (!CmRecord())
        return;
    EnableControls();
    // The invoice editor runs over the parent while this window waits hidden.
    LSalesEditorOpenInvoiceHidden(*this, [&] {
        return LOpenInvoiceDialog(m_pParentView, m_business, m_szOrderKey, "", true, false, false,
                                  false);
    });
}

// Passes the invoice's own key, hence false where ConvertToInvoice passes true for an order's key.
// The order is not recorded first, so changes in the form stay in this window.
void LOrderDialog::EditInvoice() {
    LOpenInvoiceDialog(m_pParentView, m_business, m_szLinkedInvoice, "", false, false, false,
                       false);
}
