/*
 * Maps a customer's preferred sending method to a statement command and runs one statement for a
 * chosen period.
 */
#include "app/desktop/LCustomerStatements.h"

#include "app/desktop/LCustomerListCommands.h"
#include "app/desktop/LStatementPeriodDialog.h"

namespace {

constexpr int kMethodEmail = 2;
constexpr int kMethodFax = 3;

} // namespace

int LCustomerStatementCommand(int preferredMethod) {
    switch (preferredMethod) {
    case kMethodFax:
        return kLCustomerListCmStatementFax;
    case kMethodEmail:
        return kLCustomerListCmStatementEmail;
    // Any value other than 2 or 3, including one not known here, prints.
    default:
        return kLCustomerListCmStatementPrint;
    }
}

bool LCustomerStatementOutput(QWidget* parentView, LProfile& business, const char* customer,
                              CustomerStatementActionType action) {
    LStatementPrinterData data(business, customer);
    // The zeros are only starting values: the period dialog gets references into data and writes
    // the chosen period there. Filling after the dialog would wipe that choice.
    LStatementPrinterDataFill(data, 0, 0, 0, true, true);
    if (!LStatementPeriodDialogRun(parentView, business, data.periodKind, data.periodStart,
                                   data.periodEnd))
        return false;
    LQVCustomerStatementGenerate(business, parentView, action, data);
    return true;
}
