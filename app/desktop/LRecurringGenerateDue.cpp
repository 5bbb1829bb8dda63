#include "app/desktop/LRecurringGenerateDue.h"

#include "llib/qt/LNotYetAvailable.h"

bool LRecurringGenerateDueInvoices(QWidget* parentView, LProfile&, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}
