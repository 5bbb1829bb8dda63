/*
 * Fills a customer's invoice list from the recorded invoices and then the drafts, and deletes the
 * invoices selected in the invoice list. Process is overloaded on the job type, which is how
 * LProcessDialog reaches the right work for each job. The job structs carry the window and
 * profile, so the functions keep no state of their own.
 */
#include "app/desktop/LInvoiceJobs.h"

#include "app/data/LInvoiceDeleteJob.h"
#include "app/desktop/MainDialogTables.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindow.h"

#include <string>
#include <vector>

ProcessSearchInvoices::ProcessSearchInvoices(LMacWindow& window, const char* customer,
                                             LProfile& profile)
    : pWindow(&window), pProfile(&profile) {
    // The job holds its own copy, cut to the buffer's size, so the caller's string need not
    // outlive it.
    utf8strlcpy(szCustomer, customer, sizeof szCustomer);
}

LProcessResult Process(LProcessInterface& process, ProcessSearchInvoices& job) {
    // An empty list.
    job.pWindow->LVClear(kLInvoiceSearchListView);
    // Asked to stop before it began.
    if (process.IsToStop())
        return kLProcessStopped;
    // Recorded invoices, then drafts.
    LInvoiceList invoices(*job.pProfile, kLListInvoices);
    ProcessListInvoices(process, job, invoices);
    LInvoiceList drafts(*job.pProfile, kLListInvoicesDrafts);
    ProcessListInvoices(process, job, drafts);
    // None found.
    if (job.pWindow->LVGetCount(kLInvoiceSearchListView) == 0) {
        LAlertWithButtonTextAndCheckBox alert(job.pWindow->hWindow, "請求書が見つかりません",
                                              "検索結果");
        alert.SetButtonText(1, "続行する");
        alert._Run();
    }
    return kLProcessDone;
}

LProcessResult ProcessListInvoices(LProcessInterface&, ProcessSearchInvoices& job,
                                   LInvoiceList& list) {
    std::vector<LInvoiceSearchRow> rows;
    LInvoiceSearchAddRows(*job.pProfile, list, job.szCustomer, rows);
    for (const LInvoiceSearchRow& row : rows)
        job.pWindow->LVAddRow(kLInvoiceSearchListView, row.date.c_str(), row.key.c_str(),
                              row.salesPerson.c_str(), row.total.c_str());
    return kLProcessDone;
}

LProcessResult Process(LProcessInterface&, ProcessILDeleteInvoice& job) {
    // The keys are gathered before the first deletion, so the walk over the selection cannot be
    // upset by it.
    std::vector<std::string> keys;
    for (LMacWindow::LVSelectedIterator row(*job.pWindow, kLInvoiceListView); row.IsValid();
         row.Next()) {
        LStringLongTemplate<char> key;
        job.pWindow->LVGetColumnString(kLInvoiceListView, row.GetListViewID(),
                                       kLInvoiceListKeyColumn, key);
        keys.emplace_back(key.c_str());
    }
    // bBusy is set through the pointer and stays in the job, where its owner can read it after the
    // run.
    if (LInvoiceDeleteKeys(*job.pProfile, keys, &job.bBusy))
        job.pWindow->PostParentCommand(kCmMainWakeItemSync);
    return kLProcessDone;
}

// The header declares these extern, so this is where their code is generated; a new job type needs
// a line in both places.
template class LProcessDialog<ProcessSearchInvoices>;
template class LProcessDialog<ProcessILDeleteInvoice>;
