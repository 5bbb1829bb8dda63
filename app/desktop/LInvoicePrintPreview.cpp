/*
 * Wraps the invoice key in printer data on the stack and runs the shared print preview on it.
 */
#include "app/desktop/LInvoicePrintPreview.h"

#include "app/desktop/LQVAppPrintPreview.h"

bool LInvoicePrintPreview(QWidget* parentView, LProfile& business, const char* key,
                          const char* kind) {
    LInvoicePrinterData data(business, key);
    return LQVAppPrintPreview(parentView, data, false, kind, false, false);
}
