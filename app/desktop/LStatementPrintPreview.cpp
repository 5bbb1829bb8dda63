/*
 * Opens the shared preview for a statement, passing false for its last two options.
 */
#include "app/desktop/LStatementPrintPreview.h"

#include "app/desktop/LQVAppPrintPreview.h"

bool LStatementPrintPreview(QWidget* parent, LStatementPrinterData& data, bool noPrint,
                            const char* kind) {
    return LQVAppPrintPreview(parent, data, noPrint, kind, false, false);
}
