/*
 * Tells the operator the run is unavailable and returns false.
 */
#include "app/desktop/LRecurringOrderRun.h"

#include "llib/qt/LNotYetAvailable.h"

bool LRecurringGenerateDueOrders(QWidget* parentView, LProfile&, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}
