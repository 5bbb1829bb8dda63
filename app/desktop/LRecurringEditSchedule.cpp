/*
 * Opens the schedule dialog for one recurring invoice or order and returns how it ended. Each
 * function builds the dialog, ties it to its template list when the template is edited on its own,
 * and runs it with the layout generated for that kind.
 */
#include "app/desktop/LRecurringEditSchedule.h"

#include "app/data/LBusinessStore.h"
#include "app/desktop/LRecurringDialog.h"
#include "app/layouts/DlgGendlgRECURRINGORDERDIALOG.h"

bool LRecurringEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                            const char* startDate, bool onItsOwn) {
    LRecurringDialog dialog(business, key, startDate);
    // This has to come before Open: the list name is what makes the dialog's OK claim the
    // template. Within an editor's save it is left unset.
    if (onItsOwn)
        dialog.SaveOnlyAsShown(kLListInvoicesRecurring);
    LDialog::OpenGenData gen(kDlgGendlgRECURRINGDIALOGCaption, kDlgGendlgRECURRINGDIALOGWidth,
                             kDlgGendlgRECURRINGDIALOGHeight, DlgGendlgRECURRINGDIALOG<LDialog>,
                             false);
    return dialog.Open(parentView, gen);
}

int LRecurringOrderEditSchedule(LProfile& business, const char* key, QWidget* parentView,
                                const char* startDate, bool onItsOwn) {
    LRecurringOrderDialog dialog(business, key, startDate);
    if (onItsOwn)
        dialog.SaveOnlyAsShown(kLListOrdersRecurring);
    LDialog::OpenGenData gen(
        kDlgGendlgRECURRINGORDERDIALOGCaption, kDlgGendlgRECURRINGORDERDIALOGWidth,
        kDlgGendlgRECURRINGORDERDIALOGHeight, DlgGendlgRECURRINGORDERDIALOG<LDialog>, false);
    // The dialog's yes or no becomes 1 or 0 for callers that expect a modal result.
    return dialog.Open(parentView, gen) ? 1 : 0;
}
