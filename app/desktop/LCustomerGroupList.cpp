/*
 * Opens the group list window in select or normal mode and, in select mode, copies the key chosen
 * there to the caller.
 */
#include "app/desktop/LCustomerGroupList.h"

#include "app/desktop/LCustomerGroupListWindow.h"
#include "llib/gen/LCharsets.h"

bool LOpenCustomerGroupList(QWidget* parentView, LProfile& business, char* group) {
    LCustomerGroupListWindow window(business, true);
    window.Open(parentView);
    const std::string& chosen = window.GetChosenKey();
    // Without a choice, group keeps its old contents.
    if (chosen.empty())
        return false;
    utf8strlcpy(group, chosen.c_str(), kLFixedBufferSize);
    return true;
}

void LViewCustomerGroupList(QWidget* parentView, LProfile& business) {
    LCustomerGroupListWindow window(business, false);
    window.Open(parentView);
}
