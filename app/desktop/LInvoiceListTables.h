#pragma once
// The invoice list's columns, tool bars and key maps, one set per mode.

#include "app/desktop/LListWindowBase.h"

inline constexpr const char* kLInvoiceListCaptionText = "請求書";

const LListWindowTables& LInvoiceListTables(bool selectMode);
