#include "app/desktop/LCustomerListOutput.h"

#include "llib/qt/LNotYetAvailable.h"

bool LCustomerListRunOutput(QWidget* parentView, LProfile&, int, const std::vector<std::string>&) {
    LShowNotYetAvailable(parentView);
    return false;
}
