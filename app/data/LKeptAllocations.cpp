#include "app/data/LKeptAllocations.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kAmountsField = "InvoiceAmounts";

// One payment's or credit note's allocation as the sums need it.
struct AllocationFacts {
    char customer[kLFixedBufferSize] = {};
    // A payment's side; a credit note's amounts tell their side.
    bool refund = false;
    bool creditNote = false;
    // Each invoice with its first amount other than 0, as an allocation is read.
    std::vector<std::pair<std::string, long long>> applied;
    // The invoices of an allocation of the older form.
    std::vector<std::string> derived;
};

void ReadApplied(const LRecord& record, const char* keysField, AllocationFacts& facts) {
    LStringLongTemplate<char> keys, amounts;
    record.GetString(keysField, "", keys);
    if (!record.TestFieldExists(kAmountsField)) {
        for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next())
            facts.derived.emplace_back(it.GetItem().c_str());
        return;
    }
    record.GetString(kAmountsField, "", amounts);
    LCommaSeparatedListIteratorTemplate<char> key(keys), amount(amounts);
    for (; !key.IsFinished() && !amount.IsFinished(); key.Next(), amount.Next()) {
        const long long value = ttoi64template(amount.GetItem().c_str());
        if (value == 0)
            continue;
        bool seen = false;
        for (const auto& earlier : facts.applied)
            seen = seen || earlier.first == key.GetItem().c_str();
        if (!seen)
            facts.applied.emplace_back(key.GetItem().c_str(), value);
    }
}

AllocationFacts PaymentFacts(LPayment& payment) {
    AllocationFacts facts;
    payment.GetString("Customer", "", facts.customer);
    facts.refund = payment.GetBool("IsRefund", false);
    ReadApplied(payment, "InvoiceNumber", facts);
    return facts;
}

AllocationFacts CreditNoteFacts(LCreditNote& creditNote) {
    AllocationFacts facts;
    creditNote.GetString("Customer", "", facts.customer);
    facts.creditNote = true;
    // Without its key list a credit note applies nothing.
    if (creditNote.TestFieldExists("InvoiceNumbers"))
        ReadApplied(creditNote, "InvoiceNumbers", facts);
    return facts;
}

std::string SumKey(const char* customer, const std::string& invoiceKey) {
    std::string key = customer;
    key += '\0';
    key += invoiceKey;
    return key;
}

void Add(LKeptAllocations& kept, const AllocationFacts& facts) {
    for (const std::string& invoice : facts.derived)
        kept.sums[SumKey(facts.customer, invoice)].derived = true;
    for (const auto& [invoice, amount] : facts.applied) {
        LKeptAllocations::Sums& sums = kept.sums[SumKey(facts.customer, invoice)];
        // A credit note's negative amount counts as refunded, a payment's by its kind.
        const bool refunded = facts.creditNote ? amount < 1 : facts.refund;
        long long& side = refunded ? sums.refunded : sums.paid;
        side = LMoneyAddSaturated(side, amount);
    }
}

} // namespace

bool LKeptAllocations::Sum(const char* customer, const char* invoiceKey, bool refundedSide,
                           long long& sum) const {
    const auto found = sums.find(SumKey(customer, invoiceKey));
    if (found == sums.end()) {
        sum = 0;
        return true;
    }
    if (found->second.derived)
        return false;
    sum = refundedSide ? found->second.refunded : found->second.paid;
    return true;
}

namespace {

using KeptAllocations = LKeptRecords<AllocationFacts>;

// The payments' and credit notes' kept facts; false for a staged business.
bool KeptFactsOf(const LProfile& profile, std::shared_ptr<const KeptAllocations>& payments,
                 std::shared_ptr<const KeptAllocations>& creditNotes) {
    const LFileStoreListBase paymentList(profile.GetDataStore(), kLListPayments, kLListKeyField);
    const LFileStoreListBase& creditNoteList = profile.GetCreditNotes();
    if (paymentList.IsStaged() || creditNoteList.IsStaged())
        return false;
    payments = LKeptRecordFacts<AllocationFacts, LPayment>(paymentList, "payment allocations", "",
                                                           PaymentFacts);
    creditNotes = LKeptRecordFacts<AllocationFacts, LCreditNote>(
        creditNoteList, "credit note allocations", "", CreditNoteFacts);
    return true;
}

} // namespace

std::shared_ptr<const LKeptAllocations> LKeptAllocationsOf(const LProfile& profile) {
    const LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    const LFileStoreListBase& creditNotes = profile.GetCreditNotes();
    if (payments.IsStaged() || creditNotes.IsStaged())
        return nullptr;
    return LListSnapshot<LKeptAllocations>(
        {&payments, &creditNotes}, "allocation sums", [&profile] {
            auto kept = std::make_shared<LKeptAllocations>();
            std::shared_ptr<const KeptAllocations> paymentFacts, creditNoteFacts;
            KeptFactsOf(profile, paymentFacts, creditNoteFacts);
            for (const auto* records : {paymentFacts.get(), creditNoteFacts.get()})
                for (const auto& record : *records)
                    Add(*kept, record->facts);
            size_t bytes = sizeof *kept;
            for (const auto& [key, sums] : kept->sums)
                bytes += key.size() + sizeof sums + 48;
            return LFolderSnapshot<LKeptAllocations>{kept, bytes};
        });
}

bool LKeptAllocationSum(const LProfile& profile, const char* customer, const char* invoiceKey,
                        bool refundedSide, long long& sum) {
    std::shared_ptr<const KeptAllocations> payments, creditNotes;
    if (!KeptFactsOf(profile, payments, creditNotes))
        return false;
    // One invoice: the customer's records are picked from the kept ones, nothing is built.
    sum = 0;
    for (const auto* records : {payments.get(), creditNotes.get()})
        for (const auto& record : *records) {
            const AllocationFacts& facts = record->facts;
            if (strcmp(facts.customer, customer) != 0)
                continue;
            for (const std::string& derived : facts.derived)
                if (derived == invoiceKey)
                    return false;
            for (const auto& [invoice, amount] : facts.applied) {
                if (invoice != invoiceKey)
                    continue;
                const bool refunded = facts.creditNote ? amount < 1 : facts.refund;
                if (refunded == refundedSide)
                    sum = LMoneyAddSaturated(sum, amount);
            }
        }
    return true;
}
