#pragma once
// What the stored payments and credit notes of a business apply to each invoice, summed
// per customer and invoice from facts kept per record (LKeptRecordFacts.h): an invoice that
// holds no paid or refunded amount of its own has it answered without walking the
// payments. Made again only once the payments' or credit notes' folder changed, and then
// from the records whose files changed.

#include <memory>
#include <string>
#include <unordered_map>

class LProfile;

class LKeptAllocations {
public:
    struct Sums {
        long long paid = 0;
        long long refunded = 0;
        // An allocation of the older form names the invoice: its amounts follow from the
        // invoices' totals, read when asked.
        bool derived = false;
    };

    // The sum on the invoice's paid or refunded side of the records of exactly that
    // customer; false when it has to be read from the records.
    bool Sum(const char* customer, const char* invoiceKey, bool refundedSide, long long& sum) const;

    // Keyed by customer, a 0 byte and the invoice's key.
    std::unordered_map<std::string, Sums> sums;
};

// The business's sums; null for a staged business, whose lists are read afresh.
std::shared_ptr<const LKeptAllocations> LKeptAllocationsOf(const LProfile& profile);
// One invoice's sum as LKeptAllocations::Sum answers it, from the kept records without
// building the sums of every invoice (for one question after a change).
bool LKeptAllocationSum(const LProfile& profile, const char* customer, const char* invoiceKey,
                        bool refundedSide, long long& sum);
