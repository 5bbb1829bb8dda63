/*
 * Opens the invoice editor on the quick sale and, only if it was recorded, runs the step that its
 * record method calls for.
 */
#include "app/desktop/LOpenInvoiceFromQ.h"

#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LInvoiceOpeners.h"

bool LOpenInvoiceFromQ(QWidget* parentView, LProfile& business, LQInvoiceDialog* sale) {
    LInvoiceDialog dialog(business, sale, false);
    if (!dialog.Open(parentView))
        return false;
    LInvoiceRunAfterRecording(parentView, business, LInvoiceOpener::kQuickSale, dialog.recordMethod,
                              dialog.GetInvoiceKey(), false);
    return true;
}
