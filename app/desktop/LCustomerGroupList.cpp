#include "app/desktop/LCustomerGroupList.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenCustomerGroupList(QWidget* parentView, LProfile&, char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

void LViewCustomerGroupList(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
}
