#include "app/data/LListSnapshots.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LKeptRecordFacts.h"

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

std::shared_ptr<const LCustomerContacts> LListCustomerContacts(const LBusinessStore& business) {
    const LFileStoreListBase customers(business.GetDataStore(), kLListCustomers);
    return LListSnapshot<LCustomerContacts>({&customers}, "customer contacts", [&customers] {
        // After a customer changed (an invoice recorded moves its balance) only that one is
        // read again.
        struct Email {
            std::string address;
        };
        const auto kept = LKeptRecordFacts<Email, LRecord>(
            customers, "customer contacts", "", [](LRecord& customer) {
                char email[kLFixedBufferSize];
                customer.GetString("Email", "", email);
                return Email{email};
            });
        auto contacts = std::make_shared<LCustomerContacts>();
        size_t bytes = sizeof(LCustomerContacts);
        contacts->keys.reserve(kept->size());
        for (const auto& customer : *kept) {
            if (!customer->facts.address.empty())
                contacts->emails.emplace(customer->key, customer->facts.address);
            contacts->keys.push_back(customer->key);
            bytes += 2 * customer->key.size() + customer->facts.address.size() + 96;
        }
        // A staged list comes in its walk's order.
        std::sort(contacts->keys.begin(), contacts->keys.end());
        return LFolderSnapshot<LCustomerContacts>{contacts, bytes};
    });
}
