// Making the previewed invoice or order recurring: a template copied from it under the next
// "RCR" key (or the shown template itself), its schedule asked for, and on a cancelled
// schedule the copy taken away again. An invoice template already due is run at once.
#include "app/desktop/LPreviewRecordCommands.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecurring.h"
#include "app/data/LTotals.h"
#include "app/desktop/LPreviewRecordKinds.h"
#include "app/desktop/LRecurringEditSchedule.h"
#include "app/desktop/LRecurringRuns.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/qt/LProcessDialog.h"

#include <cstring>

namespace {

constexpr const char* kRecurringRunCaption = "請求書を作成しています";
// Dates are compared at noon, clear of any change of daylight saving time.
constexpr const char* kNoon = "12:00:00";

// What making the template did before its schedule was asked for.
struct RecurringCopy {
    char workKey[kLFixedBufferSize] = {};
    char sourceKey[kLFixedBufferSize] = {};
    bool created = false;
    bool fromDraft = false;
    // The orders that the source named, to be opened again once the draft goes.
    char ordersToReopen[kLFixedBufferSize] = {};
};

bool StartCopy(RecurringCopy& copy, const char* key) {
    if (!key || !key[0])
        return false;
    utf8strlcpy(copy.workKey, key, sizeof copy.workKey);
    utf8strlcpy(copy.sourceKey, key, sizeof copy.sourceKey);
    return true;
}

// A copy of the invoice under a new template key, paid nothing and not a draft. False when
// the invoice does not open or the copy could not be saved: then nothing was made.
bool CopyInvoice(LProfile& business, RecurringCopy& copy) {
    LInvoice source, recurring;
    if (!LInvoiceOpen(business, source, copy.sourceKey) ||
        !LInvoiceCreateRecurring(business, recurring))
        return false;
    recurring.CopyRecord(source);
    recurring.SetInt64("AmountPaid", 0);
    copy.fromDraft = business.GetInvoicesDrafts().TestRecordExists(copy.sourceKey);
    if (!copy.fromDraft) {
        char date[kLFixedBufferSize];
        source.GetString("Date", "", date);
        recurring.SetString("RecurLast", date);
    }
    source.Invalidate();
    char orders[kLFixedBufferSize];
    recurring.GetString("OrderNumber", "", orders);
    if (orders[0]) {
        recurring.SetString("OrderNumber", "");
        if (!business.GetInvoices().TestRecordExists(copy.sourceKey))
            utf8strlcpy(copy.ordersToReopen, orders, sizeof copy.ordersToReopen);
    }
    LRecurringUpdateDescriptionAndPrice(business, recurring);
    LInvoiceSumTotals(business, recurring);
    recurring.SetString("IsDraft", "0");
    if (!recurring.Flush())
        return false;
    utf8strlcpy(copy.workKey, recurring.GetPrimaryKey(), sizeof copy.workKey);
    copy.created = true;
    return true;
}

// The same for an order; a recorded source becomes the template's parent order.
bool CopyOrder(LProfile& business, RecurringCopy& copy) {
    LOrder source, recurring;
    if (!LOrderOpen(business, source, copy.sourceKey) ||
        !LOrderCreateRecurring(business, recurring))
        return false;
    recurring.CopyRecord(source);
    copy.fromDraft = business.GetOrdersDrafts().TestRecordExists(copy.sourceKey);
    if (!copy.fromDraft) {
        char date[kLFixedBufferSize];
        source.GetString("Date", "", date);
        recurring.SetString("RecurParentOrder", copy.sourceKey);
        recurring.SetString("RecurLast", date);
    }
    source.Invalidate();
    recurring.SetString("IsDraft", "0");
    if (!recurring.Flush())
        return false;
    utf8strlcpy(copy.workKey, recurring.GetPrimaryKey(), sizeof copy.workKey);
    copy.created = true;
    return true;
}

template <class Document>
bool ReadDate(const LFileStoreListBase& list, const char* key, char* date) {
    Document document;
    if (!list.Open(document, key))
        return false;
    document.GetString("Date", "", date);
    return true;
}

// Whether the recorded invoice the template came from is dated on the due day.
bool SourceCoversDueDay(LProfile& business, const char* sourceKey, time_t due) {
    char date[kLFixedBufferSize];
    if (!ReadDate<LInvoice>(business.GetInvoices(), sourceKey, date))
        return false;
    char dueDay[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(due, dueDay);
    time_t invoiceNoon = 0, dueNoon = 0;
    LDateTime::SetDateTime(invoiceNoon, date, kNoon);
    LDateTime::SetDateTime(dueNoon, dueDay, kNoon);
    return invoiceNoon == dueNoon;
}

// The draft a template was made from goes, under its claim: a change of it that runs now
// ends first.
void DeleteDraft(LProfile& business, const char* listName, const char* key) {
    const LDocumentClaim claim(business, listName, key);
    const LFileStoreListBase drafts(business.GetDataStore(), listName, kLListKeyField);
    if (claim.IsHeld() && drafts.TestRecordExists(key))
        LQVDeleteDraft(drafts, key);
}

// The template as its schedule now stands: when that is due and the shown invoice does not
// already cover the day, one run makes the invoice and carries out the template's action.
void RunWhenDue(QWidget* view, LProfile& business, const RecurringCopy& copy) {
    LInvoice recurring;
    if (!business.GetInvoicesRecurring().Open(recurring, copy.workKey))
        return;
    const time_t due = LRecurringGetDueDate(recurring).t;
    if (due > LClockGetTime() || SourceCoversDueDay(business, copy.sourceKey, due))
        return;
    LRecurringRunData data{&business, &recurring};
    LProcessDialog<LRecurringRunData> progress(kRecurringRunCaption, data);
    progress.Open(view);
}

void SaveAsRecurringInvoice(LPreviewRecordHost& host, LProfile& business, const char* key) {
    RecurringCopy copy;
    if (!StartCopy(copy, key))
        return;
    if (!business.GetInvoicesRecurring().TestRecordExists(copy.workKey) &&
        !CopyInvoice(business, copy))
        return;
    char date[kLFixedBufferSize];
    if (!ReadDate<LInvoice>(business.GetInvoicesRecurring(), copy.workKey, date))
        return;
    if (!LRecurringEditSchedule(business, copy.workKey, host.PreviewView(), date)) {
        if (copy.created)
            business.GetInvoicesRecurring().Delete(copy.workKey);
        return;
    }
    host.EnablePreviewCommand(kLPreviewCmSetAsRecurring, false);
    if (copy.fromDraft)
        DeleteDraft(business, kLListInvoicesDrafts, copy.sourceKey);
    if (copy.ordersToReopen[0])
        LOrderSetStatus(business, copy.ordersToReopen, kLOrderStatusOpen);
    RunWhenDue(host.PreviewView(), business, copy);
}

// Orders are never made at once: the recurring order run makes them when they are due.
void SaveAsRecurringOrder(LPreviewRecordHost& host, LProfile& business, const char* key) {
    RecurringCopy copy;
    if (!StartCopy(copy, key))
        return;
    if (!business.GetOrdersRecurring().TestRecordExists(copy.workKey) && !CopyOrder(business, copy))
        return;
    char date[kLFixedBufferSize];
    if (!ReadDate<LOrder>(business.GetOrdersRecurring(), copy.workKey, date))
        return;
    if (!LRecurringOrderEditSchedule(business, copy.workKey, host.PreviewView(), date)) {
        if (copy.created)
            business.GetOrdersRecurring().Delete(copy.workKey);
        return;
    }
    host.EnablePreviewCommand(kLPreviewCmSetAsRecurring, false);
    if (copy.fromDraft)
        DeleteDraft(business, kLListOrdersDrafts, copy.sourceKey);
}

} // namespace

void LPreviewCmSetAsRecurring(LPreviewRecordHost& host, LProfile& business, const char* kind,
                              const char* key) {
    if (LPreviewKindIs(kind, kLPreviewKindInvoice) ||
        LPreviewKindIs(kind, kLPreviewKindRecurringInvoice))
        SaveAsRecurringInvoice(host, business, key);
    else if (LPreviewKindIs(kind, kLPreviewKindOrder) ||
             LPreviewKindIs(kind, kLPreviewKindRecurringOrder))
        SaveAsRecurringOrder(host, business, key);
}
