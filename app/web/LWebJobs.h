#pragma once
// The browser's background jobs: work of many records (applying a payment, the due runs
// of recurring invoices and orders, a customer's invoices) on a thread of its own while
// the request waits, answered on the request's connection once done. A job asks to stop
// between documents, and stops when the service stops.

#include "app/data/LProfile.h"
#include "llib/gen/LThread.h"
#include "llib/web/LWebletForm.h"

#include <string>

// The most recurring templates one request runs.
inline constexpr long long kWLMaxRecurringTemplates = 500;

class WLProcessJob : public LThread {
public:
    WLProcessJob(LProfile& business, const char* parameter, LWebletForm& request)
        : business(business), parameter(parameter), request(request) {}
    // The thread's stop, or the service's.
    bool IsToStop() override;
    // Writes the answer on the request's connection, after the thread ended.
    virtual void Answer() = 0;

protected:
    LProfile& business;
    // The request's "cust", whose meaning is the job's.
    const char* parameter;
    LWebletForm& request;
};

// "applypayment": "OldestDue" of the customer of payment "cust" recomputed from its
// invoices (which the payment dialog settled), then back to the payments.
class WLProcessApplyPayment : public WLProcessJob {
public:
    using WLProcessJob::WLProcessJob;
    void Answer() override;

protected:
    void ThreadFunction() override;

private:
    bool m_found = false;
    bool m_dated = false;
};

// "runrecurringinvoice" and "runrecurringorder": the due documents of the "cust" templates
// "ref0".. of the list.
class WLProcessRunRecurringInvoice : public WLProcessJob {
public:
    using WLProcessJob::WLProcessJob;
    void Answer() override;

protected:
    void ThreadFunction() override;
    // The answer's sentence (kLFixedBufferSize bytes).
    virtual void Sentence(char* text) const;
    // Whether every template named exists in the list (the answer is then the count).
    bool ReadTemplates(const char* list);
    std::vector<std::string> m_templates;
    bool m_valid = false;
    int m_made = 0;
    std::string m_notices;
};

class WLProcessRunRecurringOrder : public WLProcessRunRecurringInvoice {
public:
    using WLProcessRunRecurringInvoice::WLProcessRunRecurringInvoice;

protected:
    void ThreadFunction() override;
    void Sentence(char* text) const override;
};

// "searchinvoices": the invoices and draft invoices of customer "cust", one line each
// ("date=..&invoice=..&sp=..&amount=..", values percent-encoded) in one answer.
class WLProcessSearchInvoices : public WLProcessJob {
public:
    using WLProcessJob::WLProcessJob;
    void Answer() override;
    void ProcessListInvoices(const char* list);

protected:
    void ThreadFunction() override;

private:
    std::string m_lines;
};

// Runs Job for the session's business with the request's "cust" and waits for it.
template <class Job>
void VWAJAXProcessFunction(LWebletForm& form);
extern template void VWAJAXProcessFunction<WLProcessApplyPayment>(LWebletForm&);
extern template void VWAJAXProcessFunction<WLProcessRunRecurringInvoice>(LWebletForm&);
extern template void VWAJAXProcessFunction<WLProcessRunRecurringOrder>(LWebletForm&);
extern template void VWAJAXProcessFunction<WLProcessSearchInvoices>(LWebletForm&);
