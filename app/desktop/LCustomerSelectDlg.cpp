/*
 * Shows a not-yet-available notice and answers false, leaving name untouched.
 */
#include "app/desktop/LCustomerSelectDlg.h"

#include "llib/qt/LNotYetAvailable.h"

bool LCustomerSelectDialogOpen(QWidget* parent, char* name, const LString& names) {
    (void)name, (void)names;
    LShowNotYetAvailable(parent);
    return false;
}
