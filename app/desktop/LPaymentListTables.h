#pragma once
// The payment and refund lists' columns, tool bars, key map and context menus.

#include "app/desktop/LSalesListWindow.h"

const LListWindowTables& LPaymentListTables(bool refund);
const LSalesListMenus& LPaymentListMenus(bool refund);
