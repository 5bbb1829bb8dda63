#pragma once
// The columns, tool bars and key maps of the recurring lists and the generate window.

#include "app/desktop/LListWindowBase.h"

const LListWindowTables& LRecurringInvoiceListTables();
const LListWindowTables& LRecurringOrderListTables();
const LListWindowTables& LRecurringGenerateWindowTables();
