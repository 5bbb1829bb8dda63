#include "app/data/LListSnapshots.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LRecordWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
        auto contacts = std::make_shared<LCustomerContacts>();
        size_t bytes = sizeof(LCustomerContacts);
        LForEachRecord<LRecord>(customers, [&](LRecord& customer) {
            const std::string key = customer.GetPrimaryKey();
            char email[kLFixedBufferSize];
            customer.GetString("Email", "", email);
            if (email[0])
                contacts->emails.emplace(key, email);
            contacts->keys.push_back(key);
            bytes += 2 * key.size() + strlen(email) + 96;
            return true;
        });
        std::sort(contacts->keys.begin(), contacts->keys.end());
        return LFolderSnapshot<LCustomerContacts>{contacts, bytes};
    });
}
