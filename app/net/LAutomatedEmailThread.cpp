/*
 * Mails follow-ups for due quotes, statements to customers and reminders for unpaid invoices, one
 * business after another, once a day. ThreadFunction alternates a pass with a wait, and the pass
 * hands each business to CheckBusiness, which does the quotes before the statements and reminders.
 * The bool handed back up means "go on", not "sent": a failed send or save is logged and the loop
 * continues, while a stop request gives false and unwinds the pass. Later passes judge by the
 * dates written back to the quote and the company record.
 */
#include "app/net/LAutomatedEmailThread.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LDocumentOptions.h"
#include "app/data/LDocuments.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/net/LAutomatedEmailRules.h"
#include "app/net/LDocumentSend.h"
#include "app/net/LStatementEmail.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"

#include <chrono>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kStatementTypeStatements = 0;
constexpr int kStatementTypeInvoices = 1;
constexpr int kStatementTypeBoth = 2;

LFileStoreListBase List(const LProfile& business, const char* name) {
    return LFileStoreListBase(business.GetDataStore(), name, kLListKeyField);
}

// No buffer size is passed on, so out must have room for the whole date. The due rules read this
// text back, so its form has to stay one they accept.
void Today(char* out) {
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), out);
}

void LogNotSent(const LProfile& business, const char* what, const char* key, const char* error) {
    LOGWARNF("Automated e-mail: %s %s of business %s not sent: %s", what, key,
             business.GetDatabaseName(), error);
}

constexpr const char* kAddressTooLong =
    "the customer's e-mail address text is longer than 259 bytes; it is not cut, and nothing is "
    "sent until it is shortened";

void LogStopped(const LProfile& business, const char* what, const char* key) {
    LogNotSent(business, what, key, "stopped before sending; the rest of this pass is left");
}

// The customer's address when the customer exists and is due under the rules.
struct Recipient {
    bool due = false;
    std::string email;
};

// An address text too long to take whole counts as none; a due customer's gets a line in
// the day log.
Recipient ReadRecipient(const LProfile& business, const char* what, const LRecord& customer,
                        const LAutomatedCustomerRules& rules, time_t now) {
    Recipient recipient;
    char email[kLFixedBufferSize];
    if (!LCustomerGetEmail(customer, email)) {
        if (LAutomatedCustomerIsDue(customer, rules, now))
            LogNotSent(business, what, customer.GetPrimaryKey(), kAddressTooLong);
        return recipient;
    }
    recipient.email = email;
    recipient.due = email[0] && LAutomatedCustomerIsDue(customer, rules, now);
    return recipient;
}

} // namespace

// Waiting in the base destructor would be too late, since this part of the object would be gone
// while ThreadFunction could still be using it.
LAutomatedEmailThread::~LAutomatedEmailThread() {
    StopThreadNow();
}

void LAutomatedEmailThread::ThreadFunction() {
    // The first pass starts at once, without a wait. Its result can be ignored because a stop also
    // ends the wait that follows.
    while (!IsToStop()) {
        RunPass();
        if (!WaitForNextPass())
            return;
    }
}

bool LAutomatedEmailThread::WaitForNextPass() {
    using Clock = std::chrono::steady_clock;
    // The end is fixed once, so a wait that returns early only leads to another for the rest:
    // woken after 3600000 ms, the loop asks for at most the remaining 82800000.
    const Clock::time_point end =
        Clock::now() + std::chrono::milliseconds(kLAutomatedEmailPassIntervalMs);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return !IsToStop();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        if (ProcessWait(static_cast<unsigned>(left)) == kLProcessStopped)
            return false;
    }
}

bool LAutomatedEmailThread::RunPass() {
    LProfile business;
    if (!CheckBusiness(business))
        return false;
    const std::vector<std::string> folders = LBusinessFolderList();
    // The first is the default business, checked above.
    for (size_t i = 1; i < folders.size(); ++i) {
        const char* folder = folders[i].c_str();
        LCompanyOptions company;
        LFileStoreListBase(LFileStoreDataStore(folder), kLListMisc, kLListKeyField)
            .Open(company, kLCompanyOptionsRecord);
        // A folder with this option set gets neither follow-ups nor statements. The record is
        // opened through the folder, before the profile is switched to it.
        if (company.GetOptionBool("IsCurrency"))
            continue;
        business.SetDatabaseName(folder);
        if (!CheckBusiness(business))
            return false;
    }
    return true;
}

bool LAutomatedEmailThread::CheckBusiness(LProfile& business) {
    // A stop among the quotes leaves LastAutoStatement unwritten, so the statements remain due for
    // a later pass.
    if (!CheckAndEmailQuotes(business))
        return false;
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    return CheckAndEmailQuotesAndStatements(business, company);
}

bool LAutomatedEmailThread::CheckAndEmailQuotes(LProfile& business) {
    LQuoteOptions options;
    LOptionRecordOpen(business, options);
    if (!options.GetOptionBool("AutomatedFollowUp"))
        return true;
    LAutomatedQuoteRules rules;
    rules.durationDays = LAutomatedReadDays(options, kLQuoteOptionsRecord, "AutomatedDuration");
    rules.expiryDays = LAutomatedReadDays(options, kLQuoteOptionsRecord, "AutomatedExpiry");
    LStringLongTemplate<char> message;
    options.GetString("AutomatedMessage", "", message);
    const LFileStoreListBase customers = List(business, kLListCustomers);
    const time_t now = LClockGetTime();
    return LForEachRecord<LQuote>(business.GetQuotes(), [&](LQuote& quote) {
        if (!LAutomatedQuoteIsDue(quote, rules, now))
            return true;
        char customerKey[kLFixedBufferSize], email[kLFixedBufferSize];
        quote.GetString("Customer", "", customerKey);
        LCustomer customer;
        if (!customerKey[0] || !customers.Open(customer, customerKey))
            return true;
        const char* key = quote.GetPrimaryKey();
        if (!LCustomerGetEmail(customer, email)) {
            LogNotSent(business, "quote follow-up", key, kAddressTooLong);
            return true;
        }
        if (!email[0])
            return true;
        // The stop is looked at once the quote is known to need an e-mail, so a stop with nothing
        // left to send writes no log line.
        if (IsToStop()) {
            LogStopped(business, "quote follow-up", key);
            return false;
        }
        // The return value is not used here: an empty error is the sign of success, so the buffer
        // must start out empty.
        char error[kLFixedBufferSize] = {};
        if (message.IsEmpty())
            LQuoteEmail(business, key, email, true, false, false, nullptr, error);
        else
            LQuoteEmail(business, key, email, true, false, false, nullptr, message, error);
        if (error[0]) {
            LogNotSent(business, "quote follow-up", key, error);
            return true;
        }
        // The date is read anew after the send, so it is the day the e-mail went out even if the
        // pass began the day before. A failed send returns above and leaves the old date, so the
        // quote can come due again in the next pass.
        char today[kLFixedBufferSize];
        Today(today);
        quote.SetString("LastAutomatedEmail", today);
        if (!quote.Flush())
            LogNotSent(business, "quote follow-up date", key, "the quote could not be saved");
        return true;
    });
}

bool LAutomatedEmailThread::CheckAndEmailQuotesAndStatements(LProfile& business,
                                                             LCompanyOptions& company) {
    if (!company.GetOptionBool("AutomatedStatement") ||
        !LAutomatedStatementStepIsDue(company, LClockGetTime()))
        return true;
    // An unknown type ends the step before the date is written, so the statements stay due until
    // the option holds a known value.
    const int type = company.GetOptionInt("AutomatedStatementType");
    if (type != kStatementTypeStatements && type != kStatementTypeInvoices &&
        type != kStatementTypeBoth)
        return true;
    // The date goes to the file before anything is sent: a pass cut short never sends
    // the same statements again.
    char today[kLFixedBufferSize];
    Today(today);
    company.SetString("LastAutoStatement", today);
    // Without a saved date the next pass would find the same statements due again, so nothing is
    // sent.
    if (!company.Flush()) {
        LogNotSent(business, "statements", "", "LastAutoStatement could not be saved");
        return true;
    }
    // Type 0 sends statements and returns without reminders, 1 goes straight to the reminders, and
    // 2 does both. A stop during the statements skips the reminders too; with the date saved, the
    // rest waits until the step is due again.
    if (type != kStatementTypeInvoices && !SendStatements(business, company))
        return false;
    return type == kStatementTypeStatements || SendReminders(business, company);
}

bool LAutomatedEmailThread::SendStatements(LProfile& business, const LCompanyOptions& company) {
    LOptions options;
    LOptionRecordOpen(business, options);
    const auto paperSize = static_cast<LPrint::PaperSize>(options.GetPaperSize());
    const LAutomatedCustomerRules rules = LAutomatedReadCustomerRules(company);
    const time_t now = LClockGetTime();
    return LForEachRecord<LCustomer>(List(business, kLListCustomers), [&](LCustomer& customer) {
        const Recipient recipient =
            ReadRecipient(business, "statement to customer", customer, rules, now);
        if (!recipient.due)
            return true;
        const char* key = customer.GetPrimaryKey();
        if (IsToStop()) {
            LogStopped(business, "statement to customer", key);
            return false;
        }
        LStatementPrinterData data(business, key);
        data.sortByDate = true;
        data.sortAscending = true;
        LProcessInterfaceVoid process;
        char error[kLFixedBufferSize] = {};
        if (LCustomerEmailStatement(business, key, recipient.email.c_str(), paperSize, process,
                                    data, error) != kLProcessDone)
            LogNotSent(business, "statement to customer", key, error);
        return true;
    });
}

bool LAutomatedEmailThread::SendReminders(LProfile& business, const LCompanyOptions& company) {
    const LAutomatedCustomerRules rules = LAutomatedReadCustomerRules(company);
    const LFileStoreListBase customers = List(business, kLListCustomers);
    const time_t now = LClockGetTime();
    // Each customer is read once for the step.
    std::map<std::string, Recipient> recipients;
    return LForEachRecord<LInvoice>(business.GetInvoices(), [&](LInvoice& invoice) {
        if (!LAutomatedInvoiceIsDue(business, invoice, now))
            return true;
        char customerKey[kLFixedBufferSize];
        invoice.GetString("Customer", "", customerKey);
        if (!customerKey[0])
            return true;
        // With five due invoices of one customer, the first reads the record and the other four
        // find it here, so an overlong address is logged once, not five times.
        auto found = recipients.find(customerKey);
        if (found == recipients.end()) {
            LCustomer customer;
            Recipient recipient;
            if (customers.Open(customer, customerKey))
                recipient =
                    ReadRecipient(business, "invoice reminders to customer", customer, rules, now);
            // A customer that could not be opened is stored as well, as not due, and is not looked
            // up again.
            found = recipients.emplace(customerKey, recipient).first;
        }
        if (!found->second.due)
            return true;
        const char* key = invoice.GetPrimaryKey();
        // The comma closes the customer's part of the log text: for customer C7 and invoice 1042
        // the line reads "invoice reminder to customer C7, 1042 of business ...".
        const std::string what = std::string("invoice reminder to customer ") + customerKey + ",";
        if (IsToStop()) {
            LogStopped(business, what.c_str(), key);
            return false;
        }
        char error[kLFixedBufferSize] = {};
        // Here the return value decides, and error may still be empty after a failure, hence the
        // fallback text.
        if (!LInvoiceEmail(business, key, found->second.email.c_str(), true, false, false, nullptr,
                           error))
            LogNotSent(business, what.c_str(), key, error[0] ? error : "not sent");
        return true;
    });
}
