/*
 * Opens a recurring template by key and hands it to the run routines, which make the documents. A
 * key that does not open gives false and makes nothing.
 */
#include "app/desktop/LRecurringGenerateDue.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/desktop/LRecurringRuns.h"
#include "llib/gen/LClock.h"

bool LRecurringGenerateDueInvoices(QWidget* parentView, LProfile& business, const char* key) {
    LInvoice recurring;
    if (!business.GetInvoicesRecurring().Open(recurring, key))
        return false;
    LRecurringRunInvoiceUntilDue(parentView, business, recurring);
    // The answer comes from the next due date after the runs, not from how many were made. A due
    // date equal to the present moment still counts as owed.
    return LRecurringGetDueDate(recurring).t > LClockGetTime();
}

bool LRecurringGenerateFirstOrder(QWidget* parentView, LProfile& business, const char* key) {
    LOrder recurring;
    if (!business.GetOrdersRecurring().Open(recurring, key))
        return false;
    return LRecurringRunFirstOrder(parentView, business, recurring);
}
