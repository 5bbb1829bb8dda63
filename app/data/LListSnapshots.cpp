#include "app/data/LListSnapshots.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

// A few businesses' lists; a list of 10,000 invoices holds about 3 MB.
constexpr size_t kMaxValues = 64;
constexpr size_t kMaxBytes = 64u << 20;

} // namespace

LFolderSnapshotCache& LListSnapshotCache() {
    static LFolderSnapshotCache cache(kMaxValues, kMaxBytes);
    return cache;
}

bool LListFolderExists(const char* folder) {
    struct stat status;
    return stat(folder, &status) == 0 || errno != ENOENT;
}

namespace {

LKeptRecordsChanges<LCustomerFacts> CustomerFacts(const LFileStoreListBase& customers) {
    // Recording an invoice rewrites its customer (the balance): only that one is read again.
    return LKeptRecordFactsChangesInOrder<LCustomerFacts, LCustomer>(
        customers, "customer facts", "",
        [](LCustomer& customer) {
            char email[kLFixedBufferSize];
            customer.GetString("Email", "", email);
            return LCustomerFacts{email, customer.GetBool("Active", true)};
        },
        0);
}

} // namespace

LKeptRecordsChanges<LCustomerFacts> LCustomerKeptFacts(const LBusinessStore& business) {
    return CustomerFacts(
        LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField));
}

LCustomerContacts LListCustomerContacts(const LBusinessStore& business) {
    const LFileStoreListBase customers(business.GetDataStore(), kLListCustomers, kLListKeyField);
    LKeptRecordsChanges<LCustomerFacts> kept = CustomerFacts(customers);
    LCustomerContacts contacts{std::move(kept.records), kept.serial};
    // A staged list comes in its walk's order.
    if (customers.IsStaged()) {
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
    return found != customers->end() && (*found)->key == key ? (*found)->facts.email : kNone;
}
