/*
 * Both openers name their list and the in-memory store that goes with it; one helper does the
 * lookup for both.
 */
#include "app/data/LSampleRecords.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LQVTempRecordStorage.h"

namespace {

bool OpenWithSample(LProfile& profile, const char* list, LQVTempRecordStorage& samples,
                    LRecord& record, const char* key) {
    if (!key || !key[0])
        return false;
    // The short circuit gives the recorded entry precedence: a sample under the same key is
    // reached only when the list's Open fails.
    return LFileStoreListBase(profile.GetDataStore(), list, kLListKeyField).Open(record, key) ||
           samples.Open(record, key);
}

} // namespace

bool LPaymentOpenWithSample(LProfile& profile, LRecord& payment, const char* key) {
    return OpenWithSample(profile, kLListPayments, profile.GetPaymentTempStorage(), payment, key);
}

bool LCustomerOpenWithSample(LProfile& profile, LRecord& customer, const char* key) {
    return OpenWithSample(profile, kLListCustomers, profile.GetCustomerTempStorage(), customer,
                          key);
}
