#pragma once
// The invoice jobs that windows run under their progress window (LProcessDialog): listing
// one customer's invoices on the customer sheet, and deleting the invoices selected in the
// invoice list. Instantiated once, in LInvoiceJobs.cpp.

#include "app/data/LInvoiceSearchRows.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/qt/LProcessDialog.h"

class LMacWindow;
class LProfile;

// The customer sheet page's list of the customer's invoices: date, key, salesperson, total.
inline constexpr int kLInvoiceSearchListView = 11610;
// The invoice list's list view, the invoice key in its column 1.
inline constexpr int kLInvoiceListView = 143;
inline constexpr int kLInvoiceListKeyColumn = 1;

struct ProcessSearchInvoices {
    ProcessSearchInvoices(LMacWindow& window, const char* customer, LProfile& profile);

    LMacWindow* pWindow;
    char szCustomer[kLFixedBufferSize];
    LProfile* pProfile;
};

struct ProcessILDeleteInvoice {
    LProfile* pProfile;
    LMacWindow* pWindow;
    // Set when an invoice was left because another change of it did not end in time.
    bool bBusy = false;
};

// Fills the page's list with the customer's invoices, recorded ones first, and tells the
// user when there is none. Stopped (1) only when asked before it began, the list then empty.
LProcessResult Process(LProcessInterface& process, ProcessSearchInvoices& job);
// Adds the rows of one list.
LProcessResult ProcessListInvoices(LProcessInterface& process, ProcessSearchInvoices& job,
                                   LInvoiceList& list);
// Deletes the invoices of the selected rows in selection order (LInvoiceDeleteJob.h) and
// wakes the main window's inventory link sync when their goods were queued for it.
LProcessResult Process(LProcessInterface& process, ProcessILDeleteInvoice& job);

extern template class LProcessDialog<ProcessSearchInvoices>;
extern template class LProcessDialog<ProcessILDeleteInvoice>;
