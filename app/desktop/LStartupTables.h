#pragma once
// The key-to-command maps of the main window and of the list, select, report and
// preview windows, constant for the whole run, and the one start-up call that the
// process entry makes after the application object exists: the library's set-up first,
// then the application's. The "Select" maps serve the list windows opened to pick a
// record. Each map is searched first row first; a key not in it runs no command.

#include "llib/gen/LKey.h"

extern const LKeyToCommandMap MainDialogKeyMap[15];
extern const LKeyToCommandMap LQVPreviewWindowKeyToCommandMapList[2];

extern const LKeyToCommandMap LCreditNoteListWindowKeyToCommandMapList[8];
extern const LKeyToCommandMap LCreditNoteSelectListWindowKeyToCommandMapList[3];
extern const LKeyToCommandMap LCustomerGroupListWindowKeyToCommandMapList[7];
extern const LKeyToCommandMap LCustomerListWindowKeyToCommandMapList[12];
extern const LKeyToCommandMap LCustomerListWindowSelectKeyToCommandMapList[6];
extern const LKeyToCommandMap LInvoiceListWindowKeyToCommandMapList[14];
extern const LKeyToCommandMap LInvoiceListWindowSelectKeyToCommandMapList[3];
extern const LKeyToCommandMap LItemListWindowKeyToCommandMapList[6];
extern const LKeyToCommandMap LOrderListWindowKeyToCommandMapList[9];
extern const LKeyToCommandMap LOrderListWindowSelectKeyToCommandMapList[3];
extern const LKeyToCommandMap LPaymentListWindowKeyToCommandMapList[9];
extern const LKeyToCommandMap LQuoteListWindowKeyToCommandMapList[9];
extern const LKeyToCommandMap LQuoteListWindowSelectKeyToCommandMapList[3];
extern const LKeyToCommandMap LRecurringInvoiceListWindowKeyToCommandMapList[9];
extern const LKeyToCommandMap LRecurringInvoiceGenerateWindowKeyToCommandMapList[4];
extern const LKeyToCommandMap LRecurringOrderListWindowKeyToCommandMapList[8];
extern const LKeyToCommandMap LReportViewWindowKeyToCommandMapList[3];
extern const LKeyToCommandMap LSalesPersonListWindowKeyToCommandMapList[6];

// The main window's command that hides it (Ctrl+W), the four characters 'clos'.
inline constexpr int kCmMainDialogHide = 0x636C6F73;

// Runs once, in desktop mode only, before any window opens.
void LStartupTablesInit();
