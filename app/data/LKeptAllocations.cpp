/*
 * Answers what stored payments and credit notes apply to invoices and customers from maps held in
 * memory. PaymentFacts and CreditNoteFacts reduce each record to an Applied, and
 * LKeptAllocationsIndex::Update files pointers to these in three maps: by customer and invoice, by
 * invoice alone and by lowered customer. The queries of LKeptAllocations only read those maps, so
 * they have to run while an LKeptAllocationsLock lives, whose constructor finds the shared index,
 * locks it and brings it up to date. A change to invoice sums takes a new serial and leaves the
 * invoice keys it touched, from which TouchedSince tells a follower what to make again.
 */
#include "app/data/LKeptAllocations.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

// One payment's or credit note's allocation as the sums need it.
struct LKeptAllocations::Applied {
    std::string key;
    std::string customer;
    // Key of m_byCustomer only; sums that compare customers byte for byte check the unlowered
    // customer as well.
    std::string loweredCustomer;
    // A payment's "Amount", a credit note's "Total".
    long long amount = 0;
    // A payment's side; a credit note's amounts tell their side.
    bool refund = false;
    bool creditNote = false;
    // Each invoice with its first amount other than 0, as an allocation is read.
    std::vector<std::pair<std::string, long long>> applied;
    // The invoices of an allocation of the older form.
    std::vector<std::string> derived;
    // Every invoice of the key list, each once, whatever its amount, as NamedKey has it.
    std::vector<std::string> named;
    // What the record leaves unapplied, as its stored amounts say; unknown for an
    // allocation of the older form that names invoices.
    bool unappliedKnown = true;
    // May be negative when more is applied than the record's amount.
    long long unapplied = 0;
    // A credit note's amounts booked on refunded sides, as their sizes: the refunds it
    // covers.
    long long coveredRefunds = 0;
};

namespace {

using Applied = LKeptAllocations::Applied;

// A record without this field has the older form: its invoices go to derived, and Sum cannot
// answer for them.
constexpr const char* kAmountsField = "InvoiceAmounts";
// The changes remembered for those that follow the sums, and the invoices one may touch
// before it counts as a change of everything.
constexpr size_t kRememberedChanges = 32;
constexpr size_t kMaxTouched = 4096;

// The invoice key as a walk compares the keys of a list: ASCII letters in either case.
std::string NamedKey(const char* invoiceKey) {
    std::string key = invoiceKey;
    // Bytes outside A to Z stay as they are, so multi-byte UTF-8 characters are not damaged.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Walks the key list once for named, whatever the amounts, then pairs it with the amounts. Keys
// "A,B,a" with amounts "0,500,300" give named a and b, but applied B 500 and a 300: named ignores
// case, applied keeps each key as written.
void ReadApplied(const LRecord& record, const char* keysField, Applied& facts) {
    LStringLongTemplate<char> keys, amounts;
    record.GetString(keysField, "", keys);
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        std::string named = NamedKey(it.GetItem().c_str());
        if (std::find(facts.named.begin(), facts.named.end(), named) == facts.named.end())
            facts.named.push_back(std::move(named));
    }
    if (!record.TestFieldExists(kAmountsField)) {
        for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next())
            facts.derived.emplace_back(it.GetItem().c_str());
        return;
    }
    record.GetString(kAmountsField, "", amounts);
    LCommaSeparatedListIteratorTemplate<char> key(keys), amount(amounts);
    // The lists pair by position and the walk ends with the shorter one, so a key without an
    // amount applies nothing.
    for (; !key.IsFinished() && !amount.IsFinished(); key.Next(), amount.Next()) {
        const long long value = ttoi64template(amount.GetItem().c_str());
        if (value == 0)
            continue;
        // Zero amounts were skipped above, so a repeated key takes its first amount other than 0:
        // "A,A" with "0,70" gives A 70, with "100,50" gives A 100.
        bool seen = false;
        for (const auto& earlier : facts.applied)
            seen = seen || earlier.first == key.GetItem().c_str();
        if (!seen)
            facts.applied.emplace_back(key.GetItem().c_str(), value);
    }
}

// A payment's amount less each stored amount, a credit note's total less their sizes.
void ReadUnapplied(const LRecord& record, const char* keysField, Applied& facts) {
    facts.unapplied = facts.amount;
    if (!record.TestFieldExists(kAmountsField)) {
        // The older form derives amounts from the invoices listed, none from none.
        LStringLongTemplate<char> keys;
        record.GetString(keysField, "", keys);
        // With no invoice listed the whole amount stays unapplied, and that is known.
        facts.unappliedKnown = keys.IsEmpty();
        return;
    }
    LStringLongTemplate<char> amounts;
    record.GetString(kAmountsField, "", amounts);
    long long applied = 0;
    for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished(); it.Next()) {
        const long long value = ttoi64template(it.GetItem().c_str());
        if (facts.creditNote && value < 0)
            facts.coveredRefunds =
                LMoneyAddSaturated(facts.coveredRefunds, LMoneyAbsSaturated(value));
        if (facts.creditNote)
            applied = LMoneyAddSaturated(applied, LMoneyAbsSaturated(value));
        else
            facts.unapplied = LMoneySubtractSaturated(facts.unapplied, value);
    }
    if (facts.creditNote)
        facts.unapplied = LMoneySubtractSaturated(facts.amount, applied);
}

void ReadCustomer(const LRecord& record, Applied& facts) {
    facts.key = record.GetPrimaryKey();
    char customer[kLFixedBufferSize];
    record.GetString("Customer", "", customer);
    // The exact spelling is copied first because the next call lowers the buffer in place.
    facts.customer = customer;
    LCharsetsLowerCase(customer);
    facts.loweredCustomer = customer;
}

Applied PaymentFacts(LPayment& payment) {
    Applied facts;
    ReadCustomer(payment, facts);
    // Read before ReadUnapplied, which starts from it.
    facts.amount = payment.GetInt64("Amount", 0);
    facts.refund = payment.GetBool("IsRefund", false);
    ReadApplied(payment, "InvoiceNumber", facts);
    ReadUnapplied(payment, "InvoiceNumber", facts);
    return facts;
}

Applied CreditNoteFacts(LCreditNote& creditNote) {
    Applied facts;
    ReadCustomer(creditNote, facts);
    facts.amount = creditNote.GetInt64("Total", 0);
    // Set before ReadUnapplied, which chooses by it whether amounts count by sign or by size.
    facts.creditNote = true;
    // Without its key list a credit note applies nothing.
    if (creditNote.TestFieldExists("InvoiceNumbers"))
        ReadApplied(creditNote, "InvoiceNumbers", facts);
    // Runs even without the key list, so stored amounts still lower what is unapplied although no
    // invoice gets them.
    ReadUnapplied(creditNote, "InvoiceNumbers", facts);
    return facts;
}

// The 0 byte keeps customer "ab" with invoice "c" apart from "a" with "bc". TouchedSince splits
// the key at the first one, so a customer must not contain it.
std::string SumKey(const std::string& customer, const std::string& invoiceKey) {
    std::string key = customer;
    key += '\0';
    key += invoiceKey;
    return key;
}

// The invoices a record names, each once.
std::set<std::string> NamedInvoices(const Applied& facts) {
    // Unlike facts.named these keep their letter case, since Sum compares exactly. The set lets
    // Add file a record once per invoice even when an older list repeats a key; otherwise Sum
    // would count it twice.
    std::set<std::string> named(facts.derived.begin(), facts.derived.end());
    for (const auto& applied : facts.applied)
        named.insert(applied.first);
    return named;
}

// Serials of every index of the process: one made again never repeats another's.
std::atomic<uint64_t> g_serials{0};

} // namespace

bool LKeptAllocations::Sum(const char* customer, const char* invoiceKey, bool refundedSide,
                           long long& sum) const {
    sum = 0;
    // An invoice that no record of the customer applies to has the known sum 0, not an unknown
    // one.
    const auto found = m_byInvoice.find(SumKey(customer, invoiceKey));
    if (found == m_byInvoice.end())
        return true;
    for (const Applied* facts : found->second) {
        // One record of the older form makes the whole sum unknown; sum may then already hold part
        // of it and is not to be used.
        for (const std::string& derived : facts->derived)
            if (derived == invoiceKey)
                return false;
        for (const auto& [invoice, amount] : facts->applied) {
            if (invoice != invoiceKey)
                continue;
            // A credit note's negative amount counts as refunded, a payment's by its kind.
            const bool refunded = facts->creditNote ? amount < 1 : facts->refund;
            // Amounts keep their sign: a payment's 500 and a credit note's -200 give 500 on the
            // paid side and -200 on the refunded side.
            if (refunded == refundedSide)
                sum = LMoneyAddSaturated(sum, amount);
        }
    }
    return true;
}

std::vector<std::string> LKeptAllocations::Naming(const char* invoiceKey, bool creditNotes) const {
    std::vector<std::string> keys;
    const auto found = m_byNamed.find(NamedKey(invoiceKey));
    if (found == m_byNamed.end())
        return keys;
    // The map mixes both kinds of record, so the kind is checked here.
    for (const Applied* facts : found->second)
        if (facts->creditNote == creditNotes)
            keys.push_back(facts->key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Lowers the name in a buffer of the same size as ReadCustomer's, so that both form the same key.
// The reference points into the map or to the shared empty list, and holds only until the index is
// next updated.
const std::vector<const Applied*>& LKeptAllocations::RecordsOf(const char* customer) const {
    static const std::vector<const Applied*> none;
    char lowered[kLFixedBufferSize];
    utf8strlcpy(lowered, customer, sizeof lowered);
    LCharsetsLowerCase(lowered);
    const auto found = m_byCustomer.find(lowered);
    return found == m_byCustomer.end() ? none : found->second;
}

bool LKeptAllocations::AddCustomerRecords(const char* customer, bool includeRefunds,
                                          long long& sum) const {
    // Credit notes never have refund set, so they are subtracted like payments. From 1000, a
    // payment of 300, a credit note of 200 and a refund of 50 leave 500, or 550 with
    // includeRefunds. On false, sum may already include earlier records.
    for (const Applied* facts : RecordsOf(customer)) {
        if (!facts->refund && !LMoneySubtract(sum, facts->amount))
            return false;
        if (facts->refund && includeRefunds && !LMoneyAdd(sum, facts->amount))
            return false;
    }
    return true;
}

bool LKeptAllocations::AddUnapplied(const char* customer, bool creditNotes, long long& sum) const {
    // Summed in a copy, so that a record with unknown amounts leaves the caller's sum as it was.
    long long added = sum;
    for (const Applied* facts : RecordsOf(customer)) {
        // Names differing only in case share one list of RecordsOf, hence the exact comparison.
        if (facts->creditNote != creditNotes || facts->refund || facts->customer != customer)
            continue;
        if (!facts->unappliedKnown)
            return false;
        added = LMoneyAddSaturated(added, facts->unapplied);
    }
    sum = added;
    return true;
}

// Only payments set refund and only credit notes have coveredRefunds: a refund of 300 with 100
// covered adds 200.
void LKeptAllocations::AddUncoveredRefunds(const char* customer, long long& sum) const {
    for (const Applied* facts : RecordsOf(customer)) {
        if (facts->customer != customer)
            continue;
        if (facts->refund)
            sum = LMoneyAddSaturated(sum, facts->amount);
        if (facts->creditNote)
            sum = LMoneySubtractSaturated(sum, facts->coveredRefunds);
    }
}

bool LKeptAllocations::TouchedSince(
    uint64_t serial, std::vector<std::pair<std::string, std::string>>& touched) const {
    touched.clear();
    // With m_forgotten at 5, serial 5 can still be answered, as every later change is remembered,
    // but 4 cannot. A serial above m_serial was not reached by this index.
    if (serial < m_forgotten || serial > m_serial)
        return false;
    for (const auto& [made, keys] : m_touched) {
        if (made <= serial)
            continue;
        // An invoice touched by several changes is listed once for each.
        for (const std::string& key : keys) {
            const size_t split = key.find('\0');
            touched.emplace_back(key.substr(0, split), key.substr(split + 1));
        }
    }
    return true;
}

// The index of one business and the kept records it was made from.
class LKeptAllocationsIndex {
public:
    // Held while the index is brought up to date and used; answers from inside a use may
    // ask again on the same thread.
    std::recursive_mutex mutex;

    // Call with mutex held. Asks both lists for what changed since the serials last taken in, then
    // either rebuilds the maps or applies the steps in order.
    void Update(const LFileStoreListBase& paymentList, const LFileStoreListBase& creditNoteList) {
        const auto payments = LKeptRecordFactsChanges<Applied, LPayment>(
            paymentList, "payment allocations", "", PaymentFacts, m_paymentSerial);
        const auto creditNotes = LKeptRecordFactsChanges<Applied, LCreditNote>(
            creditNoteList, "credit note allocations", "", CreditNoteFacts, m_creditNoteSerial);
        // The maps mix both kinds, so when either list comes whole everything is rebuilt from the
        // records of both.
        const bool first = payments.whole || creditNotes.whole;
        std::vector<std::string> touched;
        if (first) {
            allocations.m_byInvoice.clear();
            allocations.m_byNamed.clear();
            allocations.m_byCustomer.clear();
            m_indexed.clear();
            for (const auto* records : {payments.records.get(), creditNotes.records.get()})
                for (const auto& record : *records)
                    Add(record, touched);
        } else {
            for (const auto* changes : {&payments, &creditNotes})
                for (const auto& step : changes->steps) {
                    // Gone records leave before new ones come, so a record in both ends up
                    // indexed.
                    for (const auto& record : step.gone)
                        Remove(*record, touched);
                    for (const auto& record : step.come)
                        Add(record, touched);
                }
        }
        // Stored once the maps include the changes, even if no invoice was touched, so the next
        // call asks only for later ones.
        m_paymentSerial = payments.serial;
        m_creditNoteSerial = creditNotes.serial;
        // A record that applies to no invoice, such as an unallocated payment, alters the
        // customer's records but not the serial.
        if (touched.empty() && !first)
            return;
        LKeptAllocations& index = allocations;
        index.m_serial = ++g_serials;
        // The size is taken before duplicates are removed; a replaced record that names the same
        // invoice counts it twice.
        if (first || touched.size() > kMaxTouched) {
            // Those made before cannot follow: they make everything again.
            index.m_forgotten = index.m_serial;
            index.m_touched.clear();
            return;
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        index.m_touched.emplace_back(index.m_serial, std::move(touched));
        if (index.m_touched.size() > kRememberedChanges) {
            // The dropped change's own serial becomes the limit: whoever already has that change
            // needs only the later ones.
            index.m_forgotten = index.m_touched.front().first;
            index.m_touched.erase(index.m_touched.begin());
        }
    }

    LKeptAllocations allocations;

private:
    // Erasing from m_indexed can release the index's hold on the record, so the caller must keep
    // it alive until this returns. The facts do not change while indexed, so the keys made here
    // are those Add used.
    void Remove(const LKeptRecord<Applied>& record, std::vector<std::string>& touched) {
        if (!m_indexed.erase(&record))
            return;
        const Applied& facts = record.facts;
        RemoveFrom(allocations.m_byCustomer, facts.loweredCustomer, facts);
        for (const std::string& invoice : facts.named)
            RemoveFrom(allocations.m_byNamed, invoice, facts);
        for (const std::string& invoice : NamedInvoices(facts)) {
            std::string key = SumKey(facts.customer, invoice);
            RemoveFrom(allocations.m_byInvoice, key, facts);
            touched.push_back(std::move(key));
        }
    }

    void Add(const std::shared_ptr<const LKeptRecord<Applied>>& record,
             std::vector<std::string>& touched) {
        // Keeps the record alive for the raw pointers filed below, and turns away one already
        // indexed, which would otherwise be summed twice.
        if (!m_indexed.emplace(record.get(), record).second)
            return;
        const Applied& facts = record->facts;
        allocations.m_byCustomer[facts.loweredCustomer].push_back(&facts);
        for (const std::string& invoice : facts.named)
            allocations.m_byNamed[invoice].push_back(&facts);
        for (const std::string& invoice : NamedInvoices(facts)) {
            std::string key = SumKey(facts.customer, invoice);
            allocations.m_byInvoice[key].push_back(&facts);
            touched.push_back(std::move(key));
        }
    }

    // Finds the record by address, not by content. A list left empty is erased with its key, so
    // the map does not keep invoices or customers that no record names.
    static void RemoveFrom(std::unordered_map<std::string, std::vector<const Applied*>>& index,
                           const std::string& key, const Applied& facts) {
        const auto found = index.find(key);
        if (found == index.end())
            return;
        auto& records = found->second;
        const auto named = std::find(records.begin(), records.end(), &facts);
        if (named != records.end())
            records.erase(named);
        if (records.empty())
            index.erase(found);
    }

    // The serials of the kept records the index follows, and the records it holds (their
    // facts stay while indexed).
    uint64_t m_paymentSerial = 0;
    // Both serials start at 0, before anything has been taken in.
    uint64_t m_creditNoteSerial = 0;
    std::unordered_map<const void*, std::shared_ptr<const LKeptRecord<Applied>>> m_indexed;
};

LKeptAllocationsLock::LKeptAllocationsLock(const LProfile& profile) {
    const LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    const LFileStoreListBase& creditNotes = profile.GetCreditNotes();
    // Leaves m_index empty with nothing locked, which Get and the destructor check for.
    if (payments.IsStaged() || creditNotes.IsStaged())
        return;
    // The name is made of both list folders, so profiles on the same folders ask for the same
    // index.
    m_index = std::static_pointer_cast<LKeptAllocationsIndex>(LKeptRecordsState(
        std::string("allocations index\n") + payments.GetListFolder() + "\n" +
            creditNotes.GetListFolder(),
        [] { return std::static_pointer_cast<void>(std::make_shared<LKeptAllocationsIndex>()); }));
    // Locked before Update, which rewrites the maps other threads may be reading.
    m_index->mutex.lock();
    m_index->Update(payments, creditNotes);
}

LKeptAllocationsLock::~LKeptAllocationsLock() {
    if (m_index)
        m_index->mutex.unlock();
}

// The pointer is good only while this lock lives; afterwards another thread may change the maps.
const LKeptAllocations* LKeptAllocationsLock::Get() const {
    return m_index ? &m_index->allocations : nullptr;
}

bool LKeptAllocationsNaming(const LProfile& profile, const char* invoiceKey, bool creditNotes,
                            std::vector<std::string>& keys) {
    const LKeptAllocationsLock allocations(profile);
    if (!allocations.Get())
        return false;
    // Naming returns copies of the keys, so they stay valid after the lock is released.
    keys = allocations.Get()->Naming(invoiceKey, creditNotes);
    return true;
}

bool LKeptAllocationSum(const LProfile& profile, const char* customer, const char* invoiceKey,
                        bool refundedSide, long long& sum) {
    const LKeptAllocationsLock allocations(profile);
    // False covers both a staged business, where sum is left untouched, and an allocation of the
    // older form; in either case the records have to be read.
    return allocations.Get() && allocations.Get()->Sum(customer, invoiceKey, refundedSide, sum);
}
