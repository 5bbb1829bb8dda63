#pragma once
// What the stored payments and credit notes of a business apply to each invoice, indexed
// per customer and invoice from facts kept per record (LKeptRecordFacts.h): an invoice that
// holds no paid or refunded amount of its own has it answered from the few records that
// name it, without walking the payments. Once the payments' or credit notes' folder
// changed, the index follows the records whose files changed, and remembers which invoices
// they touched so that what was made of the sums can follow them too.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class LProfile;

class LKeptAllocations {
public:
    struct Applied;

    // The sum on the invoice's paid or refunded side of the records of exactly that
    // customer; false when it has to be read from the records (an allocation of the older
    // form names the invoice: its amounts follow from the invoices' totals).
    bool Sum(const char* customer, const char* invoiceKey, bool refundedSide, long long& sum) const;

    // sum less the customer's payments and credit notes, plus its refunds when
    // includeRefunds (customers compared lowered, as customer keys compare); false when it
    // does not fit 64 bits.
    bool AddCustomerRecords(const char* customer, bool includeRefunds, long long& sum) const;

    // sum plus what the customer's payments (refunds left out), or its credit notes, leave
    // unapplied, customers compared byte for byte and each sum stopping at the ends of the
    // 64-bit range; false, sum untouched, when one of them has an allocation of the older
    // form, whose amounts follow from the invoices' totals.
    bool AddUnapplied(const char* customer, bool creditNotes, long long& sum) const;

    // sum plus the customer's refunds less what its credit notes booked on refunded sides,
    // customers compared byte for byte (an allocation of the older form books none there).
    void AddUncoveredRefunds(const char* customer, long long& sum) const;

    // The keys of the payments (the credit notes when creditNotes) whose key list names the
    // invoice, whatever their customer and amount, each once in byte order: every record a
    // walk of the list could find applied to it, each to be read to know.
    std::vector<std::string> Naming(const char* invoiceKey, bool creditNotes) const;

    // Counts the index's changes: each one that touched an invoice's sums is one more.
    uint64_t Serial() const { return m_serial; }
    // The invoices (customer, invoice key) whose sums changed since the index was at
    // serial; false when that is no longer remembered.
    bool TouchedSince(uint64_t serial,
                      std::vector<std::pair<std::string, std::string>>& touched) const;

private:
    friend class LKeptAllocationsIndex;
    // The records of the customer, compared lowered.
    const std::vector<const Applied*>& RecordsOf(const char* customer) const;
    // The records applying to each invoice, keyed by customer, a 0 byte and the invoice's
    // key.
    std::unordered_map<std::string, std::vector<const Applied*>> m_byInvoice;
    // The records whose key list names each invoice, keyed by the invoice's key alone.
    std::unordered_map<std::string, std::vector<const Applied*>> m_byNamed;
    // The records of each customer, keyed by the lowered customer.
    std::unordered_map<std::string, std::vector<const Applied*>> m_byCustomer;
    uint64_t m_serial = 0;
    // Changes up to this serial are not remembered.
    uint64_t m_forgotten = 0;
    // The keys touched by the latest changes, each with the serial it made.
    std::vector<std::pair<uint64_t, std::vector<std::string>>> m_touched;
};

class LKeptAllocationsIndex;

// The business's index brought up to date and held under its lock while this lives (the
// same thread may take it again inside); empty for a staged business, whose lists are read
// afresh.
class LKeptAllocationsLock {
public:
    explicit LKeptAllocationsLock(const LProfile& profile);
    ~LKeptAllocationsLock();
    LKeptAllocationsLock(const LKeptAllocationsLock&) = delete;
    LKeptAllocationsLock& operator=(const LKeptAllocationsLock&) = delete;

    // Null for a staged business.
    const LKeptAllocations* Get() const;

private:
    std::shared_ptr<LKeptAllocationsIndex> m_index;
};

// LKeptAllocations::Naming of the business into keys; false for a staged business, whose
// records are walked.
bool LKeptAllocationsNaming(const LProfile& profile, const char* invoiceKey, bool creditNotes,
                            std::vector<std::string>& keys);

// One invoice's sum as LKeptAllocations::Sum answers it.
bool LKeptAllocationSum(const LProfile& profile, const char* customer, const char* invoiceKey,
                        bool refundedSide, long long& sum);
