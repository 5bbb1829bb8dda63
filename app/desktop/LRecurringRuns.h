#pragma once
// The runs of recurring templates. One run records the document of a template's next due
// date, moves the template on and then prints, e-mails or faxes the new document as the
// template's "RecurAction" says; each is a Process job run under a progress window. The
// catch-up loops repeat runs until a template's next due date lies after now, and stop
// as soon as a run made nothing, left the due date where it was, or was stopped.

#include "app/data/LDocuments.h"
#include "llib/gen/LProcessInterface.h"

class LProfile;
class QWidget;

// Pointers are borrowed for the run; the template is the open recurring record.
struct LRecurringRunData {
    LProfile* pProfile = nullptr;
    LInvoice* pRecurring = nullptr;
};
struct LRecurringOrderRunData {
    LProfile* pProfile = nullptr;
    LOrder* pRecurring = nullptr;
};
struct LRecurringOrderRunAllData {
    LProfile* pProfile = nullptr;
};

// One invoice run: done when the invoice was recorded (also when sending it failed, which
// an alert and the template's log tell); failed when nothing was recorded.
LProcessResult Process(LProcessInterface& process, LRecurringRunData& data);
// One order run: the send result; failed as well when nothing was recorded or printed.
LProcessResult Process(LProcessInterface& process, LRecurringOrderRunData& data);
// Every due order template: done when orders were made, failed when none, stopped when
// the operator stopped it. A template whose due date its parent order already covers only
// moves on.
LProcessResult Process(LProcessInterface& process, LRecurringOrderRunAllData& data);

// Runs the invoice template until it is up to date; the number of invoices made.
int LRecurringRunInvoiceUntilDue(QWidget* parentView, LProfile& business, LInvoice& recurring);
// One order run of the template under a progress window; the job's result.
LProcessResult LRecurringRunOrderOnce(QWidget* parentView, LProfile& business, LOrder& recurring);
// The same for an order template; a failed run ends it after an alert by the action.
int LRecurringRunOrderUntilDue(QWidget* parentView, LProfile& business, LOrder& recurring);
// The first order of a new template: true when it was made and sent; a failure is told
// to the operator, be it the recording or the template's action.
bool LRecurringRunFirstOrder(QWidget* parentView, LProfile& business, LOrder& recurring);
// Every due order template under a progress window; the job's result.
LProcessResult LRecurringRunAllOrders(QWidget* parentView, LProfile& business);
