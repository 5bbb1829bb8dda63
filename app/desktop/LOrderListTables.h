#pragma once
// The order list's columns, tool bars, key maps and context menus, one set per mode.

#include "app/desktop/LSalesListWindow.h"

const LListWindowTables& LOrderListTables(bool selectMode);
const LSalesListMenus& LOrderListMenus();
