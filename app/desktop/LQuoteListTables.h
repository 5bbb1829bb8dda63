#pragma once
// The quote list's columns, tool bars, key maps and context menus, one set per mode, with
// or without the conversion tracking columns.

#include "app/desktop/LSalesListWindow.h"

const LListWindowTables& LQuoteListTables(bool selectMode, bool conversionTracking);
const LSalesListMenus& LQuoteListMenus();
