#pragma once
// The customer group list, over a window in select mode: the user manages the groups and
// may choose one.

class LProfile;
class QWidget;

// True when a group was chosen, its name then in group (260 bytes).
bool LOpenCustomerGroupList(QWidget* parentView, LProfile& business, char* group);
// The list in normal mode, where the user manages the groups; returns when it has closed.
void LViewCustomerGroupList(QWidget* parentView, LProfile& business);
