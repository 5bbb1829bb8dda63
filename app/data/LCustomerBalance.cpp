#include "app/data/LCustomerBalance.h"

#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"

namespace {

constexpr const char* kBalanceField = "Balance";

} // namespace

void LCustomerChangeBalance(LProfile& profile, LCustomer& customer, long long delta) {
    // 1. An open record, with its pending changes saved.
    if (!customer.IsBound() || !customer.Flush())
        return;
    char key[kLFixedBufferSize];
    utf8strlcpy(key, customer.GetLoadedKey(), sizeof key);
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    if (!key[0] || !customers.TestRecordExists(key))
        return;
    // 2. The balance in the file moves under the record's lock.
    long long balance = 0;
    bool changed = customers.Update(key, [delta, &balance](LRecord& record) {
        if (__builtin_add_overflow(record.GetInt64(kBalanceField, 0), delta, &balance))
            return false;
        record.SetInt64(kBalanceField, balance);
        return true;
    });
    if (!changed)
        return;
    // 3. The record shows the balance as the file has it, with nothing left to save.
    customer.SetInt64(kBalanceField, balance);
    customer.FindField(kBalanceField)->bChanged = false;
    customer.ClearUnsavedChanges();
}
