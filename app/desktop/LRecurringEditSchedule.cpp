#include "app/desktop/LRecurringEditSchedule.h"

#include "llib/qt/LNotYetAvailable.h"

bool LRecurringEditSchedule(LProfile&, const char*, QWidget* parentView, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

int LRecurringOrderEditSchedule(LProfile&, const char*, QWidget* parentView, const char*) {
    LShowNotYetAvailable(parentView);
    return 0;
}
