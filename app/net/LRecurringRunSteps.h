#pragma once
// The runs of recurring templates without a window: one run records the document of a
// template's next due date, moves the template on and then prints, e-mails or faxes the
// new document as its "RecurAction" says; what the operator should be told comes back as
// a notice that the caller shows (an alert on the desktop, the answer in the browser).
// The catch-up repeats runs until the template's next due date lies after now, and stops
// at a run that failed or was stopped, at a due date that did not move, and after 120
// documents in one go, logging why.

#include "app/data/LDocuments.h"
#include "llib/gen/LProcessInterface.h"

#include <ctime>
#include <functional>
#include <string>

class LProfile;

// The most documents one catch-up makes of one template.
inline constexpr int kLRecurringMaxRunsPerTemplate = 120;

// What a run has to tell the operator; empty text for nothing.
struct LRecurringNotice {
    std::string text;
    std::string caption;
};

// One invoice run: done when the invoice was recorded (also when sending it failed, which
// the notice and the template's log tell); failed when nothing was recorded.
LProcessResult LRecurringRunInvoice(LProcessInterface& process, LProfile& business,
                                    LInvoice& recurring, LRecurringNotice& notice);
// One order run: the send result; failed as well when nothing was recorded or printed.
LProcessResult LRecurringRunOrder(LProcessInterface& process, LProfile& business, LOrder& recurring,
                                  LRecurringNotice& notice);

// The next due date of the template as stored in list: what a run really moved.
time_t LRecurringStoredDueDate(LProfile& business, const char* list, const char* key);

struct LRecurringCatchUpResult {
    int made = 0;
    // The result of the last run (done when none ran).
    LProcessResult last = kLProcessDone;
};
// Calls runOnce while the template in list is due at now; see above for where it stops.
LRecurringCatchUpResult LRecurringCatchUp(LProfile& business, LQVItemCollectionRecord& recurring,
                                          const char* list, time_t now,
                                          const std::function<LProcessResult()>& runOnce);
