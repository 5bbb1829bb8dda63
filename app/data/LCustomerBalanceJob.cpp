/*
 * Recomputes "Balance" and "OldestDue" for a set of customers by adding up documents in memory
 * first and touching customer records last. Each name becomes a map entry holding a running amount
 * and an earliest due date. Three walks, over invoices, payments and credit notes, look up the
 * entry each document names and change it. WriteCustomers then adds the opening balance and stores
 * the results. A stop request ends the current walk and skips the later steps, the writing
 * included.
 */
#include "app/data/LCustomerBalanceJob.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"

#include <unordered_map>

namespace {

using CustomerMap = std::unordered_map<std::string, CustomerData>;

// The share of the bar shown when each phase starts, not when it ends: 0.2 is set before the first
// invoice is read.
constexpr double kInvoicesProgress = 0.2;
constexpr double kPaymentsProgress = 0.7;
constexpr double kCreditNotesProgress = 0.8;
constexpr double kCustomersProgress = 0.9;

// The format must hold exactly one %s, which takes the key.
void ShowStatus(LProcessInterface& process, const char* format, const char* key) {
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, format, key);
    process.SetStatus(text, 0);
}

// The entered customer the record names, else null.
CustomerData* EnteredCustomer(CustomerMap& customers, const LRecord& record) {
    char name[kLFixedBufferSize];
    record.GetString("Customer", "", name);
    auto found = customers.find(name);
    return found == customers.end() ? nullptr : &found->second;
}

// Once a sum has failed to fit, later amounts are ignored: a partial sum that came back into range
// would look like a real balance.
void AddAmount(CustomerData& customer, long long amount, bool subtract) {
    if (!customer.bOverflow)
        customer.bOverflow = subtract ? !LMoneySubtract(customer.iAmount, amount)
                                      : !LMoneyAdd(customer.iAmount, amount);
}

// Walks a list with a stop check and a status line per record; false when stopped.
template <class Record, class Visit>
bool WalkList(LProcessInterface& process, const LFileStoreListBase& list, const char* status,
              Visit&& visit) {
    // Returning false from the callback ends the walk and makes it return false; a visit that
    // returns early skips just its own record.
    return LForEachRecord<Record>(list, [&](Record& record) {
        if (process.IsToStop())
            return false;
        ShowStatus(process, status, record.GetPrimaryKey());
        visit(record);
        return true;
    });
}

// In the order the customers were named; a name given twice is written once.
void WriteCustomers(LProcessInterface& process, LProfile& profile,
                    const std::vector<std::string>& names, CustomerMap& entered) {
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    for (const std::string& name : names) {
        auto found = entered.find(name);
        if (found == entered.end())
            continue;
        // Copied before the erase, which destroys the entry. With names A, B, A the second A is no
        // longer found and is skipped.
        const CustomerData data = found->second;
        entered.erase(found);
        LRecord customer;
        if (!customers.Open(customer, name.c_str()))
            continue;
        ShowStatus(process, "以下の取引先を調査：%s", name.c_str());
        long long balance = customer.GetInt64("OpeningBalance", 0);
        // With an opening balance of 100, invoices of 500, a payment of 200, a refund of 50 and a
        // credit note of 80, iAmount is 270 and 370 is stored. If either sum does not fit, the old
        // "Balance" stays while the due date is still written.
        if (!data.bOverflow && LMoneyAdd(balance, data.iAmount))
            customer.SetInt64("Balance", balance);
        // Stays empty when no open dated invoice was found, which clears an earlier date.
        char due[kLFixedBufferSize] = {};
        if (data.tOldestDue != CustomerData::kNoDue)
            LDateTime::GetDateYYYYHMMHDD(data.tOldestDue, due);
        customer.SetString("OldestDue", due);
        customer.Flush();
    }
}

} // namespace

LProcessResult LCustomerCalculateBalanceDueDate(LProcessInterface& process, LProfile& profile,
                                                const std::vector<std::string>& customers) {
    // The customers, each with no due date and nothing owed.
    process.SetStatus("再計算中...", 0);
    CustomerMap entered;
    for (const std::string& name : customers) {
        if (process.IsToStop())
            return kLProcessStopped;
        entered.emplace(name, CustomerData());
    }
    // Invoices: every total counts; open dated invoices give the due date.
    process.SetProgress(kInvoicesProgress);
    bool read = WalkList<LInvoice>(
        process, profile.GetInvoices(), "以下の請求書を調査：%s", [&](LInvoice& invoice) {
            CustomerData* customer = EnteredCustomer(entered, invoice);
            if (!customer)
                return;
            AddAmount(*customer, invoice.GetInt64("Total", 0), false);
            const int status = LInvoiceGetStatus(invoice, profile);
            char date[kLFixedBufferSize];
            invoice.GetString("Date", "", date);
            // The total was added above, so a paid or undated invoice still counts in the balance
            // and is left out of the due date alone.
            if (status == kLInvoiceStatusPaid || status == kLInvoiceStatusZeroTotal || !date[0])
                return;
            const time_t due = LInvoiceCalculateDueDate(invoice);
            if (due < customer->tOldestDue)
                customer->tOldestDue = due;
        });
    // Payments lower the amount, refunds raise it.
    if (read) {
        process.SetProgress(kPaymentsProgress);
        LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
        read =
            WalkList<LRecord>(process, payments, "以下の支払いを調査：%s", [&](LRecord& payment) {
                // A payment without an "IsRefund" field is subtracted like an ordinary one.
                if (CustomerData* customer = EnteredCustomer(entered, payment))
                    AddAmount(*customer, payment.GetInt64("Amount", 0),
                              !payment.GetBool("IsRefund", false));
            });
    }
    // Credit notes lower it.
    if (read) {
        process.SetProgress(kCreditNotesProgress);
        read = WalkList<LRecord>(
            process, profile.GetCreditNotes(), "以下の貸方票を調査：%s", [&](LRecord& creditNote) {
                if (CustomerData* customer = EnteredCustomer(entered, creditNote))
                    AddAmount(*customer, creditNote.GetInt64("Total", 0), true);
            });
    }
    // One check serves all three walks, since a stopped walk keeps the later ones from running.
    if (!read)
        return kLProcessStopped;
    // Written without a stop check, so that no customer is left half done.
    process.SetProgress(kCustomersProgress);
    WriteCustomers(process, profile, customers, entered);
    process.SetProgress(1.0);
    return kLProcessDone;
}
