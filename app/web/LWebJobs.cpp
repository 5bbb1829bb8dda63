/*
 * Runs one job per request on a thread of its own while the request's thread waits, then lets the
 * job answer. ThreadFunction leaves its outcome in members such as m_found, m_made and m_lines,
 * and Answer turns them into a redirect or a reply. No lock guards these members:
 * VWAJAXProcessFunction calls Answer only after the finished signal, and that order must stay. The
 * payment and recurring jobs check what the request names before they change anything, and answer
 * "not found" when it does not hold.
 */
#include "app/web/LWebJobs.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LInvoiceSearchRows.h"
#include "app/net/LRecurringRunSteps.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebAJAX.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LPrintf.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletSession.h"

#include <memory>

namespace {

// The job's thread runs at the priority of background work.
constexpr int kJobPriority = 20;

LFileStoreListBase ListOf(LProfile& business, const char* name) {
    return LFileStoreListBase(business.GetDataStore(), name, kLListKeyField);
}

// The catch-up of every template of list, counting the documents made and gathering what
// the operator is to be told.
template <class Document, class Run>
void RunTemplates(WLProcessJob& job, LProfile& business, const char* list,
                  const std::vector<std::string>& keys, Run run, int& made, std::string& notices) {
    // Taken once, so all templates are measured against the same moment however long the run
    // takes.
    const time_t now = LClockGetTime();
    for (const std::string& key : keys) {
        // A stop leaves the remaining templates alone; what was made so far stays counted in made.
        if (job.IsToStop())
            return;
        // The held list: the run saves the template through it.
        Document recurring;
        // A template that can no longer be opened since ReadTemplates checked it is skipped, and
        // the others still run.
        if (!business.FindHeldList(list)->Open(recurring, key.c_str()))
            continue;
        made += LRecurringCatchUp(business, recurring, list, now, [&] {
                    // A fresh notice for each run, so one document's text is not repeated for the
                    // next. Each text starts with a line break, which lets Answer append them
                    // straight to its sentence.
                    LRecurringNotice notice;
                    const LProcessResult result = run(job, business, recurring, notice);
                    if (!notice.text.empty())
                        notices += "\n" + notice.text;
                    return result;
                }).made;
    }
}

} // namespace

bool WLProcessJob::IsToStop() {
    return LThread::IsToStop() || (request.pProcess && request.pProcess->IsToStop());
}

// ---- apply payment

void WLProcessApplyPayment::ThreadFunction() {
    LRecord payment;
    if (!WLIsRequestKey(parameter) || !ListOf(business, kLListPayments).Open(payment, parameter))
        return;
    LCoreDataRetotalCustomerData job{&business, {}};
    payment.GetString("Customer", "", job.szCustomer);
    payment.Invalidate();
    // Recomputing never makes a customer.
    if (!job.szCustomer[0] || !ListOf(business, kLListCustomers).TestRecordExists(job.szCustomer))
        return;
    // Set before the recomputing, so a job stopped in the middle still leads back to the payments
    // instead of "not found".
    m_found = true;
    if (Process(*this, job) != kLProcessDone)
        return;
    LRecord customer;
    // Opened only after Process, to read the OldestDue it has just recomputed.
    if (ListOf(business, kLListCustomers).Open(customer, job.szCustomer)) {
        char due[kLFixedBufferSize];
        customer.GetString("OldestDue", "", due);
        m_dated = due[0] != '\0';
        customer.Invalidate();
    }
}

void WLProcessApplyPayment::Answer() {
    if (!m_found) {
        WLAnswerNotFound(request);
        return;
    }
    const char* returnPage = request.pSession->GetParm("returnurl", "paymentlist");
    // The session's return page is used only when the customer still has an oldest due date;
    // otherwise the payment list follows.
    WLRedirect(request, m_dated && *returnPage ? returnPage : "paymentlist");
}

// ---- recurring runs

bool WLProcessRunRecurringInvoice::ReadTemplates(const char* list) {
    // "cust" is the number of templates here: 2 asks for "ref0" and "ref1". One bad or unknown key
    // refuses the whole request before a document is made, while 0 is valid and makes nothing.
    // After a refusal m_templates may be partly filled, so it counts only together with m_valid.
    long long count = 0;
    if (!WLParseNumberInRange(parameter, 0, kWLMaxRecurringTemplates, count))
        return false;
    const LFileStoreListBase templates = ListOf(business, list);
    for (long long i = 0; i < count; ++i) {
        char name[32];
        tplsnprintf(name, sizeof name, "ref%lld", i);
        const char* key = request.GetParm(name);
        if (!WLIsRequestKey(key) || !templates.TestRecordExists(key))
            return false;
        m_templates.push_back(key);
    }
    return true;
}

void WLProcessRunRecurringInvoice::ThreadFunction() {
    m_valid = ReadTemplates(kLListInvoicesRecurring);
    if (m_valid)
        RunTemplates<LInvoice>(*this, business, kLListInvoicesRecurring, m_templates,
                               LRecurringRunInvoice, m_made, m_notices);
}

void WLProcessRunRecurringInvoice::Sentence(char* text) const {
    if (m_made == 0)
        tplsnprintf(text, kLFixedBufferSize, "記録予定の定期請求はありません。");
    else
        tplsnprintf(text, kLFixedBufferSize, "%d通の定期請求が作成されました。", m_made);
}

// Serves the order job as well, which changes only the text through Sentence.
void WLProcessRunRecurringInvoice::Answer() {
    if (!m_valid) {
        WLAnswerNotFound(request);
        return;
    }
    char text[kLFixedBufferSize];
    Sentence(text);
    WLAJAXReply(request, LWLAjaxFrame::kSpaced, text + m_notices);
}

void WLProcessRunRecurringOrder::ThreadFunction() {
    m_valid = ReadTemplates(kLListOrdersRecurring);
    if (m_valid)
        RunTemplates<LOrder>(*this, business, kLListOrdersRecurring, m_templates,
                             LRecurringRunOrder, m_made, m_notices);
}

void WLProcessRunRecurringOrder::Sentence(char* text) const {
    tplsnprintf(text, kLFixedBufferSize, "%d通の定期注文書が作成されました。", m_made);
}

// ---- search

void WLProcessSearchInvoices::ProcessListInvoices(const char* list) {
    std::vector<LInvoiceSearchRow> rows;
    LInvoiceSearchAddRows(business, LInvoiceList(business, list), parameter, rows);
    for (const LInvoiceSearchRow& row : rows) {
        std::string line;
        WLAJAXAppendPair(line, "date", row.date.c_str());
        WLAJAXAppendPair(line, "invoice", row.key.c_str());
        WLAJAXAppendPair(line, "sp", row.salesPerson.c_str());
        WLAJAXAppendPair(line, "amount", row.total.c_str());
        m_lines += line + "\n";
    }
}

void WLProcessSearchInvoices::ThreadFunction() {
    ProcessListInvoices(kLListInvoices);
    // A stop between the two lists leaves the answer with the invoices alone.
    if (!IsToStop())
        ProcessListInvoices(kLListInvoicesDrafts);
}

void WLProcessSearchInvoices::Answer() {
    WLAJAXReply(request, LWLAjaxFrame::kSpaced, m_lines);
}

// ---- the runner

template <class Job>
void VWAJAXProcessFunction(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    const char* parameter = form.GetParm("cust");
    // An empty "cust" ends here, so no job has to deal with one.
    if (!business || !*parameter) {
        WLAnswerNotFound(form);
        return;
    }
    // The job holds references to business and form and the bare parameter pointer, so these must
    // outlive it.
    Job job(*business, parameter, form);
    job.Start(kJobPriority);
    // The job ends soon after the service asks the connection to stop.
    LProcessInterfaceVoid waiting;
    // There is no time limit; the wait ends only with the job, which therefore has to look at
    // IsToStop.
    waiting.ProcessWaitSignalForever(job.GetFinishedSignal());
    job.Answer();
}

// The template's body is visible only in this source and the header declares these instances
// extern, so a new job needs a line in both places to link.
template void VWAJAXProcessFunction<WLProcessApplyPayment>(LWebletForm&);
template void VWAJAXProcessFunction<WLProcessRunRecurringInvoice>(LWebletForm&);
template void VWAJAXProcessFunction<WLProcessRunRecurringOrder>(LWebletForm&);
template void VWAJAXProcessFunction<WLProcessSearchInvoices>(LWebletForm&);
