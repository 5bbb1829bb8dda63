#pragma once
// The customer group list's column, tool bar and key map; the mode changes only the tool
// bar's name (its "選択" button is hidden in normal mode).

#include "app/desktop/LListWindowBase.h"

inline constexpr const char* kLCustomerGroupListName = "CustomerGroupList";
inline constexpr const char* kLCustomerGroupListCaptionText = "取引先グループ";
inline constexpr int kLCustomerGroupListView = 101;

const LListWindowTables& LCustomerGroupListTables(bool selectMode);
