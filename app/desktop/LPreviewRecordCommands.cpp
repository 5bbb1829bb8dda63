// Editing, paying and deleting the document a preview shows.
#include "app/desktop/LPreviewRecordCommands.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LInvoicePayNow.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LPreviewRecordKinds.h"
#include "app/desktop/LQuoteDialog.h"
#include "llib/gen/LPrintf.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindow.h"

#include <QPointer>

namespace {

constexpr const char* kDeleteCaption = "%sを削除しますか？";
constexpr const char* kDeleteButton = "削除";
constexpr const char* kCancelButton = "キャンセル";

template <class Document>
using Opener = bool (*)(LProfile&, Document&, const char*);

template <class Document, Opener<Document> open>
bool Opens(LProfile& business, const char* key) {
    Document document;
    return open(business, document, key);
}

// The editor of each kind, opened only on a document that its key opens: a preview whose
// document went meanwhile has nothing to edit. The editors know that they come from a
// preview, so they open no further preview after recording.
struct KindEditor {
    const char* kind;
    bool (*opens)(LProfile&, const char*);
    void (*edit)(QWidget*, LProfile&, const char*);
};
const KindEditor kKindEditors[] = {
    {kLPreviewKindInvoice, Opens<LInvoice, LInvoiceOpen>,
     [](QWidget* view, LProfile& business, const char* key) {
         LOpenInvoiceDialog(view, business, key, "", false, false, false, true);
     }},
    {kLPreviewKindRecurringInvoice, Opens<LInvoice, LInvoiceOpen>,
     [](QWidget* view, LProfile& business, const char* key) {
         LOpenRecurringInvoice(view, business, key, true);
     }},
    {kLPreviewKindOrder, Opens<LOrder, LOrderOpen>,
     [](QWidget* view, LProfile& business, const char* key) {
         LOpenOrderDialog(view, business, key, "", false, true);
     }},
    {kLPreviewKindRecurringOrder, Opens<LOrder, LOrderOpen>,
     [](QWidget* view, LProfile& business, const char* key) {
         LOpenRecurringOrder(view, business, key, true);
     }},
    {kLPreviewKindQuote, Opens<LQuote, LQuoteOpen>,
     [](QWidget* view, LProfile& business, const char* key) {
         LOpenQuoteDialog(view, business, key, "", false, true);
     }},
};

void OpenEditor(QWidget* view, LProfile& business, const char* kind, const char* key) {
    if (!key || !key[0])
        return;
    for (const KindEditor& editor : kKindEditors)
        if (LPreviewKindIs(kind, editor.kind)) {
            if (editor.opens(business, key))
                editor.edit(view, business, key);
            return;
        }
}

bool InventoryLinkIsOn(LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    return options.GetOptionBool("ClientEnabled");
}

// An invoice made from an order still on file gives its goods back to that order when it
// goes, so the inventory server keeps them out.
bool MadeFromExistingOrder(LProfile& business, const LInvoice& invoice) {
    char order[kLFixedBufferSize];
    invoice.GetString("OrderNumber", "", order);
    return order[0] && business.GetOrders().TestRecordExists(order);
}

// The goods of a deleted invoice come back to the inventory server; true when queued.
bool QueueInvoiceGoods(LProfile& business, const char* key) {
    if (!InventoryLinkIsOn(business))
        return false;
    LInvoice invoice;
    bool queued = false;
    if (LInvoiceOpen(business, invoice, key) && !invoice.IsDraft() &&
        !MadeFromExistingOrder(business, invoice)) {
        SyncItemList list(business);
        LQVItemSyncUpdateRecordItems(list, invoice, queued, true);
    }
    return queued;
}

// The same for an order; an invoiced order's goods went with its invoice.
bool QueueOrderGoods(LProfile& business, const char* key) {
    if (!InventoryLinkIsOn(business))
        return false;
    LOrder order;
    bool queued = false;
    if (LOrderOpen(business, order, key) && !order.IsDraft() &&
        order.GetInt("Status", kLOrderStatusOpen) != kLOrderStatusInvoiced) {
        SyncItemList list(business);
        LQVItemSyncUpdateRecordItems(list, order, queued, true);
    }
    return queued;
}

// Deletes the document of the kind, false when its claim was not had in time (nothing
// deleted); queued tells whether goods were queued for the inventory link.
struct KindDeletion {
    const char* kind;
    const char* question;
    bool (*remove)(LProfile&, const char*, bool& queued);
};
const KindDeletion kKindDeletions[] = {
    {kLPreviewKindInvoice, "選択した請求書を削除します。よろしいですか？",
     [](LProfile& business, const char* key, bool& queued) {
         // The goods and the deletion move once, under one claim.
         LClaimSet claims(business);
         if (!LClaimForDeletion(claims, kLListInvoices, key))
             return false;
         queued = QueueInvoiceGoods(business, key);
         return LInvoiceDelete(business, key);
     }},
    {kLPreviewKindRecurringInvoice, "選択した定期請求を削除します。よろしいですか？",
     [](LProfile& business, const char* key, bool&) { return LInvoiceDelete(business, key); }},
    {kLPreviewKindOrder, "選択した注文書を削除します。よろしいですか？",
     [](LProfile& business, const char* key, bool& queued) {
         LClaimSet claims(business);
         if (!LClaimForDeletion(claims, kLListOrders, key))
             return false;
         queued = QueueOrderGoods(business, key);
         return LOrderDelete(business, key);
     }},
    {kLPreviewKindQuote, "選択した見積書を削除します。よろしいですか？",
     [](LProfile& business, const char* key, bool&) { return LQuoteDelete(business, key); }},
    {kLPreviewKindRecurringOrder, "選択した定期注文書を削除します。よろしいですか？",
     [](LProfile& business, const char* key, bool&) { return LOrderDelete(business, key); }},
};

bool AskDelete(QWidget* view, const char* kind, const char* question) {
    char caption[kLFixedBufferSize * 2];
    tplsnprintf(caption, sizeof caption, kDeleteCaption, kind);
    LAlertWithButtonTextAndCheckBox alert(view, question, caption);
    alert.SetButtonText(1, kDeleteButton);
    alert.SetButtonText(2, kCancelButton);
    alert.iCancelButton = 2;
    return alert._Run() == 1;
}

void EnableApplyPayment(LPreviewRecordHost& host, LProfile& business, LInvoice& invoice) {
    host.EnablePreviewCommand(kLPreviewCmApplyPayment,
                              LInvoiceGetStatus(invoice, business) != kLInvoiceStatusPaid);
}

} // namespace

void LPreviewEnableApplyPayment(LPreviewRecordHost& host, LProfile& business, const char* key) {
    LInvoice invoice;
    if (key && LInvoiceOpen(business, invoice, key))
        EnableApplyPayment(host, business, invoice);
}

void LPreviewCmEdit(LPreviewRecordHost& host, LProfile& business, const char* kind,
                    const char* key) {
    OpenEditor(host.PreviewView(), business, kind, key);
    host.RefreshPage();
    if (!LPreviewKindIs(kind, kLPreviewKindInvoice) || !key || !key[0])
        return;
    LInvoice invoice;
    if (LInvoiceOpen(business, invoice, key) && !invoice.IsDraft())
        EnableApplyPayment(host, business, invoice);
}

void LPreviewCmApplyPayment(LPreviewRecordHost& host, LProfile& business, const char* kind,
                            const char* key) {
    // Only an invoice's preview offers it: another kind's key may name an unrelated invoice.
    if (LPreviewKindIs(kind, kLPreviewKindInvoice))
        SavePaymentOfAmountOwed(host.PreviewView(), business, key);
}

void LPreviewCmDelete(LPreviewRecordHost& host, LProfile& business, const char* kind,
                      const char* key) {
    if (!key)
        return;
    for (const KindDeletion& deletion : kKindDeletions) {
        if (!LPreviewKindIs(kind, deletion.kind))
            continue;
        if (!AskDelete(host.PreviewView(), kind, deletion.question))
            return;
        // The window under the preview, which outlives it.
        QPointer<QWidget> parent = LMacWindow::GetParentHandle(host.PreviewView());
        host.ClosePreview();
        bool queued = false;
        if (!deletion.remove(business, key, queued))
            LTellDocumentBusy(parent);
        if (queued && parent)
            if (LMacWindow* window = LMacWindow::GetThisProperty(parent))
                window->PostCommand(kLPreviewCmWakeItemSync);
        return;
    }
}
