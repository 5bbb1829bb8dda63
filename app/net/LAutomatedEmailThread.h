#pragma once
// The daily automated e-mail thread: quote follow-ups, automatic statements and invoice
// reminders of the main business and of every business under "MultiBus", sent with no
// window. Each pass builds a profile of its own and reads every option afresh; no record
// stays open between passes. A pass looks at the stop request before every document it
// sends and ends there, so that quitting waits for one send at most. What is not sent,
// failed or left by a stop, goes to the day log.

#include "app/data/LCompanyOptions.h"
#include "llib/gen/LThread.h"

class LProfile;

// From the end of one pass to the start of the next, on the monotonic clock.
inline constexpr unsigned kLAutomatedEmailPassIntervalMs = 86400000;

class LAutomatedEmailThread : public LThread {
public:
    // The body uses this object: it is stopped and waited for here.
    ~LAutomatedEmailThread() override;

    // One pass over every business, on the calling thread; false when a stop ended it.
    bool RunPass();
    // The due follow-ups of one business; false when a stop ended the step.
    bool CheckAndEmailQuotes(LProfile& business);
    // The due statements and reminders of one business whose open "Company" record is
    // company; LastAutoStatement is written and flushed before the first one goes out.
    // False when a stop ended the step.
    bool CheckAndEmailQuotesAndStatements(LProfile& business, LCompanyOptions& company);

protected:
    void ThreadFunction() override;

private:
    bool CheckBusiness(LProfile& business);
    bool SendStatements(LProfile& business, const LCompanyOptions& company);
    bool SendReminders(LProfile& business, const LCompanyOptions& company);
    // Waits out the pass interval; false when a stop came first.
    bool WaitForNextPass();
};
