// The order editor's openers, which run it modally and show the order's print preview
// after plain recording, and saving the order being edited as a recurring template.
#include "app/desktop/LOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/desktop/LRecurringEditSchedule.h"
#include "app/desktop/LRecurringGenerateDue.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"

namespace {

// Previews only after one of the two plain record methods. The key is asked of the dialog because
// the caller's number is empty for a new order. The answer tells whether the order was recorded,
// whatever happens in the preview.
bool RunOrderEditor(QWidget* parentView, LProfile& business, LOrderDialog& dialog, bool noPreview) {
    bool recorded = dialog.Open(parentView);
    if (recorded && !noPreview &&
        (dialog.recordMethod == kLOrderRecord || dialog.recordMethod == kLOrderRecordAndPreview))
        LOrderPrintPreview(parentView, business, dialog.GetOrderKey(), "Order", false);
    return recorded;
}

} // namespace

bool LOpenOrderDialog(QWidget* parentView, LProfile& business, const char* number,
                      const char* customer, bool fromQuotes, bool noPreview) {
    LOrderDialog dialog(business, number, customer, fromQuotes, noPreview);
    return RunOrderEditor(parentView, business, dialog, noPreview);
}

bool LOpenNewRecurringOrder(QWidget* parentView, LProfile& business) {
    LOrderDialog dialog(business, "", "", false, false);
    // Set before the editor opens. While this method stays chosen, RunOrderEditor shows no
    // preview, even though noPreview is false.
    dialog.recordMethod = kLOrderSaveAsRecurring;
    RunOrderEditor(parentView, business, dialog, false);
    return true;
}

bool LOpenRecurringOrder(QWidget* parentView, LProfile& business, const char* key, bool noPreview) {
    LOrderDialog dialog(business, key, "", false, noPreview);
    dialog.recordMethod = kLOrderSaveAsRecurring;
    RunOrderEditor(parentView, business, dialog, noPreview);
    return true;
}

// Takes one of three ways by the list the key is in. A recurring order is saved in place, a draft
// is turned into the template and deleted, and a recorded order stays while the template refers
// back to it. False means a check, a prompt or a store step stopped it.
bool LOrderDialog::CmSaveAsRecurring() {
    if (!ValidateOrder() || !AskCustomerChange())
        return false;
    // Told before the schedule is asked for; claimed again once it was.
    if (!LEditorDocumentSave(m_document).Allowed(hWindow))
        return false;
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdOrdDate).t, date);
    if (!LRecurringOrderEditSchedule(m_business, m_szOrderKey, hWindow, date))
        return false;
    if (IsKeyOf(kLListOrdersRecurring, m_szOrderKey))
        return SaveClaimed(false, false);
    LEditorDocumentSave save(m_document);
    if (!save.Allowed(hWindow))
        return false;
    LOrder stored, recurring;
    if (!LOrderOpen(m_business, stored, m_szOrderKey) ||
        !LOrderCreateRecurring(m_business, recurring))
        return false;
    recurring.CopyRecord(stored);
    if (IsKeyOf(kLListOrdersDrafts, m_szOrderKey)) {
        stored.Invalidate();
        LFileStoreListBase(m_business.GetDataStore(), kLListOrdersDrafts, kLListKeyField)
            .Delete(m_szOrderKey);
    } else {
        char storedDate[kLFixedBufferSize];
        // Read while stored is still valid. The template keeps the source order's key and date,
        // since m_szOrderKey is about to change.
        stored.GetString("Date", "", storedDate);
        recurring.SetString("RecurParentOrder", m_szOrderKey);
        recurring.SetString("RecurLast", storedDate);
        stored.Invalidate();
    }
    // From here on the dialog stands for the template, so SaveOrder and save.Done work under the
    // new key.
    utf8strlcpy(m_szOrderKey, recurring.GetPrimaryKey(), sizeof m_szOrderKey);
    if (!SaveOrder(recurring, false))
        return false;
    recurring.Invalidate();
    save.Done(m_szOrderKey);
    // For a new order the answer is that of generating the first order, not of the save.
    if (m_bNewOrder)
        return LRecurringGenerateFirstOrder(hWindow, m_business, m_szOrderKey);
    return true;
}
