/*
 * Finds the invoices of one customer, and answers their due date and amount paid, from a few facts
 * kept per invoice. A lookup takes the index that belongs to the list's folder, locks it, replays
 * the changes since the serial it last saw, and visits the records filed under the lowered name. A
 * staged list bypasses the index and is compared record by record. Whatever the facts cannot
 * settle, such as a paid amount that rests on allocations, is worked out when asked for.
 */
#include "app/data/LKeptInvoiceFacts.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

using KeptInvoice = LKeptRecord<LInvoiceCustomerFacts>;

LInvoiceCustomerFacts FactsOf(LInvoice& invoice) {
    LInvoiceCustomerFacts facts;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    facts.customer = customer;
    // Lowers the buffer in place, so the name as stored has to be copied out first.
    LCharsetsLowerCase(customer);
    facts.loweredCustomer = customer;
    facts.total = invoice.GetInt64("Total", 0);
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    facts.date = date;
    facts.dated = date[0] != 0;
    if (facts.dated)
        facts.due = LInvoiceCalculateDueDate(invoice);
    // What GetAmountPaid answers without the allocations.
    const bool allocated = invoice.GetPrimaryKey()[0] && !invoice.IsDraft();
    // An invoice without a key, or a draft, counts as known with 0 paid. Otherwise the field
    // decides: a stored AmountPaid of 500 gives paidKnown true and paid 500, while a missing field
    // gives paidKnown false and a paid of 0 that must not be taken for an amount.
    facts.paidKnown = !allocated || invoice.TestFieldExists("AmountPaid");
    if (allocated && facts.paidKnown)
        facts.paid = invoice.GetInt64("AmountPaid", 0);
    return facts;
}

std::shared_ptr<const LKeptRecords<LInvoiceCustomerFacts>>
KeptFacts(const LFileStoreListBase& invoices) {
    return LKeptRecordFactsInAnyOrder<LInvoiceCustomerFacts, LInvoice>(
        invoices, "invoice customers", "", FactsOf);
}

// The invoices of one business by lowered customer, following its kept facts.
class CustomerIndex {
public:
    std::mutex mutex;

    // The caller holds mutex. A new index asks from serial 0, which is below any serial given out,
    // so its first answer is whole and fills the maps.
    void Update(const LFileStoreListBase& invoices) {
        const auto changes = LKeptRecordFactsChanges<LInvoiceCustomerFacts, LInvoice>(
            invoices, "invoice customers", "", FactsOf, m_serial);
        if (changes.whole) {
            m_byCustomer.clear();
            m_indexed.clear();
            for (const auto& invoice : *changes.records)
                Add(invoice);
        }
        // Steps are replayed in order because a record that came in one step may be gone in a
        // later one.
        for (const auto& step : changes.steps) {
            for (const auto& invoice : step.gone)
                Remove(*invoice);
            for (const auto& invoice : step.come)
                Add(invoice);
        }
        m_serial = changes.serial;
    }

    const std::vector<const KeptInvoice*>* InvoicesOf(const std::string& lowered) const {
        const auto found = m_byCustomer.find(lowered);
        return found == m_byCustomer.end() ? nullptr : &found->second;
    }

private:
    void Add(const std::shared_ptr<const KeptInvoice>& invoice) {
        // The shared pointer in m_indexed keeps the record alive for the raw pointer in the
        // customer's list, and a record already indexed is not listed twice.
        if (m_indexed.emplace(invoice.get(), invoice).second)
            m_byCustomer[invoice->facts.loweredCustomer].push_back(invoice.get());
    }

    void Remove(const KeptInvoice& invoice) {
        // This may drop the index's own hold on the record, which is still read below, so the
        // caller must hold it too, as step.gone does.
        if (!m_indexed.erase(&invoice))
            return;
        const auto found = m_byCustomer.find(invoice.facts.loweredCustomer);
        if (found == m_byCustomer.end())
            return;
        auto& invoices = found->second;
        const auto named = std::find(invoices.begin(), invoices.end(), &invoice);
        // The last pointer fills the gap, so nothing shifts and order is not kept: taking a out of
        // [a, b, c] leaves [c, b].
        if (named != invoices.end()) {
            *named = invoices.back();
            invoices.pop_back();
        }
        // An emptied customer is dropped, so InvoicesOf answers null for it.
        if (invoices.empty())
            m_byCustomer.erase(found);
    }

    // The serial of the kept facts followed, and the invoices held while indexed.
    uint64_t m_serial = 0;
    std::unordered_map<const KeptInvoice*, std::shared_ptr<const KeptInvoice>> m_indexed;
    std::unordered_map<std::string, std::vector<const KeptInvoice*>> m_byCustomer;
};

std::shared_ptr<CustomerIndex> IndexOf(const LFileStoreListBase& invoices) {
    // The state comes back untyped, so this name must stay distinct from the one the facts
    // themselves are kept under.
    return std::static_pointer_cast<CustomerIndex>(
        LKeptRecordsState(std::string("invoice customers index\n") + invoices.GetListFolder(), [] {
            return std::static_pointer_cast<void>(std::make_shared<CustomerIndex>());
        }));
}

} // namespace

time_t LInvoiceCustomerFactsDue(const LInvoiceCustomerFacts& facts) {
    return facts.dated ? facts.due : LClockGetTime();
}

long long LInvoiceCustomerFactsPaid(LProfile& profile, const KeptInvoice& invoice) {
    // Cheapest source first: the kept amount, then the kept allocations, and last the invoice
    // itself, with 0 when it does not open.
    if (invoice.facts.paidKnown)
        return invoice.facts.paid;
    long long paid = 0;
    if (LKeptAllocationSum(profile, invoice.facts.customer.c_str(), invoice.key.c_str(), false,
                           paid))
        return paid;
    LInvoice record;
    return profile.GetInvoices().Open(record, invoice.key.c_str()) ? record.GetAmountPaid(profile)
                                                                   : 0;
}

void LKeptForEachInvoiceOfCustomer(const LProfile& profile, const char* customer,
                                   const std::function<void(const KeptInvoice&)>& visit) {
    char lowered[kLFixedBufferSize];
    // The key goes through the same buffer size and lowering as the names in FactsOf, so that both
    // compare alike.
    utf8strlcpy(lowered, customer, sizeof lowered);
    LCharsetsLowerCase(lowered);
    const LFileStoreListBase& invoices = profile.GetInvoices();
    if (invoices.IsStaged()) {
        for (const auto& invoice : *KeptFacts(invoices))
            if (invoice->facts.loweredCustomer == lowered)
                visit(*invoice);
        return;
    }
    // The index is held while visit runs: what it is given stays kept.
    const auto index = IndexOf(invoices);
    // The mutex is not recursive, so visit must not look up customers of the same list again.
    std::lock_guard<std::mutex> guard(index->mutex);
    index->Update(invoices);
    if (const auto* found = index->InvoicesOf(lowered))
        for (const KeptInvoice* invoice : *found)
            visit(*invoice);
}
