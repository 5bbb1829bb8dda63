#include "app/desktop/LRecurringListWindow.h"

#include "llib/qt/LNotYetAvailable.h"

void LRecurringListOpen(LProfile&, QWidget* parentView) {
    LShowNotYetAvailable(parentView);
}

void LRecurringOrderListOpen(LProfile&, QWidget* parentView) {
    LShowNotYetAvailable(parentView);
}
