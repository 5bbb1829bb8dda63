/*
 * Keeps what the lists need of customers in a shared cache and tells callers whether the set of
 * customer keys has changed. LListCustomerContacts reads the facts, compares their serial with the
 * one last answered for that folder, and moves the keys serial on only when customers were added
 * or removed. The last answers are shared by all threads under one mutex. Staged customers bypass
 * that memory and are sorted here, because Email searches by halves.
 */
#include "app/data/LListSnapshots.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// A few businesses' lists; a list of 10,000 invoices holds about 3 MB.
constexpr size_t kMaxValues = 64;
// 64u << 20 is 67,108,864 bytes, room for about 21 lists of 3 MB.
constexpr size_t kMaxBytes = 64u << 20;

} // namespace

LFolderSnapshotCache& LListSnapshotCache() {
    // Made on the first call; the language lets just one thread construct it while others wait.
    static LFolderSnapshotCache cache(kMaxValues, kMaxBytes);
    return cache;
}

namespace {

LKeptRecordsChanges<LCustomerFacts> CustomerFacts(const LFileStoreListBase& customers,
                                                  uint64_t since = 0) {
    // Recording an invoice rewrites its customer (the balance): only that one is read again.
    return LKeptRecordFactsChangesInOrder<LCustomerFacts, LCustomer>(
        customers, "customer facts", "",
        [](LCustomer& customer) {
            char email[kLFixedBufferSize];
            customer.GetString("Email", "", email);
            return LCustomerFacts{email, customer.GetBool("Active", true)};
        },
        since);
}

// Whether the steps only wrote customers in their places.
bool KeysKept(const LKeptRecordsChanges<LCustomerFacts>& changes) {
    // A whole answer carries no usable steps, so the keys must be taken as changed.
    if (changes.whole)
        return false;
    for (const auto& step : changes.steps)
        for (const auto& edit : step.edits)
            if (!edit.record || edit.inserted)
                return false;
    return true;
}

// The serial of each customers' folder last answered, and of its keys.
struct SerialsAnswered {
    // 0 means that nothing has been answered for the folder yet.
    uint64_t serial = 0;
    uint64_t keysSerial = 0;
};
std::mutex g_answeredMutex;
std::map<std::string, SerialsAnswered> g_answered;

} // namespace

LKeptRecordsChanges<LCustomerFacts> LCustomerKeptFacts(const LBusinessStore& business) {
    return CustomerFacts(
        LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField));
}

LCustomerContacts LListCustomerContacts(const LBusinessStore& business) {
    const LFileStoreListBase customers(business.GetDataStore(), kLListCustomers, kLListKeyField);
    LCustomerContacts contacts;
    if (customers.IsStaged()) {
        LKeptRecordsChanges<LCustomerFacts> kept = CustomerFacts(customers);
        // Both serials are the same here, so a new serial for staged customers also counts as a
        // change of keys.
        contacts = {std::move(kept.records), kept.serial, kept.serial};
    } else {
        // Held from reading the last serial to storing the new one. Otherwise two threads could
        // start from the same serial, and the later store could put back an older one or lose a
        // change of keys.
        std::lock_guard<std::mutex> guard(g_answeredMutex);
        SerialsAnswered& answered = g_answered[customers.GetListFolder()];
        LKeptRecordsChanges<LCustomerFacts> kept = CustomerFacts(customers, answered.serial);
        // With serial 7 and keys serial 5, an answer 9 that only rewrote customers gives 9 and 5;
        // an answer 12 that inserts one gives 12 and 12.
        if (kept.serial != answered.serial) {
            if (answered.serial == 0 || !KeysKept(kept))
                answered.keysSerial = kept.serial;
            answered.serial = kept.serial;
        }
        contacts = {std::move(kept.records), kept.serial, answered.keysSerial};
    }
    // A staged list comes in its walk's order.
    if (customers.IsStaged()) {
        // The kept records are shared and const, so a copy is sorted instead.
        auto sorted = std::make_shared<LKeptRecords<LCustomerFacts>>(*contacts.customers);
        std::sort(sorted->begin(), sorted->end(),
                  [](const auto& a, const auto& b) { return a->key < b->key; });
        contacts.customers = std::move(sorted);
    }
    return contacts;
}

const std::string& LCustomerContacts::Email(const std::string& key) const {
    static const std::string kNone;
    const auto found = std::lower_bound(
        customers->begin(), customers->end(), key,
        [](const auto& customer, const std::string& wanted) { return customer->key < wanted; });
    // lower_bound gives the first key not below the wanted one, which may be another customer:
    // with "Ann" and "Carl", looking for "Bob" finds "Carl". The returned reference lives in the
    // kept records, so hold the contacts while using it.
    return found != customers->end() && (*found)->key == key ? (*found)->facts.email : kNone;
}
