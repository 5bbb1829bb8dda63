/*
 * Passes the business's stored paper option through its own getter and setter.
 */
#include "app/print/LPrintPaperSettings.h"

#include "app/data/LOptions.h"

void LPrintKeepBusinessPaperSize(const LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    options.SetPaperSize(options.GetPaperSize());
}
